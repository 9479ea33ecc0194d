#pragma once

// Running the built `orva` program, which lies beside the test programs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/json_text.h"
#include "orva_core/process.h"
#include "tests/support/temp_dir.h"

namespace orva::test {

// Runs `orva` with `arguments` (the environment is the test's own), capturing standard output
// and standard error.
process::Result run_orva(const std::vector<std::string>& arguments);

// A fixture that runs `orva` on a configuration directory of its own.
class OrvaCliTest : public testing::Test {
protected:
    // `orva --config-dir <dir> arguments...`.
    process::Result run(std::vector<std::string> arguments) const;

    // The output of a call that must succeed and end in one line break, without that break.
    std::string ok(std::vector<std::string> arguments) const;
    Json ok_json(std::vector<std::string> arguments) const;

    // The printed record of a call that must end with exit code 1 because its record reports
    // a failure.
    Json failed_json(std::vector<std::string> arguments) const;

    TempDir dir;
};

}  // namespace orva::test
