/*
 * Registers the sync subcommands and carries them out through the SDK's sync client. Parsing fills
 * argument structs kept alive by the callbacks, which turn them into client calls and print the
 * answers. Pull and push wait for the client's result under a progress line and print once that
 * line has gone. Push then also compares the counts in its record to decide whether the command
 * fails.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/client_sdk.h"
#include "orva_client_sdk/sync/sync_client.h"

namespace orva::cli {
namespace {

struct AddArguments {
    std::string event_type;
    std::string entity_type;
    std::string entity_id;
    std::string payload_json;
};

// Optional, so that an option left out differs from one given as 0.
struct PullArguments {
    std::optional<std::int64_t> since;
    std::optional<std::int64_t> limit;
};

SyncClient& sync_client(const CliContext& context) {
    return context.sdk().sync();
}

void add_add_command(CLI::App& sync, CliContext& context) {
    auto args = std::make_shared<AddArguments>();
    auto* add = sync.add_subcommand("add", "record a sync event; prints its queue row id");
    add->add_option("EVENT_TYPE", args->event_type, "the operation, such as upsert or delete")
        ->required();
    add->add_option("ENTITY_TYPE", args->entity_type, "such as vault_page or project")->required();
    add->add_option("ENTITY_ID", args->entity_id, "the entity's id")->required();
    add->add_option("PAYLOAD_JSON", args->payload_json, "the payload, a JSON object")->required();
    add->callback([&context, args] {
        // Parsed before the client is asked for, so if parsing throws, no event is added to the
        // queue.
        const Json payload = parse_json_object_argument(args->payload_json, "PAYLOAD_JSON");
        const std::int64_t row_id = sync_client(context).add_event(
            args->event_type, args->entity_type, args->entity_id, payload);
        print_text(std::to_string(row_id));
    });
}

void add_pull_command(CLI::App& sync, CliContext& context) {
    auto args = std::make_shared<PullArguments>();
    auto* pull = sync.add_subcommand("pull", "pull and apply remote events; prints the outcome");
    pull->add_option("--since", args->since, "the since_event_id to send (default: none)")
        ->transform(fits_int64());
    pull->add_option("--limit", args->limit, "how many events to apply (default: 200)")
        ->transform(fits_int64());
    pull->callback([&context, args] {
        PullOptions options;
        options.since_event_id = args->since;
        // Falls back on the value PullOptions starts with, so the default in effect is set there
        // and the help text has to be kept in step with it. An explicit 0 counts as given and is
        // not replaced.
        options.limit = args->limit.value_or(options.limit);
        Json record;
        {
            const Progress progress = context.progress("pulling sync events");
            // The engine's record: the client's own pull_events answers an empty list.
            record = sync_client(context).pull_and_apply(options).get();
        }
        print_record(record);  // an error record ends with exit code 1
    });
}

// The record stays as the client gives it ("ok" even when events failed); the exit code tells
// a script that events are still pending because their push failed.
void push(const CliContext& context) {
    Json record;
    {
        const Progress progress = context.progress("pushing sync events");
        record = sync_client(context).push_events().get();
    }
    // Printed before the counts are judged, so a script still gets the whole record when the
    // failure below follows.
    print_record(record);
    // A missing count reads as 0. A record with neither count compares 0 with 0 and raises nothing
    // here.
    const std::int64_t pushed = record.value("pushed", std::int64_t{0});
    const std::int64_t total = record.value("total", std::int64_t{0});
    // With pushed 97 and total 100 the message says that 3 of 100 events could not be pushed.
    // Equal counts, including 0 of 0 for an empty queue, end the command normally.
    if (pushed < total) {
        throw RecordFailure(std::to_string(total - pushed) + " of " + std::to_string(total) +
                            " pending events could not be pushed; each keeps its last_error in "
                            "sync_events and is tried again at the next push");
    }
}

}  // namespace

void add_sync_commands(CLI::App& app, CliContext& context) {
    auto* sync = app.add_subcommand("sync", "the sync event queue and the cloud service");
    sync->require_subcommand(1);
    sync->add_subcommand("status", "pending and total events, and the database path")
        ->callback([&context] { print_json(sync_client(context).get_sync_status()); });
    add_add_command(*sync, context);
    sync->add_subcommand("push",
                         "push up to 100 pending events; prints pushed and total (exit 1 when "
                         "some could not be pushed)")
        ->callback([&context] { push(context); });
    add_pull_command(*sync, context);
}

}  // namespace orva::cli
