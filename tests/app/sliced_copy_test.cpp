// The copy of a large text for the recovery keeper is taken a slice per turn of the event
// loop while the user goes on typing: what it gives must be the text as it is when it ends,
// whatever was edited before, inside or after the part already copied.

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <string>

#include "app/ui/sliced_copy.h"

namespace quillbox::test {
namespace {

QString text_of(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Many short lines, so that a copy takes many slices.
QString many_lines() {
    QString text;
    for (int i = 0; i < 400'000; ++i) {
        text += QStringLiteral("line %1 \u00e9\n").arg(i);
    }
    return text;
}

// A document laid out as the editor's is: without a layout a document reports no change.
void lay_out(QTextDocument& document) {
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
}

void insert_at(QTextDocument& document, int position, const QString& what) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(what);
}

void remove(QTextDocument& document, int from, int to) {
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

TEST(SlicedCopy, GivesTheTextAsItIsWhenItEndsWhateverWasEditedMeanwhile) {
    const QString lines = many_lines();
    const int middle = static_cast<int>(lines.size() / 2);
    struct Case {
        const char* edit;
        std::function<void(QTextDocument&)> apply;
    } cases[] = {
        {"nothing", [](QTextDocument&) {}},
        {"a character typed at the start", [](QTextDocument& d) { insert_at(d, 0, "x"); }},
        {"a line break typed in the middle",
         [middle](QTextDocument& d) { insert_at(d, middle, "\n"); }},
        {"a character typed at the end",
         [](QTextDocument& d) { insert_at(d, d.characterCount() - 1, "z"); }},
        {"lines removed from the start to past the middle",
         [middle](QTextDocument& d) { remove(d, 3, middle + 1000); }},
        {"the last line break removed",
         [](QTextDocument& d) { remove(d, d.characterCount() - 3, d.characterCount() - 1); }},
        {"an edit undone",
         [](QTextDocument& d) {
             insert_at(d, 10, "typed");
             QCoreApplication::processEvents();
             d.undo();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        QTextDocument document;
        lay_out(document);
        document.setPlainText(lines);
        SlicedCopy copy(&document, nullptr);
        QSignalSpy finished(&copy, &SlicedCopy::finished);
        copy.start();
        ASSERT_TRUE(copy.running()) << "the first slice took the whole text: no edit falls "
                                       "inside the copy";
        QCoreApplication::processEvents();  // a slice or two further
        c.apply(document);
        ASSERT_TRUE(finished.wait(30000) || finished.count() == 1);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(finished.at(0).at(0).toString() == text_of(document));
        EXPECT_FALSE(copy.running());
    }
}

TEST(SlicedCopy, ACancelledCopyGivesNothingAndAStartedOneGivesOnce) {
    QTextDocument document;
    lay_out(document);
    document.setPlainText(many_lines());
    SlicedCopy copy(&document, nullptr);
    QSignalSpy finished(&copy, &SlicedCopy::finished);
    copy.start();
    copy.cancel();
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);

    copy.start();
    copy.start();  // the running copy goes on: one text, not two
    ASSERT_TRUE(finished.wait(30000));
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);

    QTextDocument empty;
    SlicedCopy of_empty(&empty, nullptr);
    QSignalSpy empty_finished(&of_empty, &SlicedCopy::finished);
    of_empty.start();
    ASSERT_EQ(empty_finished.count(), 1);
    EXPECT_EQ(empty_finished.at(0).at(0).toString(), QString());
}

}  // namespace
}  // namespace quillbox::test
