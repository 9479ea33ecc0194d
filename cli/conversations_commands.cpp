/*
 * Starts conversations, adds messages and lists both through the SDK's conversation manager.
 * Arguments are bound to shared storage that the callbacks keep alive until the parse has filled
 * it. A new conversation's id is printed as plain text, the other results as JSON.
 */
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/client_sdk.h"
#include "orva_client_sdk/store/conversations.h"

namespace orva::cli {

namespace {

struct MessageArguments {
    std::string conversation_id;
    std::string role;
    std::string content;
};

// Called inside the callbacks, not while the tree is built, so that the SDK is asked for only
// after --config-dir is known. The manager stays the SDK's own.
ConversationManager& manager(const CliContext& context) {
    return context.sdk().conversations();
}

void add_new_command(CLI::App& conversations, CliContext& context) {
    auto title = std::make_shared<std::string>();
    auto* command = conversations.add_subcommand("new", "start a conversation; prints its id");
    command->add_option("TITLE", *title, "its title (default: New Conversation)");
    command->callback([&context, title, command] {
        // count tells whether a title was given at all: when it was left out, nullopt is passed
        // on, not the empty string that *title still holds.
        const std::optional<std::string> given =
            command->count("TITLE") ? std::optional<std::string>(*title) : std::nullopt;
        print_text(manager(context).new_conversation(given));
    });
}

void add_add_command(CLI::App& conversations, CliContext& context) {
    auto args = std::make_shared<MessageArguments>();
    auto* command = conversations.add_subcommand("add", "add a message to a conversation");
    // Positional arguments fill in the order they are added: `add 7 user hello` sets the id to 7,
    // the role to user and the content to hello. Moving these lines changes the call.
    command->add_option("ID", args->conversation_id, "the conversation")->required();
    command->add_option("ROLE", args->role, "who speaks, such as user or assistant")->required();
    command->add_option("CONTENT", args->content, "the message text")->required();
    command->callback([&context, args] {
        print_json(manager(context).add_message(args->conversation_id, args->role, args->content));
    });
}

}  // namespace

void add_conversations_commands(CLI::App& app, CliContext& context) {
    auto* conversations = app.add_subcommand("conversations", "conversations and messages");
    conversations->require_subcommand(1);
    add_new_command(*conversations, context);
    add_add_command(*conversations, context);
    conversations->add_subcommand("list", "all conversations, newest first")->callback([&context] {
        print_json(manager(context).list_conversations());
    });

    auto id = std::make_shared<std::string>();
    auto* messages =
        conversations->add_subcommand("messages", "the messages of a conversation, oldest first");
    messages->add_option("ID", *id, "the conversation")->required();
    messages->callback([&context, id] { print_json(manager(context).get_messages(*id)); });
}

}  // namespace orva::cli
