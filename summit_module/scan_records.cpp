#include "summit_module/scan_records.h"

#include <string_view>

#include "summit_module/decimal_round.h"
#include "summit_module/json_object.h"

namespace summit_module {

orva::Json file_record_json(const FileRecord& record) {
    orva::timestamp::LocalTimeFormatter times;
    return file_record_json(record, times);
}

orva::Json file_record_json(const FileRecord& record, orva::timestamp::LocalTimeFormatter& times) {
    orva::Json json = object_with_room(7);
    json["path"] = record.path;
    json["name"] = record.name;
    json["extension"] = record.extension;
    json["type"] = record.type;
    json["size_bytes"] = record.size_bytes;
    json["size_kb"] = size_in_kb(record.size_bytes);
    json["modified"] = times.format(record.modified);
    return json;
}

double size_in_kb(std::uintmax_t size_bytes) {
    // Hundredths of a KiB are size * 100 / 1024 = size * 25 / 256, rounded half to even as
    // round_decimal rounds the exact quotient; in whole numbers while they stay exact, which
    // spares a text form per file. The quotient by 100 is then the double nearest the
    // decimal, as round_decimal's reading of its text is.
    constexpr std::uintmax_t exact_below = (std::uintmax_t{1} << 53) / 25;
    if (size_bytes >= exact_below) {
        return round_decimal(static_cast<double>(size_bytes) / 1024.0, 2);
    }
    const std::uintmax_t scaled = size_bytes * 25;
    std::uintmax_t hundredths = scaled / 256;
    const std::uintmax_t rest = scaled % 256;
    if (rest > 128 || (rest == 128 && hundredths % 2 == 1)) {
        ++hundredths;
    }
    return static_cast<double>(hundredths) / 100.0;
}

orva::Json directory_record_json(const DirectoryRecord& record) {
    orva::Json json = object_with_room(3);
    json["path"] = record.path;
    json["depth"] = record.depth;
    json["type"] = "directory";
    return json;
}

void PathTexts::add(std::string path, std::string text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    if (path.find(replacement) != std::string::npos) {
        const auto [it, added] = replaced_names_.emplace(path, items_.size());
        if (!added) {
            items_[it->second].second = std::move(text);
            return;
        }
    }
    items_.emplace_back(std::move(path), std::move(text));
}

orva::Json PathTexts::json() const {
    orva::Json json = object_with_room(items_.size());
    // Appended without the member search of operator[], which would make a scan quadratic
    // in the number of text files; the paths are unique.
    auto& members = json.get_ref<orva::Json::object_t&>();
    for (const auto& [path, text] : items_) {
        members.emplace_back(path, text);
    }
    return json;
}

}  // namespace summit_module
