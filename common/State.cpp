#include "common/State.h"

QByteArray currentPassword;
bool passwordAccepted = false;
int32_t measuredTotalChars = 0;
int32_t measuredPrintableChars = 0;
int32_t measuredControlChars = 0;
int32_t measuredLineCount = 0;
QString textFileName;
QString pictureFileName;
bool extractionIdle = true;
QString startDir;

void applyEmptyPasswordRule() {
    if (currentPassword.isEmpty())
        currentPassword = QByteArray(1, kDefaultKey);
}

void resetSharedState() {
    currentPassword.clear();
    passwordAccepted = false;
    measuredTotalChars = measuredPrintableChars = measuredControlChars = measuredLineCount = 0;
    textFileName.clear();
    pictureFileName.clear();
    extractionIdle = true;
    startDir.clear();
}
