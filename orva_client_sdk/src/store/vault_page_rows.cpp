/*
 * Reads what a page's earlier record passes on and writes the page's new record. The order
 * matters: replace discards the old row and takes the creation fields from `row` as they are, so a
 * caller that wants to keep them calls previous first and copies them over.
 */
#include "store/vault_page_rows.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

namespace orva::vault_page_rows {

namespace {

// Null and empty text become the same here, so a caller cannot tell them apart.
std::string text_column(const SQLite::Column& column) {
    return column.isNull() ? std::string() : column.getString();
}

}  // namespace

std::optional<PreviousPage> previous(SQLite::Database& db, const std::string& vault_id,
                                     const std::string& rel_path) {
    // The query does not filter on deleted, so a page marked as deleted is found too, and its
    // version and creation fields can be carried on.
    SQLite::Statement query(db,
                            "SELECT version, created_at, created_device_id, created_module_id "
                            "FROM vault_pages WHERE vault_id = ?1 AND rel_path = ?2 LIMIT 1");
    SQLite::bind(query, vault_id, rel_path);
    if (!query.executeStep()) {
        return std::nullopt;
    }
    PreviousPage page;
    // A null version counts as 0, the same as the default.
    page.version = query.getColumn(0).isNull() ? 0 : query.getColumn(0).getInt64();
    page.created_at = text_column(query.getColumn(1));
    page.created_device_id = text_column(query.getColumn(2));
    page.created_module_id = text_column(query.getColumn(3));
    return page;
}

void replace(SQLite::Database& db, const PageRow& row) {
    SQLite::Statement insert(
        db,
        "INSERT OR REPLACE INTO vault_pages (id, vault_id, address, page_type, title, "
        "rel_path, content, frontmatter_json, summary, word_count, created_device_id, "
        "created_module_id, created_conversation_id, created_at, updated_device_id, "
        "updated_module_id, updated_at, version, sync_state, deleted) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, NULL, NULL, ?8, ?9, ?10, NULL, ?11, ?12, ?13, ?14, ?15, ?16, 0)");
    // The values are bound by position, so their order must follow the parameter numbers and not
    // the column list: the two NULLs after content take no number, which makes word_count
    // parameter 8 and sync_state 16.
    SQLite::bind(insert, row.id, row.vault_id, row.address, row.page_type, row.title, row.rel_path,
                 row.content, row.word_count, row.created_device_id, row.created_module_id,
                 row.created_at, row.updated_device_id, row.updated_module_id, row.updated_at,
                 row.version, row.sync_state);
    insert.exec();
}

}  // namespace orva::vault_page_rows
