// orva's command line with any arguments, parsed by the program's own command tree. The
// commands' actions never run (an input must never remove a vault or reach the network);
// what is checked is everything CLI11 does with the arguments: matching commands and
// options, converting and validating values and writing them where the commands keep them.
// A parse ends normally or with an exception, which the program turns into its exit code.
//
// Input: the arguments after the program's name, each ended by a NUL byte.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/orva_app.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;

namespace {

constexpr std::size_t max_arguments = 64;

// Thrown where the actions would begin.
struct ParseDone {};

// The command tree with its actions kept (they own what the options write into) but never
// run: CLI11 calls pre_callback after the whole line is parsed and validated, before the
// first action.
class ParseOnly : public CLI::App {
    void pre_callback() override { throw ParseDone{}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"orva"};
    std::string_view rest = fuzz::text_of(data, size);
    while (!rest.empty() && arguments.size() <= max_arguments) {
        const std::size_t end = rest.find('\0');
        arguments.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    ParseOnly app;
    orva::cli::CliContext context;
    orva::cli::add_orva_commands_for(app, context, arguments);
    try {
        app.parse(static_cast<int>(arguments.size()), argv.data());
    } catch (const ParseDone&) {
        // Parsed; the program would now run the command.
    } catch (const CLI::Error&) {
        // A wrong call, --help or --version: the program's exit code.
    } catch (const std::exception&) {
        // Text that is not UTF-8, or another failure the program reports as "orva: ...".
    }
    return 0;
}
