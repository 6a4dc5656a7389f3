#include "cli/CliWords.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace CliWords {

QString parserWord(const char* english) {
    static const struct {
        const char* english;
        const char* ours;
    } kWords[] = {
        {"Missing value after '%1'.", QT_TRANSLATE_NOOP("CliWords", "после %1 нужно значение")},
        {"Unexpected value after '%1'.",
         QT_TRANSLATE_NOOP("CliWords", "ключ %1 пишется без значения")},
        {"Usage: %1", QT_TRANSLATE_NOOP("CliWords", "Использование: %1")},
        {"[options]", QT_TRANSLATE_NOOP("CliWords", "[ключи]")},
        {"Options:", QT_TRANSLATE_NOOP("CliWords", "Ключи:")},
        {"Arguments:", QT_TRANSLATE_NOOP("CliWords", "Аргументы:")},
    };
    for (const auto& w : kWords)
        if (qstrcmp(english, w.english) == 0)
            return QCoreApplication::translate("CliWords", w.ours);
    return QString();
}

QString helpHeader() {
    return QCoreApplication::translate(
        "CliWords", "zorvel-cli: спрятать текст в картинке .bmp и прочитать его обратно.\n");
}
QString examplesHeading() {
    return QCoreApplication::translate("CliWords", "Примеры:\n");
}
QString fileValue() {
    return QCoreApplication::translate("CliWords", "ФАЙЛ");
}
QString variableValue() {
    return QCoreApplication::translate("CliWords", "ИМЯ");
}
QString newPictureValue() {
    return QCoreApplication::translate("CliWords", "НОВАЯ.bmp");
}
QString dataValue() {
    return QCoreApplication::translate("CliWords", "ДАННЫЕ");
}
QString encodingValue() {
    return QCoreApplication::translate("CliWords", "КОДИРОВКА");
}
QString pictureArgument() {
    return QCoreApplication::translate("CliWords", "КАРТИНКА");
}
QString textArgument() {
    return QCoreApplication::translate("CliWords", "ТЕКСТ");
}
QString commandArgument() {
    return QCoreApplication::translate("CliWords", "КОМАНДА");
}
QString pictureHelp() {
    return QCoreApplication::translate("CliWords", "картинка .bmp");
}
QString changedPictureHelp() {
    return QCoreApplication::translate("CliWords", "картинка .bmp, меняется на месте");
}
QString textHelp() {
    return QCoreApplication::translate("CliWords", "текстовый файл (\"-\" - стандартный ввод)");
}
QString commandHelp() {
    return QCoreApplication::translate("CliWords", "команда, чья справка нужна");
}

QString helpKeyHelp() {
    return QCoreApplication::translate("CliWords", "эта справка");
}
QString versionKeyHelp() {
    return QCoreApplication::translate("CliWords", "версия программы");
}
QString noPasswordHelp() {
    return QCoreApplication::translate(
        "CliWords", "пустой пароль: вместо него, как и в программе, берется встроенный ключ "
                    "(это не защищает текст)");
}
QString passwordFileHelp() {
    return QCoreApplication::translate(
        "CliWords", "пароль: первая строка ФАЙЛА, байты до первого CR или LF, без перевода "
                    "кодировки (\"-\" - стандартный ввод)");
}
QString passwordEnvHelp() {
    return QCoreApplication::translate(
        "CliWords", "пароль: значение переменной окружения ИМЯ, байты до первого CR или LF "
                    "(ее могут прочитать другие программы того же пользователя)");
}
QString quietHelp() {
    return QCoreApplication::translate(
        "CliWords", "на стандартный поток ошибок - только ошибки: ни сообщения об успехе, "
                    "ни хода работы, ни примечаний; итог - в коде завершения");
}
QString jsonHelp() {
    return QCoreApplication::translate(
        "CliWords", "вывод одним объектом JSON для программ (ключи - в справке zorvel-cli "
                    "--help)");
}
QString toHelp() {
    return QCoreApplication::translate(
        "CliWords", "записать в новый файл НОВАЯ.bmp - копию картинки, а картинку оставить "
                    "как есть");
}
QString forceHelp() {
    return QCoreApplication::translate("CliWords", "с --to: заменить существующий файл");
}
QString yesHelp() {
    return QCoreApplication::translate(
        "CliWords", "согласие без вопроса на замещение 4-8 бит и на шифрование, которое "
                    "испортит картинку");
}
QString outputHelp() {
    return QCoreApplication::translate(
        "CliWords", "текст в ФАЙЛ, а не на стандартный вывод (\"-\" - стандартный вывод)");
}
QString sealHelp() {
    return QCoreApplication::translate("CliWords",
                                       "запечатать текст или файл настоящим шифрованием (Argon2id, "
                                       "XChaCha20-Poly1305); нужен пароль");
}
QString sealSizesHelp() {
    return QCoreApplication::translate("CliWords",
                                       "размеры для запечатанного текста (hide --seal)");
}
QString fileHelp() {
    return QCoreApplication::translate(
        "CliWords", "записать любые байты файла ДАННЫЕ вместо текста (\"-\" - стандартный "
                    "ввод)");
}
QString fileOutHelp() {
    return QCoreApplication::translate(
        "CliWords", "байты, записанные hide --file, в ФАЙЛ (\"-\" - стандартный вывод)");
}
QString textEncodingHelp() {
    return QCoreApplication::translate(
        "CliWords", "windows-1251 или utf-8: кодировка текста; из UTF-8 он переводится в "
                    "Windows-1251");
}
QString outputEncodingHelp() {
    return QCoreApplication::translate(
        "CliWords", "windows-1251 или utf-8: кодировка вывода на стандартный вывод (файл "
                    "--output всегда в Windows-1251)");
}

