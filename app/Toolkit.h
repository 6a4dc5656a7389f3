#pragma once

// What the program sets up in the toolkit at start, before it creates its windows.

// The id by which the desktop matches the program's windows to its desktop file, and the
// translations of loadTranslations().
void setUpToolkit();

// The program's texts and the toolkit's own (the standard dialogs: files, font, colour,
// message boxes' buttons) in the language the locale asks for, Russian unless it asks for
// another the program speaks. False when one of them is not installed.
bool loadTranslations();
