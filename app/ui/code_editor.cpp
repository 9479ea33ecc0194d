/*
 * Extends a plain text area with a painted column of line numbers, colouring of the lines in view,
 * marks at the cursor and removal of huge selections in slices. A text is first worked out by
 * prepare_text, which touches no widget, and then put in by show_prepared. Signals of the text
 * area drive the gutter's width, its scrolling and the marks, while painting colours the lines
 * just before they are drawn. During a load or removal in slices the gutter's width rests on
 * held_lines_, which must therefore be set before the job starts.
 */
#include "app/ui/code_editor.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QTextBlock>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/core/editorconfig.h"
#include "app/core/load_limits.h"
#include "app/ui/bracket_match.h"
#include "app/ui/find_bar.h"
#include "app/ui/sliced_load.h"
#include "app/ui/sliced_replace.h"
#include "app/ui/visible_highlighter.h"

namespace quillbox {

// The column of line numbers; the editor paints it.
class LineNumbers : public QWidget {
public:
    explicit LineNumbers(CodeEditor* editor) : QWidget(editor), editor_(editor) {
        setObjectName(QStringLiteral("line_numbers"));
    }
    QSize sizeHint() const override { return {editor_->gutter_width(), 0}; }

protected:
    // The editor does the painting because the block geometry it needs is protected in
    // QPlainTextEdit, out of this widget's reach.
    void paintEvent(QPaintEvent* event) override { editor_->paint_line_numbers(event); }

private:
    CodeEditor* editor_;
};

namespace {

constexpr int GUTTER_PADDING = 6;  // either side of the numbers
constexpr int MIN_DIGITS = 3;

void add_shortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, owner);
    // The keys work wherever the focus is in the window, as the other keys of an editor do.
    shortcut->setContext(Qt::WindowShortcut);
    // With `owner` as the shortcut's parent and the connection's context, both go when it does, so
    // an action that captured the editor is not called after the editor is gone.
    QObject::connect(shortcut, &QShortcut::activated, owner, std::move(action));
}

}  // namespace

CodeEditor::CodeEditor(int rows, const QString& name, const QColor& cursor_colour,
                       const QColor& gutter)
    : TextArea(rows, name, cursor_colour),
      gutter_(new LineNumbers(this)),
      gutter_colour_(gutter),
      highlighter_(new VisibleHighlighter(document())),
      base_point_size_(font().pointSizeF()) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::update_gutter_width);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::on_update_request);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::mark_current_line);
    update_gutter_width();
    mark_current_line();

    using Mode = FindBar::Mode;
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_F),
                 [this] { find_bar()->open(Mode::find); });
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_H),
                 [this] { find_bar()->open(Mode::replace); });
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_G),
                 [this] { find_bar()->open(Mode::go_to_line); });
    add_shortcut(this, QKeySequence(Qt::Key_F3), [this] { find_bar()->find_again(false); });
    add_shortcut(this, QKeySequence(Qt::SHIFT | Qt::Key_F3),
                 [this] { find_bar()->find_again(true); });
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_M), [this] { jump_to_matching_bracket(); });
    // On many keyboards + is Shift and =, so Ctrl+= zooms in without Shift.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        add_shortcut(this, keys, [this] { set_zoom(zoom_ + 1); });
    }
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { set_zoom(zoom_ - 1); });
    add_shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_0), [this] { set_zoom(0); });
}

PreparedText prepare_text(const std::optional<std::filesystem::path>& file, std::string_view text) {
    PreparedText prepared;
    prepared.file = file;
    prepared.language = file ? language_for_file(*file) : Language::plain;
    prepared.indent = indent_for_file(file, text);
    prepared.long_line_note = QString::fromStdString(long_line_note(text));
    prepared.text = qstring_of_utf8(text);
    prepared.wraps = wraps_quickly(text);
    // A document has one block more than it has line breaks: a text of two lines that both end in
    // a break counts 3, the last one empty, and an empty text counts 1.
    prepared.lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return prepared;
}

