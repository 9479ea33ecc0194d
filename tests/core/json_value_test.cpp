// The suite's "X, else Y" fall-back: which values count as unset.

#include <gtest/gtest.h>

#include "orva_client_sdk/core/json_value.h"

namespace orva {
namespace {

TEST(JsonValue, UnsetValues) {
    for (const Json& unset :
         {Json(), Json(false), Json(0), Json(0.0), Json(""), Json::array(), Json::object()}) {
        EXPECT_TRUE(json_value::is_unset(unset)) << unset.dump();
        EXPECT_EQ(json_value::to_text(unset), "") << unset.dump();
    }
    for (const Json& set : {Json(true), Json(-1), Json(0.5), Json(" "), Json("0"), Json::array({0}),
                            Json{{"a", nullptr}}}) {
        EXPECT_FALSE(json_value::is_unset(set)) << set.dump();
    }
}

}  // namespace
}  // namespace orva
