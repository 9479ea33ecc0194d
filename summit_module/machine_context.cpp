/*
 * Gathers what can be told about the machine into one ordered JSON object. `collect_pc_context`
 * first settles the three folders, then uses each for its path text and its write test, and the
 * working folder also for the entry list. The small readers in the unnamed namespace turn
 * exceptions and error codes into empty values, so one failed reading leaves the others intact.
 * The process list takes its own path: a command is run, its exit code is checked, and its output
 * is cut to a limit and parsed.
 */
#include "summit_module/machine_context.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "orva_core/config_folder.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/process.h"
#include "orva_core/unicode.h"
#include "summit_module/hardware_profile.h"
#include "summit_module/machine_facts.h"
#include "summit_module/path_text.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

// Takes a callable instead of a value so that the reading happens inside the `try`; a value passed
// as an argument would be computed, and could throw, before this function begins.
template <typename Read>
std::string text_or_empty(Read read) {
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

// False has three causes: no folder is known, the folder is not writable, or the test threw. The
// `&&` keeps an absent folder from being dereferenced.
bool writable(const std::optional<fs::path>& folder) {
    try {
        return folder && system_facts::folder_is_writable(*folder);
    } catch (const std::exception&) {
        return false;
    }
}

// The error-code form reports a working directory that cannot be read, for instance because it was
// deleted, without throwing. The absent value later becomes an empty path, a false permission and
// an empty entry list.
std::optional<fs::path> current_folder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error || folder.empty()) {
        return std::nullopt;
    }
    return folder;
}

