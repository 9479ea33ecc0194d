#pragma once

// ConversationManager: the SDK facade's `conversations` member, a thin layer over the
// conversation operations of the process-wide shared store.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class SharedStore;

class ConversationManager {
public:
    // Takes the process-wide store for `config_dir` (get_shared_store). `auth` is kept for
    // the suite's applications and not used here; it may be null.
    ConversationManager(std::filesystem::path config_dir, ORVAAuth* auth);

    const std::filesystem::path& config_dir() const { return config_dir_; }
    ORVAAuth* auth() const { return auth_; }

    // The store's operations of the same names, unchanged.
    std::string new_conversation(const std::optional<std::string>& title = std::nullopt);
    Json add_message(const std::string& conversation_id, const std::string& role,
                     const std::string& content);
    Json list_conversations() const;
    Json get_messages(const std::string& conversation_id) const;

private:
    std::filesystem::path config_dir_;
    ORVAAuth* auth_;
    std::shared_ptr<SharedStore> store_;
};

}  // namespace orva
