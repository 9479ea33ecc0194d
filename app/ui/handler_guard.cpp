/*
 * Catches what a handler throws, whether or not it derives from std::exception, before it can
 * unwind into Qt's event loop, and reports failure as false.
 */
#include "app/ui/handler_guard.h"

#include <exception>
#include <iostream>

namespace quillbox {

bool run_handler(std::string_view name, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        std::cerr << "quillbox: " << name << ": " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "quillbox: " << name << ": unknown error" << std::endl;
    }
    return false;
}

}  // namespace quillbox
