#include "summit_module/file_walk.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "orva_core/path_forms.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "summit_module/file_categories.h"
#include "summit_module/file_facts.h"
#include "summit_module/json_object.h"
#include "summit_module/path_text.h"
#include "summit_module/safe_read_text.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

struct PendingDirectory {
    fs::path full;
    fs::path relative;  // empty for the project folder itself
    int depth;
};

// The categories that have a list of their own, with the list's key in the record.
struct CategoryList {
    std::string_view category;
    std::string_view key;
    std::vector<FileRecord> WalkedFiles::*records;
};
constexpr CategoryList category_lists[] = {
    {"binary", "binary_files", &WalkedFiles::binary_files},
    {"image", "images", &WalkedFiles::images},
    {"audio", "audio_files", &WalkedFiles::audio_files},
    {"video", "video_files", &WalkedFiles::video_files},
    {"font", "fonts", &WalkedFiles::fonts},
};

bool is_skipped(const fs::path& name) {
    return contains(SKIP_DIRS, name_text(name));
}

class FileWalk {
public:
    FileWalk(int max_files, int max_file_size_kb,
             const std::function<void(const FileRecord&)>& on_file)
        : max_files_(max_files),
          size_limit_(static_cast<std::int64_t>(max_file_size_kb) * 1024),
          on_file_(on_file) {}

    void run(const fs::path& root, int max_depth) {
        root_ = orva::paths::canonical_absolute(root);
        std::vector<PendingDirectory> pending{{root, fs::path(), 0}};
        while (!pending.empty()) {
            PendingDirectory directory = std::move(pending.back());
            pending.pop_back();
            if (directory.depth > max_depth) {
                continue;
            }
            std::vector<fs::path> sub_directories;
            if (!visit(directory, sub_directories)) {
                return;
            }
            if (directory.depth + 1 > max_depth) {
                continue;
            }
            // Pushed in reverse, so the first listed sub-directory is visited first.
            for (auto it = sub_directories.rbegin(); it != sub_directories.rend(); ++it) {
                pending.push_back({*it, directory.relative / it->filename(), directory.depth + 1});
            }
        }
    }

