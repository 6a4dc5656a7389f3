#pragma once

// Which encoding extract's text takes on standard output: a terminal shows what its locale
// says, while a pipe or a file keeps the bytes of the record (Windows-1251), so that a script
// gets the same bytes wherever it runs.

#include "cli/TextInput.h"

#include <QByteArray>
#include <optional>

// The locale of the character type, as the C library picks it from the environment: LC_ALL,
// else LC_CTYPE, else LANG, the first that is set and not empty. True when its code set is
// UTF-8 ("ru_RU.UTF-8", "C.utf8"); "C", "POSIX" and no locale at all are not.
bool localeIsUtf8(const QByteArray& lcAll, const QByteArray& lcCtype, const QByteArray& lang);
bool environmentLocaleIsUtf8();

// The encoding asked for with --encoding wins; without it, UTF-8 on a terminal of a UTF-8
// locale, Windows-1251 anywhere else.
TextEncoding extractEncoding(std::optional<TextEncoding> asked, bool toTerminal, bool utf8Locale);
