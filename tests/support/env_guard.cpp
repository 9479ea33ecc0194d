/*
 * Swaps an environment variable's value for the guard's scope, reading the old one first so that
 * the destructor can put it back.
 */
#include "tests/support/env_guard.h"

#include "orva_core/environment.h"
#include "tests/support/test_platform.h"

namespace orva::test {

EnvGuard::EnvGuard(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    previous_ = environment::get(name_.c_str());
    set_environment(name_, value);
}

EnvGuard::~EnvGuard() {
    set_environment(name_, previous_);
}

}  // namespace orva::test
