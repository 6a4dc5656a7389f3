#include "cli/CommandTable.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "cli/Estimate.h"
#include "cli/Extract.h"
#include "cli/Hide.h"
#include "cli/Info.h"
#include "common/FileName.h"

#include <iterator>

namespace {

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
    return CliWords::encodingUnknown(shownFileName(given));
}

// The encoding of the text read, or of the text written out: the same key, told for each.
CommandOption encodingOption(const QString& help) {
    return {.key = {QStringLiteral("encoding"), help, CliWords::encodingValue(),
                    QStringLiteral("windows-1251")},
            .refuses = encodingRefusal,
            .choices = {QStringLiteral("windows-1251"), QStringLiteral("utf-8")}};
}

// The keys, each declared once: its name, the line of its command's help, its value's name
// and default, and how its value is checked.
struct Keys {
    const CommandOption help{
        .key = {{QStringLiteral("h"), QStringLiteral("help")}, CliWords::helpKeyHelp()}};
    const CommandOption version{.key = {QStringLiteral("version"), CliWords::versionKeyHelp()}};

    const CommandOption noPassword{
        .key = {QStringLiteral("no-password"), CliWords::noPasswordHelp()}};
    const CommandOption passwordFile{.key = {QStringLiteral("password-file"),
                                             CliWords::passwordFileHelp(), CliWords::fileValue()},
                                     .once = true,
                                     .excludes = &noPassword,
                                     .file = FileUse::Read};
    const CommandOption passwordEnv{.key = {QStringLiteral("password-env"),
                                            CliWords::passwordEnvHelp(), CliWords::variableValue()},
                                    .once = true,
                                    .excludes = &noPassword,
                                    .completion = ValueCompletion::Variables};
    const CommandOption quiet{
        .key = {{QStringLiteral("q"), QStringLiteral("quiet")}, CliWords::quietHelp()}};
    const CommandOption json{.key = {QStringLiteral("json"), CliWords::jsonHelp()}};
    const CommandOption to{
        .key = {QStringLiteral("to"), CliWords::toHelp(), CliWords::newPictureValue()},
        .once = true,
        .file = FileUse::Written,
        .completion = ValueCompletion::Pictures};
    const CommandOption force{.key = {QStringLiteral("force"), CliWords::forceHelp()}};
    const CommandOption yes{.key = {QStringLiteral("yes"), CliWords::yesHelp()}};
    const CommandOption output{
        .key = {QStringLiteral("output"), CliWords::outputHelp(), CliWords::fileValue()},
        .once = true,
        .file = FileUse::Written};
    const CommandOption seal{.key = {QStringLiteral("seal"), CliWords::sealHelp()}};
    const CommandOption sealSizes{.key = {QStringLiteral("seal"), CliWords::sealSizesHelp()}};
    const CommandOption file{
        .key = {QStringLiteral("file"), CliWords::fileHelp(), CliWords::dataValue()},
        .once = true,
        .file = FileUse::Read};
    const CommandOption fileOut{
        .key = {QStringLiteral("file-out"), CliWords::fileOutHelp(), CliWords::fileValue()},
        .once = true,
        .excludes = &output,
        .file = FileUse::Written};
    const CommandOption textEncoding = encodingOption(CliWords::textEncodingHelp());
    const CommandOption outputEncoding = encodingOption(CliWords::outputEncodingHelp());
};

struct Arguments {
    const CommandArgument picture{CliWords::pictureArgument(), CliWords::pictureHelp(),
                                  FileUse::Picture};
    const CommandArgument changedPicture{CliWords::pictureArgument(),
                                         CliWords::changedPictureHelp(), FileUse::Picture};
    const CommandArgument text{CliWords::textArgument(), CliWords::textHelp()};
    const CommandArgument command{CliWords::commandArgument(), CliWords::commandHelp(),
                                  FileUse::None};
};

// The notes that close the full help, each written once.
struct Notes {
    const HelpNote picture{CliWords::pictureNote()};
    const HelpNote text{CliWords::textNote()};
    const HelpNote password{CliWords::passwordNote()};
    // Run on from the password keys in the full help; hide's own help lists --yes among its
    // keys.
    const HelpNote yes{CliWords::yesNote(), false};
    const HelpNote passwordCheck{CliWords::passwordCheckNote()};
    const HelpNote names{CliWords::namesNote()};
    const HelpNote exitCodes{CliWords::exitCodesNote()};
};

std::optional<QString> hideRefusal(const CommandLine& line);
std::optional<QString> extractRefusal(const CommandLine& line);
std::optional<QString> pictureRefusal(const CommandLine& line);
int runHide(const CommandLine& line);
int runExtract(const CommandLine& line);
int runEstimate(const CommandLine& line);
int runInfo(const CommandLine& line);

// Built on first use, once the program has started: its words are the program's of then.
struct Table {
    const Keys keys{};
    const Arguments arguments{};
    const Notes notes{};

