// Sets the editor window up for a picture: the project given is open, one of its files is
// loaded and edited with the text of another file, and the diff is previewed. Then it says
// "ready" on standard output and stays open until it is ended (at most two minutes), so that
// a script can take the picture of the display. Runs on whatever platform Qt is given.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/ui/quillbox_app.h"
#include "orva_core/text_file.h"

namespace {

void click_button(QMainWindow& root, const QString& text) {
    for (QPushButton* button : root.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    throw std::runtime_error("no button " + text.toStdString());
}

// The tree's first-level row with this text; throws when there is none.
QModelIndex top_row(QTreeView* tree, const QString& row) {
    const QAbstractItemModel* rows = tree->model();
    for (int i = 0; rows != nullptr && i < rows->rowCount(tree->rootIndex()); ++i) {
        const QModelIndex index = rows->index(i, 0, tree->rootIndex());
        if (index.data().toString() == row) {
            return index;
        }
    }
    throw std::runtime_error("no row " + row.toStdString());
}

void load_row(QMainWindow& root, const QString& row) {
    auto* tree = root.findChild<QTreeView*>("tree");
    const QPoint where = tree->visualRect(top_row(tree, row)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QCoreApplication::processEvents();
}

void expand_row(QMainWindow& root, const QString& row) {
    auto* tree = root.findChild<QTreeView*>("tree");
    const QModelIndex index = top_row(tree, row);
    tree->expand(index);
    // The rows are sorted again as the folder is read: a plain index would go stale.
    const QPersistentModelIndex folder(index);
    const QAbstractItemModel* rows = tree->model();
    if (!QTest::qWaitFor([rows, folder] { return rows->rowCount(folder) > 0; }, 10000)) {
        throw std::runtime_error("the folder " + row.toStdString() + " was not listed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::cerr << "usage: window_scene PROJECT FILE_NAME EDITED_TEXT_FILE QUESTION\n";
        return 2;
    }
    try {
        QMainWindow root;
        quillbox::QuillboxApp app(&root);
        app.open_project(argv[1]);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root) ||
            !QTest::qWaitFor([&app] { return app.requests_running() == 0 && !app.listing(); },
                             30000)) {
            throw std::runtime_error("the window was not shown with its project listed");
        }
        expand_row(root, QStringLiteral("[dir] tests"));  // the tree shows a folder open
        load_row(root, QString::fromUtf8("README.md"));   // a tab beside the one edited
        load_row(root, QString::fromUtf8(argv[2]));
        // Typed over, as a user edits: the tab and the title mark the unsaved edits.
        auto* editor =
            qobject_cast<QPlainTextEdit*>(root.findChild<QTabWidget*>("tabs")->currentWidget());
        QTextCursor all(editor->document());
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdString(orva::text_file::read_text(argv[3])));
        click_button(root, "Preview diff");
        root.findChild<QLineEdit*>("ai_entry")->setText(QString::fromUtf8(argv[4]));
        QTest::qWait(500);  // let the window paint what changed
        std::cout << "ready" << std::endl;
        QTimer::singleShot(120000, &application, &QApplication::quit);
        return application.exec();
    } catch (const std::exception& error) {
        std::cerr << "window_scene: " << error.what() << std::endl;
        return 1;
    }
}
