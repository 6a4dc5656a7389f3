/*
 * Supplies the Russian wording of the window, its dialogs and the terminal messages. The literals
 * go through QCoreApplication::translate under the context "WindowTexts", so the Russian text is
 * both the lookup key and what is shown when no translation is installed; changing a literal
 * detaches its existing translation. Lookups happen at the call, so a text fetched earlier does
 * not follow a later change of language. Window messages are filled in as QString with arg(),
 * while terminal messages that carry file names or options go through withBytes() as raw bytes.
 * The functions keep no state that changes between calls.
 */
#include "dialogs/WindowTexts.h"

#include <QCoreApplication>

#include <array>

namespace WindowTexts {

// Sentences run on from one entry to the next, and each entry is a separate translation, so a
// translator has to break the text at the same places. The leading null string gives a blank first
// line, and the three spaces inside a literal are the paragraph indent.
QStringList welcomeLines() {
    // The text quotes [Создать] and [Открыть], the wording of Command::New and Command::Open in
    // menuCaption() and buttonHint(); rename them together.
    return {
        QString(),
        QCoreApplication::translate("WindowTexts", "Здравствуйте!"),
        QCoreApplication::translate(
            "WindowTexts", "   В Ваших руках мощнейшая программа для тайной переписки и передачи"),
        QCoreApplication::translate(
            "WindowTexts", "секретных данных. Кому придет в голову искать текстовую информацию"),
        QCoreApplication::translate(
            "WindowTexts", "в файле точечного рисунка. Да даже если и придет, могу Вас заверить,"),
        QCoreApplication::translate(
            "WindowTexts",
            "что они врят ли там что-то найдут. Мало того, что запись ведется побитово"),
        QCoreApplication::translate(
            "WindowTexts", "в компоненты цвета картинки, ведь она еще и шифруется шифром, ключом"),
        QCoreApplication::translate(
            "WindowTexts", "к которому служит введенный Вами пароль. Если текст небольшой,"),
        QCoreApplication::translate("WindowTexts",
                                    "то внешний вид картинки вообще никак не изменится."),
        QCoreApplication::translate(
            "WindowTexts", "   Начните работу с нажатия кнопки [Создать] или [Открыть], что бы"),
        QCoreApplication::translate("WindowTexts", "получить текст для шифрования."),
        QCoreApplication::translate("WindowTexts", "Удачной работы! Ваш Зорвел."),
    };
}

// The letter after & is the keyboard mnemonic. From New to Quit the letters are all different (С,
// О, х, к, и, Ш, а, ы), while Font, Estimate and About use Ш and О again. Check for clashes with
// the commands of the same menu before changing a caption or moving a command.
QString menuCaption(Command command) {
    switch (command) {
    case Command::New:
        return QCoreApplication::translate("WindowTexts", "&Создать");
    case Command::Open:
        return QCoreApplication::translate("WindowTexts", "&Открыть");
    case Command::Save:
        return QCoreApplication::translate("WindowTexts", "Со&хранить");
    case Command::SaveAs:
        return QCoreApplication::translate("WindowTexts", "Сохранить &как...");
    case Command::OpenPicture:
        return QCoreApplication::translate("WindowTexts", "Открыть ш&ифр");
    case Command::Hide:
        return QCoreApplication::translate("WindowTexts", "&Шифровать");
    case Command::HideAs:
        return QCoreApplication::translate("WindowTexts", "Шифровать к&ак...");
    case Command::Quit:
        return QCoreApplication::translate("WindowTexts", "В&ыход");
    case Command::Font:
        return QCoreApplication::translate("WindowTexts", "&Шрифт...");
    case Command::Estimate:
        return QCoreApplication::translate("WindowTexts", "&Оценка...");
    case Command::Manual:
        return QCoreApplication::translate("WindowTexts", "&Руководство");
    // About leaves the switch and gets the return below, so the function returns a text on every
    // path without a default label. With no default, a compiler that warns about unhandled
    // enumerators can point here when a Command is added.
    case Command::About:
        break;
    }
    return QCoreApplication::translate("WindowTexts", "&О программе...");
}

// Unlike menuCaption(), the words carry no & mark and no dots, since they serve as a name and a
// tip.
QString buttonHint(Command command) {
    switch (command) {
    case Command::New:
        return QCoreApplication::translate("WindowTexts", "Создать");
    case Command::Open:
        return QCoreApplication::translate("WindowTexts", "Открыть");
    case Command::Save:
        return QCoreApplication::translate("WindowTexts", "Сохранить");
    case Command::OpenPicture:
        return QCoreApplication::translate("WindowTexts", "Открыть шифр");
    case Command::Hide:
        return QCoreApplication::translate("WindowTexts", "Шифровать");
    case Command::Estimate:
        return QCoreApplication::translate("WindowTexts", "Оценка");
    case Command::Font:
        return QCoreApplication::translate("WindowTexts", "Шрифт");
    case Command::Quit:
        return QCoreApplication::translate("WindowTexts", "Выход");
    // SaveAs, HideAs, Manual and About end here and get a null string. A new Command does too,
    // without any warning, so a new toolbar button needs its own case above.
    default: // no button of its own
        return QString();
    }
}

// The mnemonics are Ф, е and С. The Tools title marks its second letter because the Help title
// takes С.
QString menuTitle(Menu menu) {
    switch (menu) {
    case Menu::File:
        return QCoreApplication::translate("WindowTexts", "&Файл");
    case Menu::Tools:
        return QCoreApplication::translate("WindowTexts", "С&ервис");
    case Menu::Help:
        break;
    }
    return QCoreApplication::translate("WindowTexts", "&Справка");
}

QString slogan() {
    return QCoreApplication::translate("WindowTexts", "Спрячь свой текст в картинку !");
}

QString textAreaName() {
    return QCoreApplication::translate("WindowTexts", "Текст");
}

// The name is appended rather than put through arg(), so a % in it has no special meaning: "a.txt"
// gives "Зорвел: a.txt". The space after the colon belongs to the translated part and must survive
// translation.
QString caption(const QString& shownFileName) {
    return shownFileName.isEmpty()
               ? QCoreApplication::translate("WindowTexts", "Зорвел: безымянный")
               : QCoreApplication::translate("WindowTexts", "Зорвел: ") + shownFileName;
}

QString saveChangesQuestion() {
    return QCoreApplication::translate("WindowTexts",
                                       "В текст были внесены изменения. Сохранить его?");
}

QString chosenFileMissing() {
    return QCoreApplication::translate("WindowTexts", "Выбранный файл не найден.");
}

QString chosenFileUnopenable(const QString& shownFileName, const QString& reason) {
    // Both values go in through one arg() call, which replaces %1 and %2 in a single pass. With
    // two chained calls, a file name containing "%2" would itself be filled with the reason.
    return QCoreApplication::translate("WindowTexts", "Выбранный файл \"%1\" нельзя открыть: %2.")
        .arg(shownFileName, reason);
}

QString replaceFileQuestion(const QString& shownFileName) {
    return QCoreApplication::translate("WindowTexts", "Файл \"%1\" уже существует. Заменить его?")
        .arg(shownFileName);
}

// Agreeing means going on without the seal; a caller must not treat a yes as consent to seal the
// text.
QString hideUnsealedQuestion() {
    return QCoreApplication::translate(
        "WindowTexts", "Этот текст был открыт запечатанным, а теперь будет записан без "
                       "настоящего шифрования: по картинке тогда можно узнать и текст, "
                       "и пароль. Записать его незапечатанным?");
}

QString hideIntoQuestion(const QString& shownPictureName) {
    return QCoreApplication::translate("WindowTexts", "Записать в \"%1\"?").arg(shownPictureName);
}

QString fontNameNotWin1251(const QString& family) {
    return QCoreApplication::translate("WindowTexts",
                                       "В имени шрифта \"%1\" есть символ, которого нет в "
                                       "кодировке Windows-1251: его нельзя сохранить. "
                                       "Выберите другой шрифт.")
        .arg(family);
}

QString waitForTheHide() {
    return QCoreApplication::translate("WindowTexts", "Следует дождаться завершения записи.");
}

// The colon and the trailing space are part of the text, here and in timeLine(), so the stamp can
// follow directly.
QString dateLine() {
    return QCoreApplication::translate("WindowTexts", "Дата: ");
}

QString timeLine() {
    return QCoreApplication::translate("WindowTexts", "Время: ");
}

// The message says that the picture is unchanged, so it fits only where the mismatch is found
// before anything is written; the same goes for cannotSeal(). Chaining arg() works here because
// the values are plain numbers: the first call fills %1, the second the lowest marker left, %2,
// and digits cannot bring in a new marker.
QString countMismatch(int64_t counted, int64_t inText) {
    return QCoreApplication::translate(
               "WindowTexts",
               "Число символов для записи (%1) не совпадает с текстом (%2 символов): "
               "картинка не изменена.")
        .arg(counted)
        .arg(inText);
}

QString cannotSeal() {
    return QCoreApplication::translate("WindowTexts",
                                       "Текст нельзя запечатать: картинка не изменена.");
}

namespace {
QString refused(const QString& what, const QString& code, int line) {
    return QCoreApplication::translate(
               "WindowTexts", "%1 текст содержит символ %2, которого нет в кодировке Windows-1251 "
                              "(строка %3). Текст не вставлен.")
        .arg(what, code)
        .arg(line);
}
} // namespace

QString pasteRefused(const QString& code, int line) {
    return refused(QCoreApplication::translate("WindowTexts", "Вставляемый"), code, line);
}

QString dropRefused(const QString& code, int line) {
    return refused(QCoreApplication::translate("WindowTexts", "Перетаскиваемый"), code, line);
}

QString openTextTitle() {
    return QCoreApplication::translate("WindowTexts", "Открытие текста");
}

QString saveTextTitle() {
    return QCoreApplication::translate("WindowTexts", "Сохранение текста");
}

QString openPictureTitle() {
    return QCoreApplication::translate("WindowTexts", "Открытие шифра из файла рисунка");
}

QString savePictureTitle() {
    return QCoreApplication::translate("WindowTexts", "Шифрование в файл рисунка");
}

// Each entry is a filter in Qt's form, a description with the patterns in parentheses. A
// translation may change the words but has to keep the part in parentheses, which the dialog
// matches file names against.
QStringList pictureFilters() {
    return {QCoreApplication::translate("WindowTexts", "Файлы точечных рисунков (*.bmp)"),
            QCoreApplication::translate("WindowTexts", "Все файлы (*.*)")};
}

QStringList textFilters() {
    return {QCoreApplication::translate("WindowTexts", "Текстовые файлы (*.txt)"),
            QCoreApplication::translate("WindowTexts", "Все файлы (*.*)")};
}

// `lookAlikes` goes in as one ready string, so the caller joins the names beforehand.
QString ambiguousFileName(const QString& shownName, const QString& lookAlikes) {
    return QCoreApplication::translate(
               "WindowTexts", "Имя \"%1\" подходит к нескольким файлам, чьи имена записаны "
                              "не в UTF-8: %2. Какой из них выбран, не узнать; "
                              "переименуйте их.")
        .arg(shownName, lookAlikes);
}

QString windowTextColor() {
    return QCoreApplication::translate("WindowTexts", "Цвет текста окна");
}

// `index` must be from 0 to kBasicColors - 1: 0 gives "Черный", 15 gives "Белый". The order of the
// table is the contract with the callers, so names may be reworded but not rearranged.
QString basicColorName(int index) {
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and leaves it as it is. The
    // static table therefore holds the Russian keys, and the translation is looked up at each call
    // below; storing translated strings here would freeze the language of the first call.
    static const std::array<const char*, kBasicColors> kNames = {
        QT_TRANSLATE_NOOP("WindowTexts", "Черный"),
        QT_TRANSLATE_NOOP("WindowTexts", "Бордовый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Зеленый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Оливковый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Темно-синий"),
        QT_TRANSLATE_NOOP("WindowTexts", "Фиолетовый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Морской волны"),
        QT_TRANSLATE_NOOP("WindowTexts", "Серый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Серебристый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Красный"),
        QT_TRANSLATE_NOOP("WindowTexts", "Салатовый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Желтый"),
        QT_TRANSLATE_NOOP("WindowTexts", "Синий"),
        QT_TRANSLATE_NOOP("WindowTexts", "Фуксия"),
        QT_TRANSLATE_NOOP("WindowTexts", "Голубой"),
        QT_TRANSLATE_NOOP("WindowTexts", "Белый"),
    };
    // A literal is normally needed for the tools to find a text; the marks in the table do that
    // for this variable key.
    return QCoreApplication::translate("WindowTexts", kNames[size_t(index)]);
}

QString otherColor() {
    return QCoreApplication::translate("WindowTexts", "Другой...");
}

QString colorLabel() {
    return QCoreApplication::translate("WindowTexts", "Цвет:");
}

QString currentColor() {
    return QCoreApplication::translate("WindowTexts", "Текущий");
}

// The notes run from the least to the greatest damage, one for each depth, and are looked up as in
// basicColorName().
QString depthNote(int depth) {
    static const std::array<const char*, 8> kNotes = {
        QT_TRANSLATE_NOOP("WindowTexts", "Качество картинки вообще не изменится."),
        QT_TRANSLATE_NOOP("WindowTexts", "Возможно незначительное изменение картинки, в "
                                         "большинстве случаев не ощущаемое глазом."),
        QT_TRANSLATE_NOOP("WindowTexts",
                          "Могут появиться некоторые блики, не портящие картинку в целом."),
        QT_TRANSLATE_NOOP("WindowTexts",
                          "Появятся пятна и цветовые полосы; искажение будет ощущаться глазом."),
        QT_TRANSLATE_NOOP("WindowTexts", "Качество картинки снизится, упадет гамма цветов."),
        QT_TRANSLATE_NOOP("WindowTexts", "Картинка станет очень плохого качества; многочисленные "
                                         "пятна испортят ее внешний вид."),
        QT_TRANSLATE_NOOP(
            "WindowTexts",
            "Ужасное качество картинки, станет вообще трудно разобрать, что на ней изображено."),
        QT_TRANSLATE_NOOP("WindowTexts", "Вся информация о картинке будет потеряна; на экране "
                                         "получится беспорядочный набор цветов."),
    };
    // Depth counts from 1 and the table from 0: depth 1 reads kNotes[0], "не изменится", and depth
    // 8 reads kNotes[7]. The caller must keep to 1 to 8.
    return QCoreApplication::translate("WindowTexts", kNotes[size_t(depth - 1)]);
}

QString hideUnavailable() {
    return QCoreApplication::translate("WindowTexts", "Запись недоступна");
}

QString estimateNoteHelp() {
    return QCoreApplication::translate(
        "WindowTexts", "Щелчок по строке в таблице - получить дополнительную информацию.");
}

QString forgottenPassword() {
    return QCoreApplication::translate(
        "WindowTexts", "Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь не могу.\n\r"
                       "Надо было запоминать.");
}

QString manualMissing(const QString& page) {
    return QCoreApplication::translate(
               "WindowTexts", "Руководство не найдено: %1\n\nОно ставится вместе с программой; "
                              "краткая справка есть и в \"man zorvel\".")
        .arg(page);
}

// One literal holds the whole help, so it is translated as a unit. The explanations start at
// column 15, counted from 0, and continuation lines are padded to match. The quoted "Открыть
// шифр", "Открыть" and "Справка" repeat the wording of buttonHint() and menuTitle() and should
// change with them.
QString usage() {
    return QCoreApplication::translate(
        "WindowTexts",
        "Использование:\n"
        "  zorvel [--desktop] [ФАЙЛ]\n"
        "  zorvel [--desktop] -- ФАЙЛ\n"
        "  zorvel --help | --version\n"
        "\n"
        "Зорвел прячет текст, зашифрованный паролем, в младших битах картинки .bmp и читает\n"
        "его обратно.\n"
        "\n"
        "ФАЙЛ открывается сразу: картинка (файл BMP или любой *.bmp) - как \"Открыть шифр\",\n"
        "с вопросом о пароле, любой другой файл - как текст (\"Открыть\").\n"
        "\n"
        "Ключи:\n"
        "  --desktop    запуск из меню рабочего стола: настройки (private.ini) хранятся\n"
        "               в $XDG_CONFIG_HOME/zorvel, иначе в ~/.config/zorvel\n"
        "  -h, --help   вывести эту справку и завершиться\n"
        "  --version    вывести версию и завершиться\n"
        "  --           дальше только имена файлов\n"
        "Принимаются и стандартные ключи Qt, например -platform ИМЯ.\n"
        "\n"
        "Руководство: меню \"Справка\" (F1) и man zorvel; для сценариев - zorvel-cli --help.\n");
}

namespace {
// The line in UTF-8 with its %1, %2 replaced by `parts` as bytes: file names and options
// are shown as they were given, whether or not they are UTF-8.
QByteArray withBytes(const QString& line, std::initializer_list<QByteArray> parts) {
    // Scanning bytes is sound because UTF-8 encodes a letter beyond ASCII only with bytes of 0x80
    // and up, so a '%' or a digit found here is a real one and not a piece of a Cyrillic letter.
    const QByteArray text = line.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after the current one as a zero-based part number: '1' gives 0, '2' gives
        // 1. At the last byte there is nothing to look at, and -1 makes a final '%' ordinary text.
        const qsizetype index = i + 1 < text.size() ? text[i + 1] - '1' : -1;
        // The range check also rejects whatever is not a number of a given part: with two parts,
        // "%3" stays in the output as written. Only one digit is read, so "%12" means part 1
        // followed by a "2".
        if (text[i] == '%' && index >= 0 && index < qsizetype(parts.size())) {
            // The part goes straight to the output and is not scanned again, so a folder named
            // "%2" is shown as "%2" and not replaced by the reason.
            out += parts.begin()[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

// The line end is part of the message, as in the two functions after it, so the caller writes the
// bytes as they come.
QByteArray outputFailed(const QByteArray& reason) {
    return withBytes(QCoreApplication::translate("WindowTexts",
                                                 "zorvel: ошибка записи в стандартный вывод: %1\n"),
                     {reason});
}

QByteArray unknownOption(const QByteArray& option) {
    return withBytes(QCoreApplication::translate("WindowTexts", "zorvel: неизвестный ключ %1\n"),
                     {option});
}

// The text promises that the settings stay in the current folder, so it suits only a caller that
// goes on that way.
QByteArray settingsFolderMissing(const QByteArray& folder, const QByteArray& reason) {
    return withBytes(QCoreApplication::translate("WindowTexts",
                                                 "zorvel: папка настроек %1 недоступна (%2); "
                                                 "настройки остаются в текущей папке\n"),
                     {folder, reason});
}

QString pngPicturesFilter() {
    return QCoreApplication::translate("WindowTexts", "Картинки PNG (*.png)");
}

// The parentheses here list format names, not patterns as in pngPicturesFilter(), so the text does
// not work as a Qt name filter by itself; whoever shows it has to supply the patterns.
QString everyPictureFilter() {
    return QCoreApplication::translate("WindowTexts",
                                       "Все картинки (BMP, PNG, JPEG, GIF, TIFF, WebP...)");
}

// The choice is quoted by its caption, "В копию BMP...", which has to stay the same as on the
// button offering it.
QString goOnOrCopy() {
    return QCoreApplication::translate(
        "WindowTexts", "Все равно продолжать? \"В копию BMP...\" запишет текст в новую картинку "
                       "BMP из ее точек, а эта картинка останется как есть.");
}

// The parameters come as picture, format, but the sentence names the format first: %1 is `format`
// and %2 is `picture`, hence the swapped order in arg().
QString onlyThroughCopyQuestion(const QString& picture, const QString& format) {
    return QCoreApplication::translate(
               "WindowTexts",
               "Картинку %1 \"%2\" нельзя изменить на месте: запись не уцелеет в ее "
               "сжатых данных.\n\rЗаписать текст в новую картинку BMP из ее точек? Сама "
               "картинка не изменится.")
        .arg(format, picture);
}

QString copyIsCover(const QString& picture) {
    return QCoreApplication::translate(
               "WindowTexts", "Копия должна быть новым файлом, а \"%1\" - сама картинка. Выберите "
                              "другое имя.")
        .arg(picture);
}

QString cannotReadPicture(const QString& picture, const QString& reason) {
    return QCoreApplication::translate("WindowTexts", "Картинку \"%1\" не удается прочитать: %2.")
        .arg(picture, reason);
}

// The closing words hold because the copy is a separate file; copyIsCover() is the answer when the
// chosen name is the picture itself.
QString cannotWriteCopy(const QString& copy, const QString& reason) {
    return QCoreApplication::translate(
               "WindowTexts", "Не удается записать копию \"%1\": %2. Картинка не изменена.")
        .arg(copy, reason);
}

} // namespace WindowTexts
