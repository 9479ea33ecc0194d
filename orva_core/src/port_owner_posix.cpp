// On Linux the listening socket is found in /proc/net/tcp{,6} by its port, and its owner by
// the process whose open files include that socket. Other POSIX systems have no /proc: the
// files are simply absent there and the owner stays unknown.

#include "orva_core/port_owner.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace orva::port_owner {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view LISTEN_STATE = "0A";

// The inode of the socket listening on `port`, from one /proc/net table.
std::optional<std::string> listening_inode(const fs::path& table, int port) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        const std::size_t colon = local.rfind(':');
        if (colon == std::string::npos || state != LISTEN_STATE) {
            continue;
        }
        if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
            return inode;
        }
    }
    return std::nullopt;
}

std::optional<std::string> process_with_socket(const std::string& inode) {
    const std::string wanted = "socket:[" + inode + "]";
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code fd_error;
        for (const fs::directory_entry& fd :
             fs::directory_iterator(process.path() / "fd", fd_error)) {
            std::error_code link_error;
            if (fs::read_symlink(fd.path(), link_error).string() == wanted) {
                std::ifstream comm(process.path() / "comm");
                std::string name;
                std::getline(comm, name);
                return "process " + pid + (name.empty() ? "" : " (" + name + ")");
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> describe(int port) {
    try {
        for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            if (const std::optional<std::string> inode = listening_inode(table, port)) {
                return process_with_socket(*inode);
            }
        }
    } catch (const std::exception&) {
        // A table in an unexpected form: the owner stays unknown.
    }
    return std::nullopt;
}

}  // namespace orva::port_owner