void CodeEditor::show_text(const std::optional<std::filesystem::path>& file, std::string_view text,
                           bool modified) {
    show_prepared(prepare_text(file, text), modified);
}

void CodeEditor::show_prepared(PreparedText prepared, bool modified) {
    set_language(prepared.language);
    set_indent_style(prepared.indent);
    long_line_note_ = std::move(prepared.long_line_note);
    // Set before set_qtext, which may start a load in slices: the gutter then takes its final
    // width at once instead of widening, and laying out the text anew, as the block count gains
    // digits.
    held_lines_ = prepared.lines;
    set_qtext(this, std::move(prepared.text), prepared.wraps, !long_line_note_.isEmpty(), modified);
    if (const SlicedLoad* load = SlicedLoad::running_in(this)) {
        connect(load, &SlicedLoad::finished, this, &CodeEditor::update_gutter_width);
    }
    update_gutter_width();
}

void CodeEditor::set_indent_style(const IndentStyle& style) {
    indent_ = style;
    // Qt takes the tab stop in pixels: 4 columns with a space 8 pixels wide give 32. A new font
    // makes the distance stale, which is why apply_font calls this method again.
    setTabStopDistance(style.tab_width * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

void CodeEditor::set_zoom(int steps) {
    steps = std::clamp(steps, MIN_ZOOM, MAX_ZOOM);
    // Compared after clamping, so at zoom 24 a further step, 25 brought back to 24, changes
    // nothing and emits no signal.
    if (steps == zoom_) {
        return;
    }
    zoom_ = steps;
    apply_font();
    emit zoom_changed(zoom_);
}

void CodeEditor::apply_font() {
    QFont f = font();
    // Worked out from the font size the editor began with, not the present one, so that steps do
    // not add up. A base of 10 at zoom -8 would give 2 and is raised to 4.
    f.setPointSizeF(std::max(4.0, base_point_size_ + zoom_));
    setFont(f);
    set_indent_style(indent_);
    update_gutter_width();
    gutter_->update();
}

bool CodeEditor::shows_white_space() const {
    return document()->defaultTextOption().flags().testFlag(QTextOption::ShowTabsAndSpaces);
}

void CodeEditor::set_show_white_space(bool shown) {
    QTextOption option = document()->defaultTextOption();
    option.setFlags(option.flags().setFlag(QTextOption::ShowTabsAndSpaces, shown));
    document()->setDefaultTextOption(option);
    viewport()->update();
}

void CodeEditor::set_ruler_column(int column) {
    ruler_column_ = std::max(0, column);
    viewport()->update();
}

void CodeEditor::wheelEvent(QWheelEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            set_zoom(zoom_ + (delta > 0 ? 1 : -1));
        }
        event->accept();
        return;
    }
    TextArea::wheelEvent(event);
}