QString hideSummary() {
    return QCoreApplication::translate("CliWords", "спрятать текст или файл в картинке");
}
QString extractSummary() {
    return QCoreApplication::translate("CliWords", "прочитать скрытый текст или файл");
}
QString estimateSummary() {
    return QCoreApplication::translate("CliWords", "какая картинка нужна для текста");
}
QString infoSummary() {
    return QCoreApplication::translate("CliWords", "что в картинке и сколько в нее поместится");
}
QString helpSummary() {
    return QCoreApplication::translate("CliWords", "справка команды");
}
QString hideAbout() {
    return QCoreApplication::translate(
        "CliWords",
        "      Записывает текст в младшие биты картинки; картинка меняется на месте, копия\n"
        "      не делается. Берется наименьшее замещение бит, при котором текст помещается.\n"
        "      При замещении 4-8 бит программа спрашивает подтверждение на терминале; без\n"
        "      терминала записывает только с ключом --yes. Так же, и раньше вопроса о\n"
        "      замещении, она спрашивает, когда запись испортит саму картинку: в BMP с\n"
        "      палитрой, масками цветов или сжатием с 54-го байта идут не простые точки,\n"
        "      а файл, который не картинка, запись портит целиком; в 16 битах на точку\n"
        "      она меняет зеленый цвет, в 32 битах с нулевыми четвертыми байтами -\n"
        "      прозрачность. Незаметна запись в BMP без сжатия, палитры и масок, 24 бита\n"
        "      на точку или 32 с ненулевыми четвертыми байтами, и в PNG. Что запись\n"
        "      сделает с картинкой, говорит info.\n"
        "      PNG остается PNG: запись идет в младшие биты его точек (прозрачность не\n"
        "      меняется), и PNG записывается заново целиком, без потерь, в новый файл в той\n"
        "      же папке, который после записи на диск встает на место прежнего (с его\n"
        "      правами; жесткие ссылки на прежний файл остаются при нем). Прерванная запись\n"
        "      оставляет прежний PNG целиком. JPEG, WebP, GIF и TIFF на месте не меняются\n"
        "      (код 2): --to НОВАЯ.bmp записывает текст в новый BMP из их точек (с учетом\n"
        "      поворота EXIF, в цветах sRGB), так же и BMP, который запись испортила бы.\n"
        "      --to НОВАЯ.png из PNG делает новый PNG; в JPEG и WebP (сжатие с потерями)\n"
        "      запись не уцелела бы, такое имя --to не принимается (код 2).\n"
        "      Запись сначала делает прежнюю скрытую запись нечитаемой и лишь в самом конце\n"
        "      делает читаемой новую. Если запись прервана (Ctrl+C, kill, сбой питания,\n"
        "      ошибка ввода-вывода), картинка читается как не содержащая записи (код 5):\n"
        "      прежнего текста в ней уже нет, а новый появится, только когда следующая\n"
        "      запись дойдет до конца.\n"
        "      С --to НОВАЯ.bmp картинка не меняется: ее копия делается во временном файле\n"
        "      в папке НОВАЯ.bmp, запись идет в копию (с теми же вопросами и блокировкой),\n"
        "      и только когда она закончена и на диске, копия получает имя НОВАЯ.bmp. При\n"
        "      любой ошибке (диск полон, предел размера файла, сигнал) временный файл\n"
        "      удаляется и НОВАЯ.bmp не появляется (код 3). Существующий НОВАЯ.bmp\n"
        "      заменяется только с --force (иначе код 2); сама картинка под любым именем\n"
        "      или ссылкой не принимается (код 2); папка, устройство или канал не\n"
        "      заменяются и с --force (код 3). Права - как у картинки, с учетом umask.\n"
        "      Копия до конца записи не имеет имени в папке (где файловая система это\n"
        "      позволяет), так что и kill -9 не оставляет ее там.\n"
        "      С ключом --seal текст сначала запечатывается настоящим шифрованием\n"
        "      (Argon2id, XChaCha20-Poly1305; около половины секунды и 256 МиБ памяти на\n"
        "      вывод ключа) и записывается как текст из строк ASCII под встроенным ключом;\n"
        "      нужен непустой пароль. Замещение бит и размер считаются по запечатанному\n"
        "      тексту. С ключом --file вместо текста записываются любые байты файла ДАННЫЕ\n"
        "      (zip, файл ключа): с --seal запечатанными паролем, без него только с\n"
        "      контрольной суммой, без пароля и без защиты.\n");
}
QString extractAbout() {
    return QCoreApplication::translate(
        "CliWords",
        "      Читает скрытый текст: каждая строка с CR LF в конце, в ФАЙЛ или на\n"
        "      стандартный вывод. При несовпадении длин прочитанные строки все равно\n"
        "      выводятся. ФАЙЛ заменяется целиком, только когда текст прочитан и записан\n"
        "      на диск; при ошибке (например, диск полон или превышен предел размера\n"
        "      файла, ulimit -f) он остается прежним (код 3). В папке, где нельзя создать\n"
        "      временный файл, существующий ФАЙЛ не переписывается на месте: прерванная\n"
        "      запись смешала бы прежний текст с новым (код 3, ФАЙЛ прежний).\n"
        "      Ссылка на файл сохраняется, заменяется файл, на который она указывает;\n"
        "      устройство или канал записывается как есть. ФАЙЛ, который оказывается\n"
        "      самой картинкой (под любым именем или ссылкой), не принимается (код 2),\n"
        "      как и стандартный вывод, открытый на нее (1<>, >>, > через ссылку).\n"
        "      Прерванная сигналом (Ctrl+C, kill, закрытый терминал) команда удаляет свой\n"
        "      временный файл и возвращает эхо терминала; ФАЙЛ остается прежним целиком\n"
        "      (или уже новым целиком), код - 128 + номер сигнала.\n"
        "      На терминал, локаль которого в UTF-8 (LC_ALL, иначе LC_CTYPE, иначе LANG),\n"
        "      текст выводится в UTF-8, в канал и в файл - в Windows-1251, если\n"
        "      --encoding не говорит иного.\n"
        "      Запечатанный текст (hide --seal) открывается тем же паролем сам; неверный\n"
        "      пароль - код 6, поврежденный текст - код 12, и ничего не выводится.\n"
        "      --file-out ФАЙЛ восстанавливает байты, записанные hide --file, точно как\n"
        "      были, с теми же гарантиями, что и --output (\"-\" - стандартный вывод).\n"
        "      Файл в картинке без --file-out, как и текст с --file-out, - код 13. Файл,\n"
        "      записанный без --seal, пароль не защищает (его мог записать кто угодно): с\n"
        "      паролем он не выводится, код 14; взять его можно только с --no-password.\n"
        "      Новый ФАЙЛ создается с правами 600 (существующий сохраняет свои). Пока он\n"
        "      пишется, имени в папке у него нет, так что и kill -9 не оставляет там\n"
        "      ничего; на файловой системе без таких файлов (FUSE) это скрытый файл с\n"
        "      правами 600.\n");
}
QString estimateAbout() {
    return QCoreApplication::translate(
        "CliWords",
        "      Счетчики текста и, для замещения 1-8 бит, размер картинки в байтах, который\n"
        "      нужно превысить (для пароля до 74 символов). С ключом --seal размеры\n"
        "      считаются для запечатанного текста (hide --seal).\n"
        "      --json: один объект JSON, числа без разделения разрядов: printable,\n"
        "      control, total (символы), lines (строки), password_up_to (74) и\n"
        "      picture_sizes - 8 объектов {depth, size_over}: размер картинки в байтах,\n"
        "      который нужно превысить при замещении depth бит.\n");
}
QString infoAbout() {
    return QCoreApplication::translate(
        "CliWords",
        "      Размер файла, вид картинки и что запись в ней испортит, есть ли в ней\n"
        "      скрытая запись и ее замещение бит, и сколько символов текста помещается\n"
        "      при каждом замещении с паролем до 74 символов. Запечатанный текст или\n"
        "      файл под встроенным ключом info называет и без пароля.\n"
        "      --json: один объект JSON, числа без разделения разрядов: file (имя; байт\n"
        "      не из UTF-8 - как \\xFF, управляющие символы - экранами JSON, \\u001b),\n"
        "      file_base64 (точные байты имени), size (байт),\n"
        "      record (true или false), depth (замещение бит записи, null без нее),\n"
        "      kind (вид картинки), effect (что сделает запись), hide_asks_first (true,\n"
        "      когда запись испортит картинку и hide спросит), password_up_to (74),\n"
        "      capacity - 8 объектов {depth, chars}: сколько символов помещается, и\n"
        "      carrier - null или {kind, payload_bytes, key_passes, key_memory_kib,\n"
        "      opens}: что несет запись под встроенным ключом и чего стоит вывод ее\n"
        "      ключа; opens false, когда больше, чем тратит чтение.\n");
}
QString versionAbout() {
    return QCoreApplication::translate("CliWords", "      Версия программы.\n");
}

