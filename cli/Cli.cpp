#include "cli/Cli.h"

#include "cli/CliText.h"
#include "cli/JsonReport.h"
#include "cli/NewPicture.h"
#include "cli/OutputEncoding.h"
#include "cli/Progress.h"
#include "cli/Terminal.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "common/Estimate.h"
#include "common/FileName.h"
#include "common/SafeWrite.h"
#include "common/State.h"
#include "common/Text8.h"
#include "common/TextFile.h"
#include "common/Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringDecoder>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages are UTF-8 whatever the names in them hold.
void say(const QString& text) {
    const QByteArray bytes = (shownFileName(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usageError(const QString& text) {
    say(QStringLiteral("zorvel-cli: ") + text);
    say(QStringLiteral("Подробнее: zorvel-cli --help"));
    return Exit::Usage;
}

// Standard output, with its failure (a closed pipe, a full disk) seen at the end.
bool writeOut(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}
bool finishOut() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

struct Options {
    QString command;
    QStringList positional;
    std::optional<QString> passwordFile;
    std::optional<QString> passwordEnv; // the variable's name
    bool noPassword = false;
    bool yes = false;
    bool quiet = false;
    bool json = false;
    TextEncoding encoding = TextEncoding::Win1251;
    std::optional<TextEncoding> encodingAsked; // given with --encoding
    std::optional<QString> output;
    std::optional<QString> to; // hide into a new file, the cover left as it is
    bool force = false;
};

// What is no error: with --quiet only the exit code tells it.
void note(const Options& o, const QString& text) {
    if (!o.quiet)
        say(text);
}

// The percentage line of a long run, where standard error is a terminal and no --quiet.
bool progressWanted(const Options& o) {
    return !o.quiet && ProgressLine::onTerminal(STDERR_FILENO);
}

// The parts of the help text, each written once: --help shows them all, a command's --help
// those that concern it under what its parser says of its options.
namespace Help {

const QString kHeader =
    QStringLiteral("zorvel-cli: спрятать текст в картинке .bmp и прочитать его обратно.\n");

struct Command {
    const char* name;
    QString synopsis; // as the full help shows it
    QString about;
    QString examples; // at the end of the full help and of the command's own
};

const Command kCommands[] = {
    {"hide",
     QStringLiteral(
         "  zorvel-cli hide КАРТИНКА ТЕКСТ [--password-file ФАЙЛ | --password-env ИМЯ |\n"
         "             --no-password] [--yes] [--to НОВАЯ.bmp [--force]]\n"
         "             [--encoding windows-1251|utf-8] [--quiet]\n"),
     QStringLiteral(
         "      Записывает текст в младшие биты картинки; картинка меняется на месте, копия\n"
         "      не делается. Берется наименьшее замещение бит, при котором текст помещается.\n"
         "      При замещении 4-8 бит программа спрашивает подтверждение на терминале; без\n"
         "      терминала записывает только с ключом --yes. Так же, и раньше вопроса о\n"
         "      замещении, она спрашивает, когда запись испортит саму картинку: в BMP с\n"
         "      палитрой, масками цветов или сжатием с 54-го байта идут не простые точки,\n"
         "      а файл другого вида (PNG, JPEG) запись портит целиком. Незаметна запись\n"
         "      только в BMP без сжатия, палитры и масок, 16, 24 или 32 бита на точку\n"
         "      (например, convert in.png BMP3:out.bmp). Что запись сделает с картинкой,\n"
         "      говорит info.\n"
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
         "      заменяются и с --force (код 3). Права - как у картинки, с учетом umask.\n"),
     QStringLiteral(
         "    zorvel-cli hide photo.bmp note.txt --password-file key.txt\n"
         "    printf '%s\\n' \"$PASS\" | zorvel-cli hide photo.bmp note.txt "
         "--password-file -\n"
         "    zorvel-cli hide photo.bmp note.txt --password-file key.txt --to new.bmp\n")},
    {"extract",
     QStringLiteral(
         "  zorvel-cli extract КАРТИНКА [--password-file ФАЙЛ | --password-env ИМЯ |\n"
         "             --no-password] [--output ФАЙЛ] [--encoding windows-1251|utf-8] [--quiet]\n"),
     QStringLiteral(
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
         "      --encoding не говорит иного.\n"),
     QStringLiteral(
         "    zorvel-cli extract photo.bmp --password-file key.txt --output note.txt\n")},
    {"estimate",
     QStringLiteral(
         "  zorvel-cli estimate ТЕКСТ [--encoding windows-1251|utf-8] [--json] [--quiet]\n"),
     QStringLiteral(
         "      Счетчики текста и, для замещения 1-8 бит, размер картинки в байтах, который\n"
         "      нужно превысить (для пароля до 74 символов).\n"
         "      --json: один объект JSON, числа без разделения разрядов: printable,\n"
         "      control, total (символы), lines (строки), password_up_to (74) и\n"
         "      picture_sizes - 8 объектов {depth, size_over}: размер картинки в байтах,\n"
         "      который нужно превысить при замещении depth бит.\n"),
     QStringLiteral(
         "    zorvel-cli estimate --json note.txt | jq '.picture_sizes[0].size_over'\n")},
    {"info", QStringLiteral("  zorvel-cli info КАРТИНКА [--json] [--quiet]\n"),
     QStringLiteral(
         "      Размер файла, вид картинки и что запись в ней испортит, есть ли в ней\n"
         "      скрытая запись и ее замещение бит, и сколько символов текста помещается\n"
         "      при каждом замещении с паролем до 74 символов.\n"
         "      --json: один объект JSON, числа без разделения разрядов: file (имя; байт\n"
         "      не из UTF-8 - как \\xFF), file_base64 (точные байты имени), size (байт),\n"
         "      record (true или false), depth (замещение бит записи, null без нее),\n"
         "      kind (вид картинки), effect (что сделает запись), hide_asks_first (true,\n"
         "      когда запись испортит картинку и hide спросит), password_up_to (74) и\n"
         "      capacity - 8 объектов {depth, chars}: сколько символов помещается.\n"),
     QStringLiteral("    zorvel-cli info --json photo.bmp | jq '.capacity[0].chars'\n")},
};

const QString kVersion = QStringLiteral("  zorvel-cli --version\n      Версия программы.\n");

const QString kPicture = QStringLiteral(
    "КАРТИНКА - обычный файл (не папка, не устройство, не канал). Пока в нее пишет\n"
    "hide, ее не открывают ни другой hide, ни extract, ни info; пока ее читают, в нее\n"
    "не пишут: такая команда сразу завершается с кодом 11, ничего не сделав (так же\n"
    "и с программой Зорвел).\n");

const QString kText = QStringLiteral(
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

const QString kPassword = QStringLiteral(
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

const QString kYes = QStringLiteral(
    "  --yes                согласие без вопроса на замещение 4-8 бит и на шифрование,\n"
    "                       которое испортит картинку.\n");

const QString kPasswordCheck = QStringLiteral(
    "Что проверка пароля не видит. В картинке хранятся только длина пароля и его\n"
    "символы, сложенные (XOR) друг с другом, и никакой контрольной суммы текста.\n"
    "Поэтому некоторые неверные пароли проходят проверку (для \"password\" это,\n"
    "например, \"passwoXd\", для \"secret\" - \"secreX\"): текст выходит искаженным,\n"
    "а сообщается, что он прочитан полностью. Берите длинные пароли, проверяйте\n"
    "прочитанный текст, а для важных текстов храните их контрольную сумму сами\n"
    "(например, sha256sum).\n");

const QString kNames =
    QStringLiteral("После \"--\" все аргументы - имена файлов, в том числе \"--help\".\n"
                   "Имена файлов берутся байт в байт, в UTF-8 они или нет; байт не из UTF-8\n"
                   "сообщение показывает как \\xFF.\n"
                   "Сообщения выводятся на стандартный поток ошибок. Когда это терминал, hide\n"
                   "и extract, которые работают дольше секунды, показывают там ход работы в\n"
                   "процентах (в канал или файл - нет, и нет, пока extract выводит туда сам\n"
                   "текст).\n"
                   "  -q, --quiet          только ошибки: ни сообщения об успехе, ни хода работы,\n"
                   "                       ни примечаний; итог - в коде завершения.\n");

const QString kExitCodes = QStringLiteral(
    "Коды завершения:\n"
    "  0  готово\n"
    "  2  ошибка использования (ключи, аргументы, пароль без терминала, пустой или\n"
    "     слишком длинный пароль, незаданная переменная --password-env, вывод extract\n"
    "     или hide --to на саму картинку, существующий файл --to без --force)\n"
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
    "  128+N прервано сигналом N (Ctrl+C - 130, kill - 143); временные файлы удалены\n");

const QString kExamplesHeading = QStringLiteral("Примеры:\n");

const Command* find(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace Help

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

// Every option of any command, so that one given to the wrong command is named as such.
const char* const kAllOptions[] = {"password-file", "password-env", "no-password", "yes", "output",
                                   "encoding",      "quiet",        "json",        "to",  "force"};

// One command's parser: its options and arguments, and its part of the help.
void define(QCommandLineParser& parser, const Help::Command& command) {
    const QString name = QLatin1String(command.name);
    const bool hide = name == QLatin1String("hide");
    const bool extract = name == QLatin1String("extract");
    parser.setApplicationDescription(command.about.chopped(1));
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("эта справка")});
    parser.addOption({{QStringLiteral("q"), QStringLiteral("quiet")},
                      QStringLiteral("на стандартный поток ошибок - только ошибки: ни сообщения "
                                     "об успехе, ни хода работы, ни примечаний; итог - в коде "
                                     "завершения")});
    if (hide || extract) {
        parser.addOption({QStringLiteral("password-file"),
                          QStringLiteral("пароль: первая строка ФАЙЛА, байты до первого CR или "
                                         "LF, без перевода кодировки (\"-\" - стандартный ввод)"),
                          QStringLiteral("ФАЙЛ")});
        parser.addOption({QStringLiteral("password-env"),
                          QStringLiteral("пароль: значение переменной окружения ИМЯ, байты до "
                                         "первого CR или LF (ее могут прочитать другие "
                                         "программы того же пользователя)"),
                          QStringLiteral("ИМЯ")});
        parser.addOption({QStringLiteral("no-password"),
                          QStringLiteral("пустой пароль: вместо него, как и в программе, берется "
                                         "встроенный ключ (это не защищает текст)")});
    }
    if (hide) {
        parser.addOption(
            {QStringLiteral("yes"), QStringLiteral("согласие без вопроса на замещение 4-8 бит и на "
                                                   "шифрование, которое испортит картинку")});
        parser.addOption({QStringLiteral("to"),
                          QStringLiteral("записать в новый файл НОВАЯ.bmp - копию картинки, а "
                                         "картинку оставить как есть"),
                          QStringLiteral("НОВАЯ.bmp")});
        parser.addOption(
            {QStringLiteral("force"), QStringLiteral("с --to: заменить существующий файл")});
    }
    if (extract)
        parser.addOption({QStringLiteral("output"),
                          QStringLiteral("текст в ФАЙЛ, а не на стандартный вывод (\"-\" - "
                                         "стандартный вывод)"),
                          QStringLiteral("ФАЙЛ")});
    if (name != QLatin1String("info"))
        parser.addOption(
            {QStringLiteral("encoding"),
             extract ? QStringLiteral("windows-1251 или utf-8: кодировка вывода на стандартный "
                                      "вывод (файл --output всегда в Windows-1251)")
                     : QStringLiteral("windows-1251 или utf-8: кодировка текста; из UTF-8 он "
                                      "переводится в Windows-1251"),
             QStringLiteral("КОДИРОВКА"), QStringLiteral("windows-1251")});
    if (name == QLatin1String("info") || name == QLatin1String("estimate"))
        parser.addOption({QStringLiteral("json"),
                          QStringLiteral("вывод одним объектом JSON для программ (ключи - в "
                                         "справке zorvel-cli --help)")});
    if (name != QLatin1String("estimate"))
        parser.addPositionalArgument(QStringLiteral("КАРТИНКА"),
                                     hide ? QStringLiteral("картинка .bmp, меняется на месте")
                                          : QStringLiteral("картинка .bmp"));
    if (hide || name == QLatin1String("estimate"))
        parser.addPositionalArgument(QStringLiteral("ТЕКСТ"),
                                     QStringLiteral("текстовый файл (\"-\" - стандартный ввод)"));
}

// A command's help: what its parser says, then the notes that concern it.
QString commandHelp(const QCommandLineParser& parser, const Help::Command& command) {
    QString text = parser.helpText();
    // The parser names the program only; the command goes after it.
    const QString program = QCoreApplication::arguments().value(0);
    const qsizetype at = program.isEmpty() ? -1 : text.indexOf(program);
    if (at >= 0)
        text.insert(at + program.size(), QLatin1Char(' ') + QLatin1String(command.name));
    const QString name = QLatin1String(command.name);
    const bool password = name == QLatin1String("hide") || name == QLatin1String("extract");
    if (name != QLatin1String("estimate"))
        text += QLatin1Char('\n') + Help::kPicture;
    if (name == QLatin1String("hide") || name == QLatin1String("estimate"))
        text += QLatin1Char('\n') + Help::kText;
    if (password)
        text += QLatin1Char('\n') + Help::kPassword + QLatin1Char('\n') + Help::kPasswordCheck;
    return text + QLatin1Char('\n') + Help::kNames + QLatin1Char('\n') + Help::kExitCodes +
           QLatin1Char('\n') + Help::kExamplesHeading + command.examples;
}

// How an unknown option is said: it may be one of another command, or the refused password.
// A one-letter name comes out of a word such as "-yes", which is what is shown.
QString unknownOption(const QString& command, const QString& option, const QStringList& args) {
    if (option == QLatin1String("password"))
        return QStringLiteral("пароль в командной строке не принимается (его видят другие "
                              "программы): используйте --password-file ФАЙЛ");
    for (const char* known : kAllOptions)
        if (option == QLatin1String(known))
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
    return QStringLiteral("неизвестный ключ \"%1\"").arg(shown);
}

// What the parser found, checked as the commands need it; a message on failure.
std::optional<QString> take(const QCommandLineParser& p, Options* o) {
    const auto valueOf = [&](const QString& name) -> std::optional<QString> {
        if (!p.isSet(name))
            return std::nullopt;
        return p.value(name);
    };
    for (const QString& name : p.optionNames())
        if (p.values(name).contains(QString()))
            return QStringLiteral("пустое значение ключа --%1").arg(name);
    const bool hide = o->command == QLatin1String("hide");
    const bool extract = o->command == QLatin1String("extract");
    o->quiet = p.isSet(QStringLiteral("quiet"));
    if (hide || extract) {
        for (const char* once : {"password-file", "password-env"})
            if (p.values(QLatin1String(once)).size() > 1)
                return QStringLiteral("ключ --%1 указан дважды").arg(QLatin1String(once));
        o->passwordFile = valueOf(QStringLiteral("password-file"));
        o->passwordEnv = valueOf(QStringLiteral("password-env"));
        o->noPassword = p.isSet(QStringLiteral("no-password"));
    }
    if (hide) {
        o->yes = p.isSet(QStringLiteral("yes"));
        if (p.values(QStringLiteral("to")).size() > 1)
            return QStringLiteral("ключ --to указан дважды");
        o->to = valueOf(QStringLiteral("to"));
        o->force = p.isSet(QStringLiteral("force"));
        if (o->force && !o->to)
            return QStringLiteral("ключ --force указывается только вместе с --to");
    }
    if (o->command == QLatin1String("info") || o->command == QLatin1String("estimate"))
        o->json = p.isSet(QStringLiteral("json"));
    if (extract) {
        if (p.values(QStringLiteral("output")).size() > 1)
            return QStringLiteral("ключ --output указан дважды");
        o->output = valueOf(QStringLiteral("output"));
        if (o->output == QLatin1String("-")) // standard output, as without the key
            o->output.reset();
    }
    if (o->command != QLatin1String("info")) {
        const QString given = p.value(QStringLiteral("encoding"));
        const QString e = given.toLower();
        if (e == QLatin1String("windows-1251") || e == QLatin1String("cp1251"))
            o->encoding = TextEncoding::Win1251;
        else if (e == QLatin1String("utf-8") || e == QLatin1String("utf8"))
            o->encoding = TextEncoding::Utf8;
        else
            return QStringLiteral("кодировка \"%1\" не поддерживается (windows-1251 или utf-8)")
                .arg(given);
        if (p.isSet(QStringLiteral("encoding")))
            o->encodingAsked = o->encoding;
    }
    if (o->passwordFile && o->noPassword)
        return QStringLiteral("--password-file и --no-password вместе не указываются");
    if (o->passwordEnv && (o->passwordFile || o->noPassword))
        return QStringLiteral("--password-env не указывается вместе с %1")
            .arg(o->passwordFile ? QStringLiteral("--password-file")
                                 : QStringLiteral("--no-password"));
    if (o->passwordEnv && !qEnvironmentVariableIsSet(fileNameBytes(*o->passwordEnv).constData()))
        return QStringLiteral("переменная окружения %1 для --password-env не задана")
            .arg(*o->passwordEnv);
    o->positional = p.positionalArguments();
    const qsizetype want = hide ? 2 : 1;
    if (o->positional.size() != want)
        return want == 2 ? QStringLiteral("нужны два аргумента: КАРТИНКА и ТЕКСТ")
               : o->command == QLatin1String("estimate")
                   ? QStringLiteral("нужен один аргумент: ТЕКСТ")
                   : QStringLiteral("нужен один аргумент: КАРТИНКА");
    int stdinUsers = 0;
    if (hide || o->command == QLatin1String("estimate"))
        stdinUsers += o->positional.last() == QLatin1String("-");
    if (o->passwordFile && *o->passwordFile == QLatin1String("-"))
        ++stdinUsers;
    if (stdinUsers > 1)
        return QStringLiteral("текст и пароль не читаются оба со стандартного ввода");
    if (o->command != QLatin1String("estimate") && o->positional.first() == QLatin1String("-"))
        return QStringLiteral("картинка меняется на месте и не читается со стандартного ввода");
    return std::nullopt;
}

// Opens the file of that name, or standard input for "-"; -1 with errno set on failure.
int openInput(const QString& path) {
    if (path == QLatin1String("-"))
        return STDIN_FILENO;
    // A FIFO is waited for like any pipe: a script may open its other end later.
    int fd = -1;
    do
        fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

QString systemText(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

QString shownName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("стандартный ввод") : path;
}

// The text to hide or measure, with its trailing blank lines gone; with `keepBody` its bytes
// too, in the record's form. A text of more than `room` characters ends the reading as too
// large for the picture as soon as that is certain (-1: no picture to bound it). 0, or the
// exit code.
int readText(const Options& o, bool keepBody, TextInput* in, int64_t room = -1) {
    const QString path = o.positional.last();
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть текст \"%1\": %2").arg(path, systemText(errno)));
        return Exit::FileError;
    }
    *in = readTextInput(fd, o.encoding, keepBody, room);
    if (fd != STDIN_FILENO)
        ::close(fd);
    switch (in->status) {
    case TextInput::Status::Ok:
        break;
    case TextInput::Status::ReadFailed:
        say(QStringLiteral("Ошибка чтения текста \"%1\": %2").arg(shownName(path), in->reason));
        return Exit::FileError;
    case TextInput::Status::TooLarge:
        say(textTooLargeMessage());
        return Exit::TooLarge;
    case TextInput::Status::TooSmall:
        say(Texts::pictureTooSmall());
        return Exit::TooSmall;
    case TextInput::Status::NotUtf8:
        say(QStringLiteral("Строка %1: байты, которые не составляют символ UTF-8; текст не "
                           "принят.")
                .arg(in->line));
        return Exit::FileError;
    case TextInput::Status::NotWin1251:
        say(QStringLiteral("Строка %1: символ U+%2 не записывается в Windows-1251; текст не "
                           "принят.")
                .arg(in->line)
                .arg(uint(in->character), 4, 16, QLatin1Char('0')));
        return Exit::FileError;
    case TextInput::Status::NoMemory:
        say(QStringLiteral("Не хватает памяти, чтобы прочитать текст \"%1\".")
                .arg(shownName(path)));
        return Exit::FileError;
    }
    if (in->counts.total == 0) {
        say(Texts::emptyText());
        return Exit::EmptyText;
    }
    return 0;
}

// The first line of a password file, up to CR or LF, as bytes. 0, or the exit code.
int readPasswordFile(const QString& path, QByteArray* password) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть файл пароля \"%1\": %2")
                .arg(shownName(path), systemText(errno)));
        return Exit::FileError;
    }
    password->clear();
    // Byte by byte from a pipe, so nothing after the first line is taken from it; a password
    // longer than the record can store stops the reading early.
    int code = 0;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            say(QStringLiteral("Ошибка чтения файла пароля \"%1\": %2")
                    .arg(shownName(path), systemText(errno)));
            password->fill(0);
            password->clear();
            code = Exit::FileError;
            break;
        }
        if (n == 0 || c == '\r' || c == '\n')
            break;
        password->append(c);
        if (password->size() > Record::kMaxPassword)
            break;
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    return code;
}

