/*
 * Starts the built program and checks how it ended. The fixture's helpers build on one another:
 * run() adds the configuration directory, ok() also demands success, and ok_json() parses what
 * ok() returns, while failed_json() expects the opposite outcome.
 */
#include "tests/support/orva_cli.h"

#include "orva_core/path_forms.h"
#include "tests/support/test_platform.h"

namespace orva::test {

process::Result run_orva(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{paths::utf8(built_program("orva"))};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    process::Options options;
    // Keeps a program that hangs from holding up the test run without end.
    options.timeout = std::chrono::seconds(60);
    options.capture_stderr = true;
    return process::run(argv, options);
}

process::Result OrvaCliTest::run(std::vector<std::string> arguments) const {
    // Put in front, so the option comes before any subcommand among the arguments.
    arguments.insert(arguments.begin(), {"--config-dir", paths::utf8(dir.path())});
    return run_orva(arguments);
}

std::string OrvaCliTest::ok(std::vector<std::string> arguments) const {
    const auto result = run(std::move(arguments));
    EXPECT_EQ(result.exit_code, 0) << result.error_output;
    // The empty check comes first because back() needs at least one character.
    if (result.output.empty() || result.output.back() != '\n') {
        ADD_FAILURE() << "output does not end in one line break: " << result.output;
        return result.output;
    }
    return result.output.substr(0, result.output.size() - 1);
}

Json OrvaCliTest::ok_json(std::vector<std::string> arguments) const {
    return json_text::parse(ok(std::move(arguments)));
}

Json OrvaCliTest::failed_json(std::vector<std::string> arguments) const {
    const auto result = run(std::move(arguments));
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.error_output, "") << "a failure is named on standard error";
    // Returned even when parsing fails; the failure is recorded and the test goes on.
    Json record;
    if (!json_text::try_parse(result.output, record)) {
        ADD_FAILURE() << "no record on standard output: " << result.output;
    }
    return record;
}

}  // namespace orva::test
