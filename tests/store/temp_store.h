#pragma once

// A shared store in a fresh configuration directory, with a plain connection beside it for
// setting up and inspecting rows the way another application of the suite would.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "orva_client_sdk/store/shared_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace orva::test {

class TempStore : public testing::Test {
protected:
    // The store, constructed on first use so that a test can write files and set
    // `store_options` before.
    SharedStore& store() { return *shared_store(); }

    // The same store as a shared handle, for the objects that hold one.
    const std::shared_ptr<SharedStore>& shared_store() {
        if (!store_) {
            store_ = std::make_shared<SharedStore>(dir.path(), store_options);
        }
        return store_;
    }

    // A connection of its own to the store's database.
    SQLite::Database raw() { return open_db(dir / "data" / "orva_shared.db"); }

    // Every row of `sql`, with text parameters bound in order, as the store's listings
    // give them.
    Json rows(const std::string& sql, const std::vector<std::string>& values = {}) {
        return query_rows(dir / "data" / "orva_shared.db", sql, values);
    }

    // Runs `sql` with text parameters bound in order.
    void exec(const std::string& sql, const std::vector<std::string>& values = {}) {
        exec_sql(dir / "data" / "orva_shared.db", sql, values);
    }

    void write_device_id(const std::string& device_id) {
        write_file(dir / "local_bridge_token.json",
                   "{\"local_bridge_token\": \"t\", \"device_id\": \"" + device_id + "\"}");
    }

    // Lets the next store() construct the store again, with `store_options` as they are then.
    void reopen_store() { store_.reset(); }

    // A store of its own on the same directory, with `given`.
    SharedStore another_store(StoreOptions given) const {
        return SharedStore(dir.path(), std::move(given));
    }

    TempDir dir;
    StoreOptions store_options;  // no module id, the system clock

private:
    std::shared_ptr<SharedStore> store_;
};

}  // namespace orva::test