// A password typed on the terminal, converted from the terminal's UTF-8.
int askPassword(bool confirm, QByteArray* password) {
    if (!Terminal::available())
        return usageError(QStringLiteral("пароль не задан, а терминала, чтобы его спросить, "
                                         "нет: укажите --password-file ФАЙЛ или --no-password"));
    const QString notEntered = QStringLiteral("пароль не введен");
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray first;
        if (!Terminal::readSecret(confirm ? QStringLiteral("Введите пароль шифрования: ")
                                          : QStringLiteral("Введите пароль: "),
                                  &first))
            return usageError(notEntered);
        if (confirm) {
            QByteArray second;
            if (!Terminal::readSecret(QStringLiteral("Повторите ввод: "), &second))
                return usageError(notEntered);
            if (first != second) {
                first.fill(0);
                second.fill(0);
                say(Texts::entriesDiffer());
                continue;
            }
            second.fill(0);
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(first);
        first.fill(0);
        qsizetype bad = -1;
        *password = toWin1251(text, &bad);
        text.fill(QChar(0));
        if (decoder.hasError() || bad >= 0) {
            password->fill(0);
            return usageError(QStringLiteral("в пароле есть символ, которого нет в "
                                             "Windows-1251"));
        }
        return 0;
    }
    say(Texts::passwordMismatch());
    return Exit::WrongPassword;
}

