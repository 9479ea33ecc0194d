#pragma once

// Manual pages in the man(7) macros, written by the programs from their own command lines at
// build time, and the sections that quillbox(1) and orva(1) share: where the suite keeps its
// state, the files kept there and the environment that moves them.

#include <string>
#include <string_view>
#include <vector>

namespace orva::man_page {

// `text` as roff text: backslashes, minus signs and a leading dot or apostrophe escaped, so
// that no text from a help line can become a request.
std::string escape(std::string_view text);

// Escaped text in bold or italic, back to roman after it.
std::string bold(std::string_view text);
std::string italic(std::string_view text);

struct Section {
    std::string title;  // "EXIT STATUS"
    std::string body;   // roff, ending in a line break
};

struct Page {
    std::string name;      // "orva"
    std::string summary;   // the NAME line's text after the dash
    std::string version;   // "orva 5.2.3"
    std::string date;      // YYYY-MM-DD
    std::string synopsis;  // roff
    std::vector<Section> sections;
};

// The whole page: title, NAME, SYNOPSIS, then the sections in order.
std::string write(const Page& page);

// A tagged paragraph: `tag` (roff) on its own line, `text` (plain) indented below it.
std::string tagged(const std::string& tag, std::string_view text);

// A plain paragraph of `text`.
std::string paragraph(std::string_view text);

// The sections that both programs' pages carry.
Section configuration_folder_section();
Section files_section();
Section environment_section();

}  // namespace orva::man_page
