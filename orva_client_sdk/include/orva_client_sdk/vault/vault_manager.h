#pragma once

// VaultManager: lays out knowledge vaults (folders of Markdown pages that the Markdown note
// application opens as vaults of their own), registers them and their pages in the shared
// store and queues them for synchronisation; beside that, Markdown tools that write nothing.
//
// Every path that a caller gives is resolved before anything is written: a destination that
// lies outside its vault, by ".." or through a link that leads out, is refused with
// std::runtime_error naming the path. File and database failures reach the caller; a failure
// to queue a sync event is swallowed (the row stays written).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orva_client_sdk/settings/paths.h"
#include "orva_core/json_text.h"

namespace orva {

class SharedStore;
class VaultCleanupManager;

class VaultManager {
public:
    // The largest file that ingest_markdown_file copies into a vault (16 MiB): a page's text
    // is stored in its record and again in the sync event that carries it to other devices.
    static constexpr std::uintmax_t INGEST_MAX_BYTES = std::uintmax_t{16} << 20;

    // Works in paths.config_dir; the store is get_shared_store(paths), which may create the
    // database; no vault folder is created. `templates_dir` is for tests only: without it the
    // templates folder is the one installed with the program (installed_vault_templates_dir).
    explicit VaultManager(const Paths& paths,
                          std::optional<std::filesystem::path> templates_dir = std::nullopt);

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const std::filesystem::path& templates_dir() const { return templates_; }
    const std::shared_ptr<SharedStore>& store() const { return store_; }

    // config_dir/vault/global as built, not made absolute.
    std::filesystem::path global_vault_path() const { return global_root_; }
    // `project_folder`/.orva/vault.
    std::filesystem::path project_vault_path(std::string_view project_folder) const;

    // Lay out and register a vault. Both return {"status": "ok", "vault_id", "root"}: the
    // global root as built, the project vault's canonical absolute path.
    Json init_global();
    Json init_project(std::string_view project_folder);

    // Creates the vault's folders and seed files where nothing of their name exists and
    // returns {"status": "ok", "root", "created"}: `created` lists what this call made, in
    // order, folders with a final "/". Never overwrites a file.
    Json ensure_obsidian_style_structure(const std::filesystem::path& root,
                                         std::string_view title = "ORVA Vault");

    // Pages. update_hot rewrites wiki/hot.md with a front matter block and `summary`, records
    // the page and returns {"status": "ok", "path"}; a summary that is not UTF-8 is refused
    // (unicode::InvalidUtf8Error) before anything is written. ingest_markdown_file copies `source`
    // to `dest_rel` (its own name when empty) inside the vault, records it and returns
    // {"status": "ok", "path", "rel"}; the copy goes through a temporary file renamed over the
    // page, so a failure leaves an earlier page whole, and it refuses a source that is the page
    // itself, one that is not a regular file or states a size its bytes do not match (files of
    // /proc), and one over INGEST_MAX_BYTES. cleanup_hot_cache deletes the hot page and puts the
    // template's in its place when asked and present, else an empty one (recorded).
    Json update_hot(const std::filesystem::path& root, std::string_view summary);
    Json ingest_markdown_file(const std::filesystem::path& root,
                              const std::filesystem::path& source, std::string_view dest_rel = "");
    Json cleanup_hot_cache(const std::filesystem::path& root, bool reset_template = false);

    // Markdown tools: they read files and write nothing. lint_markdown_basic throws for a file
    // that cannot be read; the graph and the timeline leave out a ".md" entry that cannot be
    // read or examined (a pipe, a dangling link, an unreadable file) and list it as
    // {"path", "reason"}: in the graph under "skipped" (present only when something was left
    // out), for the timeline in `skipped` when given.
    static std::vector<std::string> lint_markdown_basic(const std::filesystem::path& file);
    // Longer texts keep their first max_lines/2 and last (max_lines+1)/2 lines around a
    // "..." marker; a limit below 1 counts as 1.
    static std::string fold_heading_stub(std::string_view content, std::int64_t max_lines = 80);
    // {"nodes": sorted, "edges": [{"from", "to"}...]} of the [[wiki links]] of every ".md" file.
    static Json wiki_graph(const std::filesystem::path& root);
    // The `limit` most recently modified ".md" files: [{"path", "mtime_iso"}...], newest
    // first. A negative limit gives an empty list.
    static Json timeline_events(const std::filesystem::path& root, std::int64_t limit = 50,
                                Json* skipped = nullptr);

    // A cleanup manager on this manager's store and suite's folder, without a sync engine.
    VaultCleanupManager cleanup_manager() const;

private:
    // Copies every file below `source` to the same place below `destination` where nothing
    // exists there, keeping times and permission bits. Nothing happens when `source` is not a
    // folder. Links below `source` are not followed.
    static void _copy_tree_if_missing(const std::filesystem::path& source,
                                      const std::filesystem::path& destination);

    // The project id of the folder text as given (the store's project id rule).
    static std::string _project_uuid(std::string_view project_folder);

    // vault_identity::_device_module_ids for this manager's folder and store.
    std::pair<std::string, std::string> _device_module_ids() const;

    // Queues an "upsert" sync event with a random event id; any failure is swallowed.
    void _enqueue_vault_sync_event(const std::string& entity_type, const std::string& entity_id,
                                   const Json& payload, std::int64_t version = 1);

    // Rewrites the vault's row and queues its sync event; returns the vault id. A name or root
    // whose bytes are not UTF-8 is stored, and named in the id, with U+FFFD for each invalid
    // sequence, as the store keeps paths.
    std::string _register_vault_fs(const std::string& vault_type, const std::string& name,
                                   const std::string& root_path,
                                   const std::optional<std::string>& project_id);

    // Records the page at `rel_path` below `root` (update_hot and ingest_markdown_file).
    void _touch_page_record(const std::filesystem::path& root, std::string_view rel_path);

    std::filesystem::path config_dir_;
    std::filesystem::path suite_folder_;
    std::filesystem::path global_root_;
    std::filesystem::path templates_;
    std::shared_ptr<SharedStore> store_;
};

// A new vault manager on this process's paths (resolve_paths(config_dir)).
VaultManager get_vault_manager(
    const std::optional<std::filesystem::path>& config_dir = std::nullopt);

}  // namespace orva
