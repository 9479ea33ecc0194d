#include "summit_module/file_walk.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orva_core/folder_reader.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "summit_module/file_categories.h"
#include "summit_module/json_object.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

// Paths in the record join their components with the system's separator.
constexpr char SEPARATOR = static_cast<char>(fs::path::preferred_separator);

struct PendingDirectory {
    fs::path full;
    std::string relative;  // the record's text; empty for the project folder itself
    int depth;
};

struct SubDirectory {
    fs::path full;
    std::string name;  // the record's text
};

// The UTF-8 text of a name as the system gives it: a name that is not UTF-8 shows U+FFFD
// instead of making the record unwritable.
std::string name_text(std::string_view name) {
    if (orva::text_file::is_valid_utf8(name)) {
        return std::string(name);
    }
    return orva::text_file::decode_lossy(name);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += SEPARATOR;
    path += name;
    return path;
}

bool is_skipped(std::string_view name) {
    return contains(SKIP_DIRS, name);
}

class FileWalk {
public:
    FileWalk(int max_files, int max_file_size_kb, WalkSink& sink)
        : max_files_(max_files),
          size_limit_(static_cast<std::int64_t>(max_file_size_kb) * 1024),
          sink_(sink) {}

    void run(const fs::path& root, int max_depth) {
        root_ = orva::paths::canonical_absolute(root);
        std::vector<PendingDirectory> pending{{root, std::string(), 0}};
        while (!pending.empty()) {
            PendingDirectory directory = std::move(pending.back());
            pending.pop_back();
            if (directory.depth > max_depth) {
                continue;
            }
            std::vector<SubDirectory> sub_directories;
            if (!visit(directory, sub_directories)) {
                return;
            }
            if (directory.depth + 1 > max_depth) {
                continue;
            }
            // Pushed in reverse, so the first listed sub-directory is visited first.
            for (auto it = sub_directories.rbegin(); it != sub_directories.rend(); ++it) {
                pending.push_back({std::move(it->full), joined(directory.relative, it->name),
                                   directory.depth + 1});
            }
        }
    }

    WalkTotals totals() const { return totals_; }

private:
    // Records the directory and its files as they are listed, and collects the sub-directories
    // to visit later; a folder that cannot be opened is left out. False once the file limit is
    // reached: the walk then stops at once, without reading the rest of the folder.
    bool visit(const PendingDirectory& directory, std::vector<SubDirectory>& sub_directories) {
        orva::FolderReader entries(directory.full);
        if (!entries.is_open()) {
            return true;
        }
        sink_.directory({directory.relative, directory.depth});
        while (!reached_file_limit() && entries.next()) {
            switch (entries.kind()) {
                case orva::EntryKind::file:
                    add_file(entries, directory.relative);
                    break;
                case orva::EntryKind::folder:
                    if (!is_skipped(entries.name())) {
                        sub_directories.push_back({entries.path(), name_text(entries.name())});
                    }
                    break;
                case orva::EntryKind::folder_link:  // not followed
                case orva::EntryKind::unexamined:   // skipped without counting
                    break;
            }
        }
        return !reached_file_limit();
    }

    bool reached_file_limit() const { return totals_.total_files >= max_files_; }

    void add_file(const orva::FolderReader& file, const std::string& relative_folder) {
        const orva::FileFacts& facts = file.facts();
        FileRecord record;
        record.name = name_text(file.name());
        record.path = joined(relative_folder, record.name);
        record.extension = file_extension(record.name);
        record.type = _classify_file_extension(record.extension);
        record.size_bytes = facts.size_bytes;
        record.modified = facts.modified;
        sink_.file(record);
        ++totals_.total_files;
        totals_.total_size_bytes += record.size_bytes;

        // A pipe or a device is listed like any file but never opened: it would block or
        // never end. Nor is a link that leads out of the project opened: what lies outside
        // (a private key, a system file) must not reach the record.
        if (record.type == "text" && facts.regular && !leaves_project(file)) {
            read_text_parts(file, std::move(record.path), record.size_bytes);
        }
    }

