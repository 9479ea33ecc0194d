#pragma once

// The records of a project scan in their compact form, kept while the scan runs, and their
// JSON forms for the project context record.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orva_core/json_text.h"
#include "orva_core/timestamp.h"

namespace summit_module {

struct FileRecord {
    std::string path;  // relative to the project folder
    std::string name;
    std::string extension;
    std::string type;  // the category
    std::uintmax_t size_bytes = 0;
    orva::timestamp::Micros modified;
};

struct DirectoryRecord {
    std::string path;  // relative to the project folder; empty for the folder itself
    int depth = 0;
};

// `path`, `name`, `extension`, `type`, `size_bytes`, `size_kb`, `modified`, in that order; the
// time written by `times` when given.
orva::Json file_record_json(const FileRecord& record);
orva::Json file_record_json(const FileRecord& record, orva::timestamp::LocalTimeFormatter& times);

// `size_kb` of a file of `size_bytes`: the size in KiB rounded to two decimals.
double size_in_kb(std::uintmax_t size_bytes);

// Appends the JSON text of size_in_kb(size_bytes), as the file record's writer writes it.
void append_size_in_kb_text(std::string& out, std::uintmax_t size_bytes);
// `path`, `depth`, `type` ("directory").
orva::Json directory_record_json(const DirectoryRecord& record);

// Relative paths and texts in the order they were added, as a JSON object keeps them.
class PathTexts {
public:
    // Adds `text` under `path`. Paths are unique except when two file names that are not UTF-8
    // read the same; the later text then replaces the earlier one in its place.
    void add(std::string path, std::string text);

    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
    orva::Json json() const;

private:
    std::vector<std::pair<std::string, std::string>> items_;
    // Only paths that hold U+FFFD can read the same; only those are looked up.
    std::unordered_map<std::string, std::size_t> replaced_names_;
};

}  // namespace summit_module
