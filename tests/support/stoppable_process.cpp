/*
 * Turns a way of stopping into a word, with "?" for a value outside the enumeration.
 */
#include "tests/support/stoppable_process.h"

namespace orva::test {

std::string name_of(Stop stop) {
    switch (stop) {
        case Stop::interrupt:
            return "interrupt";
        case Stop::terminate:
            return "terminate";
        case Stop::kill:
            return "kill";
    }
    return "?";
}

}  // namespace orva::test
