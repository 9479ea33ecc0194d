#include "tests/support/orva_cli.h"

#include <filesystem>

namespace orva::test {

process::Result run_orva(const std::vector<std::string>& arguments) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orva";
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    process::Options options;
    options.timeout = std::chrono::seconds(60);
    options.capture_stderr = true;
    return process::run(argv, options);
}

}  // namespace orva::test