bool CodeEditor::jump_to_matching_bracket() {
    const std::optional<int> at = bracket_at_cursor(document(), textCursor().position());
    const std::optional<int> match = at ? matching_bracket(document(), *at) : std::nullopt;
    if (!match) {
        return false;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(*match);
    setTextCursor(cursor);
    return true;
}

bool CodeEditor::large_removal_key(QKeyEvent* event) {
    const QTextCursor cursor = textCursor();
    if (cursor.selectionEnd() - cursor.selectionStart() < SLICED_EDIT_CHARACTERS) {
        return false;
    }
    // Shift and the keypad flag do not count here, since a capital letter or a keypad digit is
    // typed text; Ctrl, Alt or Meta keeps a key out of the two branches that need a plain key.
    const bool plain_key = (event->modifiers() & ~Qt::KeypadModifier & ~Qt::ShiftModifier) == 0;
    QString typed;
    if (event == QKeySequence::Cut) {
        copy();
    } else if (plain_key && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
    } else if (plain_key && !event->text().isEmpty() && event->text().front().isPrint()) {
        typed = event->text();
    } else {
        return false;
    }
    remove_in_slices(cursor, typed);
    return true;
}

void CodeEditor::remove_in_slices(const QTextCursor& selection, const QString& typed) {
    constexpr int CHUNK = 100'000;
    ReplacePlan plan;
    // A selection of 1,050,000 characters from position 0 becomes ten pieces of 100,000 and one of
    // 50,000. The positions are those of the text before the removal, and the typed character goes
    // with the first piece alone, so that it is put in once.
    for (int start = selection.selectionStart(); start < selection.selectionEnd();) {
        int end = std::min(start + CHUNK, selection.selectionEnd());
        // Never between the two halves of a surrogate pair.
        if (end < selection.selectionEnd() && document()->characterAt(end - 1).isHighSurrogate()) {
            ++end;
        }
        plan.push_back({start, end - start, plan.empty() ? typed : QString()});
        start = end;
    }
    // gutter_lines() reads both values while the job runs, so they are set before it starts.
    // Read-only keeps typing from moving the text under the positions that the plan already holds.
    removing_ = true;
    held_lines_ = blockCount();
    setReadOnly(true);
    SlicedReplace* job = SlicedReplace::start(document(), std::move(plan));
    const int at = selection.selectionStart() + static_cast<int>(typed.size());
    connect(job, &SlicedReplace::finished, this, [this, at] {
        // Cleared first, or update_gutter_width would still measure for held_lines_, the count
        // before the removal.
        removing_ = false;
        update_gutter_width();
        setReadOnly(false);
        QTextCursor cursor(document());
        // characterCount() includes the closing paragraph separator, so the last place a cursor
        // can take is one less.
        cursor.setPosition(std::min(at, document()->characterCount() - 1));
        setTextCursor(cursor);
    });
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Y redoes beside the system's own redo key (Ctrl+Shift+Z here).
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly()) {
            redo();
        }
        return;
    }
    // Both helpers change the text through cursors, which a read-only widget does not stop, so the
    // flag has to be tested here.
    if (!isReadOnly() && (large_removal_key(event) || indenting_key(event))) {
        return;
    }
    TextArea::keyPressEvent(event);
}

void CodeEditor::set_language(Language language) {
    highlighter_->set_language(language);
    viewport()->update();
}

Language CodeEditor::language() const {
    return highlighter_->language();
}

int CodeEditor::gutter_lines() const {
    if (removing_ || SlicedLoad::running_in(this) != nullptr) {
        return std::max(blockCount(), held_lines_);
    }
    return blockCount();
}

