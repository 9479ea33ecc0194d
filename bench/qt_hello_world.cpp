// Not a benchmark: the floor of the editor's start-up, a Qt program that shows one label in a
// window of the editor's size and ends at its first paint (see first_paint.h).

#include <QApplication>
#include <QLabel>

#include "bench/first_paint.h"

FIRST_PAINT_WATCH

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    label.resize(1280, 760);
    label.show();
    return application.exec();
}