    bool leaves_project(const orva::FolderReader& file) const {
        return file.is_link() &&
               !orva::paths::is_within(orva::paths::canonical_absolute(file.path()), root_);
    }

    static std::string read_text(const orva::FolderReader& file, std::size_t max_chars) {
        try {
            return file.read_text_prefix(max_chars, orva::text_file::InvalidBytes::drop);
        } catch (const std::exception&) {
            return {};
        }
    }

    void read_text_parts(const orva::FolderReader& file, std::string relative,
                         std::uintmax_t size) {
        const bool body_allowed =
            size_limit_ >= 0 && size <= static_cast<std::uintmax_t>(size_limit_) && budget_ > 0;
        const std::size_t body_limit = std::min(BODY_CHARS, budget_);
        std::string preview;
        std::string body;
        if (body_allowed && body_limit >= PREVIEW_CHARS) {
            // Both read from the start of the file: one read serves for the two.
            body = read_text(file, body_limit);
            preview = orva::unicode::cut(body, PREVIEW_CHARS);
        } else {
            preview = read_text(file, PREVIEW_CHARS);
            if (body_allowed) {
                body = read_text(file, body_limit);
            }
        }
        if (!preview.empty()) {
            sink_.preview(relative, std::move(preview));
        }
        if (!body.empty()) {
            budget_ -= std::min(budget_, orva::unicode::length(body));
            sink_.body(std::move(relative), std::move(body));
        }
    }

    fs::path root_;  // canonical
    std::int64_t max_files_;
    std::int64_t size_limit_;
    std::size_t budget_ = BODY_CHARACTER_BUDGET;
    WalkSink& sink_;
    WalkTotals totals_;
};

// The members as JSON values, for the record built in memory.
class JsonSink : public WalkSink {
public:
    void directory(const DirectoryRecord& record) override {
        project_tree_.push_back(directory_record_json(record));
    }
    void file(const FileRecord& record) override {
        orva::Json json = file_record_json(record, times_);
        const int list = category_list_index(record.type);
        if (list >= 0) {
            categories_[static_cast<std::size_t>(list)].push_back(json);
        }
        project_files_.push_back(std::move(json));
    }
    void preview(std::string path, std::string text) override {
        previews_.add(std::move(path), std::move(text));
    }
    void body(std::string path, std::string text) override {
        contents_.add(std::move(path), std::move(text));
    }

    orva::Json info(const WalkTotals& totals) && {
        orva::Json info = object_with_room(11);
        info["project_files"] = std::move(project_files_);
        info["project_tree"] = std::move(project_tree_);
        info["file_contents"] = contents_.json();
        info["file_previews"] = previews_.json();
        for (std::size_t i = 0; i < CATEGORY_LISTS.size(); ++i) {
            info[std::string(CATEGORY_LISTS[i].key)] = std::move(categories_[i]);
        }
        info["total_files"] = totals.total_files;
        info["total_size_bytes"] = totals.total_size_bytes;
        return info;
    }

private:
    orva::Json project_files_ = orva::Json::array();
    orva::Json project_tree_ = orva::Json::array();
    std::array<orva::Json, CATEGORY_LISTS.size()> categories_{
        orva::Json::array(), orva::Json::array(), orva::Json::array(), orva::Json::array(),
        orva::Json::array()};
    PathTexts contents_;
    PathTexts previews_;
    orva::timestamp::LocalTimeFormatter times_;
};

}  // namespace

int category_list_index(std::string_view category) {
    for (std::size_t i = 0; i < CATEGORY_LISTS.size(); ++i) {
        if (category == CATEGORY_LISTS[i].category) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

WalkTotals walk_project_files(const fs::path& root, int max_files, int max_file_size_kb,
                              int max_depth, WalkSink& sink) {
    FileWalk walk(max_files, max_file_size_kb, sink);
    walk.run(root, max_depth);
    return walk.totals();
}

orva::Json _collect_files_info(const fs::path& root, int max_files, int max_file_size_kb,
                               int max_depth) {
    JsonSink sink;
    const WalkTotals totals =
        walk_project_files(root, max_files, max_file_size_kb, max_depth, sink);
    return std::move(sink).info(totals);
}

}  // namespace summit_module
