#pragma once

#include <cstddef>

#include "orva_core/json_text.h"

namespace summit_module {

// An empty JSON object with room for `members`. An ordered object is a vector of pairs with a
// const key, which cannot move: without the room, every growth deep-copies the members
// already inserted (the large lists of a scan record among them).
inline orva::Json object_with_room(std::size_t members) {
    orva::Json object = orva::Json::object();
    object.get_ref<orva::Json::object_t&>().reserve(members);
    return object;
}

}  // namespace summit_module
