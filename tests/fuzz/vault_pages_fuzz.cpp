// A vault page as any program may have written it. The wiki-link scanner finds exactly what a
// leftmost search for "[[", one or more characters other than "]", "]]" finds; the graph and
// the timeline read the vault that holds the page, and the page tools take its text.

#include <cstdint>
#include <string>
#include <vector>

#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/text_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "vault/page_record.h"
#include "vault/wiki_links.h"

namespace fuzz = quillbox::fuzz;

namespace {

// The plain definition: at each position, "[[" followed by a run of non-"]" that ends at "]]".
std::vector<std::string_view> expected_targets(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i + 1 < text.size()) {
        if (text[i] == '[' && text[i + 1] == '[') {
            const std::size_t close = text.find(']', i + 2);
            if (close != std::string_view::npos && close > i + 2 && close + 1 < text.size() &&
                text[close + 1] == ']') {
                found.push_back(text.substr(i + 2, close - i - 2));
                i = close + 2;
                continue;
            }
        }
        ++i;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const std::vector<std::string_view> targets = orva::wiki_links::targets(text);
    fuzz::require(targets == expected_targets(text), "the links of the plain definition");
    for (const std::string_view target : targets) {
        fuzz::require(target.data() >= text.data() &&
                          target.data() + target.size() <= text.data() + text.size(),
                      "a link's target lies inside the page");
    }
    const std::string page =
        orva::text_file::normalize_newlines(orva::text_file::decode_lossy(text));
    fuzz::require(orva::page_record::word_count(page) >= 0, "a word count");
    (void)orva::VaultManager::fold_heading_stub(page, 4);

    const std::filesystem::path vault = fuzz::scratch_dir() / "vault";
    fuzz::empty_folder(vault);
    fuzz::write_bytes(vault / "concepts" / "page.md", text);
    fuzz::write_bytes(vault / "hot.md", "[[page]]\n");
    const orva::Json graph = orva::VaultManager::wiki_graph(vault);
    fuzz::require(graph["edges"].size() == orva::wiki_links::targets(page).size() + 1,
                  "one edge per link of the page as read");
    const orva::Json timeline = orva::VaultManager::timeline_events(vault);
    fuzz::require(timeline.size() == 2, "both pages on the timeline");
    (void)orva::VaultManager::lint_markdown_basic(vault / "concepts" / "page.md");
    return 0;
}