// Sets currentPassword from the chosen source, with the program's empty-password rule.
int takePassword(const Options& o, bool confirm) {
    QByteArray typed;
    int code = 0;
    if (o.passwordFile) {
        code = readPasswordFile(*o.passwordFile, &typed);
    } else if (o.passwordEnv) {
        // The file's rule: the bytes up to the first line end.
        typed = qgetenv(fileNameBytes(*o.passwordEnv).constData());
        const qsizetype end = typed.indexOf('\n') < 0 ? typed.indexOf('\r')
                              : typed.indexOf('\r') < 0
                                  ? typed.indexOf('\n')
                                  : std::min(typed.indexOf('\n'), typed.indexOf('\r'));
        if (end >= 0) {
            std::fill(typed.begin() + end, typed.end(), '\0');
            typed.truncate(end);
        }
    } else if (!o.noPassword) {
        code = askPassword(confirm, &typed);
    }
    if (code != 0)
        return code;
    // The built-in key is no secret: it is taken only when asked for by name.
    if (!o.noPassword && typed.isEmpty() && o.passwordEnv)
        return usageError(QStringLiteral("переменная окружения %1 пуста, а пустой пароль - это "
                                         "встроенный ключ, который не защищает текст; если нужен "
                                         "он, укажите --no-password")
                              .arg(*o.passwordEnv));
    if (!o.noPassword && typed.isEmpty())
        return usageError(
            o.passwordFile
                ? QStringLiteral("первая строка файла пароля \"%1\" пуста, а пустой пароль - "
                                 "это встроенный ключ, который не защищает текст; если нужен "
                                 "он, укажите --no-password")
                      .arg(shownName(*o.passwordFile))
                : QStringLiteral("пароль не введен, а пустой пароль - это встроенный ключ, "
                                 "который не защищает текст; если нужен он, укажите "
                                 "--no-password"));
    currentPassword = typed;
    applyEmptyPasswordRule();
    if (currentPassword.size() > Record::kMaxPassword) {
        currentPassword.fill(0);
        return usageError(QStringLiteral("пароль длиннее %1 символов: картинка хранит длину "
                                         "пароля в одном байте")
                              .arg(Record::kMaxPassword));
    }
    return 0;
}

