// The token store's reading of the suite's token files, without any network.

#include <gtest/gtest.h>

#include "orva_client_sdk/settings/auth.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// The auth object is built over an empty folder before a test writes its files, so these tests
// also rely on the files being read at the time of each call.
class AuthFiles : public testing::Test {
protected:
    void write(const char* name, std::string_view bytes) { test::write_file(dir / name, bytes); }
    std::string read(const char* name) { return test::read_file(dir / name); }
    bool exists(const char* name) { return std::filesystem::exists(dir / name); }

    // Declared before auth, whose initializer needs the folder's path.
    test::TempDir dir;
    ORVAAuth auth{dir.path()};
};

// Missing files are no error: the getters give empty strings, and a lookup that finds nothing
// creates no token file.
TEST_F(AuthFiles, NoFilesMeansNoToken) {
    EXPECT_EQ(auth.get_access_token(), "");
    EXPECT_FALSE(auth.is_authenticated());
    EXPECT_EQ(auth.get_user_id(), "");
    EXPECT_FALSE(exists("auth_tokens.json"));
}

// The empty access_token is passed over as if absent, and session_token then beats token although
// token stands first in the text.
TEST_F(AuthFiles, TokenKeysInOrderOfPreference) {
    write("auth_tokens.json", R"({"token": "c", "session_token": "b", "access_token": ""})");
    EXPECT_EQ(auth.get_access_token(), "b");
}

// The stored expiry belongs to the stored token alone: session.token is still given out while
// auth_tokens.json holds a date long past.
TEST_F(AuthFiles, SessionTokenIsCleanedAndNeverExpires) {
    write("auth_tokens.json",
          R"({"access_token": "old", "token_expires_at": "2000-01-01T00:00:00"})");
    // Byte order marks are dropped inside the text as well as at its start, and the blanks and
    // line end are trimmed, which leaves "token". The literal is split because the e of "en" is a
    // hex digit and would otherwise join the \xBF escape.
    write("session.token",
          "\xEF\xBB\xBF  tok\xEF\xBB\xBF"
          "en\r\n");
    EXPECT_EQ(auth.get_access_token(), "token");
}

// A token such as "local-abc" counts as none, even under the preferred key and with no expiry set.
TEST_F(AuthFiles, LocalTokensDoNotAuthenticate) {
    write("auth_tokens.json", R"({"access_token": "local-abc"})");
    EXPECT_EQ(auth.get_access_token(), "");
    EXPECT_FALSE(auth.is_authenticated());
}

// The search goes on past the unparsable auth.json to token.json. The user id is then found too,
// because the copy in auth_tokens.json holds the whole legacy object.
TEST_F(AuthFiles, LegacyFileIsCopiedOnceAndStays) {
    const std::string legacy = R"({"access_token": "legacy", "user_id": "u1"})";
    write("auth.json", "not json");
    write("token.json", legacy);
    EXPECT_EQ(auth.get_access_token(), "legacy");
    EXPECT_TRUE(exists("auth_tokens.json"));
    EXPECT_EQ(read("token.json"), legacy);
    EXPECT_EQ(auth.get_user_id(), "u1");
}

// Broken files, and valid JSON of the wrong kind, which copied would block every later read.
TEST_F(AuthFiles, BrokenLegacyFilesAreSkipped) {
    for (const char* bytes :
         {"", "\xEF\xBB\xBF{\"access_token\": \"a\"}", "{\"access_token\": \"\xFF\"}",
          "{\"access_token\"", "[{\"access_token\": \"a\"}]", "\"a\"", "42", "null", "true"}) {
        // The last round's copy would answer in this round, and the broken file would not be
        // looked at.
        std::filesystem::remove(dir / "auth_tokens.json");
        write("summit_auth.json", bytes);
        // Only a search that goes on after summit_auth.json can reach this file, so "second" shows
        // that the broken one was skipped.
        write("auth.json", R"({"access_token": "second"})");
        EXPECT_EQ(auth.get_access_token(), "second") << bytes;
        EXPECT_EQ(auth.get_user_id(), "") << bytes;
        EXPECT_EQ(read("summit_auth.json"), bytes);
    }
}

// The mere presence of auth_tokens.json ends the search. This keeps a legacy token from coming
// back after a logout, which leaves exactly "{}" behind.
TEST_F(AuthFiles, EmptyTokenDataHidesLegacyFiles) {
    write("auth_tokens.json", "{}");
    write("auth.json", R"({"access_token": "legacy"})");
    EXPECT_EQ(auth.get_access_token(), "");
}

// Text that cannot be parsed gives no token and no exception. A byte order mark is an error in
// this file, though session.token may have one.
TEST_F(AuthFiles, BrokenTokenDataCountsAsEmpty) {
    for (const char* bytes :
         {"", "{", "\xEF\xBB\xBF{\"access_token\": \"a\"}", "{\"access_token\": \"\xFF\"}"}) {
        write("auth_tokens.json", bytes);
        EXPECT_EQ(auth.get_access_token(), "") << bytes;
    }
}

