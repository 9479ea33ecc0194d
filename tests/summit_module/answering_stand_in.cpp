// answering_stand_in: stands in for a program that the context collection starts (nvidia-smi,
// ps, tasklist), the same on every system (a shell script is no program on Windows).
//
// Copied into a folder as NAME (NAME.exe on Windows), it writes its arguments, joined by
// spaces and ended by a line feed, to "arguments" beside itself, then answers as NAME.reply
// beside it says: a first line "EXIT_CODE DELAY_MS", then the bytes to write to standard
// output after the delay.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orva_core/command_line.h"
#include "orva_core/executable_path.h"
#include "tests/support/test_platform.h"

namespace {

namespace fs = std::filesystem;

void record_arguments(const fs::path& file, const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 1; i < args.size(); ++i) {
        line += (i > 1 ? " " : "") + args[i];
    }
    std::ofstream(file, std::ios::binary) << line << '\n';
}

int answer(const fs::path& reply_file) {
    std::ifstream reply(reply_file, std::ios::binary);
    int exit_code = 0;
    long long delay_ms = 0;
    if (!(reply >> exit_code >> delay_ms) || reply.get() != '\n') {
        std::cerr << "answering_stand_in: no reply in " << reply_file.string() << '\n';
        return 2;
    }
    const std::string output{std::istreambuf_iterator<char>(reply), {}};
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    std::fwrite(output.data(), 1, output.size(), stdout);
    std::fflush(stdout);
    return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    orva::test::binary_standard_streams();
    try {
        const fs::path self = orva::executable_path();
        record_arguments(self.parent_path() / "arguments",
                         orva::command_line::utf8_arguments(argc, argv));
        fs::path reply = self;
        reply.replace_extension(".reply");
        return answer(reply);
    } catch (const std::exception& error) {
        std::cerr << "answering_stand_in: " << error.what() << '\n';
        return 2;
    }
}
