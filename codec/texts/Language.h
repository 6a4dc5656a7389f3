#pragma once

// The language the program speaks: Russian, its own, unless the user's locale asks for one it
// has a translation into. Both front ends choose and install it at start; the words are then
// translated where they are said, so that a text is in the language in use when it is made.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Language {

// The program's own language: its texts are written in it and need no translation.
inline QString own() {
    return QStringLiteral("ru");
}

// The languages the program's texts are translated into, from the translations it carries.
QStringList translated();

// The language `environment` asks for, chosen as gettext chooses a catalog: the locale of
// messages is LC_ALL, else LC_MESSAGES, else LANG; unless it is C or POSIX, LANGUAGE (a colon
// list) goes before it. The first entry that names a language the program speaks wins, each
// tried whole ("en_GB") and then by its language ("en"). own() when none does. Only the values
// count, not whether such a locale is installed.
QString chosen(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Installs into the application the translation of the program's texts into `language`
// (none for own()) and, with `toolkit`, the toolkit's own for its standard dialogs, taking out
// what an earlier call installed. False when a translation that `language` needs is missing;
// what could be loaded is installed all the same.
bool install(const QString& language, bool toolkit);

} // namespace Language
