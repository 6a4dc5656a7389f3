#pragma once

// The program's words to the user that more than one part says: the window, its dialogs and
// the command line say them alike. The words for the codec's facts are beside these
// (ResultText.h, PictureText.h).

#include <QString>

namespace Texts {

// "Один бит" to "Восемь бит" for depths 1 to 8.
inline QString depthName(int depth) {
    static const char* const kNames[8] = {"Один бит", "Два бита",  "Три бита", "Четыре бита",
                                          "Пять бит", "Шесть бит", "Семь бит", "Восемь бит"};
    return QString::fromUtf8(kNames[depth - 1]);
}

// The headings of the estimate's table.
inline QString depthHeading() {
    return QStringLiteral("Замещение, бит");
}
inline QString sizeHeading() {
    return QStringLiteral("Размер картинки, байт");
}

// What a depth of 4 or more does to the picture (the question before such a hide).
inline QString depthWarning(int depth) {
    return depth <= 6 ? QStringLiteral("Шифрование может повлиять на качество картинки.")
                      : QStringLiteral("В результате шифрования картинка может быть полностью "
                                       "испорченной.");
}
inline QString goOnAnyway() {
    return QStringLiteral("Все равно продолжать?");
}

// The question before a hide into a picture whose bytes from offset 54 on are not plain
// pixels, one sentence for each harm; goOnAnyway() follows. The parts in parentheses are the
// picture's own: "RLE8", "8 бит на точку", "заголовок OS/2 2.x (64 байта)", "файл PNG".
inline QString masksWarning() {
    return QStringLiteral("Цвета точек этой картинки читаются по маскам в ее заголовке, а "
                          "шифрование изменит эти маски: цвета всех точек исказятся, а некоторые "
                          "программы не откроют картинку.");
}
inline QString compressedWarning(const QString& method) {
    return QStringLiteral("Картинка сжата (%1), и шифрование изменит ее сжатые данные: большая "
                          "часть точек исказится, а картинка может перестать открываться.")
        .arg(method);
}
inline QString embeddedWarning(const QString& format) {
    return QStringLiteral("Внутри картинки - сжатые данные %1, и шифрование их изменит: картинка, "
                          "скорее всего, перестанет открываться.")
        .arg(format);
}
inline QString indicesWarning(const QString& bits) {
    return QStringLiteral("Точки этой картинки - номера цветов палитры (%1), и шифрование "
                          "изменит эти номера: точки станут совсем других цветов.")
        .arg(bits);
}
inline QString colourSpaceWarning() {
    return QStringLiteral("В заголовке картинки задано ее цветовое пространство, а шифрование "
                          "его сотрет: программы, которые его учитывают, покажут цвета иначе.");
}
inline QString greenBitsWarning() {
    return QStringLiteral("В точке этой картинки 16 бит (5-5-5), и младший бит второго ее байта - "
                          "средний бит зеленого цвета: шифрование изменит зеленый цвет точек на "
                          "величину до 66 уровней из 255, и это будет видно.");
}
inline QString alphaWarning() {
    return QStringLiteral("В точке этой картинки 32 бита, и четвертые байты всех точек нулевые: "
                          "шифрование сделает часть из них ненулевыми, и программы, которые "
                          "читают ненулевой четвертый байт как прозрачность (с заголовком в 40 "
                          "байт так делает ImageMagick), покажут картинку почти прозрачной.");
}
inline QString headerWarning(const QString& header) {
    return QStringLiteral("У картинки %1, и шифрование изменит его поля: некоторые программы "
                          "могут не открыть картинку.")
        .arg(header);
}
inline QString notBmpWarning(const QString& what) {
    return QStringLiteral("Это не картинка BMP%1: шифрование испортит файл, и он, скорее всего, "
                          "перестанет открываться.")
        .arg(what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what));
}
inline QString inconsistentWarning(const QString& why) {
    return QStringLiteral("Заголовки картинки противоречат файлу (%1), так что это не обычная "
                          "картинка BMP: после шифрования она может перестать открываться.")
        .arg(why);
}

inline QString emptyText() {
    return QStringLiteral("А что, собственно, ты собираешься записывать?");
}