void forgetPassword() {
    currentPassword.fill(0);
    currentPassword.clear();
}

// Open failures of the picture, with what the system or the lock says.
int pictureFailure(CodecResult result, const QString& path, const QString& reason) {
    if (result == CodecResult::Busy) {
        say(Texts::pictureBusy());
        say(QStringLiteral("\"%1\" сейчас записывают или читают; ничего не сделано. Повторите, "
                           "когда та работа закончится.")
                .arg(path));
        return Exit::Busy;
    }
    say(Texts::pictureOpenFailed());
    if (!reason.isEmpty())
        say(QStringLiteral("\"%1\": %2.").arg(path, reason));
    return Exit::FileError;
}

// Checked before the password is asked: a picture that cannot be used is said at once.
bool pictureUnusable(const QString& path, int* code) {
    QString reason;
    switch (PictureFile::probe(path, &reason)) {
    case PictureFile::Failure::None:
        return false;
    case PictureFile::Failure::NotRegular:
        *code = pictureFailure(CodecResult::NotRegular, path, reason);
        return true;
    default:
        *code = pictureFailure(CodecResult::OpenFailed, path, reason);
        return true;
    }
}

// A yes-or-no on the terminal; no terminal, no yes.
bool askYes(const QString& question) {
    QByteArray answer;
    if (!Terminal::readLine(question + QStringLiteral(" (да/нет) "), &answer))
        return false;
    const QString a = QString::fromUtf8(answer).trimmed().toLower();
    return a == QStringLiteral("да") || a == QStringLiteral("д") || a == QLatin1String("y") ||
           a == QLatin1String("yes");
}

