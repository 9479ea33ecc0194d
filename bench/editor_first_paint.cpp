// Not a benchmark: the editor's start as its program makes it (the application object, the
// window and its parts, show), ending at the window's first paint (see first_paint.h). Its
// configuration directory is whatever APPDATA names, as for the editor.

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "app/ui/application_start.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/window_icon.h"
#include "bench/first_paint.h"

int main(int argc, char** argv) {
    std::unique_ptr<QApplication> application = quillbox::start_application(argc, argv);
    QApplication::setWindowIcon(quillbox::quillbox_icon());
    QMainWindow root;
    quillbox::bench::FirstPaint first(&root);
    quillbox::QuillboxApp app(&root);
    root.show();
    return application->exec();
}