    WalkedFiles result() && { return std::move(walked_); }

private:
    // Records the directory and its files as they are listed, and collects the sub-directories
    // to visit later; a folder that cannot be opened is left out. False once the file limit is
    // reached: the walk then stops at once, without reading the rest of the folder.
    bool visit(const PendingDirectory& directory, std::vector<fs::path>& sub_directories) {
        std::error_code error;
        fs::directory_iterator entries(directory.full, error);
        if (error) {
            return true;
        }
        add_directory_record(directory);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            if (reached_file_limit()) {
                return false;
            }
            const fs::directory_entry& entry = *entries;
            std::error_code ignored;
            if (!entry.is_directory(ignored)) {
                add_file(entry, directory.relative);
            } else if (!entry.is_symlink(ignored) && !is_skipped(entry.path().filename())) {
                sub_directories.push_back(entry.path());
            }
        }
        return !reached_file_limit();
    }

    bool reached_file_limit() const { return walked_.total_files >= max_files_; }

    void add_directory_record(const PendingDirectory& directory) {
        walked_.project_tree.push_back({name_text(directory.relative), directory.depth});
    }

    void add_file(const fs::directory_entry& file, const fs::path& relative_folder) {
        const std::optional<FileFacts> facts = file_facts(file.path());
        if (!facts) {
            return;
        }
        FileRecord record;
        record.path = name_text(relative_folder / file.path().filename());
        record.name = name_text(file.path().filename());
        record.extension = file_extension(record.name);
        record.type = _classify_file_extension(record.extension);
        record.size_bytes = facts->size_bytes;
        record.modified = facts->modified;
        on_file_(record);
        ++walked_.total_files;
        walked_.total_size_bytes += record.size_bytes;

        // A pipe or a device is listed like any file but never opened: it would block or
        // never end. Nor is a link that leads out of the project opened: what lies outside
        // (a private key, a system file) must not reach the record.
        if (record.type == "text" && facts->regular && !leaves_project(file)) {
            read_text_parts(file.path(), record.path, record.size_bytes);
        }
        if (std::vector<FileRecord>* list = category_list_of(record.type)) {
            list->push_back(std::move(record));
        }
    }

    bool leaves_project(const fs::directory_entry& file) const {
        std::error_code error;
        return file.is_symlink(error) &&
               !orva::paths::is_within(orva::paths::canonical_absolute(file.path()), root_);
    }

    void read_text_parts(const fs::path& path, const std::string& relative, std::uintmax_t size) {
        const bool body_allowed =
            size_limit_ >= 0 && size <= static_cast<std::uintmax_t>(size_limit_) && budget_ > 0;
        const std::size_t body_limit = std::min(BODY_CHARS, budget_);
        std::string preview;
        std::string body;
        if (body_allowed && body_limit >= PREVIEW_CHARS) {
            // Both read from the start of the file: one read serves for the two.
            body = read_regular_file_text(path, body_limit);
            preview = orva::unicode::cut(body, PREVIEW_CHARS);
        } else {
            preview = read_regular_file_text(path, PREVIEW_CHARS);
            if (body_allowed) {
                body = read_regular_file_text(path, body_limit);
            }
        }
        if (!preview.empty()) {
            walked_.file_previews.add(relative, std::move(preview));
        }
        if (!body.empty()) {
            budget_ -= std::min(budget_, orva::unicode::length(body));
            walked_.file_contents.add(relative, std::move(body));
        }
    }

    std::vector<FileRecord>* category_list_of(const std::string& category) {
        for (const CategoryList& list : category_lists) {
            if (category == list.category) {
                return &(walked_.*list.records);
            }
        }
        return nullptr;
    }

    fs::path root_;  // canonical
    std::int64_t max_files_;
    std::int64_t size_limit_;
    std::size_t budget_ = BODY_CHARACTER_BUDGET;
    const std::function<void(const FileRecord&)>& on_file_;
    WalkedFiles walked_;
};

}  // namespace

const std::vector<FileRecord>* category_list(const WalkedFiles& walked, std::string_view key) {
    for (const CategoryList& list : category_lists) {
        if (key == list.key) {
            return &(walked.*list.records);
        }
    }
    return nullptr;
}

WalkedFiles walk_project_files(const fs::path& root, int max_files, int max_file_size_kb,
                               int max_depth,
                               const std::function<void(const FileRecord&)>& on_file) {
    FileWalk walk(max_files, max_file_size_kb, on_file);
    walk.run(root, max_depth);
    return std::move(walk).result();
}

orva::Json _collect_files_info(const fs::path& root, int max_files, int max_file_size_kb,
                               int max_depth) {
    orva::Json project_files = orva::Json::array();
    WalkedFiles walked = walk_project_files(
        root, max_files, max_file_size_kb, max_depth,
        [&](const FileRecord& record) { project_files.push_back(file_record_json(record)); });
    orva::Json info = object_with_room(11);
    info["project_files"] = std::move(project_files);
    info["project_tree"] = orva::Json::array();
    for (const DirectoryRecord& directory : walked.project_tree) {
        info["project_tree"].push_back(directory_record_json(directory));
    }
    info["file_contents"] = walked.file_contents.json();
    info["file_previews"] = walked.file_previews.json();
    for (const CategoryList& category : category_lists) {
        orva::Json list = orva::Json::array();
        for (const FileRecord& record : walked.*category.records) {
            list.push_back(file_record_json(record));
        }
        info[std::string(category.key)] = std::move(list);
    }
    info["total_files"] = walked.total_files;
    info["total_size_bytes"] = walked.total_size_bytes;
    return info;
}

}  // namespace summit_module
