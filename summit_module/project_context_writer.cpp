#include "summit_module/project_context_writer.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/timestamp.h"
#include "summit_module/decimal_round.h"
#include "summit_module/file_walk.h"
#include "summit_module/git_info.h"
#include "summit_module/project_record.h"

namespace summit_module {

namespace {

// Writes the file form of a record, member by member, and lists of its members item by item.
// A value's own file text is indented to its depth: its line breaks are the only ones in it,
// since strings hold their line breaks escaped.
class RecordWriter {
public:
    explicit RecordWriter(std::ostream& out) : out_(out) { out_ << '{'; }

    void member(std::string_view key, const orva::Json& value) {
        begin_member(key);
        write_indented(orva::json_text::file_text(value), 2);
    }

    // A list or an object member whose items follow one by one; "[]" or "{}" when none does.
    void open(std::string_view key, bool object) {
        begin_member(key);
        object_ = object;
        items_ = 0;
    }
    void item(const orva::Json& value) {
        begin_item();
        write_indented(orva::json_text::file_text(value), 4);
    }
    // file_record_json's text, written without building it: most of a large scan's time
    // would otherwise go to building and dropping those values.
    void item(const FileRecord& record) {
        begin_item();
        out_ << "{\n      \"path\": ";
        write_string(record.path);
        out_ << ",\n      \"name\": ";
        write_string(record.name);
        out_ << ",\n      \"extension\": ";
        write_string(record.extension);
        out_ << ",\n      \"type\": ";
        write_string(record.type);
        out_ << ",\n      \"size_bytes\": " << record.size_bytes << ",\n      \"size_kb\": "
             << orva::json_text::file_text(
                    round_decimal(static_cast<double>(record.size_bytes) / 1024.0, 2))
             << ",\n      \"modified\": ";
        write_string(orva::timestamp::format_local(record.modified));
        out_ << "\n    }";
    }
    void item(std::string_view key, const orva::Json& value) {
        begin_item();
        out_ << orva::json_text::file_text(orva::Json(key)) << ": ";
        write_indented(orva::json_text::file_text(value), 4);
    }
    void close() {
        out_ << (items_ == 0 ? (object_ ? "{}" : "[]") : (object_ ? "\n  }" : "\n  ]"));
    }

    void finish() { out_ << (members_ == 0 ? "}" : "\n}"); }

private:
    void begin_member(std::string_view key) {
        out_ << (members_++ == 0 ? "\n  " : ",\n  ") << orva::json_text::file_text(orva::Json(key))
             << ": ";
    }

    void begin_item() {
        if (items_++ == 0) {
            out_ << (object_ ? '{' : '[');
        } else {
            out_ << ',';
        }
        out_ << "\n    ";
    }

    // Printable ASCII without quotes or backslashes is its own JSON text.
    void write_string(const std::string& text) {
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
        });
        if (plain) {
            out_ << '"' << text << '"';
        } else {
            out_ << orva::json_text::file_text(text);
        }
    }

    void write_indented(std::string_view text, std::size_t depth) {
        for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
            out_ << text.substr(0, line_end + 1);
            out_ << std::string_view("        ", depth);
            text.remove_prefix(line_end + 1);
        }
        out_ << text;
    }

    std::ostream& out_;
    int members_ = 0;
    bool object_ = false;
    std::size_t items_ = 0;
};

void write_files(RecordWriter& writer, const std::vector<FileRecord>& records) {
    for (const FileRecord& record : records) {
        writer.item(record);
    }
}

void write_texts(RecordWriter& writer, const PathTexts& texts) {
    for (const auto& [path, text] : texts.items()) {
        writer.item(path, text);
    }
}

// The members that the walk fills, from `walked`.
void write_walked(RecordWriter& writer, const WalkedFiles& walked) {
    writer.open("project_tree", false);
    for (const DirectoryRecord& directory : walked.project_tree) {
        writer.item(directory_record_json(directory));
    }
    writer.close();
    writer.open("file_contents", true);
    write_texts(writer, walked.file_contents);
    writer.close();
    writer.open("file_previews", true);
    write_texts(writer, walked.file_previews);
    writer.close();
    for (const char* key : {"binary_files", "images", "audio_files", "video_files", "fonts"}) {
        writer.open(key, false);
        write_files(writer, *category_list(walked, key));
        writer.close();
    }
    writer.member("total_files", walked.total_files);
    writer.member("total_size_bytes", walked.total_size_bytes);
}

}  // namespace

void write_project_context(const std::string& project_path, const ScanLimits& limits,
                           std::ostream& out, const orva::Clock& clock) {
    orva::Json record = initial_project_record(project_path, limits, clock);
    if (!is_existing_directory(project_path)) {
        record["error"] = directory_not_found(project_path);
        out << orva::json_text::file_text(record);
        return;
    }
    const std::filesystem::path root = orva::paths::from_utf8(project_path);
    record["project_type"] = detected_project_type(root);

    RecordWriter writer(out);
    for (const char* key : {"project_path", "project_name", "project_type"}) {
        writer.member(key, record[key]);
    }
    writer.open("project_files", false);
    std::optional<WalkedFiles> walked;
    try {
        walked =
            walk_project_files(root, limits.max_files, limits.max_file_size_kb, limits.max_depth,
                               [&](const FileRecord& file) { writer.item(file); });
    } catch (const std::exception& e) {
        record["error"] = walk_failed(e);
    }
    writer.close();
    if (walked) {
        write_walked(writer, *walked);
    } else {
        for (const char* key : WALK_KEYS) {
            if (std::string_view(key) != "project_files") {
                writer.member(key, record[key]);
            }
        }
    }
    walked.reset();

    record["git_info"] = _get_git_info(project_path);
    for (const char* key : {"git_info", "scan_time", "scan_limits", "error"}) {
        if (record.contains(key)) {
            writer.member(key, record[key]);
        }
    }
    writer.finish();
}

}  // namespace summit_module
