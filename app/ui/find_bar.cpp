/*
 * Runs the find, replace and go-to-line bar laid over an editor. open() picks which fields show,
 * the event filter turns keys into searches, jumps or focus moves, and the outcome lands in the
 * status label. A replacement of all matches in a short text runs at once; in a long one it passes
 * through a sliced copy, a plan made on a worker and a sliced replacement, with the editor
 * read-only throughout. Both ways end in replaced(), which unlocks the editor if it was locked.
 * The flags replacing_ and own_edit_ keep the bar's own changes from wiping its status.
 */
#include "app/ui/find_bar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "app/ui/background_work.h"
#include "app/ui/sliced_copy.h"
#include "app/ui/sliced_replace.h"
#include "app/ui/text_search.h"
#include "app/ui/window_style.h"

namespace quillbox {

namespace {

const QString REPLACING = QStringLiteral("Replacing all matches…");

// Made without a parent: the bar becomes the owner when the row holding the field joins its
// layout.
QLineEdit* field(const char* name, const QString& hint) {
    auto* f = new QLineEdit;
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholderText(hint);
    f->setMinimumWidth(180);
    return f;
}

QCheckBox* option(const char* name, const QString& text, const QString& tip) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

}  // namespace

FindBar::FindBar(QPlainTextEdit* editor)
    : QFrame(editor),
      editor_(editor),
      query_(field("find_query", QStringLiteral("Find"))),
      match_case_(option("find_case", QStringLiteral("Aa"), QStringLiteral("Match case"))),
      whole_word_(option("find_word", QStringLiteral("Word"), QStringLiteral("Whole words"))),
      regex_(option("find_regex", QStringLiteral(".*"), QStringLiteral("Regular expression"))),
      replacement_(field("find_replacement", QStringLiteral("Replace with"))),
      replace_(new QPushButton(QStringLiteral("Replace"))),
      replace_all_(new QPushButton(QStringLiteral("Replace all"))),
      line_(field("go_to_line", QString())),
      status_(new QLabel),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), editor)) {
    setObjectName(QStringLiteral("find_bar"));
    status_->setObjectName(QStringLiteral("find_status"));
    match_case_->setChecked(true);  // exact by default, as the find has always been
    // The validator limits typing but lets an empty field through, so go_to_typed_line() still
    // checks the number.
    line_->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), line_));
    const WindowColours& c = DEFAULT_COLOURS;
    setStyleSheet(QStringLiteral("QFrame#find_bar { background-color: %1; border: 1px solid "
                                 "#30363d; } QLineEdit { color: %2; background-color: #161b22; "
                                 "border: none; padding: 3px; } QLabel, QCheckBox { color: %2; }")
                      .arg(c.bg, c.fg));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(query_);
    // The line field shares the row with the query, as open() shows just one of the two.
    top->addWidget(line_);
    top->addWidget(match_case_);
    top->addWidget(whole_word_);
    top->addWidget(regex_);
    top->addWidget(status_);
    column->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(replacement_);
    bottom->addWidget(replace_);
    bottom->addWidget(replace_all_);
    column->addLayout(bottom);
    // The order in which Tab visits the widgets. The same list gets the event filter, so a widget
    // left out would handle its own Tab and Escape.
    focus_order_ = {query_, line_,        match_case_, whole_word_,
                    regex_, replacement_, replace_,    replace_all_};
    for (QWidget* w : focus_order_) {
        w->installEventFilter(this);
    }
    connect(replace_, &QPushButton::clicked, this,
            [this] { guarded([this] { replace_current(); }); });
    connect(replace_all_, &QPushButton::clicked, this,
            [this] { guarded([this] { replace_every(); }); });
    // A label about the text as it was would mislead once the text changes.
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!own_edit_ && !replacing_) {
            show_status({});
        }
    });
    for (QCheckBox* box : {match_case_, whole_word_, regex_}) {
        connect(box, &QCheckBox::toggled, this, [this] { show_status({}); });
    }
    // Escape belongs to the bar only while it is shown.
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &FindBar::close_bar);
    hide();
}

FindOptions FindBar::options() const {
    return {match_case_->isChecked(), whole_word_->isChecked(), regex_->isChecked()};
}

// Only BadPattern is caught here; other exceptions pass through to the caller.
template <typename Action>
void FindBar::guarded(Action action) {
    try {
        action();
    } catch (const BadPattern& error) {
        show_status(QString::fromUtf8(error.what()));
    }
}

