#include "summit_module/scan_records.h"

#include <optional>
#include <string_view>

#include "orva_core/json_text.h"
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

namespace {

// The size in hundredths of a KiB, rounded half to even as round_decimal rounds the exact
// quotient (size * 100 / 1024 = size * 25 / 256), while whole numbers hold it exactly.
std::optional<std::uintmax_t> hundredths_of_kb(std::uintmax_t size_bytes) {
    constexpr std::uintmax_t exact_below = (std::uintmax_t{1} << 53) / 25;
    if (size_bytes >= exact_below) {
        return std::nullopt;
    }
    const std::uintmax_t scaled = size_bytes * 25;
    std::uintmax_t hundredths = scaled / 256;
    const std::uintmax_t rest = scaled % 256;
    if (rest > 128 || (rest == 128 && hundredths % 2 == 1)) {
        ++hundredths;
    }
    return hundredths;
}

}  // namespace

double size_in_kb(std::uintmax_t size_bytes) {
    // In whole numbers, which spares a text form per file; the quotient by 100 is then the
    // double nearest the decimal, as round_decimal's reading of its text is.
    if (const auto hundredths = hundredths_of_kb(size_bytes)) {
        return static_cast<double>(*hundredths) / 100.0;
    }
    return round_decimal(static_cast<double>(size_bytes) / 1024.0, 2);
}

void append_size_in_kb_text(std::string& out, std::uintmax_t size_bytes) {
    const auto hundredths = hundredths_of_kb(size_bytes);
    if (!hundredths) {
        orva::json_text::append_number_text(out, size_in_kb(size_bytes));
        return;
    }
    // The shortest text that reads back as the same double is the decimal itself (it has at
    // most 14 digits here), with at least one digit after the point: 0.0, 1.5, 2.05.
    out += std::to_string(*hundredths / 100);
    out += '.';
    const auto cents = static_cast<char>(*hundredths % 100);
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) {
        out += static_cast<char>('0' + cents % 10);
    }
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
