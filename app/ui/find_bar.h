#pragma once

// The editor's bar for finding, replacing and going to a line, shown over the editor's top
// right corner while it is in use.

#include <QFrame>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillbox {

inline const QString NOT_FOUND = QStringLiteral("not found");

class FindBar : public QFrame {
    Q_OBJECT

public:
    enum class Mode { find, replace, go_to_line };

    // A child of `editor`, hidden until opened.
    explicit FindBar(QPlainTextEdit* editor);

    // Shows the bar in `mode` with the cursor in its first field. Finding starts from the
    // editor's selection when it is on one line.
    void open(Mode mode);
    // Goes to the next match of the last query (the previous one when `backward`); opens the
    // bar to ask for a query when there is none yet.
    void find_again(bool backward);

    QLineEdit* query() const { return query_; }
    QLineEdit* replacement() const { return replacement_; }
    // "not found", the number replaced, or empty.
    QString status() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit(bool backward);
    void replace_current();
    void replace_every();
    void show_status(const QString& text);
    void fit();
    void close_bar();

    QPlainTextEdit* editor_;
    Mode mode_ = Mode::find;
    QLineEdit* query_;
    QLineEdit* replacement_;
    QPushButton* replace_;
    QPushButton* replace_all_;
    QLabel* status_;
};

}  // namespace quillbox
