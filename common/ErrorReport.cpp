#include "common/ErrorReport.h"

#include "common/MessageBox.h"

QString ApplicationTitle() {
    return QStringLiteral("Зорвел");
}

void ReportFailure(const QString& message) {
    ShowMessageBox(MsgKind::Error, MsgButtons::Ok, message, ApplicationTitle());
}
