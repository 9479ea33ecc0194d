/*
 * Reduces a command to lower-cased words and tests those words against a blocked fragment. The
 * command and the fragment both go through add_words, so they are split and lower-cased in the
 * same way before they are compared. matches first looks for the joined fragment inside the joined
 * command. Only if that fails does it parse the fragment as a program with short options and scan
 * the command for that program with enough option letters. The functions keep no state between
 * calls.
 */
#include "tools/command_words.h"

#include <algorithm>
#include <optional>

#include "orva_core/json_value.h"
#include "orva_core/unicode.h"

namespace orva::command_words {

namespace {

// Appends to `words` and never clears it, so the items of a list command end up in one sequence,
// in order. Text made of blanks only adds nothing.
void add_words(std::string_view text, std::vector<std::string>& words) {
    for (std::string& word : unicode::split_whitespace(unicode::to_lower(text))) {
        words.push_back(std::move(word));
    }
}

std::string item_text(const Json& value) {
    try {
        return value.is_string() ? value.get<std::string>() : json_value::to_text(value);
    } catch (const std::exception&) {
        // A text with bytes that are not UTF-8 can make the strict conversion throw; this form
        // replaces them, so the command still yields words to match.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

bool is_separator(std::string_view word) {
    return word == ";" || word == "|" || word == "&" || word == "&&" || word == "||";
}

// The letters of a short option word: "-rf" gives "rf", "/s" gives "s" (the other system's
// switches are one letter each); nothing for a long option, a path or a plain word.
std::optional<std::string> option_letters(std::string_view word, char prefix) {
    // A lone "-" is too short, and "--force" is turned away by its second character.
    if (word.size() < 2 || word[0] != prefix || word[1] == prefix) {
        return std::nullopt;
    }
    if (prefix == '/' && word.size() != 2) {
        return std::nullopt;
    }
    const std::string_view letters = word.substr(1);
    // Upper-case letters need no test because add_words has lower-cased the word already. One
    // other character spoils the whole word: "-o=x" gives nothing because of the "=".
    const bool all_letters = std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    return all_letters ? std::optional<std::string>(letters) : std::nullopt;
}

// A word that starts the program: its name alone or as the last part of a path.
bool names_program(std::string_view word, std::string_view program) {
    if (word == program) {
        return true;
    }
    if (word.size() <= program.size() || !word.ends_with(program)) {
        return false;
    }
    // The size test above keeps this index from wrapping below zero. For "/bin/rm" and "rm" it is
    // 7 - 2 - 1 = 4, a slash, so the word counts; for "farm" it is 1, an "a", so it does not.
    const char before = word[word.size() - program.size() - 1];
    return before == '/' || before == '\\';
}

struct ProgramOptions {
    std::string program;
    std::string dash_letters;
    std::string slash_letters;
};

// A fragment made of a program and short options only, such as "rm -rf" or "rd /s".
std::optional<ProgramOptions> program_options(const std::vector<std::string>& fragment) {
    // A one-word fragment such as "format", or one that starts with an option, has no program and
    // options to compare and is left to the substring test.
    if (fragment.size() < 2 || fragment[0].starts_with('-') || fragment[0].starts_with('/')) {
        return std::nullopt;
    }
    ProgramOptions options{fragment[0], "", ""};
    for (std::size_t i = 1; i < fragment.size(); ++i) {
        if (const auto dash = option_letters(fragment[i], '-')) {
            options.dash_letters += *dash;
        } else if (const auto slash = option_letters(fragment[i], '/')) {
            options.slash_letters += *slash;
        } else {
            // One plain word disqualifies the fragment: "net user" is matched as a substring only.
            return std::nullopt;
        }
    }
    return options;
}

bool holds_all(std::string_view have, std::string_view wanted) {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](char c) { return have.find(c) != std::string_view::npos; });
}

bool options_match(const std::vector<std::string>& words, const ProgramOptions& wanted) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!names_program(words[i], wanted.program)) {
            continue;
        }
        std::string dash;
        std::string slash;
        // Letters are gathered from the words up to the next separator, so in "rm a ; ls -rf" the
        // options of ls are not credited to rm. Words that are not short options add nothing and
        // do not end the scan.
        for (std::size_t j = i + 1; j < words.size() && !is_separator(words[j]); ++j) {
            dash += option_letters(words[j], '-').value_or("");
            slash += option_letters(words[j], '/').value_or("");
        }
        // Order and extra letters do not matter: "rm -v -f -r" gathers "vfr", which holds both
        // letters of "rf". If this occurrence falls short, the outer loop goes on to a later one.
        if (holds_all(dash, wanted.dash_letters) && holds_all(slash, wanted.slash_letters)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> words_of(const Json* command) {
    std::vector<std::string> words;
    if (command == nullptr || command->is_null()) {
        return words;
    }
    if (command->is_array()) {
        for (const Json& item : *command) {
            add_words(item_text(item), words);
        }
    } else {
        add_words(item_text(*command), words);
    }
    return words;
}

bool matches(const std::vector<std::string>& words, std::string_view fragment) {
    std::vector<std::string> fragment_words;
    add_words(fragment, fragment_words);
    if (joined(words).find(joined(fragment_words)) != std::string::npos) {
        return true;
    }
    const std::optional<ProgramOptions> options = program_options(fragment_words);
    return options && options_match(words, *options);
}

}  // namespace orva::command_words
