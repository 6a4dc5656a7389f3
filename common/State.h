#pragma once

// The program-wide state shared by the main window, the dialogs, the codec and the settings.
// Texts of the user's document and passwords are 8-bit Windows-1251 bytes (QByteArray);
// file and directory names are kept as the toolkit gives them (QString).

#include <QByteArray>
#include <QString>
#include <cstdint>

extern QByteArray currentPassword; // key for hiding and extracting; never empty when the codec runs
extern bool passwordAccepted;      // the last password dialog was accepted
extern int32_t measuredTotalChars; // 1 + sum(line length + 1); 0 for an empty text
extern int32_t measuredPrintableChars;
extern int32_t measuredControlChars;
extern int32_t measuredLineCount;
extern QString textFileName;    // empty while the text is untitled
extern QString pictureFileName; // empty when there is no current picture
extern bool extractionIdle;     // false only while an extraction reads its text
extern QString startDir;        // current directory at start-up

// The one byte that stands for an empty password (a build setting).
inline constexpr char kDefaultKey = static_cast<char>(ZORVEL_DEFAULT_KEY);

// Replaces an empty currentPassword by kDefaultKey, in the shared state itself.
void applyEmptyPasswordRule();

// Puts every shared variable back to its value at program start (for tests).
void resetSharedState();
