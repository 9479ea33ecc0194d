#pragma once

// What the project scanner records of a file, asked of the system in one call through the
// SDK's platform layer.

#include "orva_core/file_facts.h"

namespace summit_module {

using orva::file_facts;
using orva::FileFacts;

}  // namespace summit_module
