/*
 * Stores the sessions of all projects in one JSON object: "last_project" holds a path and
 * "projects" maps each project's path to its session. SessionStore keeps only the file's path and
 * reads the file again on every call. session_of and json_of convert a single session, and
 * session_of accepts anything it finds, dropping or replacing what does not fit. Saving is a read,
 * a change of one entry and a write of the whole file.
 */
#include "app/core/session.h"

#include <string>

#include "orva_core/json_text.h"
#include "orva_core/optional_json_file.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// The file's JSON object, or an empty one when it is missing, unreadable or not an object.
orva::Json read_sessions(const fs::path& file) {
    return orva::json_text::read_optional_object(file).value_or(orva::Json::object());
}

// A missing member and one of another type get the same treatment: "cursor": "12" is a string, so
// it yields the fallback.
int int_member(const orva::Json& object, const char* key, int fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

ProjectSession session_of(const orva::Json& value) {
    ProjectSession session;
    if (!value.is_object()) {
        return session;
    }
    auto files = value.find("files");
    if (files != value.end() && files->is_array()) {
        for (const orva::Json& file : *files) {
            // An entry that is not an object gets end() here, so the next test skips it together
            // with entries that have no path.
            auto path = file.is_object() ? file.find("path") : file.end();
            if (path == file.end() || !path->is_string() || path->get<std::string>().empty()) {
                continue;
            }
            session.files.push_back({orva::paths::from_utf8(path->get<std::string>()),
                                     std::max(0, int_member(file, "cursor", 0)),
                                     std::max(0, int_member(file, "scroll", 0))});
        }
    }
    const int front = int_member(value, "front", -1);
    // Checked against the files kept, not those listed: with two kept, 0 and 1 pass, while 2 or a
    // negative number becomes -1. With no files it is -1 whatever was stored.
    session.front = front >= 0 && front < static_cast<int>(session.files.size()) ? front : -1;
    return session;
}

orva::Json json_of(const ProjectSession& session) {
    orva::Json files = orva::Json::array();
    for (const SessionFile& file : session.files) {
        files.push_back(orva::Json{{"path", orva::paths::utf8(file.path)},
                                   {"cursor", file.cursor},
                                   {"scroll", file.scroll}});
    }
    return orva::Json{{"files", std::move(files)}, {"front", session.front}};
}

}  // namespace

fs::path SessionStore::path_in(const fs::path& config_dir) {
    return config_dir / SESSION_FILE_NAME;
}

std::optional<fs::path> SessionStore::last_project() const {
    const orva::Json sessions = read_sessions(file_);
    auto last = sessions.find("last_project");
    if (last == sessions.end() || !last->is_string() || last->get<std::string>().empty()) {
        return std::nullopt;
    }
    return orva::paths::from_utf8(last->get<std::string>());
}

ProjectSession SessionStore::project(const fs::path& project) const {
    const orva::Json sessions = read_sessions(file_);
    auto projects = sessions.find("projects");
    if (projects == sessions.end() || !projects->is_object()) {
        return {};
    }
    // The key is the path's text, so a session is found only under the same spelling of the path
    // that save was given.
    auto found = projects->find(orva::paths::utf8(project));
    return found == projects->end() ? ProjectSession{} : session_of(*found);
}

void SessionStore::save(const fs::path& project, const ProjectSession& session) const {
    orva::Json sessions = read_sessions(file_);
    const std::string key = orva::paths::utf8(project);
    orva::Json projects = orva::Json::object();
    // Other projects' sessions are carried over from the file. If "projects" is missing or not an
    // object, the save starts from an empty one.
    if (auto old = sessions.find("projects"); old != sessions.end() && old->is_object()) {
        projects = *old;
    }
    // The most recently saved last, so that the oldest are the first to go.
    projects.erase(key);
    projects[key] = json_of(session);
    while (projects.size() > MAX_SESSIONS) {
        projects.erase(projects.begin());
    }
    // Built afresh from these two members, so any other top-level member of the old file is not
    // carried over.
    orva::Json written{{"last_project", key}, {"projects", std::move(projects)}};
    fs::create_directories(file_.parent_path());
    orva::json_text::write_file(file_, written);
}

}  // namespace quillbox
