#include "cli/Cli.h"

#include "cli/Command.h"
#include "cli/CommandWork.h"
#include "cli/Output.h"
#include "common/FileName.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>
#include <iterator>
#include <new>
#include <optional>

namespace {

// The toolkit parser's own words, which are English, in the program's: its Russian
// translation says "параметр" where this program says "ключ", and may not be installed.
// Unknown options are worded from the parser's list of them, as they depend on the command.
class ParserWords : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return QString();
        static const struct {
            const char* english;
            const char* ours;
        } kWords[] = {
            {"Missing value after '%1'.", "после %1 нужно значение"},
            {"Unexpected value after '%1'.", "ключ %1 пишется без значения"},
            {"Usage: %1", "Использование: %1"},
            {"[options]", "[ключи]"},
            {"Options:", "Ключи:"},
            {"Arguments:", "Аргументы:"},
        };
        for (const auto& w : kWords)
            if (qstrcmp(source, w.english) == 0)
                return QString::fromUtf8(w.ours);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// The keys, each declared once: its name, the line of its command's help, its value's name
// and default, and how its value is checked.

std::optional<QString> encodingRefusal(const QString& given);

const CommandOption kHelpOption{
    .key = {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("эта справка")}};
const CommandOption kVersionOption{
    .key = {QStringLiteral("version"), QStringLiteral("версия программы")}};

const CommandOption kNoPasswordOption{
    .key = {QStringLiteral("no-password"),
            QStringLiteral("пустой пароль: вместо него, как и в программе, "
                           "берется встроенный ключ (это не защищает "
                           "текст)")}};
const CommandOption kPasswordFileOption{
    .key = {QStringLiteral("password-file"),
            QStringLiteral("пароль: первая строка ФАЙЛА, байты до первого CR или LF, без перевода "
                           "кодировки (\"-\" - стандартный ввод)"),
            QStringLiteral("ФАЙЛ")},
    .once = true,
    .excludes = &kNoPasswordOption,
    .file = FileUse::Read};
const CommandOption kPasswordEnvOption{
    .key = {QStringLiteral("password-env"),
            QStringLiteral("пароль: значение переменной окружения ИМЯ, байты до первого CR или LF "
                           "(ее могут прочитать другие программы того же пользователя)"),
            QStringLiteral("ИМЯ")},
    .once = true,
    .excludes = &kNoPasswordOption};
const CommandOption kQuietOption{
    .key = {{QStringLiteral("q"), QStringLiteral("quiet")},
            QStringLiteral("на стандартный поток ошибок - только ошибки: ни сообщения об успехе, "
                           "ни хода работы, ни примечаний; итог - в коде завершения")}};
const CommandOption kJsonOption{
    .key = {QStringLiteral("json"), QStringLiteral("вывод одним объектом JSON для программ (ключи "
                                                   "- в справке zorvel-cli --help)")}};
const CommandOption kToOption{
    .key = {QStringLiteral("to"),
            QStringLiteral("записать в новый файл НОВАЯ.bmp - копию картинки, а картинку "
                           "оставить как есть"),
            QStringLiteral("НОВАЯ.bmp")},
    .once = true,
    .file = FileUse::Written};
const CommandOption kForceOption{
    .key = {QStringLiteral("force"), QStringLiteral("с --to: заменить существующий файл")}};
const CommandOption kYesOption{
    .key = {QStringLiteral("yes"), QStringLiteral("согласие без вопроса на замещение 4-8 бит и на "
                                                  "шифрование, которое испортит картинку")}};
const CommandOption kOutputOption{
    .key = {QStringLiteral("output"),
            QStringLiteral("текст в ФАЙЛ, а не на стандартный вывод (\"-\" - стандартный вывод)"),
            QStringLiteral("ФАЙЛ")},
    .once = true,
    .file = FileUse::Written};

const CommandOption kSealOption{
    .key = {QStringLiteral("seal"), QStringLiteral("запечатать текст или файл настоящим "
                                                   "шифрованием (Argon2id, XChaCha20-Poly1305); "
                                                   "нужен пароль")}};
const CommandOption kSealSizesOption{
    .key = {QStringLiteral("seal"),
            QStringLiteral("размеры для запечатанного текста (hide --seal)")}};
const CommandOption kFileOption{
    .key = {QStringLiteral("file"),
            QStringLiteral("записать любые байты файла ДАННЫЕ вместо текста (\"-\" - "
                           "стандартный ввод)"),
            QStringLiteral("ДАННЫЕ")},
    .once = true,
    .file = FileUse::Read};
const CommandOption kFileOutOption{
    .key = {QStringLiteral("file-out"),
            QStringLiteral("байты, записанные hide --file, в ФАЙЛ (\"-\" - стандартный вывод)"),
            QStringLiteral("ФАЙЛ")},
    .once = true,
    .excludes = &kOutputOption,
    .file = FileUse::Written};

// The encoding of the text read, or of the text written out: the same key, told for each.
CommandOption encodingOption(const QString& help) {
    return {.key = {QStringLiteral("encoding"), help, QStringLiteral("КОДИРОВКА"),
                    QStringLiteral("windows-1251")},
            .refuses = encodingRefusal};
}
const CommandOption kTextEncodingOption = encodingOption(
    QStringLiteral("windows-1251 или utf-8: кодировка текста; из UTF-8 он переводится в "
                   "Windows-1251"));
const CommandOption kOutputEncodingOption = encodingOption(
    QStringLiteral("windows-1251 или utf-8: кодировка вывода на стандартный вывод (файл --output "
                   "всегда в Windows-1251)"));

// A key refused with a reason of its own rather than as unknown.
const struct {
    QString name;
    QString message;
} kRefusedKeys[] = {
    {QStringLiteral("password"),
     QStringLiteral("пароль в командной строке не принимается (его видят другие программы): "
                    "используйте --password-file ФАЙЛ")},
};

std::optional<TextEncoding> encodingNamed(const QString& given) {
    const QString e = given.toLower();
    if (e == QLatin1String("windows-1251") || e == QLatin1String("cp1251"))
        return TextEncoding::Win1251;
    if (e == QLatin1String("utf-8") || e == QLatin1String("utf8"))
        return TextEncoding::Utf8;
    return std::nullopt;
}

std::optional<QString> encodingRefusal(const QString& given) {
    if (encodingNamed(given))
        return std::nullopt;
    return QStringLiteral("кодировка \"%1\" не поддерживается (windows-1251 или utf-8)")
        .arg(shownFileName(given));
}

// The notes that close the full help, each written once, in the order it shows them.

const QString kHelpHeader =
    QStringLiteral("zorvel-cli: спрятать текст в картинке .bmp и прочитать его обратно.\n");

const HelpNote kPictureNote{QStringLiteral(
    "КАРТИНКА - обычный файл (не папка, не устройство, не канал). Пока в нее пишет\n"
    "hide, ее не открывают ни другой hide, ни extract, ни info; пока ее читают, в нее\n"
    "не пишут: такая команда сразу завершается с кодом 11, ничего не сделав (так же\n"
    "и с программой Зорвел).\n")};
const HelpNote kTextNote{QStringLiteral(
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
    "                       --output всегда в Windows-1251).\n")};
const HelpNote kPasswordNote{QStringLiteral(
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
    "  файла, Enter на терминале) принимается только как --no-password.\n")};
// Run on from the password keys in the full help; hide's own help lists --yes among its keys.
const HelpNote kYesNote{
    QStringLiteral(
        "  --yes                согласие без вопроса на замещение 4-8 бит и на шифрование,\n"
        "                       которое испортит картинку.\n"),
    false};
const HelpNote kPasswordCheckNote{QStringLiteral(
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
    "не годится.\n")};
const HelpNote kNamesNote{
    QStringLiteral("После \"--\" все аргументы - имена файлов, в том числе \"--help\".\n"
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
                   "                       ни примечаний; итог - в коде завершения.\n")};
const HelpNote kExitCodesNote{QStringLiteral(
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
    "  128+N прервано сигналом N (Ctrl+C - 130, kill - 143); временные файлы удалены\n")};

const QString kExamplesHeading = QStringLiteral("Примеры:\n");

const HelpNote* const kNotes[] = {&kPictureNote,       &kTextNote,  &kPasswordNote, &kYesNote,
                                  &kPasswordCheckNote, &kNamesNote, &kExitCodesNote};

const CommandArgument kPictureArgument{QStringLiteral("КАРТИНКА"), QStringLiteral("картинка .bmp"),
                                       FileUse::Picture};
const CommandArgument kTextArgument{QStringLiteral("ТЕКСТ"),
                                    QStringLiteral("текстовый файл (\"-\" - стандартный ввод)")};

// The password keys of hide and extract, read as the two commands share them.
void takePasswordKeys(const CommandLine& line, CommandInputs* o) {
    o->passwordFile = line.valueIfSet(kPasswordFileOption);
    o->passwordEnv = line.valueIfSet(kPasswordEnvOption);
    o->noPassword = line.isSet(kNoPasswordOption);
}

// One source of the password; a variable that is not there is said before anything is read.
std::optional<QString> passwordRefusal(const CommandLine& line) {
    const std::optional<QString> name = line.valueIfSet(kPasswordEnvOption);
    if (!name)
        return std::nullopt;
    if (line.isSet(kPasswordFileOption))
        return QStringLiteral("--%1 и --%2 вместе не указываются")
            .arg(kPasswordEnvOption.name(), kPasswordFileOption.name());
    if (!qEnvironmentVariableIsSet(fileNameBytes(*name).constData()))
        return QStringLiteral("переменная окружения %1 для --password-env не задана")
            .arg(shownFileName(*name));
    return std::nullopt;
}

bool fromStandardInput(const QString& argument) {
    return argument == QLatin1String("-");
}

// The picture is changed or read in place, so never standard input.
std::optional<QString> pictureRefusal(const CommandLine& line) {
    if (fromStandardInput(line.arguments().first()))
        return QStringLiteral("картинка меняется на месте и не читается со стандартного ввода");
    return std::nullopt;
}

std::optional<QString> hideRefusal(const CommandLine& line) {
    if (line.isSet(kForceOption) && !line.isSet(kToOption))
        return QStringLiteral("ключ --force указывается только вместе с --to");
    if (auto refusal = passwordRefusal(line))
        return refusal;
    const std::optional<QString> passwordFile = line.valueIfSet(kPasswordFileOption);
    const std::optional<QString> file = line.valueIfSet(kFileOption);
    const QString input = file ? *file : line.arguments().last();
    if (fromStandardInput(input) && passwordFile && fromStandardInput(*passwordFile))
        return file ? QStringLiteral("файл и пароль не читаются оба со стандартного ввода")
                    : QStringLiteral("текст и пароль не читаются оба со стандартного ввода");
    if (line.isSet(kSealOption) && line.isSet(kNoPasswordOption))
        return QStringLiteral("--seal запечатывает паролем, а --no-password - это встроенный "
                              "ключ, который не секрет: укажите пароль");
    // Unsealed, a file goes under the built-in key: the record's key stream over its known
    // first line would give a password away.
    if (file && !line.isSet(kSealOption) && (passwordFile || line.isSet(kPasswordEnvOption)))
        return QStringLiteral("файл без --seal не защищается паролем (он записывается под "
                              "встроенным ключом): добавьте --seal или уберите ключ пароля");
    return pictureRefusal(line);
}

// With --file, the picture alone.
std::optional<QString> hideArgumentCountRefusal(const CommandLine& line) {
    const qsizetype given = line.arguments().size();
    if (line.isSet(kFileOption))
        return given == 1 ? std::nullopt
                          : std::optional<QString>(
                                QStringLiteral("с ключом --file нужен один аргумент: КАРТИНКА"));
    return given == 2 ? std::nullopt : std::optional<QString>(argumentCountMessage(line.command()));
}

std::optional<QString> extractRefusal(const CommandLine& line) {
    if (auto refusal = passwordRefusal(line))
        return refusal;
    return pictureRefusal(line);
}

int runHide(const CommandLine& line) {
    CommandInputs o;
    o.positional = line.arguments();
    takePasswordKeys(line, &o);
    o.quiet = line.isSet(kQuietOption);
    o.yes = line.isSet(kYesOption);
    o.to = line.valueIfSet(kToOption);
    o.force = line.isSet(kForceOption);
    o.encoding = *encodingNamed(line.value(kTextEncodingOption));
    o.seal = line.isSet(kSealOption);
    o.file = line.valueIfSet(kFileOption);
    return hideText(o);
}

int runExtract(const CommandLine& line) {
    CommandInputs o;
    o.positional = line.arguments();
    takePasswordKeys(line, &o);
    o.quiet = line.isSet(kQuietOption);
    o.output = line.valueIfSet(kOutputOption);
    if (o.output && fromStandardInput(*o.output)) // standard output, as without the key
        o.output.reset();
    o.encoding = *encodingNamed(line.value(kOutputEncodingOption));
    if (line.isSet(kOutputEncodingOption))
        o.encodingAsked = o.encoding;
    o.fileOut = line.valueIfSet(kFileOutOption);
    return extractText(o);
}

int runEstimate(const CommandLine& line) {
    CommandInputs o;
    o.positional = line.arguments();
    o.encoding = *encodingNamed(line.value(kTextEncodingOption));
    o.quiet = line.isSet(kQuietOption);
    o.json = line.isSet(kJsonOption);
    o.seal = line.isSet(kSealSizesOption);
    return estimateSizes(o);
}

int runInfo(const CommandLine& line) {
    CommandInputs o;
    o.positional = line.arguments();
    o.quiet = line.isSet(kQuietOption);
    o.json = line.isSet(kJsonOption);
    return describePicture(o);
}

int runVersion(const CommandLine&) {
    return printText(QStringLiteral("zorvel-cli " ZORVEL_VERSION "\n"));
}

int runHelp(const CommandLine& line);

const Command kHideCommand{
    .name = QStringLiteral("hide"),
    .synopsis = QStringLiteral(
        "  zorvel-cli hide КАРТИНКА ТЕКСТ [--password-file ФАЙЛ | --password-env ИМЯ |\n"
        "             --no-password] [--yes] [--to НОВАЯ.bmp [--force]]\n"
        "             [--encoding windows-1251|utf-8] [--quiet] [--seal]\n"
        "  zorvel-cli hide КАРТИНКА --file ДАННЫЕ [--seal] [--password-file ФАЙЛ |\n"
        "             --password-env ИМЯ] [--yes] [--to НОВАЯ.bmp [--force]] [--quiet]\n"),
    .about = QStringLiteral(
        "      Записывает текст в младшие биты картинки; картинка меняется на месте, копия\n"
        "      не делается. Берется наименьшее замещение бит, при котором текст помещается.\n"
        "      При замещении 4-8 бит программа спрашивает подтверждение на терминале; без\n"
        "      терминала записывает только с ключом --yes. Так же, и раньше вопроса о\n"
        "      замещении, она спрашивает, когда запись испортит саму картинку: в BMP с\n"
        "      палитрой, масками цветов или сжатием с 54-го байта идут не простые точки,\n"
        "      а файл другого вида (PNG, JPEG) запись портит целиком; в 16 битах на точку\n"
        "      она меняет зеленый цвет, в 32 битах с нулевыми четвертыми байтами -\n"
        "      прозрачность. Незаметна запись только в BMP без сжатия, палитры и масок,\n"
        "      24 бита на точку или 32 с ненулевыми четвертыми байтами (например, convert\n"
        "      in.png BMP3:out.bmp). Что запись сделает с картинкой, говорит info.\n"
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
        "      контрольной суммой, без пароля и без защиты.\n"),
    .options = {&kPasswordFileOption, &kPasswordEnvOption, &kNoPasswordOption, &kYesOption,
                &kToOption, &kForceOption, &kTextEncodingOption, &kQuietOption, &kSealOption,
                &kFileOption},
    .arguments = {{QStringLiteral("КАРТИНКА"), QStringLiteral("картинка .bmp, меняется на месте"),
                   FileUse::Picture},
                  kTextArgument},
    .notes = {&kPictureNote, &kTextNote, &kPasswordNote, &kPasswordCheckNote, &kNamesNote,
              &kExitCodesNote},
    .examples =
        QStringLiteral("    zorvel-cli hide photo.bmp note.txt --password-file key.txt\n"
                       "    printf '%s\\n' \"$PASS\" | zorvel-cli hide photo.bmp note.txt "
                       "--password-file -\n"
                       "    zorvel-cli hide photo.bmp note.txt --password-file key.txt --to "
                       "new.bmp\n"),
    .refusesLine = hideRefusal,
    .refusesArgumentCount = hideArgumentCountRefusal,
    .run = runHide};

const Command kExtractCommand{
    .name = QStringLiteral("extract"),
    .synopsis = QStringLiteral(
        "  zorvel-cli extract КАРТИНКА [--password-file ФАЙЛ | --password-env ИМЯ |\n"
        "             --no-password] [--output ФАЙЛ | --file-out ФАЙЛ]\n"
        "             [--encoding windows-1251|utf-8] [--quiet]\n"),
    .about = QStringLiteral(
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
        "      правами 600.\n"),
    .options = {&kPasswordFileOption, &kPasswordEnvOption, &kNoPasswordOption, &kOutputOption,
                &kFileOutOption, &kOutputEncodingOption, &kQuietOption},
    .arguments = {kPictureArgument},
    .notes = {&kPictureNote, &kPasswordNote, &kPasswordCheckNote, &kNamesNote, &kExitCodesNote},
    .examples = QStringLiteral(
        "    zorvel-cli extract photo.bmp --password-file key.txt --output note.txt\n"),
    .refusesLine = extractRefusal,
    .run = runExtract};

const Command kEstimateCommand{
    .name = QStringLiteral("estimate"),
    .synopsis =
        QStringLiteral("  zorvel-cli estimate ТЕКСТ [--encoding windows-1251|utf-8] [--json] "
                       "[--quiet]\n"
                       "             [--seal]\n"),
    .about = QStringLiteral(
        "      Счетчики текста и, для замещения 1-8 бит, размер картинки в байтах, который\n"
        "      нужно превысить (для пароля до 74 символов). С ключом --seal размеры\n"
        "      считаются для запечатанного текста (hide --seal).\n"
        "      --json: один объект JSON, числа без разделения разрядов: printable,\n"
        "      control, total (символы), lines (строки), password_up_to (74) и\n"
        "      picture_sizes - 8 объектов {depth, size_over}: размер картинки в байтах,\n"
        "      который нужно превысить при замещении depth бит.\n"),
    .options = {&kTextEncodingOption, &kJsonOption, &kQuietOption, &kSealSizesOption},
    .arguments = {kTextArgument},
    .notes = {&kTextNote, &kNamesNote, &kExitCodesNote},
    .examples = QStringLiteral(
        "    zorvel-cli estimate --json note.txt | jq '.picture_sizes[0].size_over'\n"),
    .run = runEstimate};

const Command kInfoCommand{
    .name = QStringLiteral("info"),
    .synopsis = QStringLiteral("  zorvel-cli info КАРТИНКА [--json] [--quiet]\n"),
    .about = QStringLiteral(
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
        "      ключа; opens false, когда больше, чем тратит чтение.\n"),
    .options = {&kJsonOption, &kQuietOption},
    .arguments = {kPictureArgument},
    .notes = {&kPictureNote, &kNamesNote, &kExitCodesNote},
    .examples = QStringLiteral("    zorvel-cli info --json photo.bmp | jq '.capacity[0].chars'\n"),
    .refusesLine = pictureRefusal,
    .run = runInfo};

// Called by a key of the whole program, not by a word: a word "version" is no command.
const Command kVersionCommand{.synopsis = QStringLiteral("  zorvel-cli --version\n"),
                              .about = QStringLiteral("      Версия программы.\n"),
                              .options = {&kVersionOption},
                              .run = runVersion,
                              .programWide = true};

// The word "help", or the key -h, --help before any command; "help COMMAND" is that command's
// help. It has no lines of its own in the full help, which is what it shows.
const Command kHelpCommand{
    .name = QStringLiteral("help"), .options = {&kHelpOption}, .run = runHelp, .programWide = true};

const Command* const kTable[] = {&kHideCommand, &kExtractCommand, &kEstimateCommand,
                                 &kInfoCommand, &kVersionCommand, &kHelpCommand};

bool hasParser(const Command& command) {
    return !command.programWide;
}

const Command* commandNamed(const QString& word) {
    for (const Command* command : kTable)
        if (!command->name.isEmpty() && command->name == word)
            return command;
    return nullptr;
}

// A command's help: what its parser says, then the notes that concern it.
QString commandHelp(const Command& command) {
    QCommandLineParser parser;
    defineCommand(parser, command, kHelpOption);
    QString text = parser.helpText();
    // The parser names the program only; the command goes after it.
    const QString program = QCoreApplication::arguments().value(0);
    const qsizetype at = program.isEmpty() ? -1 : text.indexOf(program);
    if (at >= 0)
        text.insert(at + program.size(), QLatin1Char(' ') + command.name);
    for (const HelpNote* note : command.notes)
        text += QLatin1Char('\n') + note->text;
    if (!command.examples.isEmpty())
        text += QLatin1Char('\n') + kExamplesHeading + command.examples;
    return text;
}

int runHelp(const CommandLine& line) {
    if (const Command* about = commandNamed(line.words().value(0)); about && hasParser(*about))
        return printText(commandHelp(*about));
    return printText(helpText());
}

// The one place where an exception ends a command. Below it every step says its own failure and
// returns its exit code; only memory that cannot be had comes up as an exception, from anywhere
// (the text reading turns it into a message of its own that names the text).
int runCaught(const Command& command, const CommandLine& line) {
    try {
        return command.run(line);
    } catch (const std::bad_alloc&) {
        say(QStringLiteral("Не хватает памяти: команда прервана."));
        return Exit::FileError;
    }
}

// How an unknown option is said: it may be one of another command, or the refused password.
// A one-letter name comes out of a word such as "-yes", which is what is shown.
QString unknownOption(const QString& command, const QString& option, const QStringList& args) {
    for (const auto& refused : kRefusedKeys)
        if (option == refused.name)
            return refused.message;
    for (const Command* other : kTable)
        for (const CommandOption* known : other->options)
            if (hasParser(*other) && known->key.names().contains(option))
                return QStringLiteral("команда %1 не принимает ключ --%2").arg(command, option);
    QString shown = QStringLiteral("--") + option;
    if (option.size() == 1) {
        shown = QLatin1Char('-') + option;
        for (const QString& a : args) {
            if (a == QLatin1String("--"))
                break;
            if (a.size() > 1 && a.startsWith(QLatin1Char('-')) && a[1] != QLatin1Char('-') &&
                a.contains(option)) {
                shown = a;
                break;
            }
        }
    }
    return QStringLiteral("неизвестный ключ \"%1\"").arg(shownFileName(shown));
}

// 0, or the exit code of a line whose standard output or error is one of its files. Nothing
// is said where standard error is that file: there is nowhere else to say it, and the exit
// code tells.
int refuseStreamOnFile(const QList<NamedFile>& files) {
    const std::optional<StreamClash> clash = streamOnNamedFile(files);
    if (!clash)
        return 0;
    if (clash->stream == StandardStream::Error)
        return Exit::Usage;
    const NamedFile& file = clash->file;
    const QString notDone = QStringLiteral(": вывод записался бы в него; ничего не сделано");
    if (file.path == QLatin1String("-"))
        return usageError(QStringLiteral("стандартный вывод - это тот же файл, что стандартный "
                                         "ввод (%1)")
                              .arg(file.label) +
                          notDone);
    if (file.use == FileUse::Picture)
        return usageError(QStringLiteral("стандартный вывод - это сама картинка \"%1\": вывод "
                                         "записался бы в нее; ничего не сделано")
                              .arg(shownFileName(file.path)));
    return usageError(
        (file.label.isEmpty()
             ? QStringLiteral("стандартный вывод - это файл \"%1\"").arg(shownFileName(file.path))
             : QStringLiteral("стандартный вывод - это файл %1 \"%2\"")
                   .arg(file.label, shownFileName(file.path))) +
        notDone);
}

} // namespace

