#pragma once

// The table that tells the sync engine how a pulled event writes the rows of its entity: sync's
// own writers cover the store's workflow definitions and artifacts, the vaults register their
// vaults and pages. The engine knows an entity type only as a name in this table; an event of
// a type without a writer is kept in the queue and writes nothing.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orva_core/json_text.h"

namespace SQLite {
class Database;
}

namespace orva {

// One pulled change of one entity, on the connection of the pull's transaction.
struct SyncEntityChange {
    SQLite::Database& db;
    const std::string& entity_id;
    const Json& payload;           // an object; removals do not read it
    std::int64_t version;          // the remote event's
    const std::string& device_id;  // the engine's, for the payload's fall-backs
    const std::string& now;        // the current timestamp
};

struct SyncEntityWriter {
    std::function<void(const SyncEntityChange&)> upsert;
    std::function<void(const SyncEntityChange&)> remove;  // a soft delete
};

class SyncEntityWriters {
public:
    // Registers `writer` under each of `names`, compared exactly and case-sensitively. Throws
    // std::invalid_argument for a name that already has a writer, for no names, and for a
    // writer that lacks one of its two functions.
    void add(std::initializer_list<std::string_view> names, SyncEntityWriter writer);

    // The writer registered under `entity_type`, or null.
    const SyncEntityWriter* find(std::string_view entity_type) const;

    // Every name of the writer registered under `entity_type`, in the order registered; empty
    // when it has none. Queue rows of one entity may carry any of them.
    const std::vector<std::string>& names_of(std::string_view entity_type) const;

private:
    struct Entry {
        std::vector<std::string> names;
        SyncEntityWriter writer;
    };
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> by_name_;
};

// How writers read a payload's members, as every writer of the engine does.
namespace sync_payload {

// The first of `keys` that is set, as text; `fallback` when none is set or its text is empty.
std::string text_or(const Json& payload, std::initializer_list<std::string_view> keys,
                    const std::string& fallback);

// A member for a nullable column: none when absent or null, a text as it is, any other value
// in its JSON column form.
std::optional<std::string> nullable_text(const Json& payload, std::string_view key);

}  // namespace sync_payload

}  // namespace orva