bool confirmDepth(const Options& o, int depth) {
    if (o.yes) {
        note(o,
             Texts::depthWarning(depth) + QStringLiteral(" Замещение бит: %1 (--yes).").arg(depth));
        return true;
    }
    const QString question = Texts::depthWarning(depth) + QLatin1Char('\n') + Texts::goOnAnyway();
    if (!Terminal::available()) {
        say(question);
        say(QStringLiteral("Нет терминала для ответа: замещение %1 бит подтверждается ключом "
                           "--yes.")
                .arg(depth));
        return false;
    }
    return askYes(question);
}

// Asked before the depth, where the picture's own format would suffer.
bool confirmPicture(const Options& o, const HideDamage& damage) {
    if (o.yes) {
        note(o, damage.warning() +
                    QStringLiteral(" Вид картинки: %1 (--yes).").arg(damage.kindName()));
        return true;
    }
    const QString question = damage.warning() + QLatin1Char('\n') + Texts::goOnAnyway();
    if (!Terminal::available()) {
        say(question);
        say(QStringLiteral("Нет терминала для ответа: запись в картинку такого вида (%1) "
                           "подтверждается ключом --yes.")
                .arg(damage.kindName()));
        return false;
    }
    return askYes(question);
}

int passwordTooLong() {
    return usageError(QStringLiteral("пароль длиннее 255 символов"));
}