    const Command hide{
        .name = QStringLiteral("hide"),
        .summary = CliWords::hideSummary(),
        .about = CliWords::hideAbout(),
        .forms = {{argumentPiece(arguments.changedPicture), argumentPiece(arguments.text),
                   oneOfKeys({&keys.passwordFile, &keys.passwordEnv, &keys.noPassword}),
                   optionalKey(keys.yes),
                   optionalPieces({keyPiece(keys.to), optionalKey(keys.force)}),
                   optionalKey(keys.textEncoding), optionalKey(keys.quiet), optionalKey(keys.seal)},
                  {argumentPiece(arguments.changedPicture), keyPiece(keys.file),
                   optionalKey(keys.seal), oneOfKeys({&keys.passwordFile, &keys.passwordEnv}),
                   optionalKey(keys.yes),
                   optionalPieces({keyPiece(keys.to), optionalKey(keys.force)}),
                   optionalKey(keys.quiet)}},
        .options = {&keys.passwordFile, &keys.passwordEnv, &keys.noPassword, &keys.yes, &keys.to,
                    &keys.force, &keys.textEncoding, &keys.quiet, &keys.seal, &keys.file},
        .notes = {&notes.picture, &notes.text, &notes.password, &notes.passwordCheck, &notes.names,
                  &notes.exitCodes},
        .examples =
            QStringLiteral("    zorvel-cli hide photo.bmp note.txt --password-file key.txt\n"
                           "    printf '%s\\n' \"$PASS\" | zorvel-cli hide photo.bmp note.txt "
                           "--password-file -\n"
                           "    zorvel-cli hide photo.bmp note.txt --password-file key.txt --to "
                           "new.bmp\n"),
        .refusesLine = hideRefusal,
        .run = runHide};

    const Command extract{
        .name = QStringLiteral("extract"),
        .summary = CliWords::extractSummary(),
        .about = CliWords::extractAbout(),
        .forms = {{argumentPiece(arguments.picture),
                   oneOfKeys({&keys.passwordFile, &keys.passwordEnv, &keys.noPassword}),
                   oneOfKeys({&keys.output, &keys.fileOut}), optionalKey(keys.outputEncoding),
                   optionalKey(keys.quiet)}},
        .options = {&keys.passwordFile, &keys.passwordEnv, &keys.noPassword, &keys.output,
                    &keys.fileOut, &keys.outputEncoding, &keys.quiet},
        .notes = {&notes.picture, &notes.password, &notes.passwordCheck, &notes.names,
                  &notes.exitCodes},
        .examples = QStringLiteral(
            "    zorvel-cli extract photo.bmp --password-file key.txt --output note.txt\n"),
        .refusesLine = extractRefusal,
        .run = runExtract};

    const Command estimate{
        .name = QStringLiteral("estimate"),
        .summary = CliWords::estimateSummary(),
        .about = CliWords::estimateAbout(),
        .forms = {{argumentPiece(arguments.text), optionalKey(keys.textEncoding),
                   optionalKey(keys.json), optionalKey(keys.quiet), optionalKey(keys.sealSizes)}},
        .options = {&keys.textEncoding, &keys.json, &keys.quiet, &keys.sealSizes},
        .notes = {&notes.text, &notes.names, &notes.exitCodes},
        .examples = QStringLiteral(
            "    zorvel-cli estimate --json note.txt | jq '.picture_sizes[0].size_over'\n"),
        .run = runEstimate};

    const Command info{.name = QStringLiteral("info"),
                       .summary = CliWords::infoSummary(),
                       .about = CliWords::infoAbout(),
                       .forms = {{argumentPiece(arguments.picture), optionalKey(keys.json),
                                  optionalKey(keys.quiet)}},
                       .options = {&keys.json, &keys.quiet},
                       .notes = {&notes.picture, &notes.names, &notes.exitCodes},
                       .examples = QStringLiteral(
                           "    zorvel-cli info --json photo.bmp | jq '.capacity[0].chars'\n"),
                       .refusesLine = pictureRefusal,
                       .run = runInfo};

    // Called by a key of the whole program, not by a word: a word "version" is no command.
    const Command version{.about = CliWords::versionAbout(),
                          .forms = {{keyPiece(keys.version)}},
                          .options = {&keys.version},
                          .run = runVersion,
                          .programWide = true};

    // The word "help", or the key -h, --help before any command; "help COMMAND" is that
    // command's help. It has no lines of its own in the full help, which is what it shows.
    const Command help{
        .name = QStringLiteral("help"),
        .summary = CliWords::helpSummary(),
        .forms = {{optionalPieces({argumentPiece(arguments.command)})}, {keyPiece(keys.help)}},
        .options = {&keys.help},
        .run = runHelp,
        .programWide = true};

    const Command* const entries[6] = {&hide, &extract, &estimate, &info, &version, &help};
    const HelpNote* const fullHelpNotes[7] = {
        &notes.picture,       &notes.text,  &notes.password, &notes.yes,
        &notes.passwordCheck, &notes.names, &notes.exitCodes};
};

const Table& table() {
    static const Table kTable{};
    return kTable;
}

