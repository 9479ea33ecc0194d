/*
 * Keeps the table from entity type names to sync writers, along with helpers that read text from
 * event payloads. Each writer is stored once in entries_, and by_name_ maps each of its names to
 * its index there.
 */
#include "orva_client_sdk/sync/entity_writers.h"

#include <stdexcept>
#include <utility>

#include "orva_core/json_value.h"

namespace orva {

void SyncEntityWriters::add(std::initializer_list<std::string_view> names,
                            SyncEntityWriter writer) {
    if (names.size() == 0 || !writer.upsert || !writer.remove) {
        throw std::invalid_argument("a sync entity writer needs a name, an upsert and a remove");
    }
    // All names are checked before anything is stored, so a refused call leaves the table as it
    // was.
    for (const std::string_view name : names) {
        if (by_name_.contains(name)) {
            throw std::invalid_argument("the entity type \"" + std::string(name) +
                                        "\" already has a sync writer");
        }
    }
    Entry entry{{names.begin(), names.end()}, std::move(writer)};
    for (const std::string& name : entry.names) {
        // The size before push_back is the index that the new entry is about to get, so the push
        // must follow this loop.
        by_name_.emplace(name, entries_.size());
    }
    entries_.push_back(std::move(entry));
}

// The pointer leads into a vector that add may reallocate, so do not keep it across a later add.
const SyncEntityWriter* SyncEntityWriters::find(std::string_view entity_type) const {
    const auto it = by_name_.find(entity_type);
    return it == by_name_.end() ? nullptr : &entries_[it->second].writer;
}

const std::vector<std::string>& SyncEntityWriters::names_of(std::string_view entity_type) const {
    // Static, so that the returned reference stays valid for an unknown type.
    static const std::vector<std::string> none;
    const auto it = by_name_.find(entity_type);
    return it == by_name_.end() ? none : entries_[it->second].names;
}

namespace sync_payload {

std::string text_or(const Json& payload, std::initializer_list<std::string_view> keys,
                    const std::string& fallback) {
    std::string text = json_value::first_set_text(payload, keys);
    // An empty text counts as unset and gives the fallback too.
    return text.empty() ? fallback : text;
}

std::optional<std::string> nullable_text(const Json& payload, std::string_view key) {
    const Json& value = json_value::member(payload, key);
    // Null stays distinct from text, so a nullable column can be stored as null.
    if (value.is_null()) {
        return std::nullopt;
    }
    return json_value::text_form(value);
}

}  // namespace sync_payload
}  // namespace orva
