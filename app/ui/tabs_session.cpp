#include "app/ui/tabs_session.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <iostream>
#include <system_error>
#include <utility>

#include "app/ui/code_editor.h"
#include "app/ui/editor_tabs.h"
#include "app/ui/open_file.h"

namespace fs = std::filesystem;

namespace quillbox {

TabsSession::TabsSession(EditorTabs& tabs, fs::path file, QObject* parent)
    : QObject(parent), tabs_(tabs), store_(std::move(file)) {}

void TabsSession::save(const std::optional<fs::path>& project) {
    if (!keeping_ || !project) {
        return;
    }
    ProjectSession session;
    for (OpenFile* file : tabs_.files()) {
        // A file still being loaded is open as far as the session goes.
        const std::optional<fs::path>& path = file->file() ? file->file() : file->loading_file();
        if (!path) {
            continue;
        }
        if (file == tabs_.front()) {
            session.front = static_cast<int>(session.files.size());
        }
        session.files.push_back({*path, file->editor()->textCursor().position(),
                                 file->editor()->verticalScrollBar()->value()});
    }
    try {
        store_.save(*project, session);
    } catch (const std::exception& error) {
        // The session is a convenience: the editor goes on without it.
        std::cerr << "quillbox: the session cannot be kept: " << error.what() << std::endl;
    }
}

void TabsSession::restore(const fs::path& project) {
    const ProjectSession session = store_.project(project);
    // Written once all are open: opening each one would write the session half restored.
    const bool keeping = std::exchange(keeping_, false);
    // A large file's tab goes again when its load is refused, which a question asked while
    // a later file opens may let happen before the loop ends.
    QPointer<OpenFile> front;
    for (std::size_t i = 0; i < session.files.size(); ++i) {
        const SessionFile& kept = session.files[i];
        std::error_code error;
        if (!fs::is_regular_file(kept.path, error)) {
            continue;  // gone since: nothing to say
        }
        OpenFile* file = tabs_.open(kept.path);
        if (file == nullptr) {
            continue;
        }
        // A large file's place may not be in yet.
        file->when_whole([editor = file->editor(), kept] {
            QTextCursor cursor(editor->document());
            cursor.setPosition(std::min(kept.cursor, editor->document()->characterCount() - 1));
            editor->setTextCursor(cursor);
            editor->verticalScrollBar()->setValue(kept.scroll);
        });
        if (static_cast<int>(i) == session.front) {
            front = file;
        }
    }
    if (front != nullptr) {
        tabs_.show(front);
    }
    keeping_ = keeping;
    save(project);
}

bool TabsSession::closing(const std::optional<fs::path>& project,
                          const std::function<bool()>& close_tabs) {
    save(project);
    // The files stay in the session though their tabs close.
    const bool keeping = std::exchange(keeping_, false);
    const bool closed = close_tabs();
    keeping_ = keeping;
    return closed;
}

}  // namespace quillbox
