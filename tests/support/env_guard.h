#pragma once

#include <optional>
#include <string>

namespace orva::test {

// Sets (or, with std::nullopt, unsets) an environment variable for the guard's lifetime and
// restores the previous state afterwards.
class EnvGuard {
public:
    EnvGuard(std::string name, const std::optional<std::string>& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace orva::test
