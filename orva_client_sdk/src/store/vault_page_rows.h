#pragma once

// The SQL of the `vault_pages` table as the vault manager writes and reads it. The caller
// holds the connection and its transaction (one per operation).

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

namespace orva::vault_page_rows {

// What a new record of a page takes over from its previous one.
struct PreviousPage {
    std::int64_t version = 0;
    std::string created_at;
    std::string created_device_id;
    std::string created_module_id;
};

// The record of the page at `rel_path` in the vault `vault_id`, or std::nullopt.
std::optional<PreviousPage> previous(SQLite::Database& db, const std::string& vault_id,
                                     const std::string& rel_path);

struct PageRow {
    std::string id;
    std::string vault_id;
    std::string address;
    std::string page_type;
    std::string title;
    std::string rel_path;
    std::string content;
    std::int64_t word_count = 0;
    std::string created_device_id;
    std::string created_module_id;
    std::string created_at;
    std::string updated_device_id;
    std::string updated_module_id;
    std::string updated_at;
    std::int64_t version = 1;
    std::string sync_state;
};

// Writes the whole record of `row.id` anew, live (deleted 0), with no front matter, summary or
// conversation.
void replace(SQLite::Database& db, const PageRow& row);

}  // namespace orva::vault_page_rows
