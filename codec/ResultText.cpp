#include "codec/ResultText.h"

#include "common/Texts.h"

namespace {

// A fragment without a subject, so that both sentences below can take it in: with the limit at 255
// it reads "длиннее 255 символов".
QString passwordLimit() {
    return QStringLiteral("длиннее %1 символов").arg(Record::kMaxPassword);
}

} // namespace

QString passwordTooLongText() {
    return QStringLiteral("Пароль не может быть %1.").arg(passwordLimit());
}

QString passwordTooLongUsage() {
    return QStringLiteral("пароль %1: картинка хранит длину пароля в одном байте")
        .arg(passwordLimit());
}

QString resultText(CodecTask task, CodecResult result, int depth) {
    switch (result) {
    case CodecResult::Ok:
        return task == CodecTask::Hide ? Texts::hidden(depth) : Texts::extracted();
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
        return Texts::pictureOpenFailed();
    case CodecResult::Busy:
        return Texts::pictureBusy();
    case CodecResult::TooSmall:
        return Texts::pictureTooSmall();
    case CodecResult::NotARecord:
        return Texts::notARecord();
    case CodecResult::PasswordMismatch:
        return Texts::passwordMismatch();
    case CodecResult::LengthMismatch:
        return Texts::lengthMismatch();
    case CodecResult::PasswordTooLong:
        return passwordTooLongText();
    case CodecResult::NoSpace:
        return QStringLiteral("На диске не хватает места для записи в картинку: картинка не "
                              "изменена.");
    case CodecResult::Stopped:
        // A hide declined writes nothing; an extraction stopped by the user is said by a beep.
        return task == CodecTask::Hide ? QStringLiteral("Картинка не изменена.") : QString();
    case CodecResult::IoError:
        break;
    }
    return QString();
}
