// The editor's entry point: one window, its event loop, no command-line options.

#include <QApplication>
#include <QMainWindow>
#include <exception>
#include <iostream>
#include <memory>

#include "app/core/display_check.h"
#include "app/ui/application_start.h"
#include "app/ui/quillbox_app.h"
#include "orva_client_sdk/core/environment.h"

namespace quillbox {

int main(int argc, char** argv) {
    // Without a display Qt would abort inside its platform start-up; say why instead.
    if (auto message = missing_display_message(&orva::environment::get)) {
        std::cerr << *message << std::endl;
        return 1;
    }
    std::unique_ptr<QApplication> application = start_application(argc, argv);
    try {
        QMainWindow root;
        QuillboxApp app(&root);
        root.show();
        return application->exec();
    } catch (const std::exception& error) {
        // A window that could not be built is not shown; the reason goes to the terminal.
        std::cerr << "quillbox: could not start: " << error.what() << std::endl;
        return 1;
    }
}

}  // namespace quillbox

int main(int argc, char** argv) {
    return quillbox::main(argc, argv);
}
