// sdk_config.json as another application or a user may leave it: the settings load either
// gives an object whose URLs are text or throws std::runtime_error, and leaves the file as it
// was.

#include <cstdint>
#include <stdexcept>

#include "orva_client_sdk/settings/sdk_config.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
namespace sdk_config = orva::sdk_config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const std::filesystem::path dir = fuzz::scratch_dir() / "config";
    fuzz::empty_folder(dir);
    fuzz::write_bytes(dir / sdk_config::file_name, text);
    try {
        const orva::Json config = sdk_config::load(dir);
        fuzz::require(config.is_object(), "a loaded configuration is an object");
        (void)sdk_config::server_url(config);
        (void)sdk_config::local_bridge_url(config);
    } catch (const std::runtime_error&) {
        // A broken file is reported, never repaired.
    }
    fuzz::require(fuzz::read_bytes(dir / sdk_config::file_name) == text,
                  "the settings file is left as it was");
    return 0;
}
