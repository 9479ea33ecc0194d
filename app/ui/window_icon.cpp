#include "app/ui/window_icon.h"

#include <QImageReader>
#include <QString>

// Outside every namespace, as Qt's resource start-up asks: the icons live in a static library.
static void start_icon_resources() {
    Q_INIT_RESOURCE(quillbox_icons);
}

namespace quillbox {

namespace {

QString icon_file(int size) {
    return QStringLiteral(":/icons/%1x%1/apps/quillbox.png").arg(size);
}

QIcon decoded_icon() {
    start_icon_resources();
    QIcon icon;
    // Qt decodes each image as it is added.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(icon_file(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon quillbox_icon() {
    // Decoded once for the process. Never destroyed: its pixmaps must not outlive the
    // application object, which ends before a static would.
    static const QIcon* const icon = new QIcon(decoded_icon());
    return *icon;
}

void load_image_readers() {
    start_icon_resources();
    QImageReader(icon_file(16)).read();
}

}  // namespace quillbox