// The mode is kept because submit() later decides by it what Enter does.
void FindBar::open(Mode mode) {
    mode_ = mode;
    const bool replacing = mode == Mode::replace;
    const bool finding = mode != Mode::go_to_line;
    for (QWidget* w : {static_cast<QWidget*>(query_), static_cast<QWidget*>(match_case_),
                       static_cast<QWidget*>(whole_word_), static_cast<QWidget*>(regex_)}) {
        w->setVisible(finding);
    }
    line_->setVisible(!finding);
    replacement_->setVisible(replacing);
    replace_->setVisible(replacing);
    replace_all_->setVisible(replacing);
    show_status({});
    QLineEdit* first = query_;
    if (!finding) {
        line_->setPlaceholderText(
            QStringLiteral("Line (1 to %1)").arg(editor_->document()->blockCount()));
        line_->clear();
        first = line_;
    } else {
        // Qt gives line breaks in a selection as U+2029, so this test finds a selection over
        // several lines. The earlier query then stays in the field.
        const QString selected = editor_->textCursor().selectedText();
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
            query_->setText(selected);
        }
    }
    // show_status() above skips the fitting while the bar is hidden, so the size for the newly
    // chosen fields is settled here, before the bar appears.
    fit();
    show();
    raise();
    escape_->setEnabled(true);
    first->setFocus();
    first->selectAll();
}

// Works with the bar hidden too, since the query and options stay in their widgets after closing.
void FindBar::find_again(bool backward) {
    if (query_->text().isEmpty()) {
        open(Mode::find);
        return;
    }
    guarded([&] {
        show_status(find_in(editor_, query_->text(), backward, options()) ? QString() : NOT_FOUND);
    });
}

QString FindBar::status() const {
    return status_->text();
}

void FindBar::show_status(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    if (isVisible()) {
        fit();
    }
}

void FindBar::fit() {
    // The bar stands at the editor's top right corner: it grows and shrinks leftwards.
    const int right = geometry().right();
    adjustSize();
    move(right - width() + 1, y());
}

void FindBar::submit(bool backward) {
    if (mode_ == Mode::go_to_line) {
        go_to_typed_line();
    } else {
        find_again(backward);
    }
}

// A successful jump closes the bar. A line past the end keeps it open with a message, so the
// number can be corrected.
void FindBar::go_to_typed_line() {
    bool number = false;
    const int line = line_->text().toInt(&number);
    if (!number) {
        return;
    }
    switch (go_to_line(editor_, line)) {
        case LineJump::moved:
            close_bar();
            return;
        case LineJump::past_end:
            show_status(past_end_message(line, editor_->document()->blockCount()));
            return;
        case LineJump::not_a_line:
            show_status(NOT_FOUND);
            return;
    }
}

void FindBar::replace_current() {
    // This also holds off Enter in the replacement field during a background run: the buttons are
    // disabled then, but the field is not, and the editor is read-only.
    if (editor_->isReadOnly()) {
        show_status(QStringLiteral("read-only"));
        return;
    }
    own_edit_ = true;
    const bool found = replace_one(editor_, query_->text(), replacement_->text(), options());
    own_edit_ = false;
    show_status(found ? QString() : NOT_FOUND);
}

void FindBar::replace_every() {
    // A second run must not start over the first, whose plan belongs to the text as it was copied.
    if (replacing_ || query_->text().isEmpty()) {
        return;
    }
    if (editor_->isReadOnly()) {
        show_status(QStringLiteral("read-only"));
        return;
    }
    const FindOptions opts = options();
    // A bad pattern is said at once (it throws), before any work starts.
    plan_replacements(QString(), query_->text(), QString(), opts);
    // characterCount() includes the document's closing paragraph separator, so a text of 999,999
    // characters counts as 1,000,000 and already goes to the background.
    if (editor_->document()->characterCount() >= BACKGROUND_REPLACE_CHARACTERS) {
        replace_in_background(query_->text(), replacement_->text(), opts);
        return;
    }
    // Set around the edit because contentsChanged would otherwise clear the status. The pattern
    // has been tried above, so a bad one has already left this method.
    own_edit_ = true;
    const int count = replace_all(editor_, query_->text(), replacement_->text(), opts);
    own_edit_ = false;
    replaced(count);
}

