/*
 * Sets one variable in turn to nothing, an empty text and a path with a UTF-8 letter, and expects
 * get to return just that, nullopt included.
 */
#include "orva_core/environment.h"

#include <gtest/gtest.h>

#include "tests/support/env_guard.h"

namespace orva::environment {
namespace {

TEST(EnvironmentTest, GetTellsUnsetFromEmpty) {
    const char* name = "ORVA_ENVIRONMENT_TEST";
    const std::optional<std::string> cases[] = {std::nullopt, "", "C:\\Users\\\xc3\xa9"};
    for (const auto& value : cases) {
        test::EnvGuard guard(name, value);
        EXPECT_EQ(get(name), value) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace orva::environment
