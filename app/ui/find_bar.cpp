#include "app/ui/find_bar.h"

#include <QBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <limits>

#include "app/ui/text_search.h"
#include "app/ui/window_style.h"

namespace quillbox {

namespace {

QLineEdit* field(const char* name, const QString& hint) {
    auto* f = new QLineEdit;
    f->setObjectName(QString::fromLatin1(name));
    f->setPlaceholderText(hint);
    f->setMinimumWidth(180);
    return f;
}

}  // namespace

FindBar::FindBar(QPlainTextEdit* editor)
    : QFrame(editor),
      editor_(editor),
      query_(field("find_query", QStringLiteral("Find"))),
      replacement_(field("find_replacement", QStringLiteral("Replace with"))),
      replace_(new QPushButton(QStringLiteral("Replace"))),
      replace_all_(new QPushButton(QStringLiteral("Replace all"))),
      status_(new QLabel) {
    setObjectName(QStringLiteral("find_bar"));
    status_->setObjectName(QStringLiteral("find_status"));
    const WindowColours& c = DEFAULT_COLOURS;
    setStyleSheet(QStringLiteral("QFrame#find_bar { background-color: %1; border: 1px solid "
                                 "#30363d; } QLineEdit { color: %2; background-color: #161b22; "
                                 "border: none; padding: 3px; } QLabel { color: %2; }")
                      .arg(c.bg, c.fg));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(query_);
    top->addWidget(status_);
    column->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(replacement_);
    bottom->addWidget(replace_);
    bottom->addWidget(replace_all_);
    column->addLayout(bottom);
    query_->installEventFilter(this);
    replacement_->installEventFilter(this);
    connect(replace_, &QPushButton::clicked, this, &FindBar::replace_current);
    connect(replace_all_, &QPushButton::clicked, this, &FindBar::replace_every);
    hide();
}

void FindBar::open(Mode mode) {
    mode_ = mode;
    const bool replacing = mode == Mode::replace;
    replacement_->setVisible(replacing);
    replace_->setVisible(replacing);
    replace_all_->setVisible(replacing);
    show_status({});
    if (mode == Mode::go_to_line) {
        query_->setPlaceholderText(
            QStringLiteral("Line (1 to %1)").arg(editor_->document()->blockCount()));
        query_->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), query_));
        query_->clear();
    } else {
        query_->setPlaceholderText(QStringLiteral("Find"));
        query_->setValidator(nullptr);
        const QString selected = editor_->textCursor().selectedText();
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
            query_->setText(selected);
        }
    }
    fit();
    show();
    raise();
    query_->setFocus();
    query_->selectAll();
}

void FindBar::find_again(bool backward) {
    if (query_->text().isEmpty() || mode_ == Mode::go_to_line) {
        open(Mode::find);
        return;
    }
    show_status(find_in(editor_, query_->text(), backward) ? QString() : NOT_FOUND);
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
    if (mode_ != Mode::go_to_line) {
        find_again(backward);
        return;
    }
    bool number = false;
    const int line = query_->text().toInt(&number);
    if (number && go_to_line(editor_, line)) {
        close_bar();
    } else {
        show_status(NOT_FOUND);
    }
}

void FindBar::replace_current() {
    show_status(replace_one(editor_, query_->text(), replacement_->text()) ? QString() : NOT_FOUND);
}

void FindBar::replace_every() {
    const int replaced = replace_all(editor_, query_->text(), replacement_->text());
    show_status(replaced == 0 ? NOT_FOUND : QStringLiteral("%1 replaced").arg(replaced));
}

void FindBar::close_bar() {
    hide();
    editor_->setFocus();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        close_bar();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return QFrame::eventFilter(watched, event);
    }
    if (watched == replacement_) {
        replace_current();
    } else {
        submit(key->modifiers().testFlag(Qt::ShiftModifier));
    }
    return true;
}

}  // namespace quillbox
