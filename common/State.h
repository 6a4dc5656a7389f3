#pragma once

// The program-wide state shared by the main window, the dialogs, the codec and the settings.
// Texts of the user's document and passwords are 8-bit Windows-1251 bytes (QByteArray);
// file and directory names are kept as the toolkit gives them (QString).

#include <QByteArray>
#include <QString>
#include <cstdint>

extern QByteArray Password;   // key for hiding and extracting; never empty when the codec runs
extern bool PasswordAccepted; // the last password dialog was accepted
extern int32_t TotalChars;    // 1 + sum(line length + 1); 0 for an empty text
extern int32_t PrintableChars;
extern int32_t ControlChars;
extern int32_t LineCount;
extern QString TextFileName;    // empty while the text is untitled
extern QString PictureFileName; // empty when there is no current picture
extern bool ExtractionIdle;     // false only while an extraction reads its text
extern QByteArray IniSection;   // section of the private settings file being worked on
extern QString StartDir;        // current directory at start-up

// The one byte that stands for an empty password (a build setting).
inline constexpr char DefaultKey = static_cast<char>(ZORVEL_DEFAULT_KEY);

// Replaces an empty Password by DefaultKey, in the shared state itself.
void ApplyEmptyPasswordRule();

// Puts every shared variable back to its value at program start (for tests).
void ResetSharedState();
