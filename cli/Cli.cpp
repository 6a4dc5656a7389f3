#include "cli/Cli.h"

#include "cli/CliText.h"
#include "cli/Terminal.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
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
    bool noPassword = false;
    bool yes = false;
    TextEncoding encoding = TextEncoding::Win1251;
    std::optional<QString> output;
    bool seal = false;
    std::optional<QString> file;    // hide: the bytes to carry
    std::optional<QString> fileOut; // extract: where the carried bytes go
};

// The parts of the help text, each written once: --help shows them all, a command's --help
// those that concern it under what its parser says of its options.
namespace Help {

const QString kHeader =
    QStringLiteral("zorvel-cli: спрятать текст в картинке .bmp и прочитать его обратно.\n");

struct Command {
    const char* name;
    QString synopsis; // as the full help shows it
    QString about;
};

const Command kCommands[] = {
    {"hide",
     QStringLiteral(
         "  zorvel-cli hide КАРТИНКА ТЕКСТ [--password-file ФАЙЛ | --no-password] [--yes]\n"
         "             [--encoding windows-1251|utf-8] [--seal]\n"
         "  zorvel-cli hide КАРТИНКА --file ДАННЫЕ [--seal] [--password-file ФАЙЛ] [--yes]\n"),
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
         "      С ключом --seal текст сначала запечатывается настоящим шифрованием\n"
         "      (Argon2id, XChaCha20-Poly1305; около половины секунды и 256 МиБ памяти на\n"
         "      вывод ключа) и записывается как текст из строк ASCII под встроенным ключом;\n"
         "      нужен непустой пароль. Замещение бит и размер считаются по запечатанному\n"
         "      тексту. С ключом --file вместо текста записываются любые байты файла ДАННЫЕ\n"
         "      (zip, файл ключа): с --seal запечатанными паролем, без него только с\n"
         "      контрольной суммой, без пароля и без защиты.\n")},
    {"extract",
     QStringLiteral(
         "  zorvel-cli extract КАРТИНКА [--password-file ФАЙЛ | --no-password]\n"
         "             [--output ФАЙЛ | --file-out ФАЙЛ] [--encoding windows-1251|utf-8]\n"),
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
         "      Запечатанный текст (hide --seal) открывается тем же паролем сам; неверный\n"
         "      пароль - код 6, поврежденный текст - код 12, и ничего не выводится.\n"
         "      --file-out ФАЙЛ восстанавливает байты, записанные hide --file, точно как\n"
         "      были, с теми же гарантиями, что и --output (\"-\" - стандартный вывод).\n"
         "      Файл в картинке без --file-out, как и текст с --file-out, - код 13.\n")},
    {"estimate",
     QStringLiteral("  zorvel-cli estimate ТЕКСТ [--encoding windows-1251|utf-8] [--seal]\n"),
     QStringLiteral(
         "      Счетчики текста и, для замещения 1-8 бит, размер картинки в байтах, который\n"
         "      нужно превысить (для пароля до 74 символов). С ключом --seal размеры\n"
         "      считаются для запечатанного текста (hide --seal).\n")},
    {"info", QStringLiteral("  zorvel-cli info КАРТИНКА\n"),
     QStringLiteral(
         "      Размер файла, вид картинки и что запись в ней испортит, есть ли в ней\n"
         "      скрытая запись и ее замещение бит, и сколько символов текста помещается\n"
         "      при каждом замещении с паролем до 74 символов. Запечатанный текст или\n"
         "      файл под встроенным ключом info называет и без пароля.\n")},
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
    "  без обоих ключей     пароль спрашивается на терминале без эха (в UTF-8, переводится\n"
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
                   "Сообщения выводятся на стандартный поток ошибок.\n");

