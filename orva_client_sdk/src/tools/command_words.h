#pragma once

// Blocked command fragments matched on the words of a command rather than on its raw text,
// so that repeated blanks, short options written apart ("rm -r -f" for "rm -rf") or a
// command given as a list of words cannot slip past a fragment.

#include <string>
#include <string_view>
#include <vector>

#include "orva_core/json_text.h"

namespace orva::command_words {

// The lower-cased words of a command parameter: a text split at white space, a list as its
// items (each split likewise; an item that is not a text in its one-line JSON form), any
// other value in its one-line JSON form, split. Null gives no words.
std::vector<std::string> words_of(const Json* command);

// True when `fragment` (compared without regard to case) occurs in the command given as
// `words`: as a substring of the words joined by single blanks, or, for a fragment of a
// program and its short options ("rm -rf", "rd /s"), where that program is followed, before
// the next ";", "|", "&", "&&" or "||", by options that together hold every letter of the
// fragment's.
bool matches(const std::vector<std::string>& words, std::string_view fragment);

}  // namespace orva::command_words
