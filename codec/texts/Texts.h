#pragma once

// The program's words to the user that more than one part says: the window, its dialogs and
// the command line say them alike. The words for the codec's facts are beside these
// (ResultText.h, PictureText.h).

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <climits>

namespace Texts {

// The count by which a translation picks the form of a word. The number itself is shown
// through %1: a count from a picture may be out of the toolkit's int, which %n takes.
inline int formCount(quint64 n) {
    return int(std::min<quint64>(n, INT_MAX));
}

// "Один бит" to "Восемь бит" for depths 1 to 8.
inline QString depthName(int depth) {
    static const char* const kNames[8] = {
        QT_TRANSLATE_NOOP("Texts", "Один бит"), QT_TRANSLATE_NOOP("Texts", "Два бита"),
        QT_TRANSLATE_NOOP("Texts", "Три бита"), QT_TRANSLATE_NOOP("Texts", "Четыре бита"),
        QT_TRANSLATE_NOOP("Texts", "Пять бит"), QT_TRANSLATE_NOOP("Texts", "Шесть бит"),
        QT_TRANSLATE_NOOP("Texts", "Семь бит"), QT_TRANSLATE_NOOP("Texts", "Восемь бит")};
    return QCoreApplication::translate("Texts", kNames[depth - 1]);
}

// The headings of the estimate's table.
inline QString depthHeading() {
    return QCoreApplication::translate("Texts", "Замещение, бит");
}
inline QString sizeHeading() {
    return QCoreApplication::translate("Texts", "Размер картинки, байт");
}

// What a depth of 4 or more does to the picture (the question before such a hide).
inline QString depthWarning(int depth) {
    return depth <= 6 ? QCoreApplication::translate(
                            "Texts", "Шифрование может повлиять на качество картинки.")
                      : QCoreApplication::translate(
                            "Texts", "В результате шифрования картинка может быть полностью "
                                     "испорченной.");
}
inline QString goOnAnyway() {
    return QCoreApplication::translate("Texts", "Все равно продолжать?");
}

// The question before a hide into a picture whose bytes from offset 54 on are not plain
// pixels, one sentence for each harm; goOnAnyway() follows. The parts in parentheses are the
// picture's own: "RLE8", "8 бит на точку", "заголовок OS/2 2.x (64 байта)", "файл PNG".
inline QString masksWarning() {
    return QCoreApplication::translate(
        "Texts", "Цвета точек этой картинки читаются по маскам в ее заголовке, а "
                 "шифрование изменит эти маски: цвета всех точек исказятся, а некоторые "
                 "программы не откроют картинку.");
}
inline QString compressedWarning(const QString& method) {
    return QCoreApplication::translate(
               "Texts", "Картинка сжата (%1), и шифрование изменит ее сжатые данные: большая "
                        "часть точек исказится, а картинка может перестать открываться.")
        .arg(method);
}
inline QString embeddedWarning(const QString& format) {
    return QCoreApplication::translate(
               "Texts", "Внутри картинки - сжатые данные %1, и шифрование их изменит: картинка, "
                        "скорее всего, перестанет открываться.")
        .arg(format);
}
inline QString indicesWarning(const QString& bits) {
    return QCoreApplication::translate(
               "Texts", "Точки этой картинки - номера цветов палитры (%1), и шифрование "
                        "изменит эти номера: точки станут совсем других цветов.")
        .arg(bits);
}
inline QString colourSpaceWarning() {
    return QCoreApplication::translate(
        "Texts", "В заголовке картинки задано ее цветовое пространство, а шифрование "
                 "его сотрет: программы, которые его учитывают, покажут цвета иначе.");
}
inline QString greenBitsWarning() {
    return QCoreApplication::translate(
        "Texts", "В точке этой картинки 16 бит (5-5-5), и младший бит второго ее байта - "
                 "средний бит зеленого цвета: шифрование изменит зеленый цвет точек на "
                 "величину до 66 уровней из 255, и это будет видно.");
}
inline QString alphaWarning() {
    return QCoreApplication::translate(
        "Texts", "В точке этой картинки 32 бита, и четвертые байты всех точек нулевые: "
                 "шифрование сделает часть из них ненулевыми, и программы, которые "
                 "читают ненулевой четвертый байт как прозрачность (с заголовком в 40 "
                 "байт так делает ImageMagick), покажут картинку почти прозрачной.");
}
inline QString headerWarning(const QString& header) {
    return QCoreApplication::translate(
               "Texts", "У картинки %1, и шифрование изменит его поля: некоторые программы "
                        "могут не открыть картинку.")
        .arg(header);
}
inline QString notBmpWarning(const QString& what) {
    return QCoreApplication::translate(
               "Texts", "Это не картинка BMP%1: шифрование испортит файл, и он, скорее всего, "
                        "перестанет открываться.")
        .arg(what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what));
}
inline QString inconsistentWarning(const QString& why) {
    return QCoreApplication::translate(
               "Texts", "Заголовки картинки противоречат файлу (%1), так что это не обычная "
                        "картинка BMP: после шифрования она может перестать открываться.")
        .arg(why);
}

inline QString emptyText() {
    return QCoreApplication::translate("Texts", "А что, собственно, ты собираешься записывать?");
}

inline QString pictureOpenFailed() {
    return QCoreApplication::translate("Texts", "Ошибка открытия картинки.");
}
inline QString pictureTooSmall() {
    return QCoreApplication::translate("Texts", "Картинка слишком маленькая.");
}
inline QString pictureBusy() {
    return QCoreApplication::translate("Texts", "Картинка занята другой программой.");
}
inline QString notARecord() {
    return QCoreApplication::translate("Texts", "Неверный формат открываемого файла.");
}

