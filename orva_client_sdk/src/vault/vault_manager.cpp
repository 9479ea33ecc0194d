// VaultManager: construction, the two vault locations, initialisation and the layout.

#include "orva_client_sdk/vault/vault_manager.h"

#include <utility>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "vault/contained_path.h"
#include "vault/path_arguments.h"
#include "vault/templates_folder.h"
#include "vault/tree_copy.h"
#include "vault/vault_layout.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// One template tree of the templates folder; empty (so that nothing is copied) when the
// program could not tell where it is installed.
fs::path template_tree(const fs::path& templates, const char* name) {
    return templates.empty() ? fs::path() : templates / name;
}

}  // namespace

// global_root_ is built from config_dir_, and members are initialised in the order of their
// declaration in the class, so config_dir_ must be declared before it. A templates folder that is
// given is made absolute at once, so a later change of the working directory does not move it.
VaultManager::VaultManager(const Paths& paths, std::optional<fs::path> templates_dir)
    : config_dir_(paths.config_dir),
      suite_folder_(paths.suite_folder),
      global_root_(config_dir_ / "vault" / "global"),
      templates_(templates_dir ? paths::canonical_absolute(*templates_dir)
                               : installed_vault_templates_dir()),
      store_(get_shared_store(paths)) {}

// A plain join that resolves no links and checks nothing; init_project resolves the same place and
// refuses it when it leads out of the project.
fs::path VaultManager::project_vault_path(std::string_view project_folder) const {
    return paths::from_utf8(project_folder) / ".orva" / "vault";
}

Json VaultManager::init_global() {
    fs::create_directories(global_root_);
    // Templates go in before the structure. The copy keeps files that exist and the next step
    // fills only gaps, so a page from a template wins over the seed text for the same path.
    _copy_tree_if_missing(template_tree(templates_, "global"), global_root_);
    ensure_obsidian_style_structure(global_root_, vault_layout::global_title);
    // The vault is registered under its canonical root because _touch_page_record looks it up by
    // that form. The returned "root" is the unresolved path.
    const std::string root = paths::utf8(paths::canonical_absolute(global_root_));
    const std::string vault_id =
        _register_vault_fs("global", std::string(vault_layout::global_title), root, std::nullopt);
    return Json{{"status", "ok"}, {"vault_id", vault_id}, {"root", paths::utf8(global_root_)}};
}

Json VaultManager::init_project(std::string_view project_folder) {
    path_arguments::require_given(project_folder, "init_project: the project folder");
    const fs::path project = paths::from_utf8(project_folder);
    // A repository may carry .orva or .orva/vault as a link to anywhere: the vault must lie
    // inside the project, checked before anything is made.
    const fs::path root = contained::resolve_inside(project, fs::path(".orva") / "vault");
    fs::create_directories(root);
    _copy_tree_if_missing(template_tree(templates_, "project"), root);
    // A project folder named "atlas" gives the title "atlas Vault".
    const std::string title =
        paths::last_component(project_folder) + std::string(vault_layout::project_title_suffix);
    ensure_obsidian_style_structure(root, title);
    const std::string canonical = paths::utf8(paths::canonical_absolute(root));
    const std::string vault_id =
        _register_vault_fs("project", title, canonical, _project_uuid(project_folder));
    return Json{{"status", "ok"}, {"vault_id", vault_id}, {"root", canonical}};
}

// Can be run again on an existing vault: it adds what is missing and overwrites nothing. "created"
// names only what this call made, folders with a trailing "/", and is empty for a complete vault.
Json VaultManager::ensure_obsidian_style_structure(const fs::path& root, std::string_view title) {
    Json created = Json::array();
    for (const std::string_view rel : vault_layout::directories) {
        const fs::path path = root / paths::from_utf8(rel);
        // Links are not followed here, so a dangling link or a plain file at this place counts as
        // present and is left alone.
        if (!contained::exists_here(path)) {
            // A parent may be a link. If "wiki" leads out of the vault and holds no "concepts",
            // this throws before the folder is made outside.
            fs::create_directories(contained::resolve_inside(root, paths::from_utf8(rel)));
            created.push_back(std::string(rel) + "/");
        }
    }
    for (const vault_layout::SeedFile& seed : vault_layout::seed_files(title)) {
        const fs::path rel = paths::from_utf8(seed.rel_path);
        if (!contained::exists_here(root / rel)) {
            const fs::path target = contained::resolve_inside(root, rel);
            fs::create_directories(target.parent_path());
            text_file::write_text(target, seed.text);
            created.push_back(seed.rel_path);
        }
    }
    return Json{{"status", "ok"}, {"root", paths::utf8(root)}, {"created", created}};
}

// A missing template tree is no error, and neither is one whose type cannot be read: nothing is
// copied. A failure during the copy itself does reach the caller.
void VaultManager::_copy_tree_if_missing(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (source.empty() || !fs::is_directory(source, error)) {
        return;
    }
    copy_tree(source, destination, ExistingFiles::keep);
}

// The cleanup manager gets this manager's store, so both work through the same one.
VaultCleanupManager VaultManager::cleanup_manager() const {
    CleanupManagerOptions options;
    options.store = store_;
    options.suite_folder = suite_folder_;
    return VaultCleanupManager(std::move(options));
}

VaultManager get_vault_manager(const std::optional<fs::path>& config_dir) {
    return VaultManager(resolve_paths(config_dir));
}

}  // namespace orva
