// The suite's JSON parser on arbitrary text: it accepts a value or throws JsonParseError, and
// what it accepts survives both written forms unchanged.

#include <cstdint>

#include "orva_core/json_text.h"
#include "orva_core/json_value.h"
#include "tests/fuzz/fuzz_support.h"

using quillbox::fuzz::require;
namespace json_text = orva::json_text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = quillbox::fuzz::text_of(data, size);
    orva::Json value;
    try {
        value = json_text::parse(text);
    } catch (const orva::JsonParseError&) {
        orva::Json untouched = 7;
        require(!json_text::try_parse(text, untouched) && untouched == 7,
                "try_parse fails where parse throws, leaving its output");
        return 0;
    }
    require(!text.starts_with("\xEF\xBB\xBF"), "a byte-order mark never parses");
    orva::Json again;
    require(json_text::try_parse(text, again) && again == value, "try_parse agrees with parse");
    require(json_text::parse(json_text::file_text(value)) == value, "the file form reads back");
    const std::string column = json_text::column_text(value);
    require(column.find('\n') == std::string::npos, "the column form is one line");
    require(json_text::parse(column) == value, "the column form reads back");
    // The loose readers take any value.
    (void)orva::json_value::is_unset(value);
    (void)orva::json_value::text_form(value);
    (void)orva::json_value::member_text(value, "status");
    (void)orva::json_value::first_set_text(value, {"error", "message"});
    return 0;
}