inline QString passwordMismatch() {
    return QCoreApplication::translate(
        "Texts", "Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.");
}
// Sealing with the built-in key of an empty password would hide nothing.
inline QString sealingNeedsPassword() {
    return QCoreApplication::translate(
        "Texts", "Для настоящего шифрования нужен пароль: пустой пароль - это "
                 "встроенный ключ, который ничего не скрывает.");
}
// A sealed text or file that does not open for another reason than the password.
inline QString sealedDamaged() {
    return QCoreApplication::translate(
        "Texts", "Запечатанный текст в картинке поврежден (изменен бит или потеряна "
                 "строка): он не показан.");
}
inline QString sealedNewer() {
    return QCoreApplication::translate(
        "Texts", "Запечатанный текст в картинке записан более новой версией программы: "
                 "эта его не открывает.");
}
inline QString sealingUnavailable() {
    return QCoreApplication::translate("Texts",
                                       "Не хватает памяти на вывод ключа настоящего шифрования.");
}
// The key derivation's costs, "3 прохода по 256 МиБ". The Russian form of the word is chosen
// here; a translation picks its own form of it by the count.
inline QString keyCosts(quint32 passes, quint32 memoryKiB) {
    const quint32 tens = passes % 100;
    const quint32 ones = passes % 10;
    const char* const form = tens >= 11 && tens <= 14 ? QT_TRANSLATE_N_NOOP("Texts", "%1 проходов")
                             : ones == 1 ? QT_TRANSLATE_N_NOOP("Texts", "%1 проход")
                             : ones >= 2 && ones <= 4 ? QT_TRANSLATE_N_NOOP("Texts", "%1 прохода")
                                                      : QT_TRANSLATE_N_NOOP("Texts", "%1 проходов");
    const QString memory =
        memoryKiB % 1024 == 0 ? QCoreApplication::translate("Texts", "%1 МиБ").arg(memoryKiB / 1024)
                              : QCoreApplication::translate("Texts", "%1 КиБ").arg(memoryKiB);
    return QCoreApplication::translate("Texts", "%1 по %2")
        .arg(QCoreApplication::translate("Texts", form, nullptr, formCount(passes)).arg(passes),
             memory);
}
// A sealed text or file whose key derivation asks more than this build spends on one: at
// most `mostPasses`, `mostMemoryKiB` and twice the work of its own sealing's costs.
inline QString sealedTooCostly(quint32 passes, quint32 memoryKiB, quint32 mostPasses,
                               quint32 mostMemoryKiB, quint32 sealPasses, quint32 sealMemoryKiB) {
    return QCoreApplication::translate(
               "Texts", "Запечатанная запись требует на вывод ключа (Argon2id) %1 памяти, а "
                        "эта программа тратит на него не больше %2 проходов, %3 МиБ памяти и "
                        "вдвое больше, чем на свое запечатывание (%4): запись не открыта. "
                        "Так много требует более новая версия программы или чужая картинка, "
                        "которая хочет занять память и время.")
        .arg(keyCosts(passes, memoryKiB))
        .arg(mostPasses)
        .arg(mostMemoryKiB / 1024)
        .arg(keyCosts(sealPasses, sealMemoryKiB));
}
// A record that carries a file: its lines are shown, the file comes out through the CLI.
inline QString holdsFile(qint64 bytes) {
    return QCoreApplication::translate(
               "Texts",
               "В картинке скрыт файл (%1 байт), а не текст: показаны строки, которые "
               "его хранят. Извлечь файл можно командой\nzorvel-cli extract КАРТИНКА "
               "--file-out ФАЙЛ",
               nullptr, formCount(quint64(bytes)))
        .arg(bytes);
}
// A file carried without sealing, read while a password was given: the password does not
// vouch for it, and neither does its checksum, which anybody can work out.
inline QString unsealedFile() {
    return QCoreApplication::translate(
        "Texts", "Файл в картинке не запечатан: пароль его не защищает, и записать его "
                 "мог кто угодно.");
}
inline QString showUnsealedLines() {
    return QCoreApplication::translate("Texts", "Показать строки, которые его хранят?");
}
// The words after a success that say how the text is protected.
inline QString hiddenSealed() {
    return QCoreApplication::translate(
        "Texts", "Текст запечатан настоящим шифрованием (Argon2id, XChaCha20-Poly1305).");
}
inline QString hiddenAsCarrier() {
    return QCoreApplication::translate(
        "Texts", "Текст - это строки записи с файлом или запечатанным текстом: они "
                 "записаны как есть, под встроенным ключом, а не под этим паролем.");
}
inline QString extractedSealed() {
    return QCoreApplication::translate(
        "Texts", "Дешифрование завершено. Текст был запечатан: пароль верен, текст не "
                 "изменен (подлинность проверена).");
}
inline QString sealedFileVouched() {
    return QCoreApplication::translate(
        "Texts", "Файл запечатан: пароль верен, файл не изменен (подлинность проверена).");
}
// The two entries of a new password differ.
inline QString entriesDiffer() {
    return QCoreApplication::translate("Texts", "Ошибка ввода. Повторите.");
}

inline QString hidden(int depth) {
    return QCoreApplication::translate("Texts", "Шифрование успешно завершено. Замещение бит: %1")
        .arg(depth);
}
inline QString extracted() {
    return QCoreApplication::translate("Texts", "Дешифрование завершено.");
}
inline QString lengthMismatch() {
    return QCoreApplication::translate(
        "Texts", "Произошло несовпадение длин исходного и полученного текста.");
}

} // namespace Texts
