#pragma once

#include <QIcon>

// The 16 x 16 pictures of the menu items and toolbar buttons, drawn by the program itself.
enum class Picture {
    New,        // blank sheet with a sparkle
    Open,       // open yellow folder
    Save,       // floppy disk
    SaveAs,     // sheet with a red arrow down onto a floppy disk
    OpenCipher, // open folder with a written sheet
    Encrypt,    // hand over a written sheet
    EncryptAs,  // hand writing on a sheet
    Estimate,   // pocket calculator
    Font,       // letter A
    Exit,       // open door
    Manual,     // a book with a question mark
    About,      // a pair of gear wheels
};

// The picture with its greyed form for the disabled state.
QIcon pictureIcon(Picture picture);

// The program's own icon (the desktop file's icon and the window icon).
QIcon programIcon();
