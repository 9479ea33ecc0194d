#include "summit_module/project_context_writer.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/timestamp.h"
#include "summit_module/file_walk.h"
#include "summit_module/git_info.h"
#include "summit_module/project_record.h"
#include "summit_module/spilled_text.h"

namespace summit_module {

namespace {

using orva::json_text::append_string_text;

constexpr std::size_t FLUSH_BYTES = 64 * 1024;
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// The record's text on its way to the stream, handed over in pieces of about FLUSH_BYTES: one
// write per piece instead of one per value.
class TextOut {
public:
    explicit TextOut(std::ostream& out) : out_(out) { text_.reserve(2 * FLUSH_BYTES); }

    std::string& text() { return text_; }
    void append(std::string_view text) {
        text_ += text;
        flush_when_full();
    }
    void flush_when_full() {
        if (text_.size() >= FLUSH_BYTES) {
            flush();
        }
    }
    void flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    std::ostream& out_;
    std::string text_;
};

// A value's own file text indented to `depth`: its line breaks are the only ones in it, since
// strings hold their line breaks escaped.
void append_indented(std::string& out, std::string_view text, std::size_t depth) {
    for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
        out += text.substr(0, line_end + 1);
        out += std::string_view("        ", depth);
        text.remove_prefix(line_end + 1);
    }
    out += text;
}

// The texts of file_record_json, directory_record_json and a path's text as items of a list
// or an object member of the record, written without building the values: most of a large
// scan's time would otherwise go to building and dropping them.
void append_file_item(std::string& out, const FileRecord& record,
                      orva::timestamp::LocalTimeFormatter& times) {
    out += "{\n      \"path\": ";
    append_string_text(out, record.path);
    out += ",\n      \"name\": ";
    append_string_text(out, record.name);
    out += ",\n      \"extension\": ";
    append_string_text(out, record.extension);
    out += ",\n      \"type\": ";
    append_string_text(out, record.type);
    out += ",\n      \"size_bytes\": ";
    out += std::to_string(record.size_bytes);
    out += ",\n      \"size_kb\": ";
    append_size_in_kb_text(out, record.size_bytes);
    out += ",\n      \"modified\": \"";
    times.append(out, record.modified);  // digits and separators alone, nothing to escape
    out += "\"\n    }";
}

void append_directory_item(std::string& out, const DirectoryRecord& record) {
    out += "{\n      \"path\": ";
    append_string_text(out, record.path);
    out += ",\n      \"depth\": ";
    out += std::to_string(record.depth);
    out += ",\n      \"type\": \"directory\"\n    }";
}

void append_text_item(std::string& out, std::string_view path, std::string_view text) {
    append_string_text(out, path);
    out += ": ";
    append_string_text(out, text);
}

// A list or object member that follows the file list: its items wait in a SpilledText until
// the member's turn comes.
class LaterMember {
public:
    explicit LaterMember(bool object) : object_(object) {}

    void add(std::string_view item) {
        begin_item();
        items_.append(item);
    }

    // For file_contents and file_previews, the rule of PathTexts: a path that holds U+FFFD
    // (a name that is not UTF-8) may come again, and its later text then takes the earlier
    // one's place. Such items wait in memory, and the text goes in its place when written.
    void add_text(std::string path, std::string text) {
        if (path.find(REPLACEMENT) != std::string::npos) {
            const auto [found, added] = replaced_.try_emplace(path, std::move(text));
            if (!added) {
                found->second = std::move(text);
                return;
            }
            begin_item();
            places_.emplace_back(items_.size(), std::move(path));
            return;
        }
        item_.clear();
        append_text_item(item_, path, text);
        add(item_);
    }

    void write(TextOut& out) {
        if (count_ == 0) {
            out.append(object_ ? "{}" : "[]");
            return;
        }
        out.append(object_ ? "{" : "[");
        const auto write = [&](std::string_view piece) { out.append(piece); };
        for (const auto& [offset, path] : places_) {
            items_.read_up_to(offset, write);
            append_text_item(out.text(), path, replaced_.at(path));
            out.flush_when_full();
        }
        items_.read_up_to(items_.size(), write);
        out.append(object_ ? "\n  }" : "\n  ]");
    }

private:
    void begin_item() { items_.append(count_++ == 0 ? "\n    " : ",\n    "); }

