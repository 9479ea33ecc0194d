#pragma once

// Running the built `orva` program, which lies beside the test programs.

#include <string>
#include <vector>

#include "orva_client_sdk/core/process.h"

namespace orva::test {

// Runs `orva` with `arguments` (the environment is the test's own), capturing standard output
// and standard error.
process::Result run_orva(const std::vector<std::string>& arguments);

}  // namespace orva::test
