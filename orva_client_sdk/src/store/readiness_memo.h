#pragma once

// Which configuration folders this process has already brought to readiness, so that the
// facade, the shared store and the window, which each ask for it at a start, run it once.

#include <filesystem>

namespace orva {

// True when ensure_shared_store_ready, with the installed migrations, has succeeded for
// `config_dir` in this process and its database file still exists.
bool made_ready_in_this_process(const std::filesystem::path& config_dir);

}  // namespace orva