inline QString pictureOpenFailed() {
    return QStringLiteral("Ошибка открытия картинки.");
}
inline QString pictureTooSmall() {
    return QStringLiteral("Картинка слишком маленькая.");
}
inline QString pictureBusy() {
    return QStringLiteral("Картинка занята другой программой.");
}
inline QString notARecord() {
    return QStringLiteral("Неверный формат открываемого файла.");
}

inline QString passwordMismatch() {
    return QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.");
}
// Sealing with the built-in key of an empty password would hide nothing.
inline QString sealingNeedsPassword() {
    return QStringLiteral("Для настоящего шифрования нужен пароль: пустой пароль - это "
                          "встроенный ключ, который ничего не скрывает.");
}
// A sealed text or file that does not open for another reason than the password.
inline QString sealedDamaged() {
    return QStringLiteral("Запечатанный текст в картинке поврежден (изменен бит или потеряна "
                          "строка): он не показан.");
}
inline QString sealedNewer() {
    return QStringLiteral("Запечатанный текст в картинке записан более новой версией программы: "
                          "эта его не открывает.");
}
inline QString sealingUnavailable() {
    return QStringLiteral("Не хватает памяти на вывод ключа настоящего шифрования.");
}
// The key derivation's costs, "3 прохода по 256 МиБ".
inline QString keyCosts(quint32 passes, quint32 memoryKiB) {
    const quint32 tens = passes % 100;
    const quint32 ones = passes % 10;
    const QString word = tens >= 11 && tens <= 14 ? QStringLiteral("проходов")
                         : ones == 1              ? QStringLiteral("проход")
                         : ones >= 2 && ones <= 4 ? QStringLiteral("прохода")
                                                  : QStringLiteral("проходов");
    const QString memory = memoryKiB % 1024 == 0 ? QStringLiteral("%1 МиБ").arg(memoryKiB / 1024)
                                                 : QStringLiteral("%1 КиБ").arg(memoryKiB);
    return QStringLiteral("%1 %2 по %3").arg(passes).arg(word, memory);
}
// A sealed text or file whose key derivation asks more than this build spends on one: at
// most `mostPasses`, `mostMemoryKiB` and twice the work of its own sealing's costs.
inline QString sealedTooCostly(quint32 passes, quint32 memoryKiB, quint32 mostPasses,
                               quint32 mostMemoryKiB, quint32 sealPasses, quint32 sealMemoryKiB) {
    return QStringLiteral("Запечатанная запись требует на вывод ключа (Argon2id) %1 памяти, а "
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
    return QStringLiteral("В картинке скрыт файл (%1 байт), а не текст: показаны строки, которые "
                          "его хранят. Извлечь файл можно командой\nzorvel-cli extract КАРТИНКА "
                          "--file-out ФАЙЛ")
        .arg(bytes);
}
// A file carried without sealing, read while a password was given: the password does not
// vouch for it, and neither does its checksum, which anybody can work out.
inline QString unsealedFile() {
    return QStringLiteral("Файл в картинке не запечатан: пароль его не защищает, и записать его "
                          "мог кто угодно.");
}
inline QString showUnsealedLines() {
    return QStringLiteral("Показать строки, которые его хранят?");
}
// The words after a success that say how the text is protected.
inline QString hiddenSealed() {
    return QStringLiteral("Текст запечатан настоящим шифрованием (Argon2id, XChaCha20-Poly1305).");
}
inline QString hiddenAsCarrier() {
    return QStringLiteral("Текст - это строки записи с файлом или запечатанным текстом: они "
                          "записаны как есть, под встроенным ключом, а не под этим паролем.");
}
inline QString extractedSealed() {
    return QStringLiteral("Дешифрование завершено. Текст был запечатан: пароль верен, текст не "
                          "изменен (подлинность проверена).");
}
inline QString sealedFileVouched() {
    return QStringLiteral("Файл запечатан: пароль верен, файл не изменен (подлинность проверена).");
}
// The two entries of a new password differ.
inline QString entriesDiffer() {
    return QStringLiteral("Ошибка ввода. Повторите.");
}

inline QString hidden(int depth) {
    return QStringLiteral("Шифрование успешно завершено. Замещение бит: %1").arg(depth);
}
inline QString extracted() {
    return QStringLiteral("Дешифрование завершено.");
}
inline QString lengthMismatch() {
    return QStringLiteral("Произошло несовпадение длин исходного и полученного текста.");
}

} // namespace Texts
