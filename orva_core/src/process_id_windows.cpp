/*
 * Gives the calling process's id, as GetCurrentProcessId reports it.
 */
#include "orva_core/process_id.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orva {

unsigned long current_process_id() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

}  // namespace orva
