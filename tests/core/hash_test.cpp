/*
 * Checks sha256_hex against fixed lower-case digests, from empty input up to a million bytes.
 */
#include "orva_core/hash.h"

#include <gtest/gtest.h>

#include <string>

namespace orva::hash {
namespace {

TEST(HashTest, Sha256MatchesKnownDigests) {
    // The length 3 keeps the zero byte and the "b" in the text; taken as a C string it would end
    // after "a".
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string("a\0b", 3),
         "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [data, digest] : cases) {
        EXPECT_EQ(sha256_hex(data), digest) << data.size() << " bytes";
    }
}

}  // namespace
}  // namespace orva::hash
