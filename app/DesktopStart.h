#pragma once

// A start from the desktop's menu runs in the home folder, and the settings file, kept in the
// folder the program starts in, would land among the user's own files. Such a start
// ("--desktop", which the desktop file passes) works in the program's folder of the user's
// configuration instead, while a start from a shell keeps the folder it was given.

#include <QByteArray>

// ${XDG_CONFIG_HOME}/zorvel, or ~/.config/zorvel where that is unset or not absolute.
QByteArray settingsFolder();

// Makes settingsFolder() (and the configuration folder above it) where missing, for the user
// alone, and makes it the current folder. When that fails the current folder stays, and the
// reason goes to standard error. True when it is current.
bool enterSettingsFolder();
