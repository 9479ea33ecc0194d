/*
 * Gives the calling process's id, as getpid reports it.
 */
#include "orva_core/process_id.h"

#include <unistd.h>

namespace orva {

unsigned long current_process_id() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace orva