QString pictureNote() {
    return QCoreApplication::translate(
        "CliWords",
        "КАРТИНКА - обычный файл (не папка, не устройство, не канал). Пока в нее пишет\n"
        "hide, ее не открывают ни другой hide, ни extract, ни info; пока ее читают, в нее\n"
        "не пишут: такая команда сразу завершается с кодом 11, ничего не сделав (так же\n"
        "и с программой Зорвел).\n");
}
QString textNote() {
    return QCoreApplication::translate(
        "CliWords",
        "ТЕКСТ читается как в программе: байты Windows-1251 как есть, строки кончаются на\n"
        "CR LF, CR или LF, текст кончается на первом нулевом байте; пустые строки в конце\n"
        "отбрасываются, пустой текст не принимается. \"-\" - стандартный ввод. Текст длиннее\n"
        "2 147 483 647 символов (считая по одному на конец строки и еще один) не\n"
        "принимается, как и файл больше 4 294 967 292 байт (в UTF-8 - 6 442 450 941);\n"
        "бесконечный ввод прерывается, как только текст превысил этот предел. hide\n"
        "прекращает чтение раньше, как только текст уже не поместится в картинку даже при\n"
        "замещении 8 бит (код 4).\n"
        "  --encoding utf-8     текст в UTF-8 переводится в Windows-1251; байты, которые не\n"
        "                       составляют UTF-8, и символ, которого в Windows-1251 нет,\n"
        "                       не заменяются: текст не принимается (с номером строки).\n"
        "                       Для extract: вывод на стандартный вывод в UTF-8 (файл\n"
        "                       --output всегда в Windows-1251).\n");
}
QString passwordNote() {
    return QCoreApplication::translate(
        "CliWords",
        "Пароль никогда не берется из командной строки:\n"
        "  --password-file ФАЙЛ первая строка файла, байты до первого CR или LF, без\n"
        "                       перевода кодировки (\"-\" - стандартный ввод);\n"
        "  --no-password        пустой пароль: вместо него, как и в программе, берется\n"
        "                       встроенный ключ (это не защищает текст);\n"
        "  --password-env ИМЯ   значение переменной окружения ИМЯ, по тем же правилам, что\n"
        "                       первая строка файла; переменная, которая не задана, -\n"
        "                       ошибка использования. Осторожно: окружение процесса могут\n"
        "                       прочитать другие программы того же пользователя, его\n"
        "                       наследуют все запущенные из той же оболочки программы, и\n"
        "                       оно может попасть в журналы; файл с правами 600 надежнее;\n"
        "  без этих ключей      пароль спрашивается на терминале без эха (в UTF-8, переводится\n"
        "                       в Windows-1251); без терминала - ошибка использования.\n"
        "  Пароль длиннее 255 символов не принимается. Пустой пароль (пустая первая строка\n"
        "  файла, Enter на терминале) принимается только как --no-password.\n");
}
QString yesNote() {
    return QCoreApplication::translate(
        "CliWords",
        "  --yes                согласие без вопроса на замещение 4-8 бит и на шифрование,\n"
        "                       которое испортит картинку.\n");
}
QString passwordCheckNote() {
    return QCoreApplication::translate(
        "CliWords",
        "Что проверка пароля не видит. В картинке хранятся только длина пароля и его\n"
        "символы, сложенные (XOR) друг с другом, и никакой контрольной суммы текста.\n"
        "Поэтому некоторые неверные пароли проходят проверку (для \"password\" это,\n"
        "например, \"passwoXd\", для \"secret\" - \"secreX\"): текст выходит искаженным,\n"
        "а сообщается, что он прочитан полностью. Берите длинные пароли, проверяйте\n"
        "прочитанный текст, а для важных текстов храните их контрольную сумму сами\n"
        "(например, sha256sum).\n"
        "Что выдает обычная запись. Без --seal запись выдает по одной картинке, без\n"
        "всякого известного текста, и пароль, и текст: байт длины пароля, повторенный\n"
        "в записи пароль и частоты букв текста находят их за доли секунды. Для тайны\n"
        "нужен --seal, и пароль, которым хоть раз шифровали без --seal, для --seal уже\n"
        "не годится.\n");
}
QString namesNote() {
    return QCoreApplication::translate(
        "CliWords",
        "После \"--\" все аргументы - имена файлов, в том числе \"--help\".\n"
        "Имена файлов берутся байт в байт, в UTF-8 они или нет; байт не из UTF-8\n"
        "сообщение показывает как \\xFF, а управляющий символ - как \\x1B (C1 - его\n"
        "двумя байтами UTF-8, \\xC2\\x9B), так что имя не управляет терминалом и не\n"
        "разрывает строку сообщения.\n"
        "Сообщения выводятся на стандартный поток ошибок. Когда это терминал, hide\n"
        "и extract, которые работают дольше секунды, показывают там ход работы в\n"
        "процентах (в канал или файл - нет, и нет, пока extract выводит туда сам\n"
        "текст).\n"
        "Стандартный вывод или поток ошибок, открытый на файл самой команды\n"
        "(картинку, текст, файл пароля, ДАННЫЕ, а поток ошибок и на --to, --output,\n"
        "--file-out; например, 2>>картинка), не принимается: код 2, ничего не\n"
        "сделано; если это поток ошибок, сообщения нет.\n"
        "  -q, --quiet          только ошибки: ни сообщения об успехе, ни хода работы,\n"
        "                       ни примечаний; итог - в коде завершения.\n");
}
QString exitCodesNote() {
    return QCoreApplication::translate(
        "CliWords",
        "Коды завершения:\n"
        "  0  готово\n"
        "  2  ошибка использования (ключи, аргументы, пароль без терминала, пустой или\n"
        "     слишком длинный пароль, незаданная переменная --password-env, вывод extract\n"
        "     или hide --to на саму картинку, стандартный вывод или поток ошибок на файл\n"
        "     команды, существующий файл --to без --force)\n"
        "  3  файл не открывается, не читается или не записывается (картинка, текст, пароль,\n"
        "     вывод), картинка - не обычный файл, ошибка ввода-вывода, или текст не в\n"
        "     UTF-8 при --encoding utf-8, или в тексте символ вне Windows-1251\n"
        "  4  картинка слишком маленькая\n"
        "  5  в картинке нет скрытой записи\n"
        "  6  пароль не совпал\n"
        "  7  несовпадение длин исходного и полученного текста\n"
        "  8  не подтверждены замещение 4 бит и больше или шифрование, которое испортит\n"
        "     картинку\n"
        "  9  пустой текст\n"
        "  10 текст слишком большой\n"
        "  11 картинка занята: ее сейчас записывает или читает другая команда или программа\n"
        "  12 запечатанный текст или файл поврежден, более новой версии или не открывается\n"
        "     здесь (не хватает памяти на вывод ключа)\n"
        "  13 в картинке файл, а нужен текст (extract без --file-out), или наоборот\n"
        "  14 в картинке файл без --seal, а задан пароль: пароль его не защищает, записать\n"
        "     его мог кто угодно; ничего не выведено (взять его можно с --no-password)\n"
        "  128+N прервано сигналом N (Ctrl+C - 130, kill - 143); временные файлы удалены\n");
}

