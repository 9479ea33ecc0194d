/*
 * Runs a script by letting SQLite compile one statement at a time and report where the next one
 * begins. Each statement is executed before the following one is compiled, so later statements can
 * use tables that earlier ones created. After each compilation the rest of the script is checked
 * for anything but blanks and comments, which is how the closing COMMIT or END is recognised and
 * the callback placed ahead of it.
 */
#include "store/migration_script.h"

#include <cctype>
#include <memory>
#include <string>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace orva {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// `text` without its leading white space, empty statements and SQL comments.
std::string_view skip_blank(std::string_view text) {
    for (;;) {
        std::size_t at = 0;
        while (at < text.size() &&
               (std::isspace(static_cast<unsigned char>(text[at])) != 0 || text[at] == ';')) {
            ++at;
        }
        text.remove_prefix(at);
        if (text.starts_with("--")) {
            const std::size_t end = text.find('\n');
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        } else if (text.starts_with("/*")) {
            const std::size_t end = text.find("*/", 2);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
        } else {
            return text;
        }
    }
}

// `word` must be in upper case, since only `text` is folded. The character after it must not
// continue the word: "end;" matches END, "ENDING" does not.
bool starts_with_word(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return text.size() == word.size() ||
           (std::isalnum(static_cast<unsigned char>(text[word.size()])) == 0 &&
            text[word.size()] != '_');
}

bool ends_transaction(std::string_view statement) {
    const std::string_view text = skip_blank(statement);
    return starts_with_word(text, "COMMIT") || starts_with_word(text, "END");
}

void step_through(sqlite3* handle, sqlite3_stmt* statement) {
    int status = SQLITE_ROW;
    // Rows that a statement returns are stepped over and dropped; it has finished only at
    // SQLITE_DONE.
    while (status == SQLITE_ROW) {
        status = sqlite3_step(statement);
    }
    if (status != SQLITE_DONE) {
        throw SQLite::Exception(handle, status);
    }
}

}  // namespace

bool run_migration_script(SQLite::Database& db, std::string_view script,
                          const std::function<void()>& before_commit) {
    sqlite3* handle = db.getHandle();
    bool ran = false;
    while (!skip_blank(script).empty()) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int status =
            sqlite3_prepare_v2(handle, script.data(), static_cast<int>(script.size()), &raw, &tail);
        if (status != SQLITE_OK) {
            throw SQLite::Exception(handle, status);
        }
        // Owned from here, so that the statement is finalized even when before_commit or a step
        // throws.
        const StatementHandle statement(raw);
        const std::string_view text =
            script.substr(0, static_cast<std::size_t>(tail - script.data()));
        // Must come before the test below, which reads `script` as what follows this statement.
        script.remove_prefix(text.size());
        if (!statement) {
            continue;  // only comments or a lone semicolon
        }
        // Autocommit 0 means that a transaction is open. In "BEGIN; ...; COMMIT; -- done" the
        // COMMIT still counts as last, because the trailing comment is skipped.
        if (!ran && sqlite3_get_autocommit(handle) == 0 && skip_blank(script).empty() &&
            ends_transaction(text)) {
            before_commit();
            ran = true;
        }
        step_through(handle, statement.get());
    }
    return ran;
}

}  // namespace orva
