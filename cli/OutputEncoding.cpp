/*
 * Finds the code set in a locale name and picks the encoding of extracted text from it, the
 * terminal and the user's choice.
 */
#include "cli/OutputEncoding.h"

#include <cstdlib>

bool localeIsUtf8(const QByteArray& lcAll, const QByteArray& lcCtype, const QByteArray& lang) {
    const QByteArray& name = !lcAll.isEmpty() ? lcAll : !lcCtype.isEmpty() ? lcCtype : lang;
    // language[_territory][.codeset][@modifier]
    const qsizetype dot = name.indexOf('.');
    if (dot < 0)
        return false;
    QByteArray codeset = name.mid(dot + 1);
    // The modifier goes first: UTF-8@euro becomes UTF-8, then utf8 once lowercased and without its
    // hyphen.
    codeset.truncate(codeset.indexOf('@') < 0 ? codeset.size() : codeset.indexOf('@'));
    codeset = codeset.toLower().replace("-", "");
    return codeset == "utf8";
}

bool environmentLocaleIsUtf8() {
    return localeIsUtf8(qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG"));
}

TextEncoding extractEncoding(std::optional<TextEncoding> asked, bool toTerminal, bool utf8Locale) {
    if (asked)
        return *asked;
    return toTerminal && utf8Locale ? TextEncoding::Utf8 : TextEncoding::Win1251;
}
