#include "common/State.h"

QByteArray Password;
bool PasswordAccepted = false;
int32_t TotalChars = 0;
int32_t PrintableChars = 0;
int32_t ControlChars = 0;
int32_t LineCount = 0;
QString TextFileName;
QString PictureFileName;
bool ExtractionIdle = true;
QByteArray IniSection;
QString StartDir;

void ApplyEmptyPasswordRule() {
    if (Password.isEmpty())
        Password = QByteArray(1, DefaultKey);
}

void ResetSharedState() {
    Password.clear();
    PasswordAccepted = false;
    TotalChars = PrintableChars = ControlChars = LineCount = 0;
    TextFileName.clear();
    PictureFileName.clear();
    ExtractionIdle = true;
    IniSection.clear();
    StartDir.clear();
}
