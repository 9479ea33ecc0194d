/*
 * Finds the user's name from two environment variables, tried in turn, and decodes it into text a
 * record can hold.
 */
#include "summit_module/machine_facts.h"

#include "orva_core/environment.h"
#include "orva_core/text_file.h"

namespace summit_module::system_facts {

std::string user_name() {
    auto name = orva::environment::get_non_empty("USERNAME");
    if (!name) {
        name = orva::environment::get("USER");
    }
    return orva::text_file::decode_lossy(name.value_or(""));
}

}  // namespace summit_module::system_facts