QString commandNeeded(const QStringList& commands) {
    return QCoreApplication::translate("CliWords", "нужна команда: %1 или %2")
        .arg(commands.mid(0, commands.size() - 1).join(QStringLiteral(", ")), commands.constLast());
}
QString unknownCommand(const QString& word) {
    return QCoreApplication::translate("CliWords", "неизвестная команда \"%1\"").arg(word);
}
QString unknownKey(const QString& key) {
    return QCoreApplication::translate("CliWords", "неизвестный ключ \"%1\"").arg(key);
}
QString keyOfAnotherCommand(const QString& command, const QString& key) {
    return QCoreApplication::translate("CliWords", "команда %1 не принимает ключ --%2")
        .arg(command, key);
}
QString passwordOnLineRefused() {
    return QCoreApplication::translate(
        "CliWords", "пароль в командной строке не принимается (его видят другие программы): "
                    "используйте --password-file ФАЙЛ");
}
QString emptyKeyValue(const QString& key) {
    return QCoreApplication::translate("CliWords", "пустое значение ключа --%1").arg(key);
}
QString keyTwice(const QString& key) {
    return QCoreApplication::translate("CliWords", "ключ --%1 указан дважды").arg(key);
}
QString keysTogether(const QString& key, const QString& other) {
    return QCoreApplication::translate("CliWords", "--%1 и --%2 вместе не указываются")
        .arg(key, other);
}
QString argumentCount(const QStringList& names) {
    if (names.size() == 1)
        return QCoreApplication::translate("CliWords", "нужен один аргумент: %1")
            .arg(names.first());
    return QCoreApplication::translate("CliWords", "нужны два аргумента: %1 и %2")
        .arg(names.value(0), names.value(1));
}
QString withKey(const QString& key, const QString& rest) {
    return QCoreApplication::translate("CliWords", "с ключом --%1 %2").arg(key, rest);
}
QString encodingUnknown(const QString& given) {
    return QCoreApplication::translate(
               "CliWords", "кодировка \"%1\" не поддерживается (windows-1251 или utf-8)")
        .arg(given);
}
QString variableUnset(const QString& name) {
    return QCoreApplication::translate("CliWords",
                                       "переменная окружения %1 для --password-env не задана")
        .arg(name);
}
QString pictureFromStandardInput() {
    return QCoreApplication::translate(
        "CliWords", "картинка меняется на месте и не читается со стандартного ввода");
}
QString forceWithoutTo() {
    return QCoreApplication::translate("CliWords", "ключ --force указывается только вместе с --to");
}
QString bothFromStandardInput(bool file) {
    return file ? QCoreApplication::translate("CliWords",
                                              "файл и пароль не читаются оба со стандартного ввода")
                : QCoreApplication::translate(
                      "CliWords", "текст и пароль не читаются оба со стандартного ввода");
}
QString sealWithoutPassword() {
    return QCoreApplication::translate(
        "CliWords", "--seal запечатывает паролем, а --no-password - это встроенный ключ, "
                    "который не секрет: укажите пароль");
}
QString fileUnderPassword() {
    return QCoreApplication::translate(
        "CliWords", "файл без --seal не защищается паролем (он записывается под встроенным "
                    "ключом): добавьте --seal или уберите ключ пароля");
}
QString outputIsInput(const QString& label) {
    return QCoreApplication::translate(
               "CliWords", "стандартный вывод - это тот же файл, что стандартный ввод (%1)")
               .arg(label) +
           QCoreApplication::translate("CliWords",
                                       ": вывод записался бы в него; ничего не сделано");
}
QString outputIsPicture(const QString& picture) {
    return QCoreApplication::translate(
               "CliWords", "стандартный вывод - это сама картинка \"%1\": вывод записался бы в "
                           "нее; ничего не сделано")
        .arg(picture);
}
QString outputIsFile(const QString& label, const QString& file) {
    return (label.isEmpty()
                ? QCoreApplication::translate("CliWords", "стандартный вывод - это файл \"%1\"")
                      .arg(file)
                : QCoreApplication::translate("CliWords", "стандартный вывод - это файл %1 \"%2\"")
                      .arg(label, file)) +
           QCoreApplication::translate("CliWords",
                                       ": вывод записался бы в него; ничего не сделано");
}
QString seeHelp() {
    return QCoreApplication::translate("CliWords", "Подробнее: zorvel-cli --help");
}

