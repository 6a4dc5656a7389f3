/*
 * Chooses the user's sentence for a result code of the codec or of opening a sealed record.
 * resultText() covers plain hides and extractions, mostly through the shared words in Texts. The
 * two carrierFailure functions word a record that did not open: they share the answers about cost
 * and password through carrierFailureOfBoth() and differ in the rest.
 */
#include "codec/texts/ResultText.h"

#include "codec/texts/Texts.h"

#include <QCoreApplication>

namespace {

// A phrase without a subject, made to fit into both password messages, so that they quote the same
// limit.
QString passwordLimit() {
    return QCoreApplication::translate("ResultText", "длиннее %1 символов")
        .arg(Record::kMaxPassword);
}

// What both say of a sealed record: that it asks for more than an opener spends, or that the
// password is not its.
QString carrierFailureOfBoth(OpenResult result, const KeyCosts& costs) {
    // The only place that reads the costs, so for other results the default value will do. The six
    // numbers are of one type: the record's costs, then the limits, then this program's own costs;
    // a swap would still compile.
    if (result == OpenResult::TooCostly)
        return Texts::sealedTooCostly(costs.passes, costs.memoryKiB, kMostPasses, kMostMemoryKiB,
                                      kSealingCosts.passes, kSealingCosts.memoryKiB);
    return resultText(CodecTask::Extract, CodecResult::PasswordMismatch);
}

} // namespace

QString carrierFailureInWindow(OpenResult result, const KeyCosts& costs) {
    switch (result) {
    case OpenResult::TooCostly:
    case OpenResult::WrongPassword:
        return carrierFailureOfBoth(result, costs);
    case OpenResult::NewerFormat:
        return Texts::sealedNewer();
    case OpenResult::Unavailable:
        return Texts::sealingUnavailable();
    // Everything not named above is called damage, Ok and Unsealed included, so the caller must
    // deal with those two beforehand.
    default:
        return Texts::sealedDamaged();
    }
}

QString carrierFailureOnCommandLine(OpenResult result, const KeyCosts& costs) {
    // The same split as in the window, but these texts speak of a record and not of a text, and
    // say that nothing was written out.
    switch (result) {
    case OpenResult::TooCostly:
    case OpenResult::WrongPassword:
        return carrierFailureOfBoth(result, costs);
    case OpenResult::NewerFormat:
        return QCoreApplication::translate(
            "ResultText", "Запечатанная запись более новой версии, чем эта программа: "
                          "обновите программу, чтобы ее открыть.");
    case OpenResult::Unavailable:
        return QCoreApplication::translate(
            "ResultText", "Не хватает памяти на вывод ключа запечатанной записи: она не "
                          "открыта.");
    default:
        return QCoreApplication::translate(
            "ResultText", "Запечатанная запись повреждена (изменен бит или потеряна строка): "
                          "ничего не выведено.");
    }
}

QString passwordTooLongText() {
    return QCoreApplication::translate("ResultText", "Пароль не может быть %1.")
        .arg(passwordLimit());
}

// A fragment in lower case without a full stop, unlike the whole sentence above.
QString passwordTooLongUsage() {
    return QCoreApplication::translate("ResultText",
                                       "пароль %1: картинка хранит длину пароля в одном байте")
        .arg(passwordLimit());
}

QString resultText(CodecTask task, CodecResult result, int depth) {
    switch (result) {
    case CodecResult::Ok:
        // The depth matters here alone; an extraction ignores it.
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
        return QCoreApplication::translate(
            "ResultText", "На диске не хватает места для записи в картинку: картинка не "
                          "изменена.");
    case CodecResult::Stopped:
        // A hide declined writes nothing; an extraction stopped by the user is said by a beep.
        return task == CodecTask::Hide
                   ? QCoreApplication::translate("ResultText", "Картинка не изменена.")
                   : QString();
    // Leaves the text empty, so a caller has to check for that before showing it.
    case CodecResult::IoError:
        break;
    }
    return QString();
}