const Keys& keys() {
    return table().keys;
}

// The password keys of hide and extract, read as the two commands share them.
PasswordSource passwordOf(const CommandLine& line) {
    return {.file = line.valueIfSet(keys().passwordFile),
            .environment = line.valueIfSet(keys().passwordEnv),
            .none = line.isSet(keys().noPassword)};
}

// One source of the password; a variable that is not there is said before anything is read.
std::optional<QString> passwordRefusal(const CommandLine& line) {
    const std::optional<QString> name = line.valueIfSet(keys().passwordEnv);
    if (!name)
        return std::nullopt;
    if (line.isSet(keys().passwordFile))
        return CliWords::keysTogether(keys().passwordEnv.name(), keys().passwordFile.name());
    if (!qEnvironmentVariableIsSet(fileNameBytes(*name).constData()))
        return CliWords::variableUnset(shownFileName(*name));
    return std::nullopt;
}

bool fromStandardInput(const QString& argument) {
    return argument == QLatin1String("-");
}

// The picture is changed or read in place, so never standard input.
std::optional<QString> pictureRefusal(const CommandLine& line) {
    if (fromStandardInput(line.arguments().first()))
        return CliWords::pictureFromStandardInput();
    return std::nullopt;
}

std::optional<QString> hideRefusal(const CommandLine& line) {
    const Keys& k = keys();
    if (line.isSet(k.force) && !line.isSet(k.to))
        return CliWords::forceWithoutTo();
    if (auto refusal = passwordRefusal(line))
        return refusal;
    const std::optional<QString> passwordFile = line.valueIfSet(k.passwordFile);
    const std::optional<QString> file = line.valueIfSet(k.file);
    const QString input = file ? *file : line.arguments().last();
    if (fromStandardInput(input) && passwordFile && fromStandardInput(*passwordFile))
        return CliWords::bothFromStandardInput(file.has_value());
    if (line.isSet(k.seal) && line.isSet(k.noPassword))
        return CliWords::sealWithoutPassword();
    // Unsealed, a file goes under the built-in key: the record's key stream over its known
    // first line would give a password away.
    if (file && !line.isSet(k.seal) && (passwordFile || line.isSet(k.passwordEnv)))
        return CliWords::fileUnderPassword();
    return pictureRefusal(line);
}

std::optional<QString> extractRefusal(const CommandLine& line) {
    if (auto refusal = passwordRefusal(line))
        return refusal;
    return pictureRefusal(line);
}

int runHide(const CommandLine& line) {
    const Keys& k = keys();
    const QStringList arguments = line.arguments();
    HideInputs in;
    in.picture = arguments.first();
    in.file = line.valueIfSet(k.file);
    if (!in.file)
        in.text = arguments.last();
    in.password = passwordOf(line);
    in.encoding = *encodingNamed(line.value(k.textEncoding));
    in.seal = line.isSet(k.seal);
    in.yes = line.isSet(k.yes);
    in.quiet = line.isSet(k.quiet);
    in.to = line.valueIfSet(k.to);
    in.force = line.isSet(k.force);
    return hide(in);
}

int runExtract(const CommandLine& line) {
    const Keys& k = keys();
    ExtractInputs in;
    in.picture = line.arguments().first();
    in.password = passwordOf(line);
    in.output = line.valueIfSet(k.output);
    if (in.output && fromStandardInput(*in.output)) // standard output, as without the key
        in.output.reset();
    in.fileOut = line.valueIfSet(k.fileOut);
    if (line.isSet(k.outputEncoding))
        in.encoding = encodingNamed(line.value(k.outputEncoding));
    in.quiet = line.isSet(k.quiet);
    return extract(in);
}

int runEstimate(const CommandLine& line) {
    const Keys& k = keys();
    EstimateInputs in;
    in.text = line.arguments().first();
    in.encoding = *encodingNamed(line.value(k.textEncoding));
    in.sealed = line.isSet(k.sealSizes);
    in.json = line.isSet(k.json);
    in.quiet = line.isSet(k.quiet);
    return estimate(in);
}

int runInfo(const CommandLine& line) {
    const Keys& k = keys();
    InfoInputs in;
    in.picture = line.arguments().first();
    in.json = line.isSet(k.json);
    in.quiet = line.isSet(k.quiet);
    return info(in);
}

} // namespace

const CommandOption& helpKey() {
    return keys().help;
}
const CommandOption& versionKey() {
    return keys().version;
}
const Command& helpCommand() {
    return table().help;
}
const Command& versionCommand() {
    return table().version;
}

QList<const HelpNote*> fullHelpNotes() {
    const auto& notes = table().fullHelpNotes;
    return QList<const HelpNote*>(std::begin(notes), std::end(notes));
}

std::optional<QString> refusedKey(const QString& name) {
    if (name == QLatin1String("password"))
        return CliWords::passwordOnLineRefused();
    return std::nullopt;
}

QList<const Command*> commandTable() {
    const auto& entries = table().entries;
    return QList<const Command*>(std::begin(entries), std::end(entries));
}
