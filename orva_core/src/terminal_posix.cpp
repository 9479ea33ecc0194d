/*
 * Tells whether standard error is a terminal, not a file or pipe.
 */
#include "orva_core/terminal.h"

#include <unistd.h>

namespace orva {

bool standard_error_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace orva
