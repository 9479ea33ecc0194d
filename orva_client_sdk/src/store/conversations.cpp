/*
 * Passes conversation calls straight to the shared store for one configuration directory, so
 * results and exceptions are the store's own.
 */
#include "orva_client_sdk/store/conversations.h"

#include <utility>

#include "orva_client_sdk/store/shared_store.h"

namespace orva {

// The store is looked up with the member, since the parameter has already been moved from;
// config_dir_ must therefore stay declared before store_ in the class.
ConversationManager::ConversationManager(std::filesystem::path config_dir, ORVAAuth* auth)
    : config_dir_(std::move(config_dir)), auth_(auth), store_(get_shared_store(config_dir_)) {}

std::string ConversationManager::new_conversation(const std::optional<std::string>& title) {
    return store_->new_conversation(title);
}

Json ConversationManager::add_message(const std::string& conversation_id, const std::string& role,
                                      const std::string& content) {
    return store_->add_message(conversation_id, role, content);
}

Json ConversationManager::list_conversations() const {
    return store_->list_conversations();
}

Json ConversationManager::get_messages(const std::string& conversation_id) const {
    return store_->get_messages(conversation_id);
}

}  // namespace orva
