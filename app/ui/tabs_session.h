#pragma once

// The session of the open project as the tabs hold it: which files are open, the one in
// front, each cursor and scroll position. Written whenever a file opens or closes and before
// the tabs close with the project or the window; brought back when the project opens again.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/core/session.h"

namespace quillbox {

class EditorTabs;

class TabsSession : public QObject {
    Q_OBJECT

public:
    // The session of `tabs`, kept in `file`.
    TabsSession(EditorTabs& tabs, std::filesystem::path file, QObject* parent);

    // Whether anything is written; a window started to edit a file for another program
    // leaves the project's session as it was.
    void set_keeping(bool keeping) { keeping_ = keeping; }

    // The project open when a session was last written; none without one.
    std::optional<std::filesystem::path> last_project() const { return store_.last_project(); }

    // Writes what the tabs hold as `project`'s session (none: nothing is written). A session
    // that cannot be written is said on the standard error stream; the editor goes on.
    void save(const std::optional<std::filesystem::path>& project);
    // Opens the files of `project`'s session (those gone since are passed over), each at its
    // cursor and scroll position, brings the one in front to the front, then saves.
    void restore(const std::filesystem::path& project);
    // Runs `close_tabs` with the session written first and left as it is by the tabs it
    // closes; returns what `close_tabs` returns.
    bool closing(const std::optional<std::filesystem::path>& project,
                 const std::function<bool()>& close_tabs);

private:
    EditorTabs& tabs_;
    SessionStore store_;
    bool keeping_ = true;
};

}  // namespace quillbox
