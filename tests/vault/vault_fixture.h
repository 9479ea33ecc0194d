#pragma once

// A vault manager on a configuration directory of its own, a project folder beside it, a
// private suite's folder for the cleanup manager, and plain access to the files and the
// database that another application of the suite would have.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "store/sql_rows.h"
#include "tests/support/temp_dir.h"

namespace orva::test {

class VaultTest : public testing::Test {
protected:
    VaultTest() { std::filesystem::create_directories(project()); }

    std::filesystem::path config_dir() const { return temp / "config"; }
    std::filesystem::path appdata_orva() const { return temp / "appdata" / "ORVA"; }
    std::filesystem::path project() const { return temp / "demo"; }
    std::filesystem::path project_vault() const { return project() / ".orva" / "vault"; }
    std::filesystem::path db_path() const { return config_dir() / "data" / "orva_shared.db"; }
    std::string project_text() const { return paths::utf8(project()); }

    // Constructed on first use, so that a test can place files first. The templates folder
    // is one of the test's own (absent until a test makes it).
    VaultManager& manager() {
        if (!manager_) {
            manager_ = std::make_unique<VaultManager>(paths(), templates());
        }
        return *manager_;
    }
    // Lets the next manager() be built again, on paths() as they are then.
    void rebuild_manager() { manager_.reset(); }

    // The paths the manager is given: the suite's folder is %APPDATA%/ORVA of a process
    // whose APPDATA is temp/appdata.
    Paths paths() const { return Paths{config_dir(), appdata_orva(), module_id}; }
    std::filesystem::path templates() const { return temp / "templates"; }

    // Every row of `sql` with text parameters, read over a connection of the test's own.
    Json rows(const std::string& sql, const std::vector<std::string>& values = {}) const {
        SQLite::Database db(db_path().string(), SQLite::OPEN_READWRITE);
        SQLite::Statement query(db, sql);
        for (std::size_t i = 0; i < values.size(); ++i) {
            query.bind(static_cast<int>(i + 1), values[i]);
        }
        return all_rows(query);
    }
    void exec(const std::string& sql) const {
        SQLite::Database db(db_path().string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }
    Json sync_events(const std::string& entity_type) const {
        return rows("SELECT * FROM sync_events WHERE entity_type = ?1 ORDER BY id", {entity_type});
    }

    void write_device_id(const std::string& json_value) const {
        write_file(config_dir() / "local_bridge_token.json",
                   "{\"local_bridge_token\": \"t\", \"device_id\": " + json_value + "}");
    }

    // What a text file holds on disk when this system writes `text` on this platform.
    static std::string on_disk(std::string text) {
        if (platform::line_end == "\n") {
            return text;
        }
        std::string out;
        for (const char c : text) {
            out += c == '\n' ? std::string(platform::line_end) : std::string(1, c);
        }
        return out;
    }

    TempDir temp;
    std::optional<std::string> module_id;  // as resolved from ORVA_MODULE_ID: none

private:
    std::unique_ptr<VaultManager> manager_;
};

}  // namespace orva::test
