#pragma once

// How the editor shows text, kept between runs: the zoom, white space drawn as marks, and a
// ruler at a column. One small JSON file in the configuration directory, replaced whole on
// every change; keys that this version does not know are kept.

#include <filesystem>

namespace quillbox {

inline constexpr const char* VIEW_SETTINGS_FILE_NAME = "quillbox_view.json";
// The ruler's column bounds; 0 shows no ruler.
inline constexpr int MAX_RULER_COLUMN = 1000;

struct ViewSettings {
    int zoom = 0;  // font size steps from the window's own
    bool show_white_space = false;
    int ruler_column = 0;  // 0: no ruler
    bool operator==(const ViewSettings&) const = default;
};

// `config_dir`/VIEW_SETTINGS_FILE_NAME.
std::filesystem::path view_settings_path(const std::filesystem::path& config_dir);

// The settings in `file`; each value that is missing, of the wrong type or out of range
// (zoom outside [min_zoom, max_zoom], a ruler column outside [0, MAX_RULER_COLUMN]) takes
// its default, and a file that is missing or does not parse gives the defaults. Never throws.
ViewSettings read_view_settings(const std::filesystem::path& file, int min_zoom, int max_zoom);

// Writes `settings` into `file`, keeping the file's other keys. Throws std::runtime_error
// naming the file when it cannot be written; the file is then as it was.
void write_view_settings(const std::filesystem::path& file, const ViewSettings& settings);

}  // namespace quillbox
