#pragma once

// What the program sets up in the toolkit at start, before it creates its windows.

// The id by which the desktop matches the program's windows to its desktop file, and the
// toolkit's own Russian translations, so that the standard dialogs (files, font, colour)
// speak the program's language.
void setUpToolkit();

// The translations alone; false when they are not installed.
bool loadToolkitTranslations();
