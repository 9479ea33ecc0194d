/*
 * Asks the C runtime about stderr; _isatty accepts any character device.
 */
#include "orva_core/terminal.h"

#include <io.h>
#include <stdio.h>

namespace orva {

bool standard_error_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace orva
