#pragma once

// The program's general error report: a failure inside a command handler ends that handler
// and is shown in an error box captioned with the application title; the program goes on.

#include "common/CommandFailure.h"

#include <QString>
#include <exception>

// The application title "Зорвел": the task-bar label and the caption of the error report.
// (Kept out of the toolkit's display name, which would be appended to every window title.)
QString applicationTitle();

// Shows the general error report for `message`.
void reportFailure(const QString& message);

// Runs a handler (a command, or the delivery of an event); a CommandFailure or any other
// exception it throws is reported, and the program goes on.
template <class F> void runHandler(F&& handler) {
    try {
        handler();
    } catch (const CommandFailure& e) {
        reportFailure(e.text);
    } catch (const std::exception& e) {
        reportFailure(QString::fromUtf8(e.what()));
    }
}
