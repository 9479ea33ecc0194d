/*
 * Runs a tool request by name and turns whatever happens into a JSON reply. run_tool picks the
 * tool's function, which reads its own parameters and answers through succeeded or failed, or
 * builds its reply itself where an exit code belongs in it. The functions may throw, since
 * run_tool catches standard exceptions and answers with their text. run_tool does not ask the
 * execution policy, so a caller has to do that first, under the name that policy_name gives.
 */
#include "local_bridge/service_tools.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "orva_core/shell_command.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"

namespace orva::local_bridge_service {
namespace {

namespace fs = std::filesystem;

Json tool(std::string_view name, std::string_view description, Json parameters) {
    Json entry = Json::object();
    entry["name"] = name;
    entry["description"] = description;
    entry["parameters"] = std::move(parameters);
    return entry;
}

Json succeeded(Json result) {
    Json reply = Json::object();
    reply["success"] = true;
    reply["result"] = std::move(result);
    return reply;
}

// `result` is present even on failure, empty unless the caller has something to show, so a client
// finds the same key in each reply.
Json failed(const std::string& error, Json result = "") {
    Json reply = Json::object();
    reply["success"] = false;
    reply["result"] = std::move(result);
    reply["error"] = error;
    return reply;
}

// A required path parameter, as a path; throws naming the parameter when it is missing.
fs::path path_parameter(const Json& parameters, std::string_view key) {
    // An empty text counts as missing too, so an empty path never reaches the file system calls.
    const std::string text = json_value::member_text(parameters, key);
    if (text.empty()) {
        throw std::runtime_error("the parameter '" + std::string(key) + "' is missing");
    }
    return paths::from_utf8(text);
}

// Cut to at most MAX_REPLY_TEXT_BYTES at a character boundary, saying so at the end.
std::string bounded(std::string text) {
    if (text.size() <= MAX_REPLY_TEXT_BYTES) {
        return text;
    }
    std::size_t cut = MAX_REPLY_TEXT_BYTES;
    // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx),
    // the cut would split a character, so it moves back to that character's lead byte. A
    // three-byte character that starts at 8388607 has a continuation byte at 8388608; the cut
    // steps back once and the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.resize(cut);
    return text + "\n[output cut at " + std::to_string(MAX_REPLY_TEXT_BYTES) + " bytes]";
}

// A command that ran but ended with a nonzero code still returns its output beside `error` and
// `exit_code`; a refused or timed-out one has an empty `result` and no exit code.
Json execute_command(const Json& parameters, const ToolLimits& limits) {
    const std::string command = json_value::member_text(parameters, "command");
    if (command.empty()) {
        return failed("the parameter 'command' is missing");
    }
    process::Options options;
    options.timeout = limits.command_timeout;
    options.capture_stderr = true;
    const std::string cwd = json_value::member_text(parameters, "cwd");
    if (!cwd.empty()) {
        // Checked here so that a wrong folder is reported by name and the command is not started.
        if (!fs::is_directory(paths::from_utf8(cwd))) {
            return failed("the working directory " + cwd + " is not a folder");
        }
        options.working_dir = paths::from_utf8(cwd);
    }
    // Only the time-out is handled here, to tell the user the limit; other exceptions go up to
    // run_tool.
    try {
        const process::Result ran = process::run(shell_command::argv(command), options);
        Json reply = Json::object();
        reply["success"] = ran.exit_code == 0;
        // The limit applies to both outputs joined, with the error output last, so a cut takes
        // from the error output first.
        reply["result"] = bounded(ran.output + ran.error_output);
        reply["exit_code"] = ran.exit_code;
        if (ran.exit_code != 0) {
            reply["error"] = "the command ended with exit code " + std::to_string(ran.exit_code);
        }
        return reply;
    } catch (const process::ProcessTimeout&) {
        // Whole seconds, rounded down: 25000 ms is shown as 25, 1500 ms as 1.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(limits.command_timeout).count();
        return failed("the command ran past " + std::to_string(seconds) +
                      " s and was ended with everything it started");
    }
}

Json read_file(const Json& parameters) {
    const fs::path file = path_parameter(parameters, "file_path");
    if (!fs::is_regular_file(file)) {
        return failed(paths::utf8(file) + " is not a file");
    }
    // The size is checked before the read, so that a huge file is not loaded just to be refused. A
    // file of exactly 8388608 bytes still passes.
    if (fs::file_size(file) > MAX_REPLY_TEXT_BYTES) {
        return failed(paths::utf8(file) + " is larger than " +
                      std::to_string(MAX_REPLY_TEXT_BYTES) + " bytes");
    }
    return succeeded(text_file::read_text(file));
}

Json write_file(const Json& parameters) {
    const fs::path file = path_parameter(parameters, "file_path");
    const Json& content = json_value::member(parameters, "content");
    if (!content.is_string()) {
        return failed("the parameter 'content' must be a text");
    }
    const std::string& text = content.get_ref<const std::string&>();
    // Refused before the file is touched, so bad content leaves an existing file as it was.
    if (!text_file::is_valid_utf8(text)) {
        return failed("the parameter 'content' is not UTF-8 text");
    }
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    if (fs::exists(fs::symlink_status(file)) &&
        json_value::is_unset(json_value::member(parameters, "overwrite"))) {
        return failed(paths::utf8(file) + " exists; overwrite was not asked for");
    }
    text_file::write_text(file, text);
    // Counts UTF-8 bytes, not characters: "é" adds 2.
    return succeeded("wrote " + std::to_string(text.size()) + " bytes to " + paths::utf8(file));
}

// Expects a status that was taken without following links; otherwise a link would show as the kind
// of its target. An entry whose status could not be read comes out as "other".
std::string_view kind_of(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::regular:
            return "file";
        case fs::file_type::directory:
            return "dir";
        case fs::file_type::symlink:
            return "link";
        default:
            return "other";
    }
}

Json list_dir(const Json& parameters) {
    const fs::path folder = path_parameter(parameters, "path");
    Json entries = Json::array();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        // With an error code instead of an exception, one unreadable entry becomes a row of type
        // "other" and the rest of the listing survives.
        const fs::file_status status = entry.symlink_status(error);
        Json row = Json::object();
        row["name"] = paths::utf8(entry.path().filename());
        row["type"] = kind_of(status);
        if (status.type() == fs::file_type::regular) {
            row["size"] = entry.file_size(error);
        }
        entries.push_back(std::move(row));
    }
    // Directory iteration has no fixed order. Names are compared byte by byte, so "B" comes before
    // "a".
    std::sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
        return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
    });
    return succeeded(std::move(entries));
}

}  // namespace