QString passwordPrompt(bool confirm) {
    return confirm ? QCoreApplication::translate("CliWords", "Введите пароль шифрования: ")
                   : QCoreApplication::translate("CliWords", "Введите пароль: ");
}
QString repeatPrompt() {
    return QCoreApplication::translate("CliWords", "Повторите ввод: ");
}
QString noTerminalForPassword() {
    return QCoreApplication::translate(
        "CliWords", "пароль не задан, а терминала, чтобы его спросить, нет: укажите "
                    "--password-file ФАЙЛ или --no-password");
}
QString passwordNotEntered() {
    return QCoreApplication::translate("CliWords", "пароль не введен");
}
QString passwordNotWin1251() {
    return QCoreApplication::translate("CliWords",
                                       "в пароле есть символ, которого нет в Windows-1251");
}
QString emptyVariable(const QString& name) {
    return QCoreApplication::translate(
               "CliWords", "переменная окружения %1 пуста, а пустой пароль - это встроенный ключ, "
                           "который не защищает текст; если нужен он, укажите --no-password")
        .arg(name);
}
QString emptyPasswordFile(const QString& file) {
    return QCoreApplication::translate(
               "CliWords", "первая строка файла пароля \"%1\" пуста, а пустой пароль - это "
                           "встроенный ключ, который не защищает текст; если нужен он, укажите "
                           "--no-password")
        .arg(file);
}
QString emptyTypedPassword() {
    return QCoreApplication::translate(
        "CliWords", "пароль не введен, а пустой пароль - это встроенный ключ, который не "
                    "защищает текст; если нужен он, укажите --no-password");
}
QString cannotOpenPasswordFile(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Не удается открыть файл пароля \"%1\": %2")
        .arg(file, reason);
}
QString cannotReadPasswordFile(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка чтения файла пароля \"%1\": %2")
        .arg(file, reason);
}

