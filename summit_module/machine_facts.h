#pragma once

// Facts about this machine and this process. The operating system is asked through the
// platform layer (orva_core/system_facts.h, where each function's contract is);
// everything else in the package asks these names.

#include <string>

#include "orva_core/system_facts.h"

namespace summit_module::system_facts {

using orva::system_facts::environment_variables;
using orva::system_facts::folder_is_writable;
using orva::system_facts::home_directory;
using orva::system_facts::logical_processor_count;
using orva::system_facts::os_name;
using orva::system_facts::os_version;
using orva::system_facts::total_memory_bytes;

// `USERNAME` when set and not empty, else `USER`, else the empty text.
std::string user_name();

}  // namespace summit_module::system_facts
