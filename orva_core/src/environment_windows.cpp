#include "orva_core/environment.h"

#include <stdlib.h>

#include "orva_core/wide_text.h"

namespace orva::environment {

// The wide environment holds the real text; the narrow one is lossy outside the code page.
std::optional<std::string> get(const char* name) {
    const wchar_t* value = _wgetenv(wide_text::to_wide(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return wide_text::to_utf8(value);
}

}  // namespace orva::environment