QString standardInput() {
    return QCoreApplication::translate("CliWords", "стандартный ввод");
}
QString cannotOpenText(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Не удается открыть текст \"%1\": %2")
        .arg(file, reason);
}
QString cannotReadText(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка чтения текста \"%1\": %2")
        .arg(file, reason);
}
QString notUtf8(int64_t line) {
    return QCoreApplication::translate(
               "CliWords", "Строка %1: байты, которые не составляют символ UTF-8; текст не принят.")
        .arg(line);
}
QString notWin1251(int64_t line, char32_t character) {
    return QCoreApplication::translate(
               "CliWords", "Строка %1: символ U+%2 не записывается в Windows-1251; текст не "
                           "принят.")
        .arg(line)
        .arg(uint(character), 4, 16, QLatin1Char('0'));
}
QString noMemoryForText(const QString& file) {
    return QCoreApplication::translate("CliWords",
                                       "Не хватает памяти, чтобы прочитать текст \"%1\".")
        .arg(file);
}
QString cannotOpenData(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Не удается открыть файл \"%1\": %2")
        .arg(file, reason);
}
QString cannotReadData(const QString& file, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка чтения файла \"%1\": %2")
        .arg(file, reason);
}

QString pictureBusyNow(const QString& picture) {
    return QCoreApplication::translate(
               "CliWords", "\"%1\" сейчас записывают или читают; ничего не сделано. Повторите, "
                           "когда та работа закончится.")
        .arg(picture);
}
QString fileReason(const QString& file, const QString& reason) {
    return QStringLiteral("\"%1\": %2.").arg(file, reason);
}
QString ioError(const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка ввода-вывода: %1").arg(reason);
}
QString hideCutShort() {
    return QCoreApplication::translate(
        "CliWords", "Запись не закончена: картинка теперь не содержит читаемой записи, "
                    "прежний текст в ней потерян.");
}
QString noMemory() {
    return QCoreApplication::translate("CliWords", "Не хватает памяти: команда прервана.");
}