const QString kExitCodes = QStringLiteral(
    "Коды завершения:\n"
    "  0  готово\n"
    "  2  ошибка использования (ключи, аргументы, пароль без терминала, пустой или\n"
    "     слишком длинный пароль, вывод extract на саму картинку)\n"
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
    "  128+N прервано сигналом N (Ctrl+C - 130, kill - 143); временные файлы удалены\n");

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
const char* const kAllOptions[] = {"password-file", "no-password", "yes",  "output",
                                   "encoding",      "seal",        "file", "file-out"};

// One command's parser: its options and arguments, and its part of the help.
void define(QCommandLineParser& parser, const Help::Command& command) {
    const QString name = QLatin1String(command.name);
    const bool hide = name == QLatin1String("hide");
    const bool extract = name == QLatin1String("extract");
    parser.setApplicationDescription(command.about.chopped(1));
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("эта справка")});
    if (hide || extract) {
        parser.addOption({QStringLiteral("password-file"),
                          QStringLiteral("пароль: первая строка ФАЙЛА, байты до первого CR или "
                                         "LF, без перевода кодировки (\"-\" - стандартный ввод)"),
                          QStringLiteral("ФАЙЛ")});
        parser.addOption({QStringLiteral("no-password"),
                          QStringLiteral("пустой пароль: вместо него, как и в программе, берется "
                                         "встроенный ключ (это не защищает текст)")});
    }
    if (hide)
        parser.addOption(
            {QStringLiteral("yes"), QStringLiteral("согласие без вопроса на замещение 4-8 бит и на "
                                                   "шифрование, которое испортит картинку")});
    if (hide || name == QLatin1String("estimate"))
        parser.addOption({QStringLiteral("seal"),
                          hide ? QStringLiteral("запечатать текст или файл настоящим шифрованием "
                                                "(Argon2id, XChaCha20-Poly1305); нужен пароль")
                               : QStringLiteral("размеры для запечатанного текста (hide --seal)")});
    if (hide)
        parser.addOption({QStringLiteral("file"),
                          QStringLiteral("записать любые байты файла ДАННЫЕ вместо текста "
                                         "(\"-\" - стандартный ввод)"),
                          QStringLiteral("ДАННЫЕ")});
    if (extract) {
        parser.addOption({QStringLiteral("output"),
                          QStringLiteral("текст в ФАЙЛ, а не на стандартный вывод (\"-\" - "
                                         "стандартный вывод)"),
                          QStringLiteral("ФАЙЛ")});
        parser.addOption({QStringLiteral("file-out"),
                          QStringLiteral("байты, записанные hide --file, в ФАЙЛ (\"-\" - "
                                         "стандартный вывод)"),
                          QStringLiteral("ФАЙЛ")});
    }
    if (name != QLatin1String("info"))
        parser.addOption(
            {QStringLiteral("encoding"),
             extract ? QStringLiteral("windows-1251 или utf-8: кодировка вывода на стандартный "
                                      "вывод (файл --output всегда в Windows-1251)")
                     : QStringLiteral("windows-1251 или utf-8: кодировка текста; из UTF-8 он "
                                      "переводится в Windows-1251"),
             QStringLiteral("КОДИРОВКА"), QStringLiteral("windows-1251")});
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
    return text + QLatin1Char('\n') + Help::kNames + QLatin1Char('\n') + Help::kExitCodes;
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
    if (hide || extract) {
        if (p.values(QStringLiteral("password-file")).size() > 1)
            return QStringLiteral("ключ --password-file указан дважды");
        o->passwordFile = valueOf(QStringLiteral("password-file"));
        o->noPassword = p.isSet(QStringLiteral("no-password"));
    }
    if (hide) {
        o->yes = p.isSet(QStringLiteral("yes"));
        if (p.values(QStringLiteral("file")).size() > 1)
            return QStringLiteral("ключ --file указан дважды");
        o->file = valueOf(QStringLiteral("file"));
    }
    if (hide || o->command == QLatin1String("estimate"))
        o->seal = p.isSet(QStringLiteral("seal"));
    if (extract) {
        if (p.values(QStringLiteral("output")).size() > 1)
            return QStringLiteral("ключ --output указан дважды");
        o->output = valueOf(QStringLiteral("output"));
        if (o->output == QLatin1String("-")) // standard output, as without the key
            o->output.reset();
        if (p.values(QStringLiteral("file-out")).size() > 1)
            return QStringLiteral("ключ --file-out указан дважды");
        o->fileOut = valueOf(QStringLiteral("file-out"));
        if (o->fileOut && p.isSet(QStringLiteral("output")))
            return QStringLiteral("--output и --file-out вместе не указываются");
    }
    if (o->seal && o->noPassword && o->command == QLatin1String("hide"))
        return QStringLiteral("--seal запечатывает паролем, а --no-password - это встроенный ключ, "
                              "который не секрет: укажите пароль");
    if (o->file && !o->seal && o->passwordFile)
        return QStringLiteral("файл без --seal не защищается паролем (он записывается под "
                              "встроенным ключом): добавьте --seal или уберите --password-file");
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
    }
    if (o->passwordFile && o->noPassword)
        return QStringLiteral("--password-file и --no-password вместе не указываются");
    o->positional = p.positionalArguments();
    const qsizetype want = hide && !o->file ? 2 : 1;
    if (o->positional.size() != want)
        return want == 2 ? QStringLiteral("нужны два аргумента: КАРТИНКА и ТЕКСТ")
               : hide ? QStringLiteral("с ключом --file нужен один аргумент: КАРТИНКА")
               : o->command == QLatin1String("estimate")
                   ? QStringLiteral("нужен один аргумент: ТЕКСТ")
                   : QStringLiteral("нужен один аргумент: КАРТИНКА");
    int stdinUsers = 0;
    if ((hide && !o->file) || o->command == QLatin1String("estimate"))
        stdinUsers += o->positional.last() == QLatin1String("-");
    if (o->file && *o->file == QLatin1String("-"))
        ++stdinUsers;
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
    if (o.passwordFile)
        code = readPasswordFile(*o.passwordFile, &typed);
    else if (!o.noPassword)
        code = askPassword(confirm, &typed);
    if (code != 0)
        return code;
    // The built-in key is no secret: it is taken only when asked for by name.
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
        say(Texts::depthWarning(depth) + QStringLiteral(" Замещение бит: %1 (--yes).").arg(depth));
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
        say(damage.warning() + QStringLiteral(" Вид картинки: %1 (--yes).").arg(damage.kindName()));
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

