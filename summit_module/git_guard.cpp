#include "summit_module/git_guard.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace summit_module {

namespace {

// Settings whose value is a program (or makes git start one) while status, branch and log
// run, and the value that starts nothing. An empty program is never started; an empty
// credential helper clears the list the repository has built up.
constexpr std::pair<const char*, const char*> program_settings[] = {
    {"core.fsmonitor", "false"},
    {"core.hooksPath", "/dev/null"},
    {"core.pager", ""},
    {"core.askPass", ""},
    {"core.sshCommand", ""},
    {"core.gitProxy", ""},
    {"log.showSignature", "false"},
    {"gpg.program", ""},
    {"gpg.openpgp.program", ""},
    {"gpg.x509.program", ""},
    {"gpg.ssh.program", ""},
    {"gpg.ssh.defaultKeyCommand", ""},
    {"diff.external", ""},
    {"status.submoduleSummary", "false"},
    {"credential.helper", ""},
    // A partial clone fetches missing objects on its own; no transport may start for it.
    {"protocol.allow", "never"},
    {"protocol.file.allow", "never"},
    {"protocol.git.allow", "never"},
    {"protocol.ssh.allow", "never"},
    {"protocol.http.allow", "never"},
    {"protocol.https.allow", "never"},
    {"protocol.ext.allow", "never"},
};

// What each kind of driver may start.
constexpr const char* filter_programs[] = {"clean", "smudge", "process"};
constexpr const char* diff_programs[] = {"textconv", "command"};

bool writable_in_override(std::string_view name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) {
                            const auto byte = static_cast<unsigned char>(c);
                            return c == '=' || byte < 0x20 || byte == 0x7f;
                        }) &&
           name.find("\xEF\xBF\xBD") == std::string_view::npos;
}

void add_override(std::vector<std::string>& switches, const std::string& key,
                  const std::string& value) {
    switches.push_back("-c");
    switches.push_back(key + "=" + value);
}

}  // namespace

std::vector<std::string> git_guard_switches() {
    std::vector<std::string> switches = {"--no-pager", "--no-optional-locks"};
    for (const auto& [key, value] : program_settings) {
        add_override(switches, key, value);
    }
    return switches;
}

std::optional<std::vector<std::string>> git_driver_switches(const std::string& config_names) {
    // A key reads section.subsection.name; the subsection (the driver) may hold dots itself.
    std::set<std::pair<std::string, std::string>> drivers;
    std::string_view rest = config_names;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        const std::string_view key = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t first = key.find('.');
        const std::size_t last = key.rfind('.');
        if (first == std::string_view::npos || last == first) {
            continue;  // filter.x or diff.x: a setting of no driver
        }
        const std::string_view driver = key.substr(first + 1, last - first - 1);
        if (!writable_in_override(driver)) {
            return std::nullopt;
        }
        drivers.emplace(key.substr(0, first), driver);
    }
    std::vector<std::string> switches;
    for (const auto& [section, driver] : drivers) {
        const std::string prefix = section + "." + driver + ".";
        if (section == "filter") {
            for (const char* program : filter_programs) {
                add_override(switches, prefix + program, "");
            }
            add_override(switches, prefix + "required", "false");
        } else {
            for (const char* program : diff_programs) {
                add_override(switches, prefix + program, "");
            }
        }
    }
    return switches;
}

}  // namespace summit_module