QString yesNoPrompt() {
    return QCoreApplication::translate("CliWords", " (да/нет) ");
}
bool isYes(const QString& answer) {
    return answer == QCoreApplication::translate("CliWords", "да") ||
           answer == QCoreApplication::translate("CliWords", "д") || answer == QLatin1String("y") ||
           answer == QLatin1String("yes");
}
QString depthConfirmedByYes(int depth) {
    return QCoreApplication::translate("CliWords", " Замещение бит: %1 (--yes).").arg(depth);
}
QString depthNeedsYes(int depth) {
    return QCoreApplication::translate(
               "CliWords",
               "Нет терминала для ответа: замещение %1 бит подтверждается ключом --yes.")
        .arg(depth);
}
QString kindConfirmedByYes(const QString& kind) {
    return QCoreApplication::translate("CliWords", " Вид картинки: %1 (--yes).").arg(kind);
}
QString kindNeedsYes(const QString& kind) {
    return QCoreApplication::translate(
               "CliWords", "Нет терминала для ответа: запись в картинку такого вида (%1) "
                           "подтверждается ключом --yes.")
        .arg(kind);
}
QString hideProgress() {
    return QCoreApplication::translate("CliWords", "Шифрование");
}
QString extractProgress() {
    return QCoreApplication::translate("CliWords", "Дешифрование");
}

QString toIsPicture(const QString& to, const QString& picture) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\" - это сама картинка \"%2\": картинка изменилась бы на "
                           "месте")
        .arg(to, picture);
}
QString toExists(const QString& to) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\" уже есть; чтобы заменить его, укажите --force")
        .arg(to);
}
QString toNotRegular(const QString& to) {
    return QCoreApplication::translate("CliWords",
                                       "Файл --to \"%1\" - не обычный файл; он не заменяется.")
        .arg(to);
}
QString toAppeared(const QString& to) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\" появился, пока шла запись; он не заменяется без "
                           "--force")
        .arg(to);
}
QString cannotWriteNew(const QString& to, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Не удается записать файл \"%1\": %2.")
        .arg(to, reason);
}
QString newNotMade(const QString& to, const QString& picture) {
    return QCoreApplication::translate("CliWords",
                                       "Файл \"%1\" не создан, картинка \"%2\" не изменена.")
        .arg(to, picture);
}

QString pictureUnchanged() {
    return QCoreApplication::translate("CliWords", "Картинка не изменена.");
}
QString noMemoryForSealing(int mebibytes) {
    return QCoreApplication::translate(
               "CliWords", "Не хватает памяти на вывод ключа (Argon2id, %1 МиБ): картинка не "
                           "изменена.")
        .arg(mebibytes);
}
QString cannotSeal() {
    return QCoreApplication::translate("CliWords",
                                       "Текст нельзя запечатать: картинка не изменена.");
}
QString takeUnsealedWithNoPassword() {
    return QCoreApplication::translate(
        "CliWords", "Ничего не выведено. Если файл без защиты все же нужен, извлеките его с "
                    "--no-password.");
}

QString outputIsThePicture(bool carried, const QString& output, const QString& picture) {
    return QCoreApplication::translate(
               "CliWords", "файл %1 \"%2\" - это сама картинка \"%3\": текст записался бы на ее "
                           "место")
        .arg(carried ? QStringLiteral("--file-out") : QStringLiteral("--output"), output, picture);
}
QString textNotFile() {
    return QCoreApplication::translate(
        "CliWords", "В картинке текст, а не файл: прочитайте его без --file-out.");
}
QString fileNotText(const QString& bytes) {
    return QCoreApplication::translate(
               "CliWords", "В картинке файл (%1 байт), а не текст: извлеките его ключом --file-out "
                           "ФАЙЛ.")
        .arg(bytes);
}
QString sealedTextNotFile() {
    return QCoreApplication::translate(
        "CliWords", "В картинке запечатанный текст, а не файл: прочитайте его без "
                    "--file-out.");
}
QString cannotWriteOutput(bool file, const QString& where, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка записи %1 \"%2\": %3")
        .arg(file ? QCoreApplication::translate("CliWords", "файла")
                  : QCoreApplication::translate("CliWords", "текста"),
             where, reason);
}
QString standardOutput() {
    return QCoreApplication::translate("CliWords", "стандартный вывод");
}
QString cannotWriteStandardOutput(const QString& reason) {
    return QCoreApplication::translate("CliWords", "Ошибка записи в стандартный вывод: %1.")
        .arg(reason);
}
QString fileRestored() {
    return QCoreApplication::translate("CliWords", "Файл восстановлен.");
}

