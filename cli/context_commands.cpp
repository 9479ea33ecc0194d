// orva context ...: the machine and project context that the suite adds to its AI requests.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "summit_module/pc_context.h"

namespace orva::cli {

namespace {

// Where the parse of `context project` writes. A limit that the call leaves out keeps the default
// of ScanLimits, which capture_default_str also shows in the help.
struct ProjectOptions {
    std::string path;
    summit_module::ScanLimits limits;
};

// A limit that the call leaves out stays nullopt and is passed on that way. The 500 and 3 in the
// help are plain text, so they must be kept in step by hand.
struct TreeOptions {
    std::string path;
    std::optional<int> max_entries;
    std::optional<int> max_depth;
};

// The callbacks run only when the parse finds their subcommand, so building the tree asks nothing
// of the machine.
void add_machine_commands(CLI::App& group) {
    group.add_subcommand("hardware", "memory, processors, graphics memory and hardware tier")
        ->callback([] { print_json(summit_module::_get_hardware_profile()); });

    group.add_subcommand("recommend", "the build recommended for this machine")->callback([] {
        print_text(summit_module::get_recommended_build_description());
    });

    // CLI11 writes the flag during the parse, after this function has returned. The callback's
    // copy of the pointer keeps the bool alive until then; a plain local would dangle.
    auto machine_processes = std::make_shared<bool>(false);
    auto* machine = group.add_subcommand("machine", "the machine context as JSON");
    machine->add_flag("--processes", *machine_processes, "include running programs");
    machine->callback(
        [machine_processes] { print_json(summit_module::collect_pc_context(*machine_processes)); });

    auto prompt_processes = std::make_shared<bool>(false);
    auto* prompt = group.add_subcommand("prompt", "the prompt text of a fresh machine context");
    prompt->add_flag("--processes", *prompt_processes, "include running programs");
    prompt->callback([prompt_processes] {
        print_text(summit_module::format_context_for_prompt(
            summit_module::collect_pc_context(*prompt_processes)));
    });
}

// `context` is captured by reference and asked only in the callback, once --quiet has been parsed,
// so it must outlive the parse.
void add_project_commands(CLI::App& group, const CliContext& context) {
    auto project_options = std::make_shared<ProjectOptions>();
    auto* project = group.add_subcommand("project", "the project context record of a folder");
    project->add_option("PATH", project_options->path, "project folder")->required();
    project->add_option("--max-files", project_options->limits.max_files, "file records at most")
        ->capture_default_str();
    project
        ->add_option("--max-file-size-kb", project_options->limits.max_file_size_kb,
                     "largest file whose body is read, in KiB")
        ->capture_default_str();
    project
        ->add_option("--max-depth", project_options->limits.max_depth,
                     "deepest folder level scanned")
        ->capture_default_str();
    project->callback([&context, project_options] {
        // Named so that it lives until the record is written; an unnamed temporary would be gone
        // before the scan began.
        const Progress progress = context.progress("scanning the project");
        // Written as it is built: a large project's record is never held whole in memory.
        summit_module::write_project_context(project_options->path, project_options->limits,
                                             std::cout);
        // Reached only after the whole record is out. If the write throws part way, what was
        // printed stays and the exit code alone tells that it is cut short.
        std::cout << '\n';
    });

    auto tree_options = std::make_shared<TreeOptions>();
    auto* tree = group.add_subcommand("tree", "a folder's entries as indented lines (JSON list)");
    tree->add_option("PATH", tree_options->path, "folder")->required();
    tree->add_option("--max-entries", tree_options->max_entries,
                     "top-level entries at most (default 500)");
    tree->add_option("--max-depth", tree_options->max_depth, "levels listed (default 3)");
    tree->callback([tree_options] {
        print_json(summit_module::get_project_directory_contents(
            tree_options->path, tree_options->max_entries, tree_options->max_depth));
    });
}

}  // namespace

void add_context_commands(CLI::App& app, CliContext& context) {
    auto* group = app.add_subcommand("context", "machine and project context for AI requests");
    // A bare `orva context` is thus a wrong call, for which main returns 2.
    group->require_subcommand(1);
    add_machine_commands(*group);
    add_project_commands(*group, context);
}

}  // namespace orva::cli
