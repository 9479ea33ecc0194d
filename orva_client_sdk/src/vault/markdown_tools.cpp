// VaultManager: the Markdown tools that read files and write nothing (the graph of wiki
// links has a file of its own).

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/file_facts.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "vault/markdown_walk.h"
#include "vault/path_arguments.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// Compared with unicode::length, so it does not count bytes; a line of exactly 500 is not
// reported.
constexpr std::size_t long_line_chars = 500;

}  // namespace

// Messages come in line order, and within a line the tab message stands before the length message.
// An empty result means that neither check found anything.
std::vector<std::string> VaultManager::lint_markdown_basic(const fs::path& file) {
    path_arguments::require_given(file, "lint_markdown_basic: the file");
    std::vector<std::string> messages;
    const std::vector<std::string> lines = unicode::split_lines(text_file::read_text(file));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string number = "L" + std::to_string(i + 1);
        // One message per line, however many tabs it holds.
        if (lines[i].find('\t') != std::string::npos) {
            messages.push_back(number + ": табуляции лучше заменить пробелами");
        }
        if (const std::size_t length = unicode::length(lines[i]); length > long_line_chars) {
            messages.push_back(number + ": строка очень длинная (" + std::to_string(length) + ")");
        }
    }
    return messages;
}

std::string VaultManager::fold_heading_stub(std::string_view content, std::int64_t max_lines) {
    // Zero and negative limits act as 1: no line from the start and one from the end. The clamp
    // comes before the cast, which would turn a negative number into a huge one.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int64_t>(max_lines, 1));
    const std::vector<std::string> lines = unicode::split_lines(content);
    if (lines.size() <= limit) {
        return std::string(content);
    }
    // An odd limit gives its extra line to the end of the text.
    const std::size_t head = limit / 2;
    const std::size_t tail = limit - head;
    std::string folded;
    for (std::size_t i = 0; i < head; ++i) {
        folded += lines[i] + "\n";
    }
    folded += "\n...\n";
    // The size is above `limit` here and `tail` is at most `limit`, so the subtraction cannot
    // wrap.
    for (std::size_t i = lines.size() - tail; i < lines.size(); ++i) {
        folded += "\n" + lines[i];
    }
    return folded;
}

// Lists pages from the newest change to the oldest. The whole vault is read and sorted before
// `limit` applies, so `skipped` names each file left out even when the limit is 0.
Json VaultManager::timeline_events(const fs::path& root, std::int64_t limit, Json* skipped) {
    path_arguments::require_given(root, "timeline_events: the vault root");
    struct Entry {
        timestamp::Micros modified;
        std::string rel;
    };
    std::vector<Entry> entries;
    for (const MarkdownFile& file : markdown_files(root)) {
        // A dangling link or a pipe is no page: it is listed, and the rest of the vault is read.
        const std::optional<FileFacts> facts = file_facts(file.path);
        if (!facts || !facts->regular) {
            if (skipped != nullptr) {
                skipped->push_back(markdown_skip(file.rel, facts ? "it is not a regular file"
                                                                 : "its modification time "
                                                                   "cannot be read"));
            }
            continue;
        }
        entries.push_back(Entry{facts->modified, file.rel});
    }
    // Equal times keep the walk's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified > b.modified; });
    // A negative limit becomes 0 and gives an empty array.
    const std::size_t count =
        std::min(entries.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    Json timeline = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        timeline.push_back(Json{{"path", entries[i].rel},
                                {"mtime_iso", timestamp::format_utc(entries[i].modified)}});
    }
    return timeline;
}

}  // namespace orva
