// Text that is not UTF-8 at the store's boundary. The suite's other applications read the
// shared file as strict UTF-8, so names, ids and content are refused, while paths and error
// texts are stored with each invalid sequence replaced by U+FFFD.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/unicode.h"
#include "store/project_uid.h"
#include "tests/store/temp_store.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// Passes strings with broken UTF-8 into the store and checks both halves of its rule in the
// database itself. Names, ids, roles, statuses and content must raise InvalidUtf8Error and leave
// no row, while paths and error texts must be stored with U+FFFD in place of the bad bytes. The
// small builders below fill in valid values, so that the one argument a test varies is the only
// bad text in the call.
const std::string cut_short = "caf\xC3";  // the first byte of a two-byte sequence alone
const std::string replaced = "\xEF\xBF\xBD";

WorkflowDefinitionInput definition(const std::string& name,
                                   std::optional<std::string> description = std::nullopt) {
    WorkflowDefinitionInput input;
    input.name = name;
    input.description = std::move(description);
    return input;
}

// Status and error can both be varied because they fall on opposite sides of the rule: a bad
// status is refused, a bad error text is stored in replaced form.
WorkflowExecutionInput execution(const std::string& status = "pending",
                                 std::optional<std::string> error = std::nullopt) {
    WorkflowExecutionInput input;
    input.workflow_definition_id = "d";
    input.name = "n";
    input.status = status;
    input.error = std::move(error);
    return input;
}

SyncEventInput event(const std::string& event_id, const std::string& entity_id = "x") {
    SyncEventInput input;
    input.user_id = "local";
    input.event_id = event_id;
    input.entity_id = entity_id;
    return input;
}

class TextBoundary : public test::TempStore {};

TEST_F(TextBoundary, NamesIdsAndContentThatAreNotUtf8AreRefusedAndNothingIsWritten) {
    struct Case {
        // Serves as the trace label and also as the start of the expected error message, so it has
        // to match the store's wording exactly.
        std::string what;
        std::string table;
        std::function<void(SharedStore&)> call;
    };
    const std::string& bad = cut_short;
    // The lambdas hold `bad` by reference, which is fine while they are called within this test.
    // No conversation "c" is ever created, so the add_message cases count on the encoding being
    // checked first.
    const std::vector<Case> cases = {
        {"new_conversation: title", "conversations",
         [&](SharedStore& s) { s.new_conversation(bad); }},
        {"add_message: conversation_id", "messages",
         [&](SharedStore& s) { s.add_message(bad, "user", "hi"); }},
        {"add_message: role", "messages", [&](SharedStore& s) { s.add_message("c", bad, "hi"); }},
        {"add_message: content", "messages",
         [&](SharedStore& s) { s.add_message("c", "user", "hi " + bad); }},
        {"ensure_workflow: name", "workflow_executions",
         [&](SharedStore& s) { s.ensure_workflow(bad, Json::object()); }},
        {"upsert_workflow_definition: name", "workflow_definitions",
         [&](SharedStore& s) { s.upsert_workflow_definition(definition(bad)); }},
        {"upsert_workflow_definition: description", "workflow_definitions",
         [&](SharedStore& s) { s.upsert_workflow_definition(definition("n", bad)); }},
        {"create_workflow_execution: status", "workflow_executions",
         [&](SharedStore& s) { s.create_workflow_execution(execution(bad)); }},
        {"enqueue_sync_event: entity_id", "sync_events",
         [&](SharedStore& s) { s.enqueue_sync_event(event("e", bad)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call(store());
            // Reached only if the call did not throw. An exception of another type is not caught
            // here and fails the test.
            ADD_FAILURE() << "stored";
        } catch (const unicode::InvalidUtf8Error& error) {
            EXPECT_EQ(std::string(error.what()), c.what + " is not valid UTF-8");
        }
        // The cases share one store, so a row left behind by one would also fail the later cases
        // on the same table.
        EXPECT_EQ(rows("SELECT * FROM " + c.table).size(), 0u);
    }
}

TEST_F(TextBoundary, AModuleIdThatIsNotUtf8IsRefusedByName) {
    // Has to be set before the first store(), which hands the options over when it constructs the
    // store.
    store_options.module_id = cut_short;
    EXPECT_THROW(store().upsert_workflow_definition(definition("n")), unicode::InvalidUtf8Error);
    EXPECT_THROW(store().create_workflow_execution(execution()), unicode::InvalidUtf8Error);
    EXPECT_EQ(rows("SELECT * FROM workflow_definitions").size(), 0u);
}

TEST_F(TextBoundary, PathsAndErrorTextsAreStoredInTheirReplacedForm) {
    // \xE9 would open a three-byte sequence, but "s" and "/" cannot continue it, so each \xE9
    // becomes one U+FFFD. The trailing slash is dropped as for any path.
    const Json project = store().register_project("/work/r\xE9sum\xE9/");
    const std::string path = test::in_platform_form("/work/r" + replaced + "sum" + replaced);
    EXPECT_EQ(project["path"], path);
    EXPECT_EQ(project["name"], "r" + replaced + "sum" + replaced);
    // The id is computed from the replaced path, so it matches the root_path that is stored.
    EXPECT_EQ(project["id"], _uid_for_path(path));
    EXPECT_EQ(rows("SELECT root_path FROM projects"), (Json{{{"root_path", path}}}));

    const auto row_id = store().enqueue_sync_event(event("e1"));
    // Neither \xFF nor \xFE can occur in UTF-8, so each is replaced on its own and two U+FFFD are
    // expected.
    store().increment_sync_event_retry(row_id, "server said \xFF\xFE");
    EXPECT_EQ(rows("SELECT last_error FROM sync_events")[0]["last_error"],
              "server said " + replaced + replaced);

    // \xC0 is not a valid UTF-8 byte either, but here it sits in the error text, so the execution
    // is still created.
    store().create_workflow_execution(execution("failed", "exit \xC0"));
    EXPECT_EQ(rows("SELECT error FROM workflow_executions")[0]["error"], "exit " + replaced);
}

}  // namespace
}  // namespace orva
