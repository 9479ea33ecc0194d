/*
 * Converts through localtime_r, which writes into this call's own struct.
 */
#include "local_time.h"

namespace orva {

std::tm local_calendar(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace orva
