/*
 * Holds the folder list and builds the seed texts with which a vault starts, and wraps a body into
 * the text of the hot page. Nothing here touches the disk:
 * VaultManager::ensure_obsidian_style_structure goes through the folders and then the seeds,
 * making what is absent, and VaultManager::update_hot writes the hot page. The settings files are
 * serialised from Json values, while the Markdown seeds are literal text.
 */
#include "vault/vault_layout.h"

#include "orva_core/json_text.h"
#include "orva_core/unicode.h"

namespace orva::vault_layout {

// The count is part of the type and stands in the header too, so adding or removing a folder means
// changing it in both places. Too many entries fail to compile; too few leave empty names at the
// end, which would stand for the vault root itself.
const std::array<std::string_view, 34> directories = {
    ".obsidian",
    "raw_sources",
    "raw_sources/projects",
    "raw_sources/files",
    "raw_sources/images",
    "raw_sources/videos",
    "raw_sources/documents",
    "raw_sources/code",
    "wiki",
    "wiki/concepts",
    "wiki/entities",
    "wiki/questions",
    "wiki/sources",
    "wiki/sources/images",
    "wiki/sources/videos",
    "wiki/projects",
    "wiki/decisions",
    "wiki/requirements",
    "wiki/tasks",
    "wiki/risks",
    "wiki/contradictions",
    "wiki/gaps",
    "wiki/summaries",
    "wiki/timeline",
    "wiki/meta",
    "wiki/folds",
    "canvas",
    "exports",
    "exports/json",
    "exports/markdown",
    "exports/html",
    "exports/pdf",
    "attachments",
    "_templates",
};

namespace {

// The note application's own settings: new notes go to wiki/, links follow renames.
std::string app_settings() {
    Json value = Json::object();
    value["alwaysUpdateLinks"] = true;
    value["newFileLocation"] = "folder";
    // Has to name a folder of the list above, so a rename there must be carried over here.
    value["newFileFolderPath"] = "wiki";
    return json_text::file_text(value);
}

std::string appearance_settings() {
    Json value = Json::object();
    value["theme"] = "obsidian";
    value["cssTheme"] = "";
    return json_text::file_text(value);
}

std::string graph_settings() {
    Json value = Json::object();
    value["collapse-filter"] = false;
    value["search"] = "";
    value["showTags"] = true;
    value["showAttachments"] = false;
    return json_text::file_text(value);
}

}  // namespace

// Only the heading of the index page depends on `title`. A seed is written where its file is
// absent, so a changed text reaches new vaults but does not alter pages that already exist.
std::vector<SeedFile> seed_files(std::string_view title) {
    // The "{{title}}" placeholders are the note application's template syntax; they stay as
    // they are.
    return {
        {"wiki/index.md", "# " + std::string(title) +
                              "\n\nStart here. Link notes with `[[wikilinks]]`.\n\n## Sections"
                              "\n\n- [[wiki/hot]]\n- [[wiki/log]]\n"},
        {"wiki/hot.md", "# hot\n\nCurrent high-value context cache for this vault.\n"},
        {"wiki/log.md", "# log\n\nChronological session and ingestion log.\n"},
        {"wiki/concepts/_index.md", "# Concepts\n\n"},
        {"wiki/entities/_index.md", "# Entities\n\n"},
        {"wiki/questions/_index.md", "# Questions\n\n"},
        {"wiki/sources/_index.md", "# Sources\n\n"},
        {"_templates/concept.md",
         "---\ntype: concept\n---\n\n# {{title}}\n\n## Summary\n\n## Links\n\n"},
        {"_templates/entity.md",
         "---\ntype: entity\n---\n\n# {{title}}\n\n## Notes\n\n## Links\n\n"},
        {"_templates/source.md",
         "---\ntype: source\n---\n\n# {{title}}\n\n## Extract\n\n## Derived pages\n\n"},
        {".obsidian/app.json", app_settings()},
        {".obsidian/appearance.json", appearance_settings()},
        {".obsidian/graph.json", graph_settings()},
    };
}

// Nothing of the previous page or of its seed text is carried over. An empty body leaves the front
// matter followed by blank lines.
std::string hot_page_text(std::string_view body, const Clock& clock) {
    return "---\nupdated: " + clock.utc_now() + "\n---\n\n" + unicode::trim(body) + "\n";
}

}  // namespace orva::vault_layout
