// Project folders that carry links where the vault goes: the vault code must never lay out,
// back up through, or remove what such a link leads to.

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "orva_client_sdk/vault/cleanup_manager.h"
#include "tests/support/skips.h"
#include "tests/vault/vault_fixture.h"
#include "vault/contained_path.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

// Places symbolic links where a project's vault belongs and checks that initialising or deleting
// never touches what they lead to. Initialisation must refuse before it leaves a file, row or
// event. Deletion must back up the link as a link and then remove only the link.
class VaultLinks : public test::VaultTest {
protected:
    fs::path outside() const { return temp / "outside"; }
};

TEST_F(VaultLinks, InitProjectRefusesAVaultThatALinkPutsOutsideAndMakesNothing) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const struct {
        const char* link;  // in the project, leading to outside()
    } cases[] = {{".orva"}, {".orva/vault"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Clears the link of the round before; remove_all deletes a link without following it.
        fs::remove_all(project() / ".orva");
        fs::remove_all(outside());
        fs::create_directories(outside());
        // For .orva/vault this makes a real .orva, so that only the last part of the path is a
        // link.
        fs::create_directories((project() / c.link).parent_path());
        fs::create_directory_symlink(outside(), project() / c.link);

        try {
            manager().init_project(project_text());
            ADD_FAILURE() << "init_project laid out a vault through " << c.link;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("lies outside"), std::string::npos)
                << error.what();
        }
        EXPECT_TRUE(fs::is_empty(outside()));
        // The manager is shared by both rounds, so the empty table covers the earlier refusal as
        // well.
        EXPECT_TRUE(rows("SELECT id FROM vaults").empty());
        EXPECT_TRUE(sync_events("vault").empty());
    }
}

TEST_F(VaultLinks, DeletingAVaultThatIsALinkRemovesTheLinkAloneAfterBackingItUp) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const struct {
        const char* name;
        // The first link text is relative to the folder holding the link: from .orva, ../.git
        // leads to the project's .git. The second is absolute.
        fs::path target;  // what .orva/vault leads to
        std::string link_text;
    } cases[] = {
        {"into_the_repository", project() / ".git", "../.git"},
        {"out_of_the_project", outside(), paths::utf8(outside())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.target / "HEAD", "ref: refs/heads/main\n");
        write_file(c.target / "objects" / "ab" / "cdef", "object");
        fs::create_directories(project() / ".orva");
        fs::create_directory_symlink(c.link_text, project_vault());

        for (const bool all_devices : {false, true}) {
            // The local deletion has removed the link, so it is made again for the all-devices
            // one.
            if (!contained::exists_here(project_vault())) {
                fs::create_directory_symlink(c.link_text, project_vault());
            }
            VaultCleanupManager cleanup = manager().cleanup_manager();
            const Json result = all_devices ? cleanup.delete_all_devices_project(project_text())
                                            : cleanup.delete_local_project(project_text());
            EXPECT_FALSE(contained::exists_here(project_vault()));
            EXPECT_TRUE(fs::is_directory(project() / ".orva"));
            EXPECT_EQ(read_file(c.target / "HEAD"), "ref: refs/heads/main\n");
            EXPECT_EQ(read_file(c.target / "objects" / "ab" / "cdef"), "object");
            const fs::path copy =
                paths::from_utf8(result["backup_path"].get<std::string>()) / "vault_project";
            EXPECT_TRUE(fs::is_symlink(copy));
            // The backup keeps the link text as written, with the relative form left unresolved.
            EXPECT_EQ(fs::read_symlink(copy), fs::path(c.link_text));
        }
    }
}

}  // namespace
}  // namespace orva
