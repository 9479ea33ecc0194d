// VaultManager: the hot page, files copied into a vault, and the page records they make.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/file_copy.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "store/vault_page_rows.h"
#include "store/vault_rows.h"
#include "vault/contained_path.h"
#include "vault/page_record.h"
#include "vault/path_arguments.h"
#include "vault/vault_identity.h"
#include "vault/vault_layout.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

std::string or_else(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

// The page file named by a record's relative path, as the record operation reads it.
fs::path page_file(const fs::path& root, std::string_view rel_path) {
    // Leading slashes are dropped because joining an absolute path would replace `root`:
    // "/wiki/hot.md" is read as "wiki/hot.md" below it. A path of slashes alone names the root,
    // which page_content then reads as empty.
    if (rel_path.starts_with('/')) {
        const std::size_t start = rel_path.find_first_not_of('/');
        return root /
               paths::from_utf8(start == std::string_view::npos ? "" : rel_path.substr(start));
    }
    return paths::canonical_absolute(root / paths::from_utf8(rel_path));
}

std::string page_content(const fs::path& file) {
    std::error_code error;
    // A missing file or a folder gives empty text, so its record is still written, with a word
    // count of 0.
    if (!fs::is_regular_file(file, error)) {
        return {};
    }
    try {
        return text_file::read_text(file);
    } catch (const std::exception&) {
        return {};  // an unreadable page is recorded empty
    }
}

// Records need "/" because page_record::title splits at nothing else: "wiki\a.md" would otherwise
// get the title "wiki\a".
std::string with_forward_slashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

// Writes the page first and its record second, since _touch_page_record reads the content back
// from the disk. In an unregistered vault the page is still written, without a record.
Json VaultManager::update_hot(const fs::path& root, std::string_view summary) {
    path_arguments::require_given(root, "update_hot: the vault root");
    // Checked before the write, so a summary that is refused leaves the earlier page as it was.
    unicode::require_utf8(summary, "update_hot: summary");
    const fs::path rel = paths::from_utf8(vault_layout::hot_page);
    fs::create_directories(contained::resolve_inside(root, "wiki"));
    text_file::write_text(contained::resolve_inside(root, rel),
                          vault_layout::hot_page_text(summary, store_->clock()));
    _touch_page_record(root, vault_layout::hot_page);
    return Json{{"status", "ok"}, {"path", paths::utf8(root / rel)}};
}

// Records the page as it now stands on the disk, so callers must finish writing the file first.
// The row is replaced under a stable id, and then a sync event with the same content and version
// is queued.
void VaultManager::_touch_page_record(const fs::path& root, std::string_view rel_path) {
    // The root and the relative path are stored as paths are, in UTF-8 with each invalid
    // sequence as U+FFFD (as the vault's registration stores its root); the file itself is
    // read under its own bytes.
    const std::string vault_root =
        text_file::decode_lossy(paths::utf8(paths::canonical_absolute(root)));
    // Read before the transaction begins, so the database's write lock is not held during file
    // access.
    const std::string content = page_content(page_file(root, rel_path));
    const std::string rel = text_file::decode_lossy(rel_path);
    const std::string now = store_->clock().utc_now();
    // Derived from the root and the relative path, so each rewrite of a page keeps its id, while
    // the same page under another root gets a different one.
    const std::string page_id = uuid::v5_url(vault_root + ":" + rel);
    const std::string title = page_record::title(rel);

    // Both values are needed after the block, which closes the connection before the event is
    // queued. No event is therefore queued for a row whose commit failed.
    std::optional<std::string> vault_id;
    std::int64_t version = 1;
    {
        SQLite::Database db = store_->connect();
        // IMMEDIATE takes the write lock before the previous version is read. Otherwise two
        // writers could both read version 3 and both store 4.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        vault_id = vault_rows::id_by_root(db, vault_root);
        if (!vault_id) {
            // Returning destroys the uncommitted transaction, which rolls it back, and skips the
            // event as well.
            return;  // pages of an unregistered vault are not recorded
        }
        // The whole row is replaced, so the creation device, module and time are carried over from
        // here. Where the previous row is missing or holds an empty value, the present one is
        // used.
        const std::optional<vault_page_rows::PreviousPage> previous =
            vault_page_rows::previous(db, *vault_id, rel);
        const auto [created_device, created_module] = _device_module_ids();
        const auto [updated_device, updated_module] = _device_module_ids();
        // A first record gets version 1, and a page stored at version 4 gets 5.
        version = previous ? previous->version + 1 : 1;
        vault_page_rows::replace(
            db, vault_page_rows::PageRow{
                    .id = page_id,
                    .vault_id = *vault_id,
                    .address = rel,
                    .page_type = page_record::page_type(rel),
                    .title = title,
                    .rel_path = rel,
                    .content = content,
                    .word_count = page_record::word_count(content),
                    .created_device_id =
                        or_else(previous ? previous->created_device_id : "", created_device),
                    .created_module_id =
                        or_else(previous ? previous->created_module_id : "", created_module),
                    .created_at = or_else(previous ? previous->created_at : "", now),
                    .updated_device_id = updated_device,
                    .updated_module_id = updated_module,
                    .updated_at = now,
                    .version = version,
                    .sync_state = local_sync_state});
        transaction.commit();
    }
    Json payload = Json::object();
    payload["id"] = page_id;
    payload["vault_id"] = *vault_id;
    payload["rel_path"] = rel;
    payload["title"] = title;
    payload["content"] = content;
    payload["updated_at"] = now;
    _enqueue_vault_sync_event("vault_page", page_id, payload, version);
}

// Copies a file into the vault and records it as a page. The destination is resolved and checked
// before any folder is made, so a `dest_rel` that leads out of the vault changes nothing.
Json VaultManager::ingest_markdown_file(const fs::path& root, const fs::path& source,
                                        std::string_view dest_rel) {
    path_arguments::require_given(root, "ingest_markdown_file: the vault root");
    path_arguments::require_given(source, "ingest_markdown_file: the source file");
    // Without a destination the file lands directly in the vault root: "notes/a.md" becomes
    // "a.md".
    const std::string rel =
        dest_rel.empty() ? paths::utf8(source.filename()) : std::string(dest_rel);
    const fs::path destination = root / paths::from_utf8(rel);
    const fs::path target = contained::resolve_inside(root, paths::from_utf8(rel));
    std::error_code error;
    // Compares the files themselves, so another spelling of the path or a link to the page is
    // recognised too. When the target does not exist yet the result is false, and `error` is
    // ignored.
    if (fs::equivalent(source, target, error)) {
        throw std::runtime_error(paths::utf8(source) + " is already this page");
    }
    fs::create_directories(target.parent_path());
    // Whole or not at all: a failure part way leaves an earlier page as it was.
    replace_with_copy(source, target, INGEST_MAX_BYTES);
    // The record gets "/" separators, while the returned "rel" keeps the caller's own.
    _touch_page_record(root, with_forward_slashes(rel));
    return Json{{"status", "ok"}, {"path", paths::utf8(destination)}, {"rel", rel}};
}

// Removes the hot page and puts a new one in its place: the template's page when `reset_template`
// is set and that file exists, otherwise one with an empty body.
Json VaultManager::cleanup_hot_cache(const fs::path& root, bool reset_template) {
    path_arguments::require_given(root, "cleanup_hot_cache: the vault root");
    // The kind of vault is told from the text of the path alone. "vault/global" matches the global
    // root that the constructor builds, and turning the slashes first makes the test work for
    // Windows paths as well.
    const bool global =
        with_forward_slashes(paths::utf8(root)).find("vault/global") != std::string::npos;
    const fs::path hot_rel = paths::from_utf8(vault_layout::hot_page);
    // Stays empty when no templates folder is known, which leads to the rewrite at the end.
    const fs::path template_file =
        templates_.empty() ? fs::path() : templates_ / (global ? "global" : "project") / hot_rel;
    // Resolved before the removal, so a hot page that leads out of the vault throws while
    // everything is still in place.
    const fs::path hot = contained::resolve_inside(root, hot_rel);
    if (contained::exists_here(hot)) {
        fs::remove(hot);
    }
    std::error_code error;
    if (reset_template && !template_file.empty() && fs::is_regular_file(template_file, error)) {
        fs::create_directories(contained::resolve_inside(root, "wiki"));
        copy_file_keeping_times(template_file, hot);
        return Json{{"status", "ok"}};
    }
    // An empty summary gives a page with a fresh "updated" time and no body; update_hot also
    // renews the page's record.
    update_hot(root, "");
    return Json{{"status", "ok"}};
}

}  // namespace orva