// An empty path counts as no folder, so callers have a single test for absence.
std::optional<fs::path> home_folder() {
    try {
        fs::path folder = system_facts::home_directory();
        return folder.empty() ? std::nullopt : std::optional<fs::path>(folder);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The user's configuration folder, as the SDK finds it. Its last fall-back, ORVA under the
// working directory, names no folder of the user's and is reported as none.
std::optional<fs::path> orva_appdata_folder() {
    const orva::ConfigFolder chosen = orva::user_config_folder();
    if (chosen.source == orva::ConfigFolderSource::working_directory) {
        return std::nullopt;
    }
    return chosen.folder;
}

std::string text_of(const std::optional<fs::path>& folder) {
    return folder ? name_text(*folder) : std::string();
}

orva::Json safe_environment() {
    orva::Json safe = orva::Json::object();
    try {
        for (const auto& [name, value] : system_facts::environment_variables()) {
            if (!is_secret_looking_name(name)) {
                safe[name] = value;
            }
        }
    } catch (const std::exception&) {
        // Drops what was copied before the failure: the answer is the whole filtered environment
        // or an empty object, not a part of it.
        return orva::Json::object();
    }
    return safe;
}

// Entries come in the order the directory iterator gives, which is unspecified; in a folder with
// more than `limit` entries, the ones named here are therefore not a sorted selection.
orva::Json first_entry_names(const fs::path& folder, std::size_t limit) {
    orva::Json names = orva::Json::array();
    try {
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        for (; !error && entries != fs::directory_iterator() && names.size() < limit;
             entries.increment(error)) {
            names.push_back(name_text(entries->path().filename()));
        }
        // A failed `increment` ends the loop just as the end of the folder does. This test tells
        // the two apart and discards a partial list.
        if (error) {
            return orva::Json::array();
        }
    } catch (const std::exception&) {
        return orva::Json::array();
    }
    return names;
}

std::vector<std::string> first_lines(std::string_view output) {
    std::vector<std::string> lines = orva::unicode::split_lines(output);
    // The size test matters: `resize` on a shorter list would pad it with empty names up to the
    // limit.
    if (lines.size() > RUNNING_PROCESSES_LIMIT) {
        lines.resize(RUNNING_PROCESSES_LIMIT);
    }
    return lines;
}

}  // namespace

// A keyword matches anywhere in the name, so harmless names are dropped too: `KEYBOARD_LAYOUT`
// contains "key" and `AUTHOR` contains "auth", while `PATH` is kept.
bool is_secret_looking_name(std::string_view name) {
    const std::string lowered = orva::unicode::to_lower(name);
    return std::any_of(
        SECRET_NAME_KEYWORDS.begin(), SECRET_NAME_KEYWORDS.end(),
        [&](std::string_view keyword) { return lowered.find(keyword) != std::string::npos; });
}

std::vector<std::string> process_names_from_ps(std::string_view output) {
    return first_lines(output);
}

std::vector<std::string> process_names_from_tasklist(std::string_view output) {
    std::vector<std::string> names;
    for (const std::string& line : first_lines(output)) {
        // Without a comma, `find` gives `npos` and the whole line is taken. For `"a.exe","12"` the
        // field is `"a.exe"`, `first` is 1 and `last` is 5, so five characters from position 1
        // give `a.exe`.
        std::string name = line.substr(0, line.find(','));
        const auto first = name.find_first_not_of('"');
        if (first == std::string::npos) {
            // A field that is empty or only quotes still yields an empty name, which keeps one
            // result per line.
            names.emplace_back();
            continue;
        }
        const auto last = name.find_last_not_of('"');
        names.push_back(name.substr(first, last - first + 1));
    }
    return names;
}

std::vector<std::string> list_running_processes() {
    try {
        orva::process::Options options;
        options.timeout = PROCESS_LIST_TIMEOUT;
        // Outside a template, `if constexpr` still checks the discarded branch, so both must
        // compile on every system. In either one, a non-zero exit code discards the output even if
        // it holds names.
        if constexpr (orva::platform::is_windows) {
            const auto result = orva::process::run({"tasklist", "/fo", "csv", "/nh"}, options);
            return result.exit_code == 0 ? process_names_from_tasklist(result.output)
                                         : std::vector<std::string>{};
        } else {
            const auto result = orva::process::run({"ps", "-e", "-o", "comm="}, options);
            return result.exit_code == 0 ? process_names_from_ps(result.output)
                                         : std::vector<std::string>{};
        }
    } catch (const std::exception&) {
        return {};
    }
}

orva::Json collect_pc_context(bool include_processes) {
    const std::optional<fs::path> current_directory = current_folder();
    const std::optional<fs::path> home_directory = home_folder();
    const std::optional<fs::path> orva_appdata = orva_appdata_folder();

    // The order of these assignments is the key order of the record.
    orva::Json context = orva::Json::object();
    context["os"] = text_or_empty([] { return system_facts::os_name(); });
    context["os_version"] = text_or_empty([] { return system_facts::os_version(); });
    context["current_directory"] = text_of(current_directory);
    context["home_directory"] = text_of(home_directory);
    context["username"] = text_or_empty([] { return system_facts::user_name(); });
    context["orva_appdata"] = text_of(orva_appdata);
    // Only the path: the session file holds a token and is never read here.
    context["session_file"] =
        orva_appdata ? name_text(*orva_appdata / "session.token") : std::string();

    // These keys are shorter than the path keys they go with: `current_dir` belongs to
    // `current_directory` and `home` to `home_directory`.
    orva::Json permissions = orva::Json::object();
    permissions["current_dir"] = writable(current_directory);
    permissions["home"] = writable(home_directory);
    permissions["orva_appdata"] = writable(orva_appdata);
    context["write_permissions"] = std::move(permissions);

    context["env_safe"] = safe_environment();
    context["cwd_contents"] = current_directory
                                  ? first_entry_names(*current_directory, CWD_CONTENTS_LIMIT)
                                  : orva::Json::array();
    context["hardware_profile"] = _get_hardware_profile();
    // The key is left out when not asked for, so an empty list means that the listing was
    // requested and gave nothing.
    if (include_processes) {
        context["running_processes"] = list_running_processes();
    }
    return context;
}

}  // namespace summit_module
