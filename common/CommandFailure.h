#pragma once

#include <QString>
#include <stdexcept>

// A failure of a command, worded for the user. The general error report (common/ErrorReport.h)
// shows it; code below the windows only throws it.
class CommandFailure : public std::runtime_error {
public:
    explicit CommandFailure(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};
