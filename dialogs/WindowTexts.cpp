#include "dialogs/WindowTexts.h"

#include <array>

namespace WindowTexts {

QStringList welcomeLines() {
    return {
        QString(),
        QStringLiteral("Здравствуйте!"),
        QStringLiteral("   В Ваших руках мощнейшая программа для тайной переписки и передачи"),
        QStringLiteral("секретных данных. Кому придет в голову искать текстовую информацию"),
        QStringLiteral("в файле точечного рисунка. Да даже если и придет, могу Вас заверить,"),
        QStringLiteral("что они врят ли там что-то найдут. Мало того, что запись ведется побитово"),
        QStringLiteral("в компоненты цвета картинки, ведь она еще и шифруется шифром, ключом"),
        QStringLiteral("к которому служит введенный Вами пароль. Если текст небольшой,"),
        QStringLiteral("то внешний вид картинки вообще никак не изменится."),
        QStringLiteral("   Начните работу с нажатия кнопки [Создать] или [Открыть], что бы"),
        QStringLiteral("получить текст для шифрования."),
        QStringLiteral("Удачной работы! Ваш Зорвел."),
    };
}

QString menuCaption(Command command) {
    switch (command) {
    case Command::New:
        return QStringLiteral("&Создать");
    case Command::Open:
        return QStringLiteral("&Открыть");
    case Command::Save:
        return QStringLiteral("Со&хранить");
    case Command::SaveAs:
        return QStringLiteral("Сохранить &как...");
    case Command::OpenPicture:
        return QStringLiteral("Открыть ш&ифр");
    case Command::Hide:
        return QStringLiteral("&Шифровать");
    case Command::HideAs:
        return QStringLiteral("Шифровать к&ак...");
    case Command::Quit:
        return QStringLiteral("В&ыход");
    case Command::Font:
        return QStringLiteral("&Шрифт...");
    case Command::Estimate:
        return QStringLiteral("&Оценка...");
    case Command::Manual:
        return QStringLiteral("&Руководство");
    case Command::About:
        break;
    }
    return QStringLiteral("&О программе...");
}

QString buttonHint(Command command) {
    switch (command) {
    case Command::New:
        return QStringLiteral("Создать");
    case Command::Open:
        return QStringLiteral("Открыть");
    case Command::Save:
        return QStringLiteral("Сохранить");
    case Command::OpenPicture:
        return QStringLiteral("Открыть шифр");
    case Command::Hide:
        return QStringLiteral("Шифровать");
    case Command::Estimate:
        return QStringLiteral("Оценка");
    case Command::Font:
        return QStringLiteral("Шрифт");
    case Command::Quit:
        return QStringLiteral("Выход");
    default: // no button of its own
        return QString();
    }
}

QString menuTitle(Menu menu) {
    switch (menu) {
    case Menu::File:
        return QStringLiteral("&Файл");
    case Menu::Tools:
        return QStringLiteral("С&ервис");
    case Menu::Help:
        break;
    }
    return QStringLiteral("&Справка");
}

QString slogan() {
    return QStringLiteral("Спрячь свой текст в картинку !");
}

QString textAreaName() {
    return QStringLiteral("Текст");
}

QString caption(const QString& shownFileName) {
    return shownFileName.isEmpty() ? QStringLiteral("Зорвел: безымянный")
                                   : QStringLiteral("Зорвел: ") + shownFileName;
}

QString saveChangesQuestion() {
    return QStringLiteral("В текст были внесены изменения. Сохранить его?");
}

QString chosenFileMissing() {
    return QStringLiteral("Выбранный файл не найден.");
}

QString chosenFileUnopenable(const QString& shownFileName, const QString& reason) {
    return QStringLiteral("Выбранный файл \"%1\" нельзя открыть: %2.").arg(shownFileName, reason);
}

QString replaceFileQuestion(const QString& shownFileName) {
    return QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(shownFileName);
}

QString hideUnsealedQuestion() {
    return QStringLiteral("Этот текст был открыт запечатанным, а теперь будет записан без "
                          "настоящего шифрования: по картинке тогда можно узнать и текст, "
                          "и пароль. Записать его незапечатанным?");
}

QString hideIntoQuestion(const QString& shownPictureName) {
    return QStringLiteral("Записать в \"%1\"?").arg(shownPictureName);
}

QString fontNameNotWin1251(const QString& family) {
    return QStringLiteral("В имени шрифта \"%1\" есть символ, которого нет в "
                          "кодировке Windows-1251: его нельзя сохранить. "
                          "Выберите другой шрифт.")
        .arg(family);
}

QString waitForTheHide() {
    return QStringLiteral("Следует дождаться завершения записи.");
}

QString dateLine() {
    return QStringLiteral("Дата: ");
}

QString timeLine() {
    return QStringLiteral("Время: ");
}

QString countMismatch(int64_t counted, int64_t inText) {
    return QStringLiteral("Число символов для записи (%1) не совпадает с текстом (%2 символов): "
                          "картинка не изменена.")
        .arg(counted)
        .arg(inText);
}

QString cannotSeal() {
    return QStringLiteral("Текст нельзя запечатать: картинка не изменена.");
}

namespace {
QString refused(const QString& what, const QString& code, int line) {
    return QStringLiteral("%1 текст содержит символ %2, которого нет в кодировке Windows-1251 "
                          "(строка %3). Текст не вставлен.")
        .arg(what, code)
        .arg(line);
}
} // namespace

QString pasteRefused(const QString& code, int line) {
    return refused(QStringLiteral("Вставляемый"), code, line);
}

QString dropRefused(const QString& code, int line) {
    return refused(QStringLiteral("Перетаскиваемый"), code, line);
}

QString openTextTitle() {
    return QStringLiteral("Открытие текста");
}

QString saveTextTitle() {
    return QStringLiteral("Сохранение текста");
}

QString openPictureTitle() {
    return QStringLiteral("Открытие шифра из файла рисунка");
}

QString savePictureTitle() {
    return QStringLiteral("Шифрование в файл рисунка");
}

QStringList pictureFilters() {
    return {QStringLiteral("Файлы точечных рисунков (*.bmp)"), QStringLiteral("Все файлы (*.*)")};
}

QStringList textFilters() {
    return {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")};
}

QString ambiguousFileName(const QString& shownName, const QString& lookAlikes) {
    return QStringLiteral("Имя \"%1\" подходит к нескольким файлам, чьи имена записаны "
                          "не в UTF-8: %2. Какой из них выбран, не узнать; "
                          "переименуйте их.")
        .arg(shownName, lookAlikes);
}

QString windowTextColor() {
    return QStringLiteral("Цвет текста окна");
}

QString basicColorName(int index) {
    static const std::array<const char*, kBasicColors> kNames = {
        "Черный",        "Бордовый", "Зеленый",     "Оливковый", "Темно-синий", "Фиолетовый",
        "Морской волны", "Серый",    "Серебристый", "Красный",   "Салатовый",   "Желтый",
        "Синий",         "Фуксия",   "Голубой",     "Белый",
    };
    return QString::fromUtf8(kNames[size_t(index)]);
}

QString otherColor() {
    return QStringLiteral("Другой...");
}

QString colorLabel() {
    return QStringLiteral("Цвет:");
}

QString currentColor() {
    return QStringLiteral("Текущий");
}

QString depthNote(int depth) {
    static const std::array<const char*, 8> kNotes = {
        "Качество картинки вообще не изменится.",
        "Возможно незначительное изменение картинки, в большинстве случаев не ощущаемое глазом.",
        "Могут появиться некоторые блики, не портящие картинку в целом.",
        "Появятся пятна и цветовые полосы; искажение будет ощущаться глазом.",
        "Качество картинки снизится, упадет гамма цветов.",
        "Картинка станет очень плохого качества; многочисленные пятна испортят ее внешний вид.",
        "Ужасное качество картинки, станет вообще трудно разобрать, что на ней изображено.",
        "Вся информация о картинке будет потеряна; на экране получится беспорядочный набор цветов.",
    };
    return QString::fromUtf8(kNotes[size_t(depth - 1)]);
}

QString hideUnavailable() {
    return QStringLiteral("Запись недоступна");
}

QString estimateNoteHelp() {
    return QStringLiteral("Щелчок по строке в таблице - получить дополнительную информацию.");
}

QString forgottenPassword() {
    return QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь не могу.\n\r"
                          "Надо было запоминать.");
}

QString manualMissing(const QString& page) {
    return QStringLiteral("Руководство не найдено: %1\n\nОно ставится вместе с программой; "
                          "краткая справка есть и в \"man zorvel\".")
        .arg(page);
}

const char* usage() {
    return "Использование:\n"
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
           "Руководство: меню \"Справка\" (F1) и man zorvel; для сценариев - zorvel-cli --help.\n";
}

const char* outputFailed() {
    return "zorvel: ошибка записи в стандартный вывод: %s\n";
}

const char* unknownOption() {
    return "zorvel: неизвестный ключ %s\n";
}

const char* settingsFolderMissing() {
    return "zorvel: папка настроек %s недоступна (%s); настройки остаются в текущей папке\n";
}

QString pngPicturesFilter() {
    return QStringLiteral("Картинки PNG (*.png)");
}

QString everyPictureFilter() {
    return QStringLiteral("Все картинки (BMP, PNG, JPEG, GIF, TIFF, WebP...)");
}

QString goOnOrCopy() {
    return QStringLiteral("Все равно продолжать? \"В копию BMP...\" запишет текст в новую картинку "
                          "BMP из ее точек, а эта картинка останется как есть.");
}

QString onlyThroughCopyQuestion(const QString& picture, const QString& format) {
    return QStringLiteral("Картинку %1 \"%2\" нельзя изменить на месте: запись не уцелеет в ее "
                          "сжатых данных.\n\rЗаписать текст в новую картинку BMP из ее точек? Сама "
                          "картинка не изменится.")
        .arg(format, picture);
}

QString copyIsCover(const QString& picture) {
    return QStringLiteral("Копия должна быть новым файлом, а \"%1\" - сама картинка. Выберите "
                          "другое имя.")
        .arg(picture);
}

QString cannotReadPicture(const QString& picture, const QString& reason) {
    return QStringLiteral("Картинку \"%1\" не удается прочитать: %2.").arg(picture, reason);
}

QString cannotWriteCopy(const QString& copy, const QString& reason) {
    return QStringLiteral("Не удается записать копию \"%1\": %2. Картинка не изменена.")
        .arg(copy, reason);
}

} // namespace WindowTexts
