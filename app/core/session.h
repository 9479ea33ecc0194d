#pragma once

// The editor's session: per project, the files that were open, the one in front and where
// each was scrolled to, so that a start with no argument brings the last project back as it
// was left. One small JSON file in the configuration directory holds every project's session
// and which project was open last; it is replaced whole on every write, never left torn.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace quillbox {

inline constexpr const char* SESSION_FILE_NAME = "quillbox_session.json";
// Sessions of more projects than this are forgotten, the least recently used first.
inline constexpr std::size_t MAX_SESSIONS = 100;

struct SessionFile {
    std::filesystem::path path;
    int cursor = 0;  // the text cursor's position, in characters
    int scroll = 0;  // the first line in view
    bool operator==(const SessionFile&) const = default;
};

struct ProjectSession {
    std::vector<SessionFile> files;  // in the order of their tabs
    int front = -1;                  // index into files; -1 when none is in front
    bool operator==(const ProjectSession&) const = default;
};

class SessionStore {
public:
    // `config_dir`/SESSION_FILE_NAME.
    static std::filesystem::path path_in(const std::filesystem::path& config_dir);

    explicit SessionStore(std::filesystem::path file) : file_(std::move(file)) {}

    // The project open when a window last saved its session; none when there is no session
    // file or it cannot be read.
    std::optional<std::filesystem::path> last_project() const;

    // The session of `project`; empty when none was kept or the file cannot be read (a
    // damaged file is never fatal: the editor starts without its session).
    ProjectSession project(const std::filesystem::path& project) const;

    // Keeps `session` as `project`'s and makes it the last project. Throws
    // std::runtime_error naming the file when it cannot be written; the file is then as it
    // was.
    void save(const std::filesystem::path& project, const ProjectSession& session) const;

private:
    std::filesystem::path file_;
};

}  // namespace quillbox