// What a hide ended in, said; the exit code.
int hideResult(const HideOutcome& out, const QString& picture) {
    switch (out.result) {
    case CodecResult::Ok:
        say(Texts::hidden(out.depth));
        return Exit::Done;
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
    case CodecResult::Busy:
        return pictureFailure(out.result, picture, out.error);
    case CodecResult::TooSmall:
        say(Texts::pictureTooSmall());
        return Exit::TooSmall;
    case CodecResult::Stopped:
        say(QStringLiteral("Картинка не изменена."));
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

// A hide of a carrier: a sealing that failed has left the picture as it was.
int carrierHideResult(const CarrierHideOutcome& out, const QString& picture) {
    switch (out.sealed) {
    case SealResult::Ok:
        return hideResult(out.hide, picture);
    case SealResult::TooLarge:
        say(textTooLargeMessage());
        say(QStringLiteral("Картинка не изменена."));
        return Exit::TooLarge;
    case SealResult::Unavailable:
        say(QStringLiteral("Не хватает памяти на вывод ключа (Argon2id, %1 МиБ): картинка не "
                           "изменена.")
                .arg(kSealingCosts.memoryKiB / 1024));
        return Exit::FileError;
    case SealResult::EmptyPassword:
    case SealResult::LineNotAllowed:
        break;
    }
    say(QStringLiteral("Текст нельзя запечатать: картинка не изменена."));
    return Exit::FileError;
}

// The picture first: its length bounds the text, so that an endless or huge input ends as
// soon as it can no longer fit at the deepest depth. The password is taken after the text,
// so the bound is the shortest one's, the built-in key's single character.
bool pictureBound(const QString& picture, int64_t* room, int* code) {
    if (pictureUnusable(picture, code))
        return false;
    const int64_t size = pictureSize(picture);
    *room = size < 0 ? -1 : charsThatFit(size, Record::kMaxDepth, 1);
    return true;
}

// The bytes of a file to carry, up to `room` of them. 0, or the exit code.
int readData(const QString& path, int64_t room, QByteArray* bytes) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, systemText(errno)));
        return Exit::FileError;
    }
    struct stat st {};
    int code = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > room) {
        code = Exit::TooSmall;
    } else {
        constexpr qsizetype kBlock = qsizetype(1) << 20;
        for (;;) {
            const qsizetype had = bytes->size();
            if (int64_t(had) > room) {
                code = Exit::TooSmall;
                break;
            }
            bytes->resize(had + kBlock);
            const ssize_t n = ::read(fd, bytes->data() + had, size_t(kBlock));
            bytes->resize(had + std::max<qsizetype>(n, 0));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                say(QStringLiteral("Ошибка чтения файла \"%1\": %2")
                        .arg(shownName(path), systemText(errno)));
                code = Exit::FileError;
                break;
            }
            if (n == 0)
                break;
        }
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (code == Exit::TooSmall) {
        bytes->clear();
        say(Texts::pictureTooSmall());
    }
    return code;
}

