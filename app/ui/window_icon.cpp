#include "app/ui/window_icon.h"

#include <QString>

// Outside every namespace, as Qt's resource start-up asks: the icons live in a static library.
static void start_icon_resources() {
    Q_INIT_RESOURCE(quillbox_icons);
}

namespace quillbox {

QIcon quillbox_icon() {
    start_icon_resources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/quillbox.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace quillbox
