#pragma once

// The program's general error report: a failure inside a command handler ends that handler
// and is shown in an error box captioned with the application title; the program goes on.

#include <QString>
#include <stdexcept>

// A failure of a command, worded for the user.
class CommandFailure : public std::runtime_error {
public:
    explicit CommandFailure(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// The application title "Зорвел": the task-bar label and the caption of the error report.
// (Kept out of the toolkit's display name, which would be appended to every window title.)
QString ApplicationTitle();

// Shows the general error report for `message`.
void ReportFailure(const QString& message);

// Runs a handler; a CommandFailure or any other exception it throws is reported.
template <class F> void RunHandler(F&& handler) {
    try {
        handler();
    } catch (const CommandFailure& e) {
        ReportFailure(e.text);
    } catch (const std::exception& e) {
        ReportFailure(QString::fromUtf8(e.what()));
    }
}