int ioFailure(const QString& error) {
    say(QStringLiteral("Ошибка ввода-вывода: %1").arg(error));
    return Exit::FileError;
}

// The picture's length in bytes, -1 when it cannot be had.
int64_t pictureSize(const QString& path) {
    struct stat st {};
    return ::stat(fileNameBytes(path).constData(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The hide of the one-call form, with the text written a block at a time so that a long one
// shows its progress.
HideOutcome hideWithProgress(const QString& path, const Options& o, const QByteArray& body) {
    HideOutcome out;
    RecordWriter writer;
    const int64_t totalChars = int64_t(body.size()) + 1;
    out.result = writer.open(path, currentPassword, uint32_t(totalChars));
    if (out.result != CodecResult::Ok) {
        out.error = writer.openError();
        return out;
    }
    out.depth = writer.depth();
    const HideDamage damage =
        damageOfHide(writer.file(), currentPassword.size(), totalChars, out.depth);
    const bool goOn = (!damage.asksFirst() || confirmPicture(o, damage)) &&
                      (out.depth < 4 || confirmDepth(o, out.depth));
    if (!goOn) {
        writer.cancel();
        out.result = CodecResult::Stopped;
        return out;
    }
    ProgressLine progress(QStringLiteral("Шифрование"), body.size(), progressWanted(o));
    writer.writeHeader();
    writer.writeFields();
    constexpr int64_t kBlock = int64_t(256) << 10;
    for (int64_t at = 0; at < body.size() && !writer.file().hasError(); at += kBlock) {
        writer.writeBody(body.constData() + at, std::min<int64_t>(kBlock, body.size() - at));
        progress.at(at + kBlock);
    }
    writer.writeTerminator();
    out.result = writer.close(&out.error);
    progress.finish();
    return out;
}

// `hide --to`: what stands at the new name before anything is read. 0, or the exit code.
int checkNewPicture(const Options& o, const QString& cover) {
    if (sameFile(*o.to, cover))
        return usageError(QStringLiteral("файл --to \"%1\" - это сама картинка \"%2\": "
                                         "картинка изменилась бы на месте")
                              .arg(*o.to, cover));
    switch (NewPicture(*o.to).check(o.force)) {
    case NewPicture::Result::Exists:
        return usageError(QStringLiteral("файл --to \"%1\" уже есть; чтобы заменить его, "
                                         "укажите --force")
                              .arg(*o.to));
    case NewPicture::Result::NotRegular:
        say(QStringLiteral("Файл --to \"%1\" - не обычный файл; он не заменяется.").arg(*o.to));
        return Exit::FileError;
    default:
        return 0;
    }
}

int newPictureNotWritten(const Options& o, const QString& cover, const QString& reason) {
    say(QStringLiteral("Не удается записать файл \"%1\": %2.").arg(*o.to, reason));
    say(QStringLiteral("Файл \"%1\" не создан, картинка \"%2\" не изменена.").arg(*o.to, cover));
    return Exit::FileError;
}

int hide(const Options& o) {
    const QString picture = o.positional[0];
    // The picture first: its length bounds the text, so that an endless or huge input ends
    // as soon as it can no longer fit at the deepest depth. The password is taken after the
    // text, so the bound is the shortest one's, the built-in key's single character.
    if (int code = 0; pictureUnusable(picture, &code))
        return code;
    if (o.to)
        if (const int code = checkNewPicture(o, picture))
            return code;
    const int64_t size = pictureSize(picture);
    TextInput text;
    if (const int code =
            readText(o, true, &text, size < 0 ? -1 : charsThatFit(size, Record::kMaxDepth, 1)))
        return code;
    if (const int code = takePassword(o, true))
        return code;
    // With --to the hide goes into a whole copy of the picture, which takes NEW's name only
    // once the hide has succeeded.
    std::optional<NewPicture> copy;
    QString into = picture;
    if (o.to) {
        copy.emplace(*o.to);
        switch (copy->copyFrom(picture)) {
        case NewPicture::Result::Ok:
            break;
        case NewPicture::Result::CoverFailed:
            forgetPassword();
            return pictureFailure(copy->coverFailure() == NewPicture::CoverFailure::Busy
                                      ? CodecResult::Busy
                                  : copy->coverFailure() == NewPicture::CoverFailure::NotRegular
                                      ? CodecResult::NotRegular
                                      : CodecResult::OpenFailed,
                                  picture, copy->errorString());
        default:
            forgetPassword();
            return newPictureNotWritten(o, picture, copy->errorString());
        }
        into = copy->temporaryPath();
    }
    const HideOutcome out = hideWithProgress(into, o, text.body);
    forgetPassword();
    if (copy && out.result != CodecResult::Ok) {
        copy->discard();
        if (out.result == CodecResult::IoError)
            return newPictureNotWritten(o, picture, out.error);
    }
    switch (out.result) {
    case CodecResult::Ok:
        if (copy) {
            switch (copy->commit(o.force)) {
            case NewPicture::Result::Ok:
                break;
            case NewPicture::Result::Exists:
                return usageError(QStringLiteral("файл --to \"%1\" появился, пока шла запись; "
                                                 "он не заменяется без --force")
                                      .arg(*o.to));
            default:
                return newPictureNotWritten(o, picture, copy->errorString());
            }
        }
        note(o, Texts::hidden(out.depth));
        return Exit::Done;
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
    case CodecResult::Busy:
        return pictureFailure(out.result, copy ? *o.to : picture, out.error);
    case CodecResult::TooSmall:
        say(Texts::pictureTooSmall());
        return Exit::TooSmall;
    case CodecResult::Stopped:
        say(copy ? QStringLiteral("Картинка не изменена, файл \"%1\" не создан.").arg(*o.to)
                 : QStringLiteral("Картинка не изменена."));
        return Exit::Declined;
    case CodecResult::PasswordTooLong:
        return passwordTooLong();
    default:
        ioFailure(out.error);
        say(QStringLiteral("Запись не закончена: картинка теперь не содержит читаемой записи, "
                           "прежний текст в ней потерян."));
        return Exit::FileError;
    }
}

// A shell's "1<>picture", ">> picture" or "> link" makes standard output the picture itself,
// under a name that is nowhere among the arguments.
bool standardOutputIs(const QString& path) {
    struct stat out {};
    struct stat file {};
    return ::fstat(STDOUT_FILENO, &out) == 0 &&
           ::stat(fileNameBytes(path).constData(), &file) == 0 && out.st_dev == file.st_dev &&
           out.st_ino == file.st_ino;
}

int extract(const Options& o) {
    const QString picture = o.positional[0];
    if (int code = 0; pictureUnusable(picture, &code))
        return code;
    if (o.output && sameFile(*o.output, picture))
        return usageError(QStringLiteral("файл --output \"%1\" - это сама картинка \"%2\": текст "
                                         "записался бы на ее место")
                              .arg(*o.output, picture));
    if (!o.output && standardOutputIs(picture))
        return usageError(QStringLiteral("стандартный вывод - это сама картинка \"%1\": текст "
                                         "записался бы на ее место")
                              .arg(picture));
    if (const int code = takePassword(o, false))
        return code;
    RecordReader reader;
    const CodecResult opened = reader.open(picture, currentPassword);
    forgetPassword();
    switch (opened) {
    case CodecResult::Ok:
        break;
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
    case CodecResult::Busy:
        return pictureFailure(opened, picture, reader.openError());
    case CodecResult::NotARecord:
        say(Texts::notARecord());
        return Exit::NotARecord;
    case CodecResult::PasswordMismatch:
        say(Texts::passwordMismatch());
        return Exit::WrongPassword;
    default:
        return passwordTooLong();
    }

    // The output file is replaced only when the text has been read whole or up to a length
    // mismatch; a failed read leaves an earlier file as it was. The lines go straight into it.
    SafeFile save(o.output.value_or(QString()));
    if (o.output && !save.open()) {
        reader.close();
        say(Texts::cannotCreateFile(*o.output, save.errorString()));
        return Exit::FileError;
    }
    // The lines gather in a block that leaves in one write when it is full.
    constexpr qsizetype kBlock = qsizetype(256) << 10;
    const bool textOnTerminal = !o.output && ::isatty(STDOUT_FILENO) == 1;
    const bool utf8 = !o.output && extractEncoding(o.encodingAsked, textOnTerminal,
                                                   environmentLocaleIsUtf8()) == TextEncoding::Utf8;
    // A text that goes to the terminal shows its own progress; a line over it would garble it.
    ProgressLine progress(QStringLiteral("Дешифрование"), reader.count(),
                          progressWanted(o) && !textOnTerminal);
    bool written = true;
    QByteArray line;
    QByteArray block;
    block.reserve(kBlock + 4096);
    const auto flush = [&] {
        if (!block.isEmpty())
            written = written && (o.output ? save.write(block) : writeOut(block));
        block.resize(0);
    };
    while (reader.readLine(line)) {
        if (utf8)
            appendUtf8(line, &block);
        else
            block.append(line.constData(), line.size());
        block.append("\r\n", 2);
        if (block.size() >= kBlock)
            flush();
        progress.at(int64_t(reader.bytesRead()));
    }
    flush();
    progress.finish();
    const CodecResult outcome = reader.outcome();
    QString ioError;
    if (reader.close(&ioError) != CodecResult::Ok) {
        save.discard();
        return ioFailure(ioError);
    }
    if (o.output ? !(written && save.commit()) : !(written && finishOut())) {
        say(QStringLiteral("Ошибка записи текста \"%1\": %2")
                .arg(o.output ? *o.output : QStringLiteral("стандартный вывод"),
                     o.output ? save.errorString() : QString::fromLocal8Bit(strerror(errno))));
        return Exit::FileError;
    }
    if (outcome != CodecResult::Ok) {
        say(Texts::lengthMismatch());
        return Exit::LengthMismatch;
    }
    note(o, Texts::extracted());
    return Exit::Done;
}

int finish(const QString& text) {
    errno = 0;
    if (!writeOut(shownFileName(text).toUtf8()) || !finishOut()) {
        const int error = errno;
        say(QStringLiteral("Ошибка записи в стандартный вывод: %1.")
                .arg(QString::fromLocal8Bit(strerror(error != 0 ? error : EIO))));
        return Exit::FileError;
    }
    return Exit::Done;
}

int estimate(const Options& o) {
    TextInput text;
    if (const int code = readText(o, false, &text))
        return code;
    const TextCounts& c = text.counts;
    if (o.json) {
        TextFacts facts;
        facts.counts = c;
        for (int r = 1; r <= 8; ++r)
            facts.sizeOverAtDepth[r - 1] = neededPictureSize64(c.total, r);
        facts.passwordUpTo = kEstimatePassword;
        return finish(QString::fromUtf8(textJson(facts)));
    }
    QString out;
    out += QStringLiteral("Печатные символы:\t%1\n").arg(groupDigits(c.printable));
    out += QStringLiteral("Управляющие символы:\t%1\n").arg(groupDigits(c.control));
    out += QStringLiteral("Всего символов:\t%1\n").arg(groupDigits(c.total));
    out += QStringLiteral("Всего текстовых строк:\t%1\n").arg(groupDigits(c.lines));
    out += Texts::depthHeading() + QLatin1Char('\t') + Texts::sizeHeading() + QLatin1Char('\n');
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t>%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(neededPictureSize64(c.total, r)));
    return finish(out);
}

int info(const Options& o) {
    const QString picture = o.positional[0];
    if (int code = 0; pictureUnusable(picture, &code))
        return code;
    int depth = 0;
    QString reason;
    const CodecResult header = readRecordHeader(picture, &depth, &reason);
    if (header != CodecResult::Ok && header != CodecResult::NotARecord)
        return pictureFailure(header, picture, reason);
    PictureFile file;
    if (!file.open(picture, PictureFile::Access::ReadOnly))
        return pictureFailure(file.openFailure() == PictureFile::Failure::Busy
                                  ? CodecResult::Busy
                                  : CodecResult::OpenFailed,
                              picture, file.openError());
    const int64_t size = file.size();
    const HideDamage damage = damageOfHide(readPictureFormat(file), size, 0);
    if (const QString failure = file.close(); !failure.isEmpty())
        return pictureFailure(CodecResult::OpenFailed, picture, failure);
    if (o.json) {
        PictureFacts facts;
        facts.file = picture;
        facts.size = size;
        facts.record = header == CodecResult::Ok;
        facts.depth = depth;
        facts.kind = damage.kindName();
        facts.effect = damage.effect();
        facts.asksFirst = damage.asksFirst();
        for (int r = 1; r <= 8; ++r)
            facts.charsAtDepth[r - 1] = charsThatFit(size, r);
        facts.passwordUpTo = kEstimatePassword;
        return finish(QString::fromUtf8(pictureJson(facts)));
    }
    QString out;
    out += QStringLiteral("Файл:\t%1\n").arg(picture);
    out += QStringLiteral("Размер файла, байт:\t%1\n").arg(groupDigits(size));
    out += QStringLiteral("Вид картинки:\t%1; %2\n").arg(damage.kindName(), damage.effect());
    out += header == CodecResult::Ok
               ? QStringLiteral("Скрытая запись:\tесть, замещение бит %1\n").arg(depth)
               : QStringLiteral("Скрытая запись:\tнет\n");
    out +=
        Texts::depthHeading() +
        QStringLiteral("\tВсего символов текста (пароль до %1 символов)\n").arg(kEstimatePassword);
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(charsThatFit(size, r)));
    return finish(out);
}

} // namespace

