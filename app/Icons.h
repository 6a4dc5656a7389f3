#pragma once

#include <QIcon>

// The 16 x 16 icons of the menu items and toolbar buttons, drawn by the program itself.
enum class CommandIcon {
    New,         // blank sheet with a sparkle
    Open,        // open yellow folder
    Save,        // floppy disk
    SaveAs,      // sheet with a red arrow down onto a floppy disk
    OpenPicture, // open folder with a written sheet
    Hide,        // hand over a written sheet
    HideAs,      // hand writing on a sheet
    Estimate,    // pocket calculator
    Font,        // letter A
    Exit,        // open door
    Manual,      // a book with a question mark
    About,       // a pair of gear wheels
};

// The icon with its greyed form for the disabled state.
QIcon commandIcon(CommandIcon command);

// The program's own icon (the desktop file's icon and the window icon).
QIcon programIcon();
