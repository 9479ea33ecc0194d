// A backup folder's manifest.json as a user may have edited it: the restore answers with a
// result record or throws std::runtime_error for a manifest that does not parse or is not an
// object, and restores nothing that the folder does not hold.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;

namespace {

std::optional<orva::VaultCleanupManager> manager;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orva::CleanupManagerOptions options;
    options.suite_folder = fuzz::scratch_dir() / "suite";
    options.store = std::make_shared<orva::SharedStore>(fuzz::scratch_dir() / "config");
    manager.emplace(std::move(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path backup = fuzz::scratch_dir() / "backup";
    fuzz::empty_folder(backup);
    fuzz::write_bytes(backup / "manifest.json", fuzz::text_of(data, size));
    try {
        const orva::Json result = manager->restore_from_backup(backup);
        const std::string status = result.value("status", "");
        fuzz::require(status == "ok" || status == "error", "the result has a status");
    } catch (const std::runtime_error&) {
        // A manifest that is not a JSON object.
    }
    std::error_code error;
    fuzz::require(!std::filesystem::exists(manager->global_vault(), error),
                  "a backup without a vault copy restores no vault");
    return 0;
}
