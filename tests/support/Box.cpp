/*
 * Builds the line a test log shows for a Box, with words in place of the enum numbers.
 */
#include "tests/support/Box.h"

#include <QByteArray>
#include <cstddef>

namespace {

// The names of the values, in the order of their enums (common/MessageKinds.h).
const char* const kSounds[] = {"the Warning sound", "the Question sound", "the Information sound",
                               "a beep"};
const char* const kKinds[] = {"Warning", "Error", "Information", "Confirmation"};
const char* const kButtons[] = {"Ok", "Yes No", "Yes No Cancel", "Yes No Copy"};

template <class Enum, std::size_t N>
QString nameOf(Enum value, const char* const (&names)[N], const char* otherwise) {
    // The cast to an unsigned type makes kNoSound (-1) a huge index, so one comparison with N
    // catches it and values past the table alike, and both get `otherwise`.
    const auto i = std::size_t(value);
    return QLatin1String(i < N ? names[i] : otherwise);
}

} // namespace

// The result is allocated by qstrdup(), so the caller owns it and frees it with delete[], as QTest
// does.
char* toString(const Box& box) {
    QString out = QStringLiteral("%1 box, %2, after %3")
                      .arg(nameOf(box.kind, kKinds, "unknown"),
                           nameOf(box.buttons, kButtons, "unknown buttons"),
                           nameOf(box.sound, kSounds, "no sound"));
    if (!box.caption.isEmpty())
        out += QStringLiteral(", \"%1\"").arg(box.caption);
    out += QStringLiteral(": \"%1\"").arg(box.text);
    // As UTF-8, not escaped: the texts are Russian.
    return qstrdup(out.toUtf8().constData());
}
