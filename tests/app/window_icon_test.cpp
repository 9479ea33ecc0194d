// The window shows the editor's icon in the sizes that the build renders from the SVG.

#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QTest>

#include "app/ui/window_icon.h"
#include "tests/app/window_fixture.h"

namespace quillbox::test {
namespace {

using WindowIconTest = WindowTest;

TEST_F(WindowIconTest, TheWindowHasTheIconInEverySize) {
    // Set once the window's first frame is on screen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !root->windowIcon().isNull(); }));
    const QIcon icon = root->windowIcon();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // The box of the SVG is dark; a failed rendering would be empty or transparent.
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 200);
    }
}

}  // namespace
}  // namespace quillbox::test
