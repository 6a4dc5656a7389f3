#pragma once

// A start from the desktop's menu runs in the home folder, and the settings file, kept in the
// folder the program starts in, would land among the user's own files. Such a start
// ("--desktop", which the desktop file passes) works in the program's folder of the user's
// configuration instead, while a start from a shell keeps the folder it was given.

#include <QByteArray>

// ${XDG_CONFIG_HOME}/zorvel, or ~/.config/zorvel where that is unset or not absolute.
QByteArray settingsFolder();

// Makes settingsFolder() (and the folders above it) where missing, for the user
// alone, and makes it the current folder, for the start-up to take as the settings' folder.
// Returns the folder that was current before, to go back to once the windows are made, so
// that the file dialogs open where the program was launched. When it fails the current folder
// stays, the reason goes to standard error, and the result is empty.
QByteArray enterSettingsFolder();

// Makes `folder` current again; nothing when it is empty or gone.
void returnToFolder(const QByteArray& folder);