// The names and parameter keys here must match those that run_tool and the tool functions look
// for; a new tool needs an entry here and a branch there.
Json tool_list() {
    Json tools = Json::array();
    tools.push_back(tool("execute_command",
                         "runs a command line through the system shell in a folder",
                         {{"command", "the command line"}, {"cwd", "the working folder"}}));
    tools.push_back(tool("read_file", "reads a UTF-8 text file", {{"file_path", "the file"}}));
    tools.push_back(tool("write_file", "replaces or creates a UTF-8 text file in one step",
                         {{"file_path", "the file"},
                          {"content", "the new text"},
                          {"overwrite", "true to replace a file that exists"}}));
    tools.push_back(tool("list_dir", "lists a folder's entries", {{"path", "the folder"}}));
    return tools;
}

// The result may be a view of the argument itself, so it must not outlive the text passed in.
std::string_view policy_name(std::string_view tool) {
    return tool == "list_dir" ? std::string_view("list_directory") : tool;
}

// Names match exactly, with case. The catch also covers missing path parameters and file system
// errors, such as listing a folder that does not exist.
Json run_tool(std::string_view tool, const Json& parameters, const ToolLimits& limits) {
    try {
        if (tool == "execute_command") {
            return execute_command(parameters, limits);
        }
        if (tool == "read_file") {
            return read_file(parameters);
        }
        if (tool == "write_file") {
            return write_file(parameters);
        }
        if (tool == "list_dir") {
            return list_dir(parameters);
        }
        return failed("this Local Bridge has no tool '" + std::string(tool) + "'");
    } catch (const std::exception& error) {
        return failed(error.what());
    }
}

}  // namespace orva::local_bridge_service
