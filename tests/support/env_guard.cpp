#include "tests/support/env_guard.h"

#include <cstdlib>

namespace orva::test {

namespace {

void set_or_unset(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace

EnvGuard::EnvGuard(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        previous_ = old;
    }
    set_or_unset(name_, value);
}

EnvGuard::~EnvGuard() {
    set_or_unset(name_, previous_);
}

}  // namespace orva::test
