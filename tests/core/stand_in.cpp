// stand_in: a small program for the process runner's tests to start, the same on every system
// (a shell script is no program on Windows).
//
//   stand_in exit CODE              exits with CODE
//   stand_in args ARG...            writes each ARG followed by "|"
//   stand_in bytes HEX              writes the bytes of the hexadecimal text HEX as they are
//   stand_in both                   "out" and a line break on standard output, "err" on error
//   stand_in big OUT ERR            ERR bytes "e" on standard error, then OUT bytes "o"
//   stand_in cat                    copies standard input to standard output
//   stand_in pwd                    writes the working folder (UTF-8) and a line break
//   stand_in sleep MS [PID_FILE]    writes its process id to PID_FILE, then sleeps MS
//   stand_in quiet-sleep MS         closes its standard output, then sleeps MS
//   stand_in spawn MS PID_FILE      runs "stand_in sleep MS PID_FILE" and waits for it

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "orva_core/command_line.h"
#include "orva_core/executable_path.h"
#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "orva_core/process_id.h"
#include "tests/support/test_platform.h"

namespace {

void write(std::FILE* stream, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

void sleep_ms(const std::string& ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(ms)));
}

int run(const std::vector<std::string>& args) {
    const std::string& mode = args.at(1);
    if (mode == "exit") {
        return std::stoi(args.at(2));
    }
    if (mode == "args") {
        for (std::size_t i = 2; i < args.size(); ++i) {
            write(stdout, args[i] + "|");
        }
        return 0;
    }
    if (mode == "bytes") {
        write(stdout, from_hex(args.at(2)));
        return 0;
    }
    if (mode == "both") {
        write(stdout, "out\n");
        write(stderr, "err\n");
        return 0;
    }
    if (mode == "big") {
        write(stderr, std::string(std::stoul(args.at(3)), 'e'));
        write(stdout, std::string(std::stoul(args.at(2)), 'o'));
        return 0;
    }
    if (mode == "cat") {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
            std::fwrite(buffer, 1, n, stdout);
        }
        return 0;
    }
    if (mode == "pwd") {
        write(stdout, orva::paths::utf8(std::filesystem::current_path()) + "\n");
        return 0;
    }
    if (mode == "sleep") {
        if (args.size() > 3) {
            std::ofstream(orva::paths::from_utf8(args[3])) << orva::current_process_id();
        }
        sleep_ms(args.at(2));
        return 0;
    }
    if (mode == "quiet-sleep") {
        std::fclose(stdout);
        sleep_ms(args.at(2));
        return 0;
    }
    if (mode == "spawn") {
        orva::process::Options options;
        options.timeout = std::chrono::milliseconds(std::stoi(args.at(2)) + 10000);
        orva::process::run(
            {orva::paths::utf8(orva::executable_path()), "sleep", args.at(2), args.at(3)}, options);
        return 0;
    }
    std::cerr << "stand_in: no mode " << mode << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    orva::test::binary_standard_streams();
    try {
        return run(orva::command_line::utf8_arguments(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "stand_in: " << error.what() << '\n';
        return 2;
    }
}
