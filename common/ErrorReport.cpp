#include "common/ErrorReport.h"

#include "common/MessageBox.h"

#include <QCoreApplication>

QString applicationTitle() {
    return QCoreApplication::translate("ErrorReport", "Зорвел");
}

void reportFailure(const QString& message) {
    showMessageBox(MsgKind::Error, MsgButtons::Ok, message, applicationTitle());
}
