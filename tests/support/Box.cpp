#include "tests/support/Box.h"

#include <QTest>

namespace {

const char* soundName(Sound sound) {
    switch (sound) {
    case Sound::Warning:
        return "the Warning sound";
    case Sound::Question:
        return "the Question sound";
    case Sound::Information:
        return "the Information sound";
    case Sound::Beep:
        return "a beep";
    }
    return "no sound";
}

const char* kindName(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning:
        return "Warning";
    case MsgKind::Error:
        return "Error";
    case MsgKind::Information:
        return "Information";
    case MsgKind::Confirmation:
        break;
    }
    return "Confirmation";
}

const char* buttonsName(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return "Ok";
    case MsgButtons::YesNo:
        return "Yes No";
    case MsgButtons::YesNoCancel:
        break;
    }
    return "Yes No Cancel";
}

} // namespace

char* toString(const Box& box) {
    QString out =
        QStringLiteral("%1 box, %2, after %3")
            .arg(QLatin1String(kindName(box.kind)), QLatin1String(buttonsName(box.buttons)),
                 QLatin1String(soundName(box.sound)));
    if (!box.caption.isEmpty())
        out += QStringLiteral(", \"%1\"").arg(box.caption);
    out += QStringLiteral(": ") + box.text;
    return QTest::toString(out);
}
