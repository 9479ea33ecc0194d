#pragma once

// Work that the window's first frame does not show (the icon, the quick lists and panes that
// open on a key, the parts behind a menu) is built once that frame is on screen, so that the
// window appears as soon as it can. Each such part is also built on its first use, should
// that come first: a window that is never painted still works.

#include <QObject>
#include <functional>

class QWidget;

namespace quillbox {

// Runs `work` once, on the turn of the event loop after `window`'s first paint, while
// `context` exists. Nothing runs when `context` goes first or the window is never painted.
void after_first_paint(QWidget* window, QObject* context, std::function<void()> work);

}  // namespace quillbox
