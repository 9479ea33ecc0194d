#pragma once

// The editor's bar for finding, replacing and going to a line, shown over the editor's top
// right corner while it is in use. Its keys never edit the text by themselves: Tab and
// Shift+Tab move between its own fields and buttons, Escape closes it wherever the focus is
// in the window.

#include <QFrame>
#include <QList>

#include "app/core/text_matcher.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShortcut;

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
    QLineEdit* line_field() const { return line_; }
    QCheckBox* match_case() const { return match_case_; }
    QCheckBox* whole_word() const { return whole_word_; }
    QCheckBox* regular_expression() const { return regex_; }
    FindOptions options() const;
    // "not found", the number replaced, what is wrong with a pattern, or empty.
    QString status() const;
    // Whether a Replace all is still being applied.
    bool replacing() const { return replacing_; }

    // Texts at least this long are replaced on a worker thread, a slice at a time.
    static constexpr int BACKGROUND_REPLACE_CHARACTERS = 1'000'000;

signals:
    // Background work of the bar started or ended; `what` says what runs.
    void work_started(const QString& what);
    void work_ended(const QString& what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit(bool backward);
    void go_to_typed_line();
    void replace_current();
    void replace_every();
    void replace_in_background(const QString& query, const QString& replacement,
                               const FindOptions& options);
    void plan_in_background(const QString& text, const QString& query, const QString& replacement,
                            const FindOptions& options);
    void replaced(int count);
    void show_status(const QString& text);
    void fit();
    void close_bar();
    // Tab and Shift+Tab among the bar's visible fields and buttons.
    void move_focus(bool forward);
    // Runs `action`, showing a bad pattern's reason in the bar instead of failing.
    template <typename Action>
    void guarded(Action action);

    QPlainTextEdit* editor_;
    Mode mode_ = Mode::find;
    QLineEdit* query_;
    QCheckBox* match_case_;
    QCheckBox* whole_word_;
    QCheckBox* regex_;
    QLineEdit* replacement_;
    QPushButton* replace_;
    QPushButton* replace_all_;
    QLineEdit* line_;
    QLabel* status_;
    QShortcut* escape_;
    QList<QWidget*> focus_order_;
    bool replacing_ = false;
    bool own_edit_ = false;  // the bar's own replacement, which keeps its status
};

}  // namespace quillbox
