// Workflow definitions and executions in a real shared database.

#include <chrono>

#include <gtest/gtest.h>

#include "tests/store/temp_store.h"
#include "tests/support/env_guard.h"
#include "tests/support/manual_clock.h"

namespace orva {
namespace {

using test::TempStore;

// Every test here works the same way: it writes through the store's own methods, then reads the
// raw table rows back with SQL, so it also sees columns and deleted rows that the listings leave
// out. Timestamps come from a clock that the test moves by hand.
class WorkflowRecords : public TempStore {
protected:
    // The store takes its clock from store_options, so the manual clock is put there before a test
    // body first asks for the store.
    WorkflowRecords() { store_options.clock = clock.clock(); }

    // Passes the id on unchanged, absent or empty included, and returns the id the store settled
    // on. Only the name must be given; the other arguments default to version 1 and an empty
    // object.
    std::string save(const std::optional<std::string>& id, const std::string& name,
                     std::int64_t version = 1, Json document = Json::object()) {
        WorkflowDefinitionInput input;
        input.definition_id = id;
        input.name = name;
        input.workflow_json = std::move(document);
        input.version = version;
        return store().upsert_workflow_definition(input);
    }

    // Leaves the status unset so that the store's default shows. The definition id need not belong
    // to a saved definition.
    std::string run(const std::string& definition_id, std::optional<Json> result = std::nullopt) {
        WorkflowExecutionInput input;
        input.workflow_definition_id = definition_id;
        input.name = "run of " + definition_id;
        input.graph = Json{{"nodes", Json::array()}};
        input.result_json = std::move(result);
        return store().create_workflow_execution(input);
    }

    // at(0) throws when no row matches, so a wrong id fails the test instead of yielding a null
    // row that later checks might accept.
    Json definition(const std::string& id) {
        return rows("SELECT * FROM workflow_definitions WHERE id = ?1", {id}).at(0);
    }

    Json execution(const std::string& id) {
        return rows("SELECT * FROM workflow_executions WHERE id = ?1", {id}).at(0);
    }

    // Time passes between two writes.
    void tick() { clock.advance(std::chrono::seconds(1)); }