QString helpText() {
    QString text = Help::kHeader + QLatin1Char('\n');
    QString examples;
    for (const Help::Command& c : Help::kCommands) {
        text += c.synopsis + c.about + QLatin1Char('\n');
        examples += c.examples;
    }
    text += Help::kVersion + QLatin1Char('\n');
    return text + Help::kPicture + QLatin1Char('\n') + Help::kText + QLatin1Char('\n') +
           Help::kPassword + Help::kYes + QLatin1Char('\n') + Help::kPasswordCheck +
           QLatin1Char('\n') + Help::kNames + QLatin1Char('\n') + Help::kExitCodes +
           QLatin1Char('\n') + Help::kExamplesHeading + examples;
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

    if (args.isEmpty())
        return usageError(QStringLiteral("нужна команда: hide, extract, estimate или info"));
    const Help::Command* command = Help::find(args.first());
    if (!command) {
        const bool help = args.first() == QLatin1String("help");
        QCommandLineParser top;
        top.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
        top.addOption({QStringLiteral("version"), QString()});
        top.parse(program + args);
        if (!help && top.isSet(QStringLiteral("version")))
            return finish(QStringLiteral("zorvel-cli " ZORVEL_VERSION "\n"));
        if (const Help::Command* about = help ? Help::find(args.value(1)) : nullptr) {
            QCommandLineParser parser;
            define(parser, *about);
            return finish(commandHelp(parser, *about));
        }
        // Only what comes before "--" is an option, "--help" too.
        if (help || top.isSet(QStringLiteral("help")))
            return finish(helpText());
        return usageError(QStringLiteral("неизвестная команда \"%1\"").arg(args.first()));
    }

    QCommandLineParser parser;
    define(parser, *command);
    const bool parsed = parser.parse(program + args.mid(1));
    if (parser.isSet(QStringLiteral("help")))
        return finish(commandHelp(parser, *command));
    Options o;
    o.command = QLatin1String(command->name);
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        return usageError(unknown.isEmpty() ? parser.errorText()
                                            : unknownOption(o.command, unknown.first(), args));
    }
    if (const auto error = take(parser, &o))
        return usageError(*error);
    if (o.command == QLatin1String("hide"))
        return hide(o);
    if (o.command == QLatin1String("extract"))
        return extract(o);
    if (o.command == QLatin1String("estimate"))
        return estimate(o);
    return info(o);
}
