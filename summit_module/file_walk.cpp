#include "summit_module/file_walk.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/timestamp.h"
#include "orva_client_sdk/core/unicode.h"
#include "summit_module/decimal_round.h"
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

bool is_skipped(const fs::path& name) {
    return contains(SKIP_DIRS, name_text(name));
}

class FileWalk {
public:
    FileWalk(int max_files, int max_file_size_kb)
        : max_files_(max_files), size_limit_(static_cast<std::int64_t>(max_file_size_kb) * 1024) {}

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

    orva::Json result() && {
        orva::Json info = object_with_room(11);
        info["project_files"] = std::move(project_files_);
        info["project_tree"] = std::move(project_tree_);
        info["file_contents"] = std::move(file_contents_);
        info["file_previews"] = std::move(file_previews_);
        info["binary_files"] = std::move(binary_files_);
        info["images"] = std::move(images_);
        info["audio_files"] = std::move(audio_files_);
        info["video_files"] = std::move(video_files_);
        info["fonts"] = std::move(fonts_);
        info["total_files"] = total_files_;
        info["total_size_bytes"] = total_size_bytes_;
        return info;
    }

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

    bool reached_file_limit() const {
        return static_cast<std::int64_t>(project_files_.size()) >= max_files_;
    }

    void add_directory_record(const PendingDirectory& directory) {
        orva::Json record = object_with_room(3);
        record["path"] = name_text(directory.relative);
        record["depth"] = directory.depth;
        record["type"] = "directory";
        project_tree_.push_back(std::move(record));
    }

    void add_file(const fs::directory_entry& file, const fs::path& relative_folder) {
        const std::optional<FileFacts> facts = file_facts(file.path());
        if (!facts) {
            return;
        }
        const std::uintmax_t size = facts->size_bytes;
        const std::string name = name_text(file.path().filename());
        const std::string relative = name_text(relative_folder / file.path().filename());
        const std::string extension = file_extension(name);
        const std::string category = _classify_file_extension(extension);

        orva::Json record = object_with_room(7);
        record["path"] = relative;
        record["name"] = name;
        record["extension"] = extension;
        record["type"] = category;
        record["size_bytes"] = size;
        record["size_kb"] = round_decimal(static_cast<double>(size) / 1024.0, 2);
        record["modified"] = orva::timestamp::format_local(facts->modified);

        if (orva::Json* list = category_list(category)) {
            list->push_back(record);
        }
        project_files_.push_back(std::move(record));
        ++total_files_;
        total_size_bytes_ += size;

        // A pipe or a device is listed like any file but never opened: it would block or
        // never end. Nor is a link that leads out of the project opened: what lies outside
        // (a private key, a system file) must not reach the record.
        if (category == "text" && facts->regular && !leaves_project(file)) {
            read_text_parts(file.path(), relative, size);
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
            add_member(file_previews_, preview_keys_, relative, std::move(preview));
        }
        if (!body.empty()) {
            budget_ -= std::min(budget_, orva::unicode::length(body));
            add_member(file_contents_, content_keys_, relative, std::move(body));
        }
    }

    // Appends to a map without the member search of operator[], which would make the walk
    // quadratic in the number of text files. Relative paths are unique, except when two names
    // that are not UTF-8 read the same; those keep the later text, as operator[] would.
    static void add_member(orva::Json& map, std::unordered_set<std::string>& keys,
                           const std::string& key, std::string text) {
        if (!keys.insert(key).second) {
            map[key] = std::move(text);
            return;
        }
        map.get_ref<orva::Json::object_t&>().emplace_back(key, std::move(text));
    }

    orva::Json* category_list(const std::string& category) {
        if (category == "binary") {
            return &binary_files_;
        }
        if (category == "image") {
            return &images_;
        }
        if (category == "audio") {
            return &audio_files_;
        }
        if (category == "video") {
            return &video_files_;
        }
        if (category == "font") {
            return &fonts_;
        }
        return nullptr;
    }

    fs::path root_;  // canonical
    std::int64_t max_files_;
    std::int64_t size_limit_;
    std::size_t budget_ = BODY_CHARACTER_BUDGET;
    std::unordered_set<std::string> preview_keys_;
    std::unordered_set<std::string> content_keys_;

    orva::Json project_files_ = orva::Json::array();
    orva::Json project_tree_ = orva::Json::array();
    orva::Json file_contents_ = orva::Json::object();
    orva::Json file_previews_ = orva::Json::object();
    orva::Json binary_files_ = orva::Json::array();
    orva::Json images_ = orva::Json::array();
    orva::Json audio_files_ = orva::Json::array();
    orva::Json video_files_ = orva::Json::array();
    orva::Json fonts_ = orva::Json::array();
    std::int64_t total_files_ = 0;
    std::uintmax_t total_size_bytes_ = 0;
};

}  // namespace

orva::Json _collect_files_info(const fs::path& root, int max_files, int max_file_size_kb,
                               int max_depth) {
    FileWalk walk(max_files, max_file_size_kb);
    walk.run(root, max_depth);
    return std::move(walk).result();
}

}  // namespace summit_module
