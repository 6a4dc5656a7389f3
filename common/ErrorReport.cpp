/*
 * Goes straight to showMessageBox, so a failure report plays no sound first.
 */
#include "common/ErrorReport.h"

#include "common/MessageBox.h"

QString applicationTitle() {
    return QStringLiteral("Зорвел");
}

void reportFailure(const QString& message) {
    showMessageBox(MsgKind::Error, MsgButtons::Ok, message, applicationTitle());
}