// Locks the editor and starts the first of three stages: copy, plan, apply. Each way out of them
// has to reach replaced(), the one place that lifts the lock.
void FindBar::replace_in_background(const QString& query, const QString& replacement,
                                    const FindOptions& options) {
    // Set before anything else, as replaced() unlocks the editor only when it finds this flag
    // true.
    replacing_ = true;
    // Nothing may change the text between the copy the matches are found in and the last
    // replacement.
    editor_->setReadOnly(true);
    replace_all_->setEnabled(false);
    replace_->setEnabled(false);
    show_status(REPLACING);
    emit work_started(REPLACING);
    // Even reading a large text out of the document takes longer than a frame: it is copied a
    // slice per turn, and the matches are found on a worker.
    auto* copy = new SlicedCopy(editor_->document(), this);
    // The copy is the sender of this signal, so it is released with deleteLater() and not deleted
    // while it is still emitting.
    connect(copy, &SlicedCopy::finished, this,
            [this, copy, query, replacement, options](const QString& text) {
                copy->deleteLater();
                plan_in_background(text, query, replacement, options);
            });
    // A dropped copy has no text to plan from, but the lock must still be lifted.
    connect(copy, &SlicedCopy::dropped, this, [this, copy] {
        copy->deleteLater();
        replaced(0);
    });
    copy->start();
}

// The arguments are captured by value, because the worker runs after this call has returned. It
// touches only these copies; the document is used again in the result handler.
void FindBar::plan_in_background(const QString& text, const QString& query,
                                 const QString& replacement, const FindOptions& options) {
    // The work never throws: the editor must not stay read-only after a failure.
    run_in_background<std::optional<ReplacePlan>>(
        this, "Replace all",
        [text, query, replacement, options]() -> std::optional<ReplacePlan> {
            try {
                // The matcher takes line breaks as the document holds them.
                QString lines = text;
                // One character takes the place of one, so offsets in this copy are the same as
                // before the exchange.
                lines.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
                return plan_replacements(lines, query, replacement, options);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [this](std::optional<ReplacePlan>& found) {
            // No plan at all means the planning failed; an empty plan means nothing matched. The
            // failure text is set after replaced(0), which would overwrite it with "not found".
            if (!found || found->empty()) {
                replaced(0);
                if (!found) {
                    show_status(QStringLiteral("Replace all failed"));
                }
                return;
            }
            ReplacePlan& plan = *found;
            // The flag stays set until the job reports its count, since the slices change the
            // document over several turns of the event loop.
            own_edit_ = true;
            SlicedReplace* job = SlicedReplace::start(editor_->document(), std::move(plan));
            // Connected after start() has returned, so the count is received only if the job
            // finishes on a later turn.
            connect(job, &SlicedReplace::finished, this, [this](int count) {
                own_edit_ = false;
                replaced(count);
            });
        },
        [] {});
}

// Ends short and long runs alike. Making the editor writable is right for a long run because
// replace_every() turns away an editor that was read-only beforehand.
void FindBar::replaced(int count) {
    if (replacing_) {
        replacing_ = false;
        editor_->setReadOnly(false);
        replace_all_->setEnabled(true);
        replace_->setEnabled(true);
        emit work_ended(REPLACING);
    }
    show_status(count == 0 ? NOT_FOUND : QStringLiteral("%1 replaced").arg(count));
}

// Disabling the shortcut gives Escape back to the rest of the window. A background replacement
// goes on after the bar is closed.
void FindBar::close_bar() {
    hide();
    escape_->setEnabled(false);
    editor_->setFocus();
}

void FindBar::move_focus(bool forward) {
    QList<QWidget*> shown;
    for (QWidget* w : focus_order_) {
        if (w->isVisible() && w->isEnabled()) {
            shown.append(w);
        }
    }
    if (shown.isEmpty()) {
        return;
    }
    const qsizetype at = shown.indexOf(QApplication::focusWidget());
    const qsizetype n = shown.size();
    // Adding n - 1 steps back without going below zero. In find mode four widgets show: back from
    // the first gives (0 + 3) % 4 = 3, the last. When the focus is on none of them, the first one
    // gets it.
    const qsizetype next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    shown[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Sees the keys of the widgets in focus_order_ before they do; returning true keeps a key from
// them.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab must never reach the editor behind the bar, which would type it over the match.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with Shift held is taken as
        // backward as well.
        move_focus(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        close_bar();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return QFrame::eventFilter(watched, event);
    }
    if (watched == replacement_) {
        guarded([this] { replace_current(); });
    } else if (watched == query_ || watched == line_) {
        // Shift+Enter searches backward; in go-to-line mode Shift makes no difference.
        submit(key->modifiers().testFlag(Qt::ShiftModifier));
    } else {
        return QFrame::eventFilter(watched, event);  // a button or box takes its own Enter
    }
    return true;
}

}  // namespace quillbox
