#pragma once

// UTF-16, the text of the Windows interfaces, to and from the UTF-8 that the system uses
// everywhere else.

#include <string>
#include <string_view>

namespace orva::wide_text {

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD, as Windows' own conversion does.
std::string to_utf8(std::u16string_view text);

// UTF-8 as UTF-16; each invalid sequence becomes one U+FFFD (its maximal subpart, as text
// files are read).
std::u16string to_utf16(std::string_view text);

// The same for wchar_t text: UTF-16 where wchar_t has 16 bits (Windows), code points where
// it has 32.
std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);

}  // namespace orva::wide_text
