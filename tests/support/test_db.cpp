/*
 * Looks into and changes database files for tests, mostly by SQL. Each query or statement helper
 * opens a connection with open_db and closes it on return, so no lock or open transaction outlasts
 * the call. The counting and listing helpers build on query_rows and pick values out of its JSON
 * rows. The commit counter bypasses SQLite and reads the file's header bytes.
 */
#include "tests/support/test_db.h"

#include <fstream>

#include <SQLiteCpp/Statement.h>

#include "orva_core/path_forms.h"
#include "store/sql_rows.h"

namespace orva::test {

namespace {

constexpr int busy_timeout_ms = 5000;

void bind_all(SQLite::Statement& statement, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] fills the first "?". Everything is bound
        // as text, numbers included.
        statement.bind(static_cast<int>(i + 1), values[i]);
    }
}

}  // namespace

SQLite::Database open_db(const std::filesystem::path& db_path) {
    return SQLite::Database(paths::utf8(db_path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                            busy_timeout_ms);
}

std::set<std::string> table_names(const std::filesystem::path& db_path) {
    std::set<std::string> names;
    for (const Json& row :
         query_rows(db_path, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
        names.insert(row["name"].get<std::string>());
    }
    return names;
}

int schema_count(const std::filesystem::path& db_path, const std::string& type,
                 const std::string& name) {
    const Json rows =
        query_rows(db_path, "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = ? AND name = ?",
                   {type, name});
    return rows[0]["n"].get<int>();
}

// A table name cannot be a bound parameter, so it is spliced in as a quoted identifier and must
// not hold a double quote itself.
int row_count(const std::filesystem::path& db_path, const std::string& table) {
    // A test's own fixed table name; nothing from outside reaches this text.
    return query_rows(db_path, "SELECT COUNT(*) AS n FROM \"" + table + "\"")[0]["n"].get<int>();
}

std::uint32_t commit_counter(const std::filesystem::path& db_path) {
    std::ifstream file(db_path, std::ios::binary);
    unsigned char bytes[4] = {};
    file.seekg(24);
    if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        return 0;
    }
    // The header stores the counter with its highest byte first: 00 00 01 02 reads as 258 on any
    // machine.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

Json query_rows(const std::filesystem::path& db_path, const std::string& sql,
                const std::vector<std::string>& values) {
    SQLite::Database db = open_db(db_path);
    // Declared after the connection, so it is destroyed first; a statement must not outlive its
    // database.
    SQLite::Statement query(db, sql);
    bind_all(query, values);
    return all_rows(query);
}

void exec_sql(const std::filesystem::path& db_path, const std::string& sql,
              const std::vector<std::string>& values) {
    SQLite::Database db = open_db(db_path);
    SQLite::Statement statement(db, sql);
    bind_all(statement, values);
    statement.exec();
}

void exec_sql(const std::filesystem::path& db_path, const std::string& script) {
    // The temporary connection lives until the end of this expression, long enough for the whole
    // script.
    open_db(db_path).exec(script);
}

}  // namespace orva::test
