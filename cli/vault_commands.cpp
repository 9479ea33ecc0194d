// orva vault: lay out, register and read knowledge vaults.

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/client_sdk.h"
#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

namespace orva::cli {

namespace {

// One object serves all the commands registered in this file, so a field changes meaning with the
// command: path is a project folder for init-project but a file for ingest, lint and fold. Only
// one vault command runs at a time, so the uses do not collide.
struct VaultArguments {
    std::string root;
    std::string path;
    std::string text;
    std::string dest;
    std::int64_t number = 0;
};

VaultManager& vault_manager(const CliContext& context) {
    return context.sdk().vault();
}

// Takes the shared pointer by reference, but the callbacks that need the arguments copy it, and
// those copies keep the bound strings alive until parsing.
void add_layout_commands(CLI::App& vault, CliContext& context,
                         const std::shared_ptr<VaultArguments>& args) {
    vault.add_subcommand("init-global", "lay out and register the global vault")
        ->callback([&context] { print_record(vault_manager(context).init_global()); });

    auto* init_project =
        vault.add_subcommand("init-project", "lay out and register PATH/.orva/vault");
    init_project->add_option("PATH", args->path, "the project folder")->required();
    init_project->callback(
        [&context, args] { print_record(vault_manager(context).init_project(args->path)); });

    auto* hot = vault.add_subcommand("hot", "rewrite ROOT/wiki/hot.md with SUMMARY");
    hot->add_option("ROOT", args->root, "the vault root")->required();
    hot->add_option("SUMMARY", args->text, "the new summary")->required();
    hot->callback([&context, args] {
        print_record(vault_manager(context).update_hot(paths::from_utf8(args->root), args->text));
    });

    auto* ingest = vault.add_subcommand("ingest", "copy FILE into the vault and record it");
    ingest->add_option("ROOT", args->root, "the vault root")->required();
    ingest->add_option("FILE", args->path, "the file to copy")->required();
    // Left out, this passes an empty string on, so an omitted --dest and an explicitly empty one
    // look the same to the vault manager.
    ingest->add_option("--dest", args->dest, "its place inside the vault (default: its name)");
    ingest->callback([&context, args] {
        // Outlives the inner block, so the progress line is gone before the record is printed.
        Json record;
        {
            const Progress progress = context.progress("copying the file into the vault");
            record = vault_manager(context).ingest_markdown_file(
                paths::from_utf8(args->root), paths::from_utf8(args->path), args->dest);
        }
        print_record(record);
    });
}

// Needs no context: these commands go through static functions of VaultManager and a plain file
// read, so they run without asking for the SDK.
void add_reading_commands(CLI::App& vault, const std::shared_ptr<VaultArguments>& args) {
    auto* lint = vault.add_subcommand("lint", "tabs and over-long lines of a Markdown file");
    lint->add_option("FILE", args->path, "the file")->required();
    lint->callback([args] {
        print_json(Json(VaultManager::lint_markdown_basic(paths::from_utf8(args->path))));
    });

    auto* fold = vault.add_subcommand("fold", "the file's text cut to its first and last lines");
    fold->add_option("FILE", args->path, "the file")->required();
    // Set before parsing. CLI11 overwrites the number only when --max-lines is given, so 80
    // remains otherwise.
    args->number = 80;
    fold->add_option("--max-lines", args->number, "lines kept (default 80)")
        ->transform(fits_int64());
    fold->callback([args] {
        // required() asks only that the argument is present, so an empty word can get this far.
        // Stopping here gives a message that names the command instead of whatever the file read
        // would report.
        if (args->path.empty()) {
            throw std::invalid_argument("vault fold: the file path is empty");
        }
        const std::string text = text_file::read_text(paths::from_utf8(args->path));
        print_text(VaultManager::fold_heading_stub(text, args->number));
    });

    auto* graph = vault.add_subcommand("graph", "the wiki links of every Markdown file");
    graph->add_option("ROOT", args->root, "the vault root")->required();
    graph->callback([args] { print_json(VaultManager::wiki_graph(paths::from_utf8(args->root))); });

    auto* timeline = vault.add_subcommand("timeline", "the most recently changed Markdown files");
    timeline->add_option("ROOT", args->root, "the vault root")->required();
    // Has its own holder because args->number already carries fold's default of 80. Setting 50
    // there would change how many lines fold keeps as well.
    auto limit = std::make_shared<std::int64_t>(50);
    timeline->add_option("--limit", *limit, "entries listed (default 50)")->transform(fits_int64());
    timeline->callback([args, limit] {
        // Filled through the pointer during the timeline_events() call, so it can be tested only
        // after that call.
        Json skipped = Json::array();
        print_json(VaultManager::timeline_events(paths::from_utf8(args->root), *limit, &skipped));
        if (!skipped.empty()) {
            // Standard output stays the list of entries; what was left out is said beside it.
            std::cerr << json_text::column_text(Json{{"skipped", skipped}}) << '\n';
        }
    });
}

}  // namespace

// The subcommands of all three groups hang under one parent that accepts exactly one of them per
// run; the sharing of args between commands relies on that.
void add_vault_commands(CLI::App& app, CliContext& context) {
    auto* vault = app.add_subcommand("vault", "knowledge vaults: layout, pages, backups");
    vault->require_subcommand(1);
    auto args = std::make_shared<VaultArguments>();
    add_layout_commands(*vault, context, args);
    add_reading_commands(*vault, args);
    add_vault_cleanup_commands(*vault, context);
}

}  // namespace orva::cli
