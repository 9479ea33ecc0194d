#include "local_time.h"

namespace orva {

std::tm local_calendar(std::time_t seconds) {
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

}  // namespace orva
