#pragma once

// The project context record written out as the scan builds it, for records too large to
// hold twice in memory (once as a value, once as its text).

#include <ostream>
#include <string>

#include "summit_module/project_scanner.h"

namespace summit_module {

// Writes the file form of collect_project_context(project_path, limits) to `out`, the same
// text byte for byte (without a final line break), writing each file record as the walk finds
// it instead of first building the whole record. Never throws for a failed scan, which it
// reports in `error` as collect_project_context does; should the walk itself fail once the
// file list has begun (memory exhausted), the records written stay and the other file keys
// keep their initial values. Errors of `out` are left in its state.
void write_project_context(const std::string& project_path, const ScanLimits& limits,
                           std::ostream& out, const orva::Clock& clock = orva::Clock::system());

}  // namespace summit_module
