#pragma once

// What VaultManager writes to the shared store besides files: the vault row, page records and
// the sync events that carry them to other devices, with the identities they hold.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "orva_core/json_text.h"

namespace orva {

class VaultManager;

// The project id of the folder text as given (the store's project id rule).
std::string _project_uuid(std::string_view project_folder);

// This device's id as the manager's token file holds it (untrimmed; "unknown-device" when
// absent) and the module id (ORVA_MODULE_ID, else "orva_vault"), read anew on every call. A
// module id that is not UTF-8 throws unicode::InvalidUtf8Error, so that no row carries it.
std::pair<std::string, std::string> _device_module_ids(const VaultManager& manager);

// Queues an "upsert" sync event with a random event id; any failure is swallowed.
void _enqueue_vault_sync_event(const VaultManager& manager, const std::string& entity_type,
                               const std::string& entity_id, const Json& payload,
                               std::int64_t version = 1);

// Rewrites the vault's row and queues its sync event; returns the vault id. A name or root
// whose bytes are not UTF-8 is stored, and named in the id, with U+FFFD for each invalid
// sequence, as the store keeps paths.
std::string _register_vault_fs(const VaultManager& manager, const std::string& vault_type,
                               const std::string& name, const std::string& root_path,
                               const std::optional<std::string>& project_id);

// Records the page at `rel_path` of the vault at `root` (its text, a new version) and queues
// its sync event; nothing for a vault that is not registered.
void _touch_page_record(const VaultManager& manager, const std::filesystem::path& root,
                        std::string_view rel_path);

}  // namespace orva
