// The token files as other applications of the suite write them: auth_tokens.json, the
// session files and the Local Bridge's token file, each part of the input one file. Every
// reader answers or throws std::runtime_error (token data that is JSON but not an object);
// nothing else escapes. A refresh that the data asks for meets a closed port.
//
// Input: auth_tokens.json NUL session.token NUL session.email NUL local_bridge_token.json

#include <cstdint>
#include <stdexcept>

#include "orva_client_sdk/settings/auth.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::forbid_network();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::split_parts(fuzz::text_of(data, size), 4);
    const std::filesystem::path dir = fuzz::scratch_dir() / "config";
    fuzz::empty_folder(dir);
    const char* const names[] = {"auth_tokens.json", "session.token", "session.email",
                                 "local_bridge_token.json"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].empty()) {
            fuzz::write_bytes(dir / names[i], parts[i]);
        }
    }
    const orva::ORVAAuth auth(dir);
    (void)auth.get_local_bridge_token();
    try {
        (void)auth.get_access_token();
        (void)auth.is_authenticated();
        (void)auth.get_user_id();
        (void)auth.get_user_email();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
