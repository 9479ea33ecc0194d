/*
 * Chooses a syntax language from a file's name alone, without opening the file. The last path
 * component is lower-cased and compared with a table of whole names, then its extension with a
 * second table. Both are scanned from the top and the first equal entry wins. A name found in
 * neither gives Language::plain.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "app/core/syntax.h"
#include "orva_core/path_forms.h"

namespace quillbox {

namespace {

std::string lower_ascii(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and bytes of non-ASCII UTF-8 are negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct NameRule {
    std::string_view name;  // a whole file name, or an extension with its dot
    Language language;
};

// Lower-case; whole names are tried before extensions.
constexpr NameRule WHOLE_NAMES[] = {
    {"cmakelists.txt", Language::cmake}, {".bashrc", Language::shell},
    {".bash_profile", Language::shell},  {".profile", Language::shell},
    {".zshrc", Language::shell},
};

// Entries keep their dot because path::extension() returns it: "Main.CPP" gives ".CPP", lowered to
// ".cpp".
constexpr NameRule EXTENSIONS[] = {
    {".c", Language::c_cpp},        {".h", Language::c_cpp},
    {".cc", Language::c_cpp},       {".cpp", Language::c_cpp},
    {".cxx", Language::c_cpp},      {".c++", Language::c_cpp},
    {".hh", Language::c_cpp},       {".hpp", Language::c_cpp},
    {".hxx", Language::c_cpp},      {".inl", Language::c_cpp},
    {".ipp", Language::c_cpp},      {".py", Language::python},
    {".pyw", Language::python},     {".pyi", Language::python},
    {".js", Language::javascript},  {".mjs", Language::javascript},
    {".cjs", Language::javascript}, {".jsx", Language::javascript},
    {".ts", Language::javascript},  {".tsx", Language::javascript},
    {".mts", Language::javascript}, {".cts", Language::javascript},
    {".json", Language::json},      {".jsonc", Language::json},
    {".md", Language::markdown},    {".markdown", Language::markdown},
    {".sh", Language::shell},       {".bash", Language::shell},
    {".zsh", Language::shell},      {".cmake", Language::cmake},
    {".html", Language::html_xml},  {".htm", Language::html_xml},
    {".xhtml", Language::html_xml}, {".xml", Language::html_xml},
    {".svg", Language::html_xml},   {".xsd", Language::html_xml},
    {".xsl", Language::html_xml},   {".yml", Language::yaml},
    {".yaml", Language::yaml},      {".sql", Language::sql},
};

}  // namespace

Language language_for_file(const std::filesystem::path& file) {
    const std::string name = lower_ascii(orva::paths::utf8(file.filename()));
    for (const NameRule& rule : WHOLE_NAMES) {
        if (name == rule.name) {
            return rule.language;
        }
    }
    // Only the part from the last dot counts, so "a.test.js" gives ".js". A name whose sole dot
    // comes first, such as ".bashrc", has no extension, which is why such files need an entry in
    // WHOLE_NAMES.
    const std::string extension = lower_ascii(orva::paths::utf8(file.extension()));
    for (const NameRule& rule : EXTENSIONS) {
        if (extension == rule.name) {
            return rule.language;
        }
    }
    return Language::plain;
}

}  // namespace quillbox
