// The previous layout's sync cache: its queued events, copied without event ids.

#include <cctype>
#include <cstdlib>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_core/identity.h"
#include "store/legacy_database.h"
#include "store/legacy_import_steps.h"
#include "store/optional_bind.h"

namespace orva::legacy {
namespace {

// Stands in for a column that the old table lacks, not for an empty value in a column it has.
constexpr const char* unknown_kind = "unknown";
constexpr const char* empty_payload = "{}";

// Where the old table keeps each column that is copied; -1 when it has no such column.
struct OldColumns {
    int payload = -1;
    int payload_json = -1;
    int created_at = -1;
    int event_type = -1;
    int entity_type = -1;
    int entity_id = -1;
    int pushed = -1;
};

// Compares without regard to ASCII case, as SQLite does with column names. Both names must end
// together: "payload" against "payload_json" stops at index 7, where the second still has '_', and
// gives false.
bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

OldColumns find_columns(const LegacyQuery& rows) {
    OldColumns found;
    // Each name is paired with the address of its member in `found`, so a match in the loop below
    // fills the result directly.
    const std::pair<const char*, int*> wanted[] = {{"payload", &found.payload},
                                                   {"payload_json", &found.payload_json},
                                                   {"created_at", &found.created_at},
                                                   {"event_type", &found.event_type},
                                                   {"entity_type", &found.entity_type},
                                                   {"entity_id", &found.entity_id},
                                                   {"pushed", &found.pushed}};
    for (int i = 0; i < rows.column_count(); ++i) {
        const std::string name = rows.column_name(i);
        for (const auto& [wanted_name, index] : wanted) {
            // The first column that matches keeps the place; a later one of the same name is
            // passed over.
            if (*index < 0 && same_name(name, wanted_name)) {
                *index = i;
            }
        }
    }
    return found;
}

// An old flag as an integer: numbers as they are, text by its leading digits, anything else 0.
long long pushed_value(const SQLite::Column& value) {
    if (value.isInteger() || value.isFloat()) {
        // SQLite drops the fraction of a floating-point value here, so 1.9 becomes 1.
        return value.getInt64();
    }
    if (value.isText()) {
        return std::strtoll(value.getText(), nullptr, 10);
    }
    return 0;
}

std::optional<std::string> payload_text(const LegacyQuery& rows, const OldColumns& columns) {
    // The choice is made by the table's columns, not by the row: where both exist, payload is read
    // for every row and payload_json is not consulted.
    const int index = columns.payload >= 0 ? columns.payload : columns.payload_json;
    if (index < 0) {
        return std::nullopt;
    }
    return text_form(rows.column(index));
}

// `absent` is used only when the table has no such column (index -1). When the column exists, the
// result of text_form is passed on as it is, even if it holds no value.
std::optional<std::string> text_or(const LegacyQuery& rows, int index,
                                   std::optional<std::string> absent) {
    return index >= 0 ? text_form(rows.column(index)) : absent;
}

long long copy_events(LegacyDatabase& old_db, SQLite::Database& db, const Clock& clock) {
    // The old table's columns vary, and naming one that it lacks would make the whole query fail;
    // so all are selected and then located by name.
    LegacyQuery rows = old_db.query("SELECT * FROM sync_events");
    const OldColumns columns = find_columns(rows);
    SQLite::Statement insert(db,
                             "INSERT INTO sync_events (user_id, event_type, entity_type, "
                             "entity_id, payload_json, created_at, pushed) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    long long inserted = 0;
    while (rows.next()) {
        insert.bind(1, local_user);
        bind_optional(insert, 2, text_or(rows, columns.event_type, unknown_kind));
        bind_optional(insert, 3, text_or(rows, columns.entity_type, unknown_kind));
        bind_optional(insert, 4, text_or(rows, columns.entity_id, std::string()));
        // The payload falls back to "{}" both when the table has neither payload column and when
        // the row yields no text; the other text columns hand an empty optional on to
        // bind_optional.
        insert.bind(5, payload_text(rows, columns).value_or(empty_payload));
        bind_optional(insert, 6, text_or(rows, columns.created_at, clock.utc_now()));
        insert.bind(7, static_cast<int64_t>(
                           columns.pushed >= 0 ? pushed_value(rows.column(columns.pushed)) : 0));
        inserted += insert.exec();
        insert.reset();
    }
    return inserted;
}

}  // namespace

void _import_sync_cache(const std::filesystem::path& config_dir, SQLite::Database& db, Json& report,
                        const Clock& clock) {
    const auto path = config_dir / "sync_cache.db";
    std::error_code error;
    // With the error_code form, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    // Only LegacyReadError ends here; any other exception that leaves the block goes on to the
    // caller, which lets a failed write end the import.
    try {
        LegacyDatabase old_db(path);
        const auto events = run_source_part(db, [&] { return copy_events(old_db, db, clock); });
        add_count(report, "sync_events", events.value_or(0));
    } catch (const LegacyReadError&) {
        // An old file that does not open contributes nothing.
    }
}

}  // namespace orva::legacy
