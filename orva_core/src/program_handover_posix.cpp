// The POSIX side of handing a command over: execv, so that the helper keeps the process id.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "orva_core/path_forms.h"
#include "orva_core/program_handover.h"

namespace orva {

void hand_over_to(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    const int error = errno;
    throw std::runtime_error("cannot start " + paths::utf8(program) + ": " + std::strerror(error));
}

}  // namespace orva
