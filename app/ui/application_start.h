#pragma once

// Starting Qt's application object. Where no display can be opened, Qt writes several lines
// of its own and aborts; the editor says why in one line and ends with exit code 1 instead.

#include <QApplication>
#include <memory>

namespace quillbox {

// The application object for `argc` and `argv`, which must outlive it. When Qt cannot start
// any platform (the display that the environment names is not there, or none is named),
// writes one line to standard error and ends the program with exit code 1. Messages that Qt
// writes while it starts are held back and passed on once it has started.
std::unique_ptr<QApplication> start_application(int& argc, char** argv);

}  // namespace quillbox