// Well-formed JSON that is not an object throws instead of counting as empty, for the token and
// the user id alike.
TEST_F(AuthFiles, TokenDataOfTheWrongKindIsAnError) {
    write("auth_tokens.json", "[1, 2]");
    EXPECT_THROW(auth.get_access_token(), std::runtime_error);
    EXPECT_THROW(auth.get_user_id(), std::runtime_error);
}

TEST_F(AuthFiles, UnreadableSessionFileVoidsTheWholeSession) {
    write("auth_tokens.json", R"({"access_token": "stored"})");
    write("session.token", "session");
    // \xC3 opens a two-byte UTF-8 sequence that \x28 cannot continue. The readable session.token
    // is dropped along with this file, so the stored token answers.
    write("session.refresh", "\xC3\x28");
    EXPECT_EQ(auth.get_access_token(), "stored");
}

// A zone suffix or text that is no date leaves the expiry undecided, and the token then counts as
// valid, even with a date in 2000.
TEST_F(AuthFiles, ExpiryThatCannotBeComparedKeepsTheToken) {
    for (const char* expiry : {"2000-01-01T00:00:00Z", "2000-01-01T00:00:00+02:00", "soon", "5"}) {
        // An unreachable server: a refresh attempted by mistake would lose the token.
        const Json data = {{"access_token", "kept"},
                           {"refresh_token", "r"},
                           {"server_url", "http://127.0.0.1:1"},
                           {"token_expires_at", expiry}};
        write("auth_tokens.json", data.dump());
        EXPECT_EQ(auth.get_access_token(), "kept") << expiry;
    }
}

TEST_F(AuthFiles, FutureExpiryKeepsTheToken) {
    // With no refresh token here, an expiry judged as past would give an empty string.
    write("auth_tokens.json", R"({"access_token": "fresh", "token_expires_at": "9999-12-31"})");
    EXPECT_EQ(auth.get_access_token(), "fresh");
}

// A numeric id comes back as text, and session.email does not override the stored address, unlike
// session.token, which does win for the access token.
TEST_F(AuthFiles, UserFieldsComeFromTheTokenDataAlone) {
    write("auth_tokens.json", R"({"user_id": 42, "user_email": "a@b.test"})");
    write("session.email", "session@b.test");
    EXPECT_EQ(auth.get_user_id(), "42");
    EXPECT_EQ(auth.get_user_email(), "a@b.test");
}

// Logout writes an empty object instead of deleting the file. The session files are left alone, so
// a token can still be had afterwards.
TEST_F(AuthFiles, LogoutEmptiesTheDataButKeepsTheSession) {
    write("auth_tokens.json", R"({"access_token": "a"})");
    write("session.token", "from-session");
    EXPECT_EQ(auth.logout(), Json({{"status", "ok"}}));
    EXPECT_EQ(read("auth_tokens.json"), "{}");
    EXPECT_EQ(auth.get_access_token(), "from-session");
}

TEST_F(AuthFiles, WrittenTokenDataIsPrivate) {
    QUILLBOX_SKIP_WITHOUT_PERMISSION_BITS();
    // A file that another application left readable to others is narrowed too.
    write("auth_tokens.json", R"({"access_token": "a"})");
    std::filesystem::permissions(dir / "auth_tokens.json", std::filesystem::perms(0644));
    auth.logout();
    EXPECT_EQ(test::permission_bits(dir / "auth_tokens.json"), 0600u);
}

TEST_F(AuthFiles, InteractiveLoginIsDisabledAndWritesNothing) {
    const Json result = auth.interactive_login("me@x.test", "me");
    EXPECT_EQ(result["status"], "disabled");
    EXPECT_EQ(result["user_id"], "me");
    EXPECT_EQ(result["user_email"], "me@x.test");
    EXPECT_EQ(result["detail"],
              "Local fake login is disabled; use /auth/login for production tokens.");
    // Not even an empty auth_tokens.json may appear, since that would hide the legacy files.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AuthFiles, LocalBridgeTokenFile) {
    EXPECT_EQ(auth.get_local_bridge_token(), "");
    // A list gives an empty token here, where auth_tokens.json with a list throws.
    for (const char* broken : {"", "[]", "{", "\xEF\xBB\xBF{\"local_bridge_token\": \"t\"}",
                               "{\"local_bridge_token\": \"t\xFF\"}"}) {
        write("local_bridge_token.json", broken);
        EXPECT_EQ(auth.get_local_bridge_token(), "") << broken;
    }
    // The same auth object reads the good file after the broken ones, so an earlier failure is not
    // remembered.
    write("local_bridge_token.json", R"({"local_bridge_token": "lbt", "device_id": "dev"})");
    EXPECT_EQ(auth.get_local_bridge_token(), "lbt");
}

}  // namespace
}  // namespace orva
