#include "vault/wiki_links.h"

namespace orva::wiki_links {

std::vector<std::string_view> targets(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t close = 0;  // the first "]" at or after the last place searched; npos: none
    std::size_t at = text.find("[[");
    while (at != std::string_view::npos) {
        const std::size_t start = at + 2;
        // Every candidate start shares the next "]" after it, so it is searched for once per
        // stretch, not once per "[": the scan stays linear on runs of "[".
        if (close != std::string_view::npos && close < start) {
            close = text.find(']', start);
        }
        if (close == std::string_view::npos) {
            break;  // no "]" is left, so no more matches either
        }
        if (close > start && close + 1 < text.size() && text[close + 1] == ']') {
            found.push_back(text.substr(start, close - start));
            at = text.find("[[", close + 2);
        } else {
            at = text.find("[[", at + 1);
        }
    }
    return found;
}

}  // namespace orva::wiki_links