    test::ManualClock clock;
};

TEST_F(WorkflowRecords, SavesWithoutAnIdCreateNewDefinitions) {
    const std::string first = save(std::nullopt, "a");
    // An empty id counts as no id: it gets a generated one, not a row whose key is the empty
    // string.
    const std::string second = save(std::string(), "b");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(store().list_workflow_definitions().size(), 2u);
}

TEST_F(WorkflowRecords, SavingAgainReplacesTheRowButKeepsItsCreationTime) {
    const std::string id = save("wf-1", "first", 5, Json{{"step", "one"}});
    const Json before = definition(id);
    // Without this step both writes would carry the same time, and the strict comparison of
    // updated_at below would fail.
    tick();
    EXPECT_EQ(save("wf-1", "second", 1, Json{{"step", Json::array({"zwei", "ü"})}}), id);

    const Json after = definition(id);
    EXPECT_EQ(after["created_at"], before["created_at"]);
    // The times are compared as text, which works only while the stored format sorts in time
    // order.
    EXPECT_GT(after["updated_at"].get<std::string>(), before["updated_at"].get<std::string>());
    EXPECT_EQ(after["name"], "second");
    EXPECT_EQ(after["version"], 1);  // stored as given, never raised
    EXPECT_EQ(after["workflow_json"], "{\"step\": [\"zwei\", \"ü\"]}");
    EXPECT_EQ(after["user_id"], "local");
    EXPECT_EQ(after["sync_state"], "local");
    EXPECT_EQ(after["deleted"], 0);
    EXPECT_EQ(rows("SELECT id FROM workflow_definitions").size(), 1u);
}

TEST_F(WorkflowRecords, SavingKeepsTheSyncStateAndDeletionOfTheStoredRow) {
    const std::string id = save("remote-1", "from the cloud");
    // Sets by SQL the two columns that a save must leave alone. If the update wrote its insert
    // defaults again, 'synced' would fall back to 'local' and the deleted row would reappear in
    // the listing.
    exec("UPDATE workflow_definitions SET sync_state = 'synced', deleted = 1 WHERE id = ?1", {id});
    save(id, "edited here");

    const Json row = definition(id);
    EXPECT_EQ(row["sync_state"], "synced");
    EXPECT_EQ(row["deleted"], 1);
    EXPECT_EQ(row["name"], "edited here");
    // The edit reached the row, yet the row is still marked deleted, so the listing skips it.
    EXPECT_TRUE(store().list_workflow_definitions().empty());
}

TEST_F(WorkflowRecords, OptionalFieldsAreNullWhenAbsent) {
    WorkflowDefinitionInput input;
    input.name = "with extras";
    input.project_id = "p-1";
    input.description = "does things";
    const std::string with = store().upsert_workflow_definition(input);
    const std::string without = save(std::nullopt, "plain");

    EXPECT_EQ(definition(with)["project_id"], "p-1");
    EXPECT_EQ(definition(with)["description"], "does things");
    // A field that was not given is stored as SQL NULL, not as an empty string, so readers can
    // tell the two apart.
    EXPECT_TRUE(definition(without)["project_id"].is_null());
    EXPECT_TRUE(definition(without)["description"].is_null());
}

TEST_F(WorkflowRecords, ListsDefinitionsNewestFirstWithTheirColumns) {
    save("old", "old");
    tick();
    save("new", "new", 3);
    // In SQL, NULL = 0 is not true, so a listing that filtered on deleted = 0 alone would lose
    // this row.
    exec("UPDATE workflow_definitions SET deleted = NULL, user_id = 'someone' WHERE id = 'old'");

    const Json listed = store().list_workflow_definitions();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], "new");
    EXPECT_EQ(listed[1]["id"], "old");  // a null deleted counts as 0, any user is listed
    // The keys are compared in order as well as by name, so this pins the column order of the
    // listing. It also shows that the document itself is not part of it.
    std::vector<std::string> keys;
    for (const auto& [key, value] : listed[0].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "version", "project_id", "created_at",
                                              "updated_at", "deleted"}));
    EXPECT_EQ(listed[0]["version"], 3);
}

// The module id is trimmed, and a blank one counts as unset: "  studio  " gives "studio" for both
// tables, while "   " falls back to the defaults. Those differ by table, orva_homebase for
// definitions and orva_weavery for executions.
TEST_F(WorkflowRecords, IdentityOfTheWriter) {
    struct Case {
        std::optional<std::string> env;
        std::string definition_module;
        std::string execution_module;
    };
    const Case cases[] = {{std::nullopt, "orva_homebase", "orva_weavery"},
                          {"  studio  ", "studio", "studio"},
                          {"   ", "orva_homebase", "orva_weavery"}};
    // The spaces around the id must be gone by the time it reaches a row.
    write_device_id("  device-7 ");
    for (const Case& c : cases) {
        test::EnvGuard env{"ORVA_MODULE_ID", c.env};
        // The variable reaches the store only through resolve_paths and the options. The guard
        // must therefore be set before this call, and the store reopened after it, or the rows
        // would still carry the previous case's module.
        store_options.module_id = resolve_paths(dir.path()).module_id;
        reopen_store();
        const std::string definition_id = save(std::nullopt, "d");
        const std::string execution_id = run(definition_id);
        EXPECT_EQ(definition(definition_id)["created_module_id"], c.definition_module);
        EXPECT_EQ(definition(definition_id)["created_device_id"], "device-7");
        EXPECT_EQ(execution(execution_id)["module_id"], c.execution_module);
        EXPECT_EQ(execution(execution_id)["device_id"], "device-7");
    }
}

