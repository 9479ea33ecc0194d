#pragma once

// The editor's icon, as the desktop shows it, for the window's title bar and task switcher.

#include <QIcon>

namespace quillbox {

// The icon in every size that the build rendered from the SVG (16 to 256 pixels), built into
// the program so that an uninstalled or moved tree shows it too. Its images are decoded on
// the first call, which takes a millisecond or two; later calls share them.
QIcon quillbox_icon();

// Loads the image readers that the icon and the style's own icons need, on the calling thread,
// which may be a worker: reading an image is allowed there, making an icon is not. Qt loads
// every image-format plugin the first time it reads an image, whatever its format.
void load_image_readers();

}  // namespace quillbox
