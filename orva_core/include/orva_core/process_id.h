#pragma once

namespace orva {

// The operating system's id of the running process.
unsigned long current_process_id();

}  // namespace orva