TEST_F(WorkflowRecords, ExecutionCarriesTheDefinitionsVersion) {
    save("v7", "seven", 7);
    save("gone", "deleted", 4);
    exec("UPDATE workflow_definitions SET deleted = 1 WHERE id = 'gone'");
    save("null", "no version");
    exec("UPDATE workflow_definitions SET version = NULL WHERE id = 'null'");

    // A deleted definition still lends its version, so "gone" gives 4. A null version and an
    // unknown definition both give 1, and neither stops the run from being recorded.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"v7", 7}, {"gone", 4}, {"null", 1}, {"missing", 1}};
    for (const auto& [definition_id, version] : cases) {
        const Json row = execution(run(definition_id));
        EXPECT_EQ(row["workflow_definition_id"], definition_id);
        EXPECT_EQ(row["workflow_definition_version"], version) << definition_id;
        EXPECT_EQ(row["state"], "draft");
        EXPECT_EQ(row["status"], "pending");
        EXPECT_EQ(row["created_at"], row["updated_at"]);
    }
}

TEST_F(WorkflowRecords, ExecutionStoresOnlyAnObjectAsItsResult) {
    // An array, a string and an absent result all end as NULL in the column; they are dropped
    // without an error, and the execution is still created.
    const std::pair<std::optional<Json>, Json> cases[] = {
        {Json{{"ok", true}, {"note", "ß"}}, "{\"ok\": true, \"note\": \"ß\"}"},
        {Json::array({1, 2}), nullptr},
        {Json("text"), nullptr},
        {std::nullopt, nullptr}};
    for (const auto& [result, stored] : cases) {
        EXPECT_EQ(execution(run("d", result))["result_json"], stored);
    }
}

TEST_F(WorkflowRecords, ExecutionWithStatusAndError) {
    WorkflowExecutionInput input;
    input.workflow_definition_id = "d";
    input.name = "failed run";
    input.status = "failed";
    input.error = "node 3 timed out";
    const Json row = execution(store().create_workflow_execution(input));
    EXPECT_EQ(row["status"], "failed");
    EXPECT_EQ(row["error"], "node 3 timed out");
    // No graph was given, so an empty object is stored instead of NULL.
    EXPECT_EQ(row["graph_json"], "{}");
    EXPECT_EQ(row["name"], "failed run");
}

// ensure_workflow and create_workflow_execution write to the same table. The ticks give the three
// rows different times, so that newest first is a definite order.
TEST_F(WorkflowRecords, ListingsOfRuns) {
    const std::string draft = store().ensure_workflow("sketch", Json{{"a", 1}});
    tick();
    const std::string of_a = run("A");
    tick();
    const std::string of_b = run("B");

    const Json row = execution(draft);
    EXPECT_EQ(row["graph_json"], "{\"a\": 1}");
    EXPECT_EQ(row["state"], "draft");
    EXPECT_TRUE(row["workflow_definition_id"].is_null());
    EXPECT_TRUE(row["status"].is_null());

    const Json all = store().list_workflows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["id"], of_b);
    EXPECT_EQ(all[2]["id"], draft);
    // This listing has five columns for each run, while list_workflow_executions has seven.
    EXPECT_EQ(all[0].size(), 5u);

    // An empty filter means no filter, the same as passing none. It does not ask for runs without
    // a definition.
    const Json everything = store().list_workflow_executions(std::string());
    ASSERT_EQ(everything.size(), 3u);
    EXPECT_EQ(everything[0].size(), 7u);
    EXPECT_EQ(store().list_workflow_executions().size(), 3u);

    const Json only_a = store().list_workflow_executions(std::string("A"));
    ASSERT_EQ(only_a.size(), 1u);
    EXPECT_EQ(only_a[0]["id"], of_a);
    // "sketch" is the draft's name, and the filter looks only at definition ids, so nothing
    // matches.
    EXPECT_TRUE(store().list_workflow_executions(std::string("sketch")).empty());
}

TEST_F(WorkflowRecords, DatabaseErrorsReachTheCaller) {
    // Opens the store first, so that the table exists when the next line drops it.
    store();
    exec("DROP TABLE workflow_definitions");
    EXPECT_THROW(save(std::nullopt, "x"), std::exception);
    EXPECT_THROW(store().list_workflow_definitions(), std::exception);
    // The execution's version lookup needs the table too; nothing is written.
    EXPECT_THROW(run("x"), std::exception);
    // The executions table is still there, so an empty list shows that the failed run left no row
    // behind.
    EXPECT_TRUE(store().list_workflows().empty());
}

}  // namespace
}  // namespace orva
