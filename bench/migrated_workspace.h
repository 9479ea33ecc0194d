#pragma once

// A scratch folder for benchmarks that start each run from an empty migrated shared database:
// the migrations run once, and each run gets a configuration directory with a copy of it.

#include <filesystem>
#include <string>
#include <system_error>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_core/uuid.h"

namespace bench {

class MigratedWorkspace {
public:
    explicit MigratedWorkspace(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / (name + "_" + orva::uuid::v4())) {
        std::filesystem::create_directories(template_dir());
        orva::ensure_migrated(template_dir());
    }
    ~MigratedWorkspace() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    MigratedWorkspace(const MigratedWorkspace&) = delete;
    MigratedWorkspace& operator=(const MigratedWorkspace&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The run's configuration directory, emptied, holding a copy of the migrated database.
    std::filesystem::path fresh_config_dir() const {
        const std::filesystem::path dir = root_ / "run";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::copy_file(template_dir() / "data" / "orva_shared.db",
                                   dir / "data" / "orva_shared.db");
        return dir;
    }

private:
    std::filesystem::path template_dir() const { return root_ / "template"; }

    std::filesystem::path root_;
};

}  // namespace bench