QString helpText() {
    QString text = kHelpHeader + QLatin1Char('\n');
    for (const Command* command : kTable)
        if (!command->synopsis.isEmpty())
            text += command->synopsis + command->about + QLatin1Char('\n');
    bool first = true;
    for (const HelpNote* note : kNotes) {
        if (!first && note->ownParagraph)
            text += QLatin1Char('\n');
        text += note->text;
        first = false;
    }
    QString examples;
    for (const Command* command : kTable)
        examples += command->examples;
    if (!examples.isEmpty())
        text += QLatin1Char('\n') + kExamplesHeading + examples;
    return text;
}

QList<const Command*> commandTable() {
    return QList<const Command*>(std::begin(kTable), std::end(kTable));
}

int runCli(const QStringList& args) {
    // The parser's texts go through an application object's translators, and its help names
    // the program after the application's first argument. The arguments themselves are the
    // program's own: none of them is handed to the toolkit.
    int argc = 1;
    char name[] = "zorvel-cli";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    ParserWords words;
    QCoreApplication::installTranslator(&words);
    const QStringList program{QStringLiteral("zorvel-cli")};

    if (args.isEmpty()) {
        QStringList names;
        for (const Command* command : kTable)
            if (hasParser(*command))
                names << command->name;
        return usageError(
            QStringLiteral("нужна команда: %1 или %2")
                .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.constLast()));
    }
    const Command* command = commandNamed(args.first());
    if (!command || !hasParser(*command)) {
        // The keys of the whole program; only what comes before "--" is one, "--help" too.
        QCommandLineParser top;
        for (const Command* entry : kTable)
            if (!hasParser(*entry))
                for (const CommandOption* option : entry->options)
                    top.addOption(option->key);
        top.parse(program + args);
        // "help WORD" is WORD's help; a key's help is the full one.
        const CommandLine line(command ? *command : kHelpCommand, top,
                               command ? args.mid(1) : QStringList());
        if (!command && top.isSet(kVersionOption.key))
            return runCaught(kVersionCommand, line);
        if (command || top.isSet(kHelpOption.key))
            return runCaught(kHelpCommand, line);
        // No command to declare them: any word may be a file.
        QList<NamedFile> words;
        for (const QString& word : args.mid(1))
            words.append({word, FileUse::Read, QString()});
        if (const int code = refuseStreamOnFile(words))
            return code;
        return usageError(
            QStringLiteral("неизвестная команда \"%1\"").arg(shownFileName(args.first())));
    }

    QCommandLineParser parser;
    defineCommand(parser, *command, kHelpOption);
    const bool parsed = parser.parse(program + args.mid(1));
    // Before anything is said, the help and the usage errors too.
    if (const int code = refuseStreamOnFile(namedFiles(*command, parser)))
        return code;
    if (parser.isSet(kHelpOption.key))
        return printText(commandHelp(*command));
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        return usageError(unknown.isEmpty() ? parser.errorText()
                                            : unknownOption(command->name, unknown.first(), args));
    }
    if (const auto refusal = refusalOf(*command, parser))
        return usageError(*refusal);
    return runCaught(*command, CommandLine(*command, parser, args.mid(1)));
}