int hide(const Options& o) {
    const QString picture = o.positional[0];
    int64_t room = -1;
    if (int code = 0; !pictureBound(picture, &room, &code))
        return code;
    const auto confirm = [&](int depth) { return confirmDepth(o, depth); };
    const auto confirmFormat = [&](const HideDamage& damage) { return confirmPicture(o, damage); };

    if (o.file) {
        // A carrier's base64 takes four characters for three bytes.
        const int64_t bytesRoom = std::min(room < 0 ? kMaxTextChars : room, kMaxTextChars) / 4 * 3;
        QByteArray bytes;
        if (const int code = readData(*o.file, bytesRoom, &bytes))
            return code;
        if (o.seal)
            if (const int code = takePassword(o, true))
                return code;
        // Unsealed, the file goes under the built-in key: no password is asked for it.
        const CarrierHideOutcome out = hideFileBytes(
            picture, o.seal ? currentPassword : QByteArray(), bytes, confirm, confirmFormat);
        forgetPassword();
        return carrierHideResult(out, picture);
    }

    TextInput text;
    if (const int code = readText(o, true, &text, room))
        return code;
    if (const int code = takePassword(o, true))
        return code;
    if (!o.seal) {
        const HideOutcome out =
            hideBody(picture, currentPassword, text.body, confirm, confirmFormat);
        forgetPassword();
        return hideResult(out, picture);
    }
    QList<QByteArray> lines = text.body.split('\r');
    lines.removeLast(); // after the last line's end
    text.body.clear();
    const CarrierHideOutcome out =
        hideSealedText(picture, currentPassword, lines, confirm, confirmFormat);
    forgetPassword();
    return carrierHideResult(out, picture);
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

// Why a carrier did not open, said; the exit code.
int carrierFailure(OpenResult result) {
    switch (result) {
    case OpenResult::WrongPassword:
        say(Texts::passwordMismatch());
        return Exit::WrongPassword;
    case OpenResult::NewerFormat:
        say(QStringLiteral("Запечатанная запись более новой версии, чем эта программа: обновите "
                           "программу, чтобы ее открыть."));
        return Exit::Damaged;
    case OpenResult::Unavailable:
        say(QStringLiteral("Не хватает памяти на вывод ключа запечатанной записи: она не "
                           "открыта."));
        return Exit::Damaged;
    default:
        say(QStringLiteral("Запечатанная запись повреждена (изменен бит или потеряна строка): "
                           "ничего не выведено."));
        return Exit::Damaged;
    }
}

int extract(const Options& o) {
    const QString picture = o.positional[0];
    if (int code = 0; pictureUnusable(picture, &code))
        return code;
    const std::optional<QString> target =
        o.fileOut && *o.fileOut != QLatin1String("-") ? o.fileOut : o.output;
    const QString key = o.fileOut ? QStringLiteral("--file-out") : QStringLiteral("--output");
    if (target && sameFile(*target, picture))
        return usageError(QStringLiteral("файл %1 \"%2\" - это сама картинка \"%3\": текст "
                                         "записался бы на ее место")
                              .arg(key, *target, picture));
    if (!target && standardOutputIs(picture))
        return usageError(QStringLiteral("стандартный вывод - это сама картинка \"%1\": текст "
                                         "записался бы на ее место")
                              .arg(picture));
    if (const int code = takePassword(o, false))
        return code;
    ContentsReader reader;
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
    if (o.fileOut && !reader.holdsCarrier()) {
        reader.close();
        say(QStringLiteral("В картинке текст, а не файл: прочитайте его без --file-out."));
        return Exit::OtherKind;
    }

    // The output file is replaced only when the text has been read whole or up to a length
    // mismatch; a failed read leaves an earlier file as it was. An ordinary text's lines go
    // straight into it; a carrier's once it is open.
    SafeFile save(target.value_or(QString()));
    if (target && !save.open()) {
        reader.close();
        say(Texts::cannotCreateFile(*target, save.errorString()));
        return Exit::FileError;
    }
    // The lines gather in a block that leaves in one write when it is full.
    constexpr qsizetype kBlock = qsizetype(256) << 10;
    const bool utf8 = o.encoding == TextEncoding::Utf8 && !target && !o.fileOut;
    bool written = true;
    QByteArray block;
    block.reserve(kBlock + 4096);
    const auto flush = [&] {
        if (!block.isEmpty())
            written = written && (target ? save.write(block) : writeOut(block));
        block.resize(0);
    };
    const auto put = [&](const QByteArray& line) {
        if (utf8)
            appendUtf8(line, &block);
        else
            block.append(line.constData(), line.size());
        block.append("\r\n", 2);
        if (block.size() >= kBlock)
            flush();
    };
    QByteArray line;
    while (reader.readLine(line))
        if (!reader.holdsCarrier())
            put(line);
    flush();
    const CodecResult outcome = reader.outcome();
    QString ioError;
    if (reader.close(&ioError) != CodecResult::Ok) {
        save.discard();
        return ioFailure(ioError);
    }
    if (reader.holdsCarrier()) {
        const CarrierInfo what = reader.inspect();
        if (what.result != OpenResult::Ok) {
            save.discard();
            return carrierFailure(what.result);
        }
        const bool isFile = what.kind != CarrierKind::SealedText;
        if (isFile != bool(o.fileOut)) {
            save.discard();
            say(isFile ? QStringLiteral("В картинке файл (%1 байт), а не текст: извлеките его "
                                        "ключом --file-out ФАЙЛ.")
                             .arg(groupDigits(what.payloadBytes))
                       : QStringLiteral("В картинке запечатанный текст, а не файл: прочитайте "
                                        "его без --file-out."));
            return Exit::OtherKind;
        }
        if (isFile) {
            OpenedFile file = reader.openFile();
            if (file.result != OpenResult::Ok) {
                save.discard();
                return carrierFailure(file.result);
            }
            block = std::move(file.bytes);
            flush();
        } else {
            OpenedText text = reader.openText();
            if (text.result != OpenResult::Ok) {
                save.discard();
                return carrierFailure(text.result);
            }
            for (QByteArray& l : text.lines) {
                put(l);
                l.fill(0);
            }
            flush();
        }
    }
    if (target ? !(written && save.commit()) : !(written && finishOut())) {
        say(QStringLiteral("Ошибка записи %1 \"%2\": %3")
                .arg(o.fileOut ? QStringLiteral("файла") : QStringLiteral("текста"),
                     target ? *target : QStringLiteral("стандартный вывод"),
                     target ? save.errorString() : QString::fromLocal8Bit(strerror(errno))));
        return Exit::FileError;
    }
    if (outcome != CodecResult::Ok && !reader.holdsCarrier()) {
        say(Texts::lengthMismatch());
        return Exit::LengthMismatch;
    }
    say(o.fileOut ? QStringLiteral("Файл восстановлен.") : Texts::extracted());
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
    QString out;
    out += QStringLiteral("Печатные символы:\t%1\n").arg(groupDigits(c.printable));
    out += QStringLiteral("Управляющие символы:\t%1\n").arg(groupDigits(c.control));
    out += QStringLiteral("Всего символов:\t%1\n").arg(groupDigits(c.total));
    out += QStringLiteral("Всего текстовых строк:\t%1\n").arg(groupDigits(c.lines));
    // Sealed, the record holds the carrier's characters instead.
    const int64_t chars = o.seal ? sealedTotalChars(c.total, c.lines) : c.total;
    if (o.seal)
        out += QStringLiteral("Символов запечатанного текста:\t%1\n").arg(groupDigits(chars));
    out += Texts::depthHeading() + QLatin1Char('\t') + Texts::sizeHeading() + QLatin1Char('\n');
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t>%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(neededPictureSize64(chars, r)));
    return finish(out);
}

