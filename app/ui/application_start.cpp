#include "app/ui/application_start.h"

#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillbox {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// Qt's message hook is a plain function, so what it collects during the start lives here.
std::vector<HeldMessage>* held_messages = nullptr;

// The platform plugin's own reason ("could not connect to display :1"), else Qt's verdict.
QString failure_reason(const QString& fatal_text) {
    for (const HeldMessage& message : *held_messages) {
        if (message.category.starts_with("qt.qpa.") && message.category != "qt.qpa.plugin") {
            return message.text.trimmed();
        }
    }
    return fatal_text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

void hold_start_up_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held_messages->push_back({type, context.category != nullptr ? context.category : "", text});
        return;
    }
    std::string line = "quillbox: no display could be opened (" +
                       failure_reason(text).toStdString() +
                       "); start it from a graphical desktop session\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);  // Qt is half started: nothing it built may run its clean-up
}

}  // namespace

std::unique_ptr<QApplication> start_application(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    held_messages = &held;
    QtMessageHandler previous = qInstallMessageHandler(hold_start_up_message);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    held_messages = nullptr;
    for (const HeldMessage& message : held) {
        QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

}  // namespace quillbox
