#pragma once

// The program's words to the user that more than one part says: the window, the codec and
// the command line must say them alike.

#include <QString>

namespace Texts {

// "Один бит" to "Восемь бит" for depths 1 to 8.
inline QString DepthName(int depth) {
    static const char* const names[8] = {"Один бит", "Два бита",  "Три бита", "Четыре бита",
                                         "Пять бит", "Шесть бит", "Семь бит", "Восемь бит"};
    return QString::fromUtf8(names[depth - 1]);
}

// The headings of the estimate's table.
inline QString DepthHeading() {
    return QStringLiteral("Замещение, бит");
}
inline QString SizeHeading() {
    return QStringLiteral("Размер картинки, байт");
}

// What a depth of 4 or more does to the picture (the question before such a hide).
inline QString DepthWarning(int depth) {
    return depth <= 6 ? QStringLiteral("Шифрование может повлиять на качество картинки.")
                      : QStringLiteral("В результате шифрования картинка может быть полностью "
                                       "испорченной.");
}
inline QString GoOnAnyway() {
    return QStringLiteral("Все равно продолжать?");
}

inline QString EmptyText() {
    return QStringLiteral("А что, собственно, ты собираешься записывать?");
}

inline QString PictureOpenFailed() {
    return QStringLiteral("Ошибка открытия картинки.");
}
inline QString PictureTooSmall() {
    return QStringLiteral("Картинка слишком маленькая.");
}
inline QString PictureBusy() {
    return QStringLiteral("Картинка занята другой программой.");
}
inline QString NotARecord() {
    return QStringLiteral("Неверный формат открываемого файла.");
}

inline QString PasswordMismatch() {
    return QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.");
}
// The two entries of a new password differ.
inline QString EntriesDiffer() {
    return QStringLiteral("Ошибка ввода. Повторите.");
}

inline QString Hidden(int depth) {
    return QStringLiteral("Шифрование успешно завершено. Замещение бит: %1").arg(depth);
}
inline QString Extracted() {
    return QStringLiteral("Дешифрование завершено.");
}
inline QString LengthMismatch() {
    return QStringLiteral("Произошло несовпадение длин исходного и полученного текста.");
}

inline QString CannotCreateFile(const QString& path, const QString& reason) {
    return QStringLiteral("Не удается создать файл \"%1\": %2").arg(path, reason);
}

} // namespace Texts
