// The suite's "X, else Y" fall-back: which values count as unset.

#include <gtest/gtest.h>

#include "orva_core/json_value.h"

namespace orva {
namespace {

// Whether a value is unset depends on its type's empty or zero value, and to_text must agree with
// is_unset by giving empty text for these values.
TEST(JsonValue, UnsetValues) {
    for (const Json& unset :
         {Json(), Json(false), Json(0), Json(0.0), Json(""), Json::array(), Json::object()}) {
        EXPECT_TRUE(json_value::is_unset(unset)) << unset.dump();
        EXPECT_EQ(json_value::to_text(unset), "") << unset.dump();
    }
    // Near misses that count as set: " " and "0" are non-empty strings, and [0] and {"a": null}
    // hold an element, whatever that element is.
    for (const Json& set : {Json(true), Json(-1), Json(0.5), Json(" "), Json("0"), Json::array({0}),
                            Json{{"a", nullptr}}}) {
        EXPECT_FALSE(json_value::is_unset(set)) << set.dump();
    }
}

TEST(JsonValue, ToTextUsesTheColumnForm) {
    // A double keeps its fraction mark and avoids an exponent, so 1e15 ends in ".0"; nested JSON
    // has a space after each colon and comma.
    const std::pair<Json, std::string_view> cases[] = {
        {Json("a b"), "a b"},
        {Json(-7), "-7"},
        {Json(1e15), "1000000000000000.0"},
        {Json{{"a", {1, 2.5}}}, R"({"a": [1, 2.5]})"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(json_value::to_text(value), text) << value.dump();
    }
}

TEST(JsonValue, TextFormWritesUnsetValuesToo) {
    // Strings stand without quotes, so of these values only "" gives empty text.
    const std::pair<Json, std::string_view> cases[] = {
        {Json(), "null"},
        {Json(false), "false"},
        {Json(0), "0"},
        {Json(""), ""},
        {Json::array(), "[]"},
        {Json("a b"), "a b"},
        {Json{{"a", 1}}, R"({"a": 1})"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(json_value::text_form(value), text) << value.dump();
    }
}

TEST(JsonValue, MembersOfObjectsOnly) {
    const Json object = {{"empty", ""}, {"zero", 0}, {"name", "n"}, {"flag", true}};
    EXPECT_EQ(json_value::member(object, "name"), "n");
    EXPECT_TRUE(json_value::member(object, "absent").is_null());
    // An array holding the string "name" has no member of that name; the lookup gives null.
    EXPECT_TRUE(json_value::member(Json::array({"name"}), "name").is_null());
    // The order of the names decides: "flag" is reached before "name", so true wins over "n".
    EXPECT_EQ(json_value::first_set(object, {"absent", "empty", "zero", "flag", "name"}), true);
    EXPECT_TRUE(json_value::first_set(object, {"empty", "zero"}).is_null());
    EXPECT_EQ(json_value::first_set_text(object, {"empty", "zero", "flag"}), "true");
}

}  // namespace
}  // namespace orva