QString printableLine(const QString& count) {
    return QCoreApplication::translate("CliWords", "Печатные символы:\t%1\n").arg(count);
}
QString controlLine(const QString& count) {
    return QCoreApplication::translate("CliWords", "Управляющие символы:\t%1\n").arg(count);
}
QString totalLine(const QString& count) {
    return QCoreApplication::translate("CliWords", "Всего символов:\t%1\n").arg(count);
}
QString linesLine(const QString& count) {
    return QCoreApplication::translate("CliWords", "Всего текстовых строк:\t%1\n").arg(count);
}
QString sealedCharsLine(const QString& count) {
    return QCoreApplication::translate("CliWords", "Символов запечатанного текста:\t%1\n")
        .arg(count);
}
QString fileLine(const QString& file) {
    return QCoreApplication::translate("CliWords", "Файл:\t%1\n").arg(file);
}
QString sizeLine(const QString& size) {
    return QCoreApplication::translate("CliWords", "Размер файла, байт:\t%1\n").arg(size);
}
QString kindLine(const QString& kind, const QString& effect) {
    return QCoreApplication::translate("CliWords", "Вид картинки:\t%1; %2\n").arg(kind, effect);
}
QString recordLine(int depth) {
    return depth > 0 ? QCoreApplication::translate("CliWords",
                                                   "Скрытая запись:\tесть, замещение бит %1\n")
                           .arg(depth)
                     : QCoreApplication::translate("CliWords", "Скрытая запись:\tнет\n");
}
QString capacityHeading(int password) {
    return QCoreApplication::translate("CliWords",
                                       "\tВсего символов текста (пароль до %1 символов)\n")
        .arg(password);
}
QString contentsLine(const QString& contents) {
    return QCoreApplication::translate("CliWords", "Содержимое записи:\t%1\n").arg(contents);
}
QString sealedTextContents(const QString& bytes) {
    return QCoreApplication::translate("CliWords",
                                       "запечатанный текст, %1 байт; открывается паролем")
        .arg(bytes);
}
QString sealedFileContents(const QString& bytes) {
    return QCoreApplication::translate(
               "CliWords", "запечатанный файл, %1 байт; открывается паролем (extract --file-out)")
        .arg(bytes);
}
QString plainFileContents(const QString& bytes) {
    return QCoreApplication::translate("CliWords", "файл без пароля, %1 байт (extract --file-out)")
        .arg(bytes);
}
QString keyDerivation(const QString& costs, const QString& tooCostly) {
    return QCoreApplication::translate("CliWords", "\nВывод ключа:\tArgon2id, %1%2")
        .arg(costs, tooCostly);
}
QString keyTooCostly(int mostPasses, int mostMebibytes) {
    return QCoreApplication::translate(
               "CliWords", " - больше, чем эта программа тратит (не больше %1 проходов, %2 МиБ и "
                           "вдвое больше своего запечатывания): не открывается")
        .arg(mostPasses)
        .arg(mostMebibytes);
}
QString newerContents() {
    return QCoreApplication::translate("CliWords", "запечатанная запись более новой версии");
}
QString damagedContents() {
    return QCoreApplication::translate("CliWords", "запечатанная запись, поврежденная");
}

QString coverNeedsTo(const QString& picture, const QString& format) {
    return QCoreApplication::translate(
               "CliWords", "картинку %1 \"%2\" нельзя изменить на месте: запись не уцелеет в ее "
                           "сжатых данных; новую картинку BMP с записью делает --to НОВАЯ.bmp, "
                           "сама картинка при этом не меняется")
        .arg(format, picture);
}
QString toSpoilsNothing() {
    return QCoreApplication::translate(
        "CliWords", "Запись в новую картинку BMP (--to НОВАЯ.bmp) ничего не испортит: "
                    "картинка останется как есть.");
}
QString lossyOutput(const QString& to, const QString& format) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\": %2 сжимает с потерями, и запись в младших битах "
                           "не уцелела бы; новая картинка пишется как BMP (--to НОВАЯ.bmp) или, из "
                           "PNG, как PNG")
        .arg(to, format);
}
QString pngOnlyFromPng(const QString& to) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\": новая картинка PNG делается только из PNG; для этой "
                           "картинки укажите --to НОВАЯ.bmp")
        .arg(to);
}
QString noSuchOutput(const QString& to, const QString& format) {
    return QCoreApplication::translate(
               "CliWords", "файл --to \"%1\": картинку %2 программа не пишет; новая картинка "
                           "пишется как BMP (--to НОВАЯ.bmp) или, из PNG, как PNG")
        .arg(to, format);
}
QString coverNotAPicture(const QString& picture, const QString& reason) {
    return QCoreApplication::translate("CliWords", "Картинку \"%1\" не удается прочитать: %2.")
        .arg(picture, reason);
}
QString pngKind(int64_t width, int64_t height) {
    return QCoreApplication::translate("CliWords", "PNG, %1 x %2 точек").arg(width).arg(height);
}
QString pngEffect() {
    return QCoreApplication::translate("CliWords",
                                       "запись идет в младшие биты точек, картинка остается PNG и "
                                       "записывается заново целиком");
}
QString copyKind(const QString& format, int64_t width, int64_t height) {
    return QCoreApplication::translate("CliWords", "%1, %2 x %3 точек")
        .arg(format)
        .arg(width)
        .arg(height);
}
QString copyEffect(const QString& bmpSize) {
    return QCoreApplication::translate(
               "CliWords", "на месте запись невозможна; --to НОВАЯ.bmp запишет ее в новую "
                           "картинку BMP (%1 байт), емкость ниже - ее")
        .arg(bmpSize);
}
QString copyLine(int64_t width, int64_t height, const QString& bmpSize, const QString& chars) {
    return QCoreApplication::translate(
               "CliWords", "Копия BMP (--to):\t%1 x %2 точек, %3 байт, без порчи; при замещении "
                           "бит 1 - %4 символов\n")
        .arg(width)
        .arg(height)
        .arg(bmpSize, chars);
}

} // namespace CliWords
