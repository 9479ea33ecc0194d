/*
 * Reads old SQLite files and translates their errors into two kinds, unreadable or busy.
 * LegacyDatabase opens the file and prepares queries, LegacyQuery steps through the rows, and
 * text_form turns each value into UTF-8 text. run_source_part relies on that split: it undoes its
 * writes to the shared database for an unreadable source and lets a busy one propagate.
 */
#include "store/legacy_database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "store/db_connection.h"

namespace orva::legacy {
namespace {

constexpr std::chrono::milliseconds legacy_busy_timeout{5000};

bool is_busy(const std::exception& cause) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&cause);
    if (sqlite == nullptr) {
        return false;
    }
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 517 & 0xff = 5, which is SQLITE_BUSY.
    const int primary = sqlite->getErrorCode() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

[[noreturn]] void fail_read(const std::string& path_text, const std::exception& cause) {
    const std::string text = "cannot read the old database " + path_text + ": " + cause.what();
    if (is_busy(cause)) {
        throw LegacyDatabaseBusy(text);
    }
    throw LegacyReadError(text);
}

}  // namespace

LegacyQuery::LegacyQuery(std::string path_text, std::unique_ptr<SQLite::Statement> statement)
    : path_text_(std::move(path_text)), statement_(std::move(statement)) {}

// Defined here because the header only forward-declares SQLite::Statement, and unique_ptr needs
// the complete type to delete it.
LegacyQuery::~LegacyQuery() = default;
LegacyQuery::LegacyQuery(LegacyQuery&&) noexcept = default;

bool LegacyQuery::next() {
    try {
        return statement_->executeStep();
    } catch (const std::exception& e) {
        fail_read(path_text_, e);
    }
}

int LegacyQuery::column_count() const {
    return statement_->getColumnCount();
}

std::string LegacyQuery::column_name(int index) const {
    return statement_->getColumnName(index);
}

// The column reads from the statement's current row, so its value must be taken before next() is
// called again.
SQLite::Column LegacyQuery::column(int index) const {
    return statement_->getColumn(index);
}

LegacyDatabase::LegacyDatabase(const std::filesystem::path& path) : path_text_(paths::utf8(path)) {
    try {
        db_ = std::make_unique<SQLite::Database>(open_read_only(path, legacy_busy_timeout));
    } catch (const std::exception& e) {
        fail_read(path_text_, e);
    }
}

LegacyDatabase::~LegacyDatabase() = default;

LegacyQuery LegacyDatabase::query(const char* sql) {
    try {
        // Preparing makes SQLite read the schema, so a file that is not a database can open
        // without error and fail only here.
        return LegacyQuery(path_text_, std::make_unique<SQLite::Statement>(*db_, sql));
    } catch (const std::exception& e) {
        fail_read(path_text_, e);
    }
}

std::optional<std::string> text_form(const SQLite::Column& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value.isBlob()) {
        return text_file::decode_lossy(value.getString());
    }
    if (value.isText()) {
        // SQLite keeps whatever bytes a writer gave; the shared database takes UTF-8 only.
        std::string text = value.getString();
        return text_file::is_valid_utf8(text) ? text : text_file::decode_lossy(text);
    }
    // Only numbers reach this line; SQLite converts them, so the integer 42 becomes "42".
    return std::string(value.getText());
}

std::optional<long long> run_source_part(SQLite::Database& db,
                                         const std::function<long long()>& part) {
    // The caller must already have a transaction open; without one, SQLite would treat the
    // savepoint as the transaction and the RELEASE would commit it.
    db.exec("SAVEPOINT legacy_source");
    long long written = 0;
    try {
        written = part();
    } catch (const LegacyReadError&) {
        db.exec("ROLLBACK TO legacy_source");
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so it still has to be
        // released.
        db.exec("RELEASE legacy_source");
        return std::nullopt;
    }
    db.exec("RELEASE legacy_source");
    return written;
}

}  // namespace orva::legacy
