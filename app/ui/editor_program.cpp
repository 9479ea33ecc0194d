#include "app/ui/editor_program.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMainWindow>
#include <algorithm>
#include <exception>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/display_check.h"
#include "app/ui/after_first_paint.h"
#include "app/ui/application_start.h"
#include "app/ui/background_work.h"
#include "app/ui/font_configuration.h"
#include "app/ui/handler_guard.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/window_icon.h"
#include "orva_core/environment.h"

namespace quillbox {

namespace {

constexpr int exit_wrong_call = 2;

std::vector<std::string> arguments_after_the_name(int argc, char** argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

// The arguments that Qt left after taking its own, as UTF-8 text.
std::vector<std::string> arguments_left_by_qt() {
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    return arguments;
}

// What the window's first frame reads, loaded on a worker while the window is built: the image
// readers (the menu bar's icons need them first), then, once the font configuration has been
// read, the fonts of the window's text. Images and fonts may be used outside the GUI thread
// (Qt loads both under its own locks), widgets may not. The window waits for them where it
// needs them, the work before that does not.
std::future<void> load_window_resources(std::future<void> font_configuration) {
    const QFont text = QGuiApplication::font();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return std::async(std::launch::async,
                      [font_configuration = std::move(font_configuration), text, fixed] {
                          load_image_readers();
                          font_configuration.wait();
                          QFontMetrics(text).height();
                          QFontMetrics(fixed).height();
                      });
}

}  // namespace

int run_editor(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    const EditorCall early = read_editor_call(arguments_after_the_name(argc, argv));
    if (early.version || early.help) {
        std::cout << (early.version ? version_text() + "\n" : usage_text());
        return 0;
    }
    // Without a display Qt would abort inside its platform start-up; say why instead.
    if (auto message = missing_display_message(&orva::environment::get)) {
        std::cerr << *message << std::endl;
        return 1;
    }
    std::future<void> font_configuration = read_font_configuration();
    std::unique_ptr<QApplication> application = start_application(argc, argv);
    // Wayland finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbox"));
    const EditorCall call = read_editor_call(arguments_left_by_qt());
    if (!call.error.empty()) {
        std::cerr << "quillbox: " << call.error << '\n' << usage_text();
        return exit_wrong_call;
    }
    int exit_code = 0;
    try {
        std::future<void> resources = load_window_resources(std::move(font_configuration));
        QMainWindow root;
        QuillboxApp app(&root);
        resources.wait();
        if (call.wait) {
            // Started to edit files for another program (git's $EDITOR): done once they are
            // closed; its session is the project's own, not this one's. The window closes as
            // the user would close it, asking about other tabs' unsaved edits first.
            app.set_keeps_session(false);
            app.wait_for(call.files);
            QObject::connect(&app, &QuillboxApp::waited_files_closed, &root, &QMainWindow::close,
                             Qt::QueuedConnection);
        }
        // As from the button: a folder that cannot be registered leaves the window usable.
        run_handler("open_project", [&app, &call] {
            if (call.folder) {
                app.open_project(*call.folder, call.files);
            } else {
                app.reopen_last_session();
            }
        });
        root.show();
        // Dialogs take the application's icon, which the window's first frame does not need.
        after_first_paint(&root, &root, [] { QApplication::setWindowIcon(quillbox_icon()); });
        exit_code = application->exec();
    } catch (const std::exception& error) {
        // A window that could not be built is not shown; the reason goes to the terminal.
        std::cerr << "quillbox: could not start: " << error.what() << std::endl;
        return 1;
    }
    // The window has gone; a request it started may still be writing its rows.
    return end_after_background_work(exit_code);
}

}  // namespace quillbox