// What a carrier under the built-in key is, which anyone can tell without a password; nothing
// for a record under a password or for an ordinary text.
QString carrierLine(const QString& picture) {
    ContentsReader reader;
    if (reader.open(picture, carrierRecordKey()) != CodecResult::Ok)
        return QString();
    QByteArray line;
    while (reader.holdsCarrier() && reader.readLine(line)) {
    }
    reader.close();
    if (!reader.holdsCarrier())
        return QString();
    const CarrierInfo what = reader.inspect();
    QString text;
    switch (what.result) {
    case OpenResult::Ok:
        text = what.kind == CarrierKind::SealedText
                   ? QStringLiteral("запечатанный текст, %1 байт; открывается паролем")
               : what.kind == CarrierKind::SealedFile
                   ? QStringLiteral("запечатанный файл, %1 байт; открывается паролем "
                                    "(extract --file-out)")
                   : QStringLiteral("файл без пароля, %1 байт (extract --file-out)");
        text = text.arg(groupDigits(what.payloadBytes));
        break;
    case OpenResult::NewerFormat:
        text = QStringLiteral("запечатанная запись более новой версии");
        break;
    default:
        text = QStringLiteral("запечатанная запись, поврежденная");
        break;
    }
    return QStringLiteral("Содержимое записи:\t%1\n").arg(text);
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
    QString out;
    out += QStringLiteral("Файл:\t%1\n").arg(picture);
    out += QStringLiteral("Размер файла, байт:\t%1\n").arg(groupDigits(size));
    out += QStringLiteral("Вид картинки:\t%1; %2\n").arg(damage.kindName(), damage.effect());
    out += header == CodecResult::Ok
               ? QStringLiteral("Скрытая запись:\tесть, замещение бит %1\n").arg(depth)
               : QStringLiteral("Скрытая запись:\tнет\n");
    if (header == CodecResult::Ok)
        out += carrierLine(picture);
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
    for (const Help::Command& c : Help::kCommands)
        text += c.synopsis + c.about + QLatin1Char('\n');
    text += Help::kVersion + QLatin1Char('\n');
    return text + Help::kPicture + QLatin1Char('\n') + Help::kText + QLatin1Char('\n') +
           Help::kPassword + Help::kYes + QLatin1Char('\n') + Help::kPasswordCheck +
           QLatin1Char('\n') + Help::kNames + QLatin1Char('\n') + Help::kExitCodes;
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