int CodeEditor::gutter_width() const {
    // Each division by ten adds a digit: 12,345 lines take four divisions and make 5 digits. 85
    // lines make 2, raised to MIN_DIGITS, so the text does not shift sideways while a file grows
    // to 999 lines.
    int digits = 1;
    for (int n = std::max(1, gutter_lines()); n >= 10; n /= 10) {
        ++digits;
    }
    digits = std::max(digits, MIN_DIGITS);
    return 2 * GUTTER_PADDING + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeEditor::update_gutter_width() {
    // Setting the margins lays the viewport out again, even when they stay as they were.
    const int width = gutter_width();
    // A changed margin resizes the viewport, and the resizeEvent that follows gives the gutter its
    // new width.
    if (width != viewportMargins().left()) {
        setViewportMargins(width, 0, 0, 0);
    }
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    TextArea::resizeEvent(event);
    const QRect area = contentsRect();
    gutter_->setGeometry(area.left(), area.top(), gutter_width(), area.height());
    if (find_bar_ != nullptr) {
        place_find_bar();
    }
}

FindBar* CodeEditor::find_bar() {
    if (find_bar_ == nullptr) {
        find_bar_ = new FindBar(this);
        connect(find_bar_, &FindBar::work_started, this, &CodeEditor::find_work_started);
        connect(find_bar_, &FindBar::work_ended, this, &CodeEditor::find_work_ended);
        place_find_bar();
    }
    return find_bar_;
}

void CodeEditor::place_find_bar() {
    const QRect view = viewport()->geometry();
    find_bar_->adjustSize();
    find_bar_->move(view.right() - find_bar_->width() - 4, view.top() + 4);
}

void CodeEditor::on_update_request(const QRect& rect, int dy) {
    // When the text scrolls, the numbers already painted move with it and only the uncovered strip
    // is painted; otherwise the gutter repaints the same rows as the text.
    if (dy != 0) {
        gutter_->scroll(0, dy);
    } else {
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    }
    if (rect.contains(viewport()->rect())) {
        update_gutter_width();
    }
    if (find_bar_ != nullptr && find_bar_->isVisible()) {
        place_find_bar();
    }
}

void CodeEditor::paintEvent(QPaintEvent* event) {
    // Coloured here, never while the document is changing: a line's layout marked as changed
    // in the middle of an edit makes the document lay out every line again.
    colour_visible_lines();
    TextArea::paintEvent(event);
    paint_ruler();
}

void CodeEditor::paint_ruler() {
    if (ruler_column_ <= 0) {
        return;
    }
    // Column 80 with spaces 8 pixels wide and a document margin of 4 gives 644 in an unscrolled
    // view; contentOffset() moves the line along with sideways scrolling. One width serves for
    // every column, so the line fits the text only in a fixed-width font.
    const qreal x = contentOffset().x() + document()->documentMargin() +
                    ruler_column_ * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    QPainter painter(viewport());
    painter.setPen(RULER_COLOUR);
    painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
}

void CodeEditor::colour_visible_lines() {
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid()) {
        return;
    }
    const qreal bottom = viewport()->height();
    // Stops at the first block that begins below the view, or at an invalid one when the text ends
    // earlier. With a view 100 pixels high and lines of 20 from the top, the tops 0 to 100 pass
    // and `end` is the seventh block, at 120.
    QTextBlock end = first;
    for (qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
         end.isValid() && top <= bottom; end = end.next()) {
        top += blockBoundingRect(end).height();
    }
    highlighter_->colour_lines(first, end);
}

void CodeEditor::mark_current_line() {
    QTextEdit::ExtraSelection line;
    line.format.setBackground(CURRENT_LINE_BACKGROUND);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    // With the selection kept, the background would mark all the selected text and not just the
    // cursor's line.
    line.cursor.clearSelection();
    QList<QTextEdit::ExtraSelection> marks{line};
    // Cleared first, so that marked_brackets() gives none when either search below fails.
    brackets_.reset();
    if (const std::optional<int> at = bracket_at_cursor(document(), line.cursor.position())) {
        if (const std::optional<int> match = matching_bracket(document(), *at)) {
            brackets_ = {*at, *match};
            for (int position : {*at, *match}) {
                QTextEdit::ExtraSelection bracket;
                bracket.format.setBackground(BRACKET_BACKGROUND);
                bracket.cursor = QTextCursor(document());
                bracket.cursor.setPosition(position);
                bracket.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
                marks.append(bracket);
            }
        }
    }
    setExtraSelections(marks);
    // The numbers change colour only when the cursor moves to another line.
    const int current = line.cursor.blockNumber();
    if (current != numbered_line_) {
        numbered_line_ = current;
        gutter_->update();
    }
}

void CodeEditor::paint_line_numbers(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), gutter_colour_);
    painter.setFont(font());
    const int current = textCursor().blockNumber();
    const int width = gutter_->width() - GUTTER_PADDING;
    const int height = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    // The gutter and the viewport share their top edge, as the top margin is 0, so a block's place
    // in the viewport serves here unchanged.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(block.blockNumber() == current ? palette().color(QPalette::Text)
                                                          : LINE_NUMBER_COLOUR);
            // The box is one row high, so a wrapped line has its number beside its first row.
            // Blocks count from 0, the numbers shown from 1.
            painter.drawText(0, static_cast<int>(top), width, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
    }
}

}  // namespace quillbox
