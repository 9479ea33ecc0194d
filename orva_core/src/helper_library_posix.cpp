/*
 * Finds a helper library from the running program's own location and loads it with dlopen.
 * load_entry takes the path from path_of, opens the library and looks one function up in it,
 * throwing when either step fails. The handle is not closed, because closing it could unmap the
 * code behind the returned address.
 */
#include "helper_library_posix.h"

#include <dlfcn.h>

#include <stdexcept>

#include "orva_core/executable_path.h"
#include "orva_core/path_forms.h"
#include "quillbox_build/build_info.h"

namespace orva::helper_library {

std::filesystem::path path_of(const std::string& name) {
    const std::filesystem::path program = executable_path();
    if (program.empty()) {
        return name;  // then the loader's own search
    }
    return (program.parent_path() / quillbox_build::HELPER_DIR_FROM_PROGRAMS / name)
        .lexically_normal();
}

void* load_entry(const std::string& name, const std::string& entry_point) {
    const std::filesystem::path path = path_of(name);
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not at a
    // later call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(paths::utf8(path) + " could not be loaded: " +
                                 (reason != nullptr ? reason : "unknown reason"));
    }
    void* entry = dlsym(library, entry_point.c_str());
    if (entry == nullptr) {
        throw std::runtime_error(paths::utf8(path) + " could not be loaded: it has no " +
                                 entry_point);
    }
    return entry;
}

}  // namespace orva::helper_library