    bool object_;
    std::size_t count_ = 0;
    SpilledText items_;
    std::string item_;  // the item being made, kept for its room
    std::map<std::string, std::string> replaced_;
    std::vector<std::pair<std::size_t, std::string>> places_;  // offset in items_, path
};

// Writes the file form of a record member by member; the file list's items go out as the walk
// finds them.
class RecordWriter {
public:
    explicit RecordWriter(std::ostream& out) : out_(out) { out_.append("{"); }

    void member(std::string_view key, const orva::Json& value) {
        begin_member(key);
        append_indented(out_.text(), orva::json_text::file_text(value), 2);
        out_.flush_when_full();
    }
    void member(std::string_view key, LaterMember& later) {
        begin_member(key);
        later.write(out_);
    }

    void open_file_list() {
        begin_member("project_files");
        files_ = 0;
    }
    void file_item(std::string_view item) {
        out_.append(files_++ == 0 ? "[\n    " : ",\n    ");
        out_.append(item);
    }
    void close_file_list() { out_.append(files_ == 0 ? "[]" : "\n  ]"); }

    void finish() {
        out_.append(members_ == 0 ? "}" : "\n}");
        out_.flush();
    }

private:
    void begin_member(std::string_view key) {
        out_.append(members_++ == 0 ? "\n  " : ",\n  ");
        append_string_text(out_.text(), key);
        out_.append(": ");
    }

    TextOut out_;
    int members_ = 0;
    std::size_t files_ = 0;
};

// The walk's findings: file records straight to the record's text, the rest to the members
// that follow the file list.
class StreamSink : public WalkSink {
public:
    explicit StreamSink(RecordWriter& writer) : writer_(writer) {}

    void directory(const DirectoryRecord& record) override {
        item_.clear();
        append_directory_item(item_, record);
        project_tree_.add(item_);
    }
    void file(const FileRecord& record) override {
        item_.clear();
        append_file_item(item_, record, times_);
        writer_.file_item(item_);
        const int list = category_list_index(record.type);
        if (list >= 0) {
            categories_[static_cast<std::size_t>(list)].add(item_);
        }
    }
    void preview(std::string path, std::string text) override {
        file_previews_.add_text(std::move(path), std::move(text));
    }
    void body(std::string path, std::string text) override {
        file_contents_.add_text(std::move(path), std::move(text));
    }

    // The members from `project_tree` to `total_size_bytes`.
    void write_members(const WalkTotals& totals) {
        writer_.member("project_tree", project_tree_);
        writer_.member("file_contents", file_contents_);
        writer_.member("file_previews", file_previews_);
        for (std::size_t i = 0; i < CATEGORY_LISTS.size(); ++i) {
            writer_.member(CATEGORY_LISTS[i].key, categories_[i]);
        }
        writer_.member("total_files", totals.total_files);
        writer_.member("total_size_bytes", totals.total_size_bytes);
    }

private:
    RecordWriter& writer_;
    orva::timestamp::LocalTimeFormatter times_;
    std::string item_;
    LaterMember project_tree_{false};
    LaterMember file_contents_{true};
    LaterMember file_previews_{true};
    std::array<LaterMember, CATEGORY_LISTS.size()> categories_{
        LaterMember(false), LaterMember(false), LaterMember(false), LaterMember(false),
        LaterMember(false)};
};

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
    writer.open_file_list();
    {
        std::optional<StreamSink> sink;
        std::optional<WalkTotals> totals;
        try {
            sink.emplace(writer);
            totals = walk_project_files(root, limits.max_files, limits.max_file_size_kb,
                                        limits.max_depth, *sink);
        } catch (const std::exception& e) {
            record["error"] = walk_failed(e);
        }
        writer.close_file_list();
        if (totals) {
            sink->write_members(*totals);
        } else {
            for (const char* key : WALK_KEYS) {
                if (std::string_view(key) != "project_files") {
                    writer.member(key, record[key]);
                }
            }
        }
    }

    record["git_info"] = _get_git_info(project_path);
    for (const char* key : {"git_info", "scan_time", "scan_limits", "error"}) {
        if (record.contains(key)) {
            writer.member(key, record[key]);
        }
    }
    writer.finish();
}

}  // namespace summit_module
