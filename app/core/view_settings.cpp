/*
 * Loads and stores the view options as keys of one JSON object. Each value is checked by itself,
 * so a bad one does not spoil the others. Reading and writing both start from `read_object`, and a
 * write changes its three keys in the loaded object before storing the whole.
 */
#include "app/core/view_settings.h"

#include "orva_core/json_text.h"
#include "orva_core/optional_json_file.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// The file's JSON object, or an empty one when it is missing, unreadable or not an object
// (the next change replaces it).
orva::Json read_object(const fs::path& file) {
    return orva::json_text::read_optional_object(file).value_or(orva::Json::object());
}

// Both bounds are inclusive. A value outside them gives `fallback` and is not clamped: a ruler
// column of 1001 becomes 0, not 1000.
int int_in(const orva::Json& object, const char* key, int low, int high, int fallback) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return fallback;
    }
    // Compared as `long long` before narrowing: 4294967297 cast to a 32-bit `int` first would pass
    // as 1.
    const auto value = found->get<long long>();
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

}  // namespace

fs::path view_settings_path(const fs::path& config_dir) {
    return config_dir / VIEW_SETTINGS_FILE_NAME;
}

ViewSettings read_view_settings(const fs::path& file, int min_zoom, int max_zoom) {
    const orva::Json object = read_object(file);
    ViewSettings settings;
    settings.zoom = int_in(object, "zoom", min_zoom, max_zoom, settings.zoom);
    auto white_space = object.find("show_white_space");
    if (white_space != object.end() && white_space->is_boolean()) {
        settings.show_white_space = white_space->get<bool>();
    }
    settings.ruler_column =
        int_in(object, "ruler_column", 0, MAX_RULER_COLUMN, settings.ruler_column);
    return settings;
}

void write_view_settings(const fs::path& file, const ViewSettings& settings) {
    // Loaded afresh, because starting from an empty object would drop the other keys.
    orva::Json object = read_object(file);
    object["zoom"] = settings.zoom;
    object["show_white_space"] = settings.show_white_space;
    object["ruler_column"] = settings.ruler_column;
    fs::create_directories(file.parent_path());
    orva::json_text::write_file(file, object);
}

}  // namespace quillbox
