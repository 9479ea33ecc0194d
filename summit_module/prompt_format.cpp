/*
 * Turns a loosely shaped JSON map into labelled prompt lines without requiring any key to be
 * there. Five identity lines are always written, even with nothing after their labels, while the
 * permission, file and process lines appear only when their member has the expected shape. Lines
 * are collected first and joined at the end, so the text has no trailing line break.
 */
#include "summit_module/prompt_format.h"

#include <vector>

namespace summit_module {

namespace {

// A member as prompt text: texts as they stand, absent or null as nothing, anything else in
// its JSON form.
std::string text_of(const orva::Json& value) {
    if (value.is_null()) {
        return {};
    }
    return value.is_string() ? value.get<std::string>() : orva::json_text::column_text(value);
}

std::string member_text(const orva::Json& context, const char* key) {
    if (!context.is_object()) {
        return {};
    }
    const auto found = context.find(key);
    return found == context.end() ? std::string() : text_of(*found);
}

// Returns a reference to avoid copying whole lists. A missing key refers to one static null, which
// outlives the call; a found one refers into `context`, which must therefore outlive its use.
const orva::Json& member(const orva::Json& context, const char* key) {
    static const orva::Json absent;
    if (!context.is_object()) {
        return absent;
    }
    const auto found = context.find(key);
    return found == context.end() ? absent : *found;
}

// True for what a script would count as set: true, a non-zero number, a non-empty text,
// list or map.
bool truthy(const orva::Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0.0;
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    if (value.is_array() || value.is_object()) {
        return !value.empty();
    }
    return false;
}

// Joins at most `limit` names with commas and drops the rest without a mark: with a limit of 2,
// ["a", "b", "c"] gives "a, b".
std::string joined_first(const orva::Json& names, std::size_t limit) {
    std::string line;
    std::size_t count = 0;
    for (const orva::Json& name : names) {
        if (count == limit) {
            break;
        }
        if (count++ > 0) {
            line += ", ";
        }
        line += text_of(name);
    }
    return line;
}

bool non_empty_list(const orva::Json& value) {
    return value.is_array() && !value.empty();
}

}  // namespace

std::string format_context_for_prompt(const orva::Json& context) {
    std::vector<std::string> lines = {
        "ОС: " + member_text(context, "os") + " " + member_text(context, "os_version"),
        "Пользователь: " + member_text(context, "username"),
        "Текущая директория: " + member_text(context, "current_directory"),
        "Домашняя директория: " + member_text(context, "home_directory"),
        "Папка ORVA: " + member_text(context, "orva_appdata"),
    };
    // A member that is not a map, including the null of a missing key, adds no permission lines.
    const orva::Json& permissions = member(context, "write_permissions");
    if (permissions.is_object()) {
        for (const auto& [name, allowed] : permissions.items()) {
            lines.push_back("Запись в " + name + ": " + (truthy(allowed) ? "✅" : "❌"));
        }
    }
    const orva::Json& names = member(context, "cwd_contents");
    if (non_empty_list(names)) {
        lines.push_back("Файлы в текущей папке: " + joined_first(names, PROMPT_CWD_NAMES_LIMIT));
    }
    const orva::Json& processes = member(context, "running_processes");
    if (non_empty_list(processes)) {
        lines.push_back("Запущенные процессы: " +
                        joined_first(processes, PROMPT_PROCESS_NAMES_LIMIT));
    }

    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += lines[i];
    }
    return text;
}

}  // namespace summit_module
