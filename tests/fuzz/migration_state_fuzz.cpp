// data/migration_state.json as a crash or another application may leave it: the reader gives
// an object whatever the file holds, and the one-time import that consults it decides
// without throwing.

#include <cstdint>

#include "orva_client_sdk/store/migration_state.h"
#include "store/legacy_import.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzz::scratch_dir() / "config";
    fuzz::empty_folder(dir);
    fuzz::write_bytes(dir / "data" / "migration_state.json", fuzz::text_of(data, size));
    fuzz::require(orva::read_migration_state(dir).is_object(), "the state is an object");
    // No shared database here: the import is skipped, as done or for want of the database.
    const orva::Json report = orva::import_legacy_if_needed(dir);
    fuzz::require(report.value("status", "") == "skipped", "the import is skipped");
    return 0;
}
