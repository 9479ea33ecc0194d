#pragma once

namespace orva {

// True when the process's standard error is a terminal, so that a person watches it; false for
// a file, a pipe or a closed stream. Progress is shown only then, so that logs stay clean.
bool standard_error_is_terminal();

}  // namespace orva
