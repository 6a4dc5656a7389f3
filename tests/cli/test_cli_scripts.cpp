// What scripts rely on in zorvel-cli: --quiet leaves only errors, info and estimate give one
// JSON object with plain numbers (a file name that is no UTF-8 too), the password comes from
// a named environment variable, and the help ends with examples. Every run is a session of
// its own, without a terminal.

#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"
#include "tests/support/RawNames.h"
#include "tests/support/RecordFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built program to its end and hands back its exit code and both output streams. The
// environment entries are raw bytes: the rows below pass NAME=value to set a variable and a bare
// NAME for one that must be unset.
ProgramResult cli(const QList<QByteArray>& args, const QByteArray& input = {},
                  const QList<QByteArray>& environment = {}) {
    ProgramCall call;
    call.input = input;
    call.environment = environment;
    return runProgram(ZORVEL_CLI, args, call);
}

// The object, or an empty one with the parser's complaint in *error.
QJsonObject parsed(const QByteArray& out, QString* error) {
    // Valid JSON that is no object, an array say, is an error here as well: errorString() then
    // reads "no error occurred", but the text with " in " and the output is still not empty, so a
    // caller needs to look at *error alone.
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(out, &e);
    *error = e.error == QJsonParseError::NoError && doc.isObject()
                 ? QString()
                 : e.errorString() + QStringLiteral(" in ") + QString::fromUtf8(out);
    return doc.object();
}

// The value of the text output's line "`label`:\t...".
QString lineOf(const QByteArray& out, const QString& label) {
    // The first line with the label wins. The + 2 skips the colon and the tab: "Вид картинки" has
    // 12 characters, so its value starts at 14.
    for (const QString& line : QString::fromUtf8(out).split('\n'))
        if (line.startsWith(label + QStringLiteral(":\t")))
            return line.mid(label.size() + 2);
    // A missing line gives a text that names the label, so a comparison with it fails and shows
    // which line was not there.
    return QStringLiteral("<no line %1>").arg(label);
}

// The figure of each depth in the text output's table, its digit groups joined.
QList<qint64> depthFigures(const QByteArray& out) {
    // A line counts for depth d when it holds "(d)" right before a tab. What follows the line's
    // first tab loses its spaces and any '>', so "(1)\t> 4 900" gives 4900; a figure that is no
    // number gives 0. The list is as long as the lines that matched, so callers check for 8 before
    // they index it.
    QList<qint64> figures;
    for (QString line : QString::fromUtf8(out).split('\n'))
        for (int d = 1; d <= 8; ++d)
            if (line.contains(QStringLiteral("(%1)\t").arg(d)))
                figures << line.mid(line.indexOf('\t') + 1).remove(' ').remove('>').toLongLong();
    return figures;
}

// Extract's output is compared with this byte for byte, so the CR LF after the last line has to
// come back too.
const QByteArray kText = QByteArrayLiteral("first line\r\nsecond\r\n");

} // namespace

// The tests share one temporary folder for the whole run and use fixed file names in it. A row
// gets a fresh picture by calling picture() again, which writes over what an earlier row hid
// there; a test that hides twice in one row has to put the picture back itself.
class TestCliScripts : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray path(const char* name) const { return dir_.filePath(QLatin1String(name)).toUtf8(); }
    // Here size is the length of the whole file, headers included, and the seed chooses the noise.
    // QVERIFY returns without a value and so cannot stand in a function that returns one; a
    // fixture that cannot be written ends the program instead.
    QByteArray picture(const char* name, qsizetype size, quint32 seed = 1) const {
        const QByteArray p = path(name);
        if (!writeWhole(QString::fromUtf8(p), Fixtures::noiseBmp(size, seed)))
            qFatal("cannot write a fixture");
        return p;
    }
    // The bytes go to the file as they are, line ends included, since several tests depend on a
    // text's exact count.
    QByteArray text(const char* name, const QByteArray& bytes) const {
        const QByteArray p = path(name);
        if (!writeWhole(QString::fromUtf8(p), bytes))
            qFatal("cannot write a fixture");
        return p;
    }

private slots:
    // Qt Test runs none of the tests when this fails, so they can all rely on the folder.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // With --quiet a run that goes well says nothing on standard error, one that fails still
    // says why; standard output is what it always is.
    void quietLeavesOnlyErrors_data() {
        // The words that start with @ stand for files that do not exist yet when the rows are
        // built; the test puts the real paths in their place. A "--password-file -" takes the
        // password from the input column.
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error"); // empty: nothing on standard error
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("hide that asks nothing")
            << QList<QByteArray>{"hide", "@PIC", "@TEXT", "--no-password", "-q"} << QByteArray()
            << 0 << QString() << QByteArray();
        QTest::newRow("hide whose --yes notes are left out")
            << QList<QByteArray>{"hide", "@SMALL", "@TEXT", "--no-password", "--yes", "--quiet"}
            << QByteArray() << 0 << QString() << QByteArray();
        QTest::newRow("extract") << QList<QByteArray>{"extract", "@HIDDEN", "--password-file", "-",
                                                      "--quiet"}
                                 << QByteArray("pw\n") << 0 << QString() << kText;
        // A wrong password must leave standard output empty, so a script never takes half a text
        // for a result.
        QTest::newRow("extract with a wrong password")
            << QList<QByteArray>{"extract", "@HIDDEN", "--password-file", "-", "--quiet"}
            << QByteArray("wrong\n") << 6 << QStringLiteral("Не произошло совпадение паролей.")
            << QByteArray();
        // The same hide as with --yes above, but with nobody to ask: it ends with code 8 and the
        // message names the option that would have answered.
        QTest::newRow("hide declined without a terminal")
            << QList<QByteArray>{"hide", "@SMALL", "@TEXT", "--no-password", "--quiet"}
            << QByteArray() << 8 << QStringLiteral("--yes") << QByteArray();
        // Neither a password nor --no-password is given, which --quiet must not turn into a silent
        // failure.
        QTest::newRow("a usage error")
            << QList<QByteArray>{"hide", "@PIC", "@TEXT", "--quiet"} << QByteArray() << 2
            << QStringLiteral("--password-file") << QByteArray();
    }
    void quietLeavesOnlyErrors() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, error);
        QFETCH(QByteArray, out);
        const QByteArray hidden = picture("hidden.bmp", 5000, 2);
        // The password goes in without a line end here while the rows send "pw\n"; both have to
        // mean the same password.
        QCOMPARE(
            cli({"hide", hidden, text("hidden.txt", kText), "--password-file", "-"}, "pw").code, 0);
        // 1000 characters need 4 bits a byte here, which --yes confirms with a note.
        const QByteArray small = picture("small.bmp", 94 + 2200, 3);
        // One line of 1000 characters counts 1002. Past byte 94 small.bmp has 2200 bytes, which
        // hold 2200 * 3 / 8 = 825 characters at 3 bits a byte and 1100 at 4.
        const QByteArray textFile = text("quiet.txt", QByteArray(1000, 'q'));
        // The row's arguments were copied by QFETCH, so they can be changed in place. An argument
        // that is no placeholder stays as it is, and quiet.bmp is written only for the rows that
        // name it.
        for (QByteArray& a : args)
            a = a == "@PIC"      ? picture("quiet.bmp", 20000)
                : a == "@SMALL"  ? small
                : a == "@HIDDEN" ? hidden
                : a == "@TEXT"   ? textFile
                                 : a;
        const ProgramResult r = cli(args, input);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        // An empty column demands not one byte on standard error, so a stray warning fails the row
        // too. Otherwise the message only has to contain the piece given.
        if (error.isEmpty())
            QCOMPARE(r.errBytes, QByteArray());
        else
            QVERIFY2(QString::fromUtf8(r.errBytes).contains(error), r.errBytes.constData());
    }

    // info --json holds what the text output says, as plain numbers, for the kinds of
    // picture that ordinary tools write and for one that holds a record.
    void infoJsonHoldsTheTextsFigures_data() {
        // These names go to makePicture as they are and are compared again in the test, so a new
        // kind also needs its place in the hide_asks_first condition.
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"classic 24", "V5 24", "V5 32 alpha", "RLE8", "PNG", "record"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void infoJsonHoldsTheTextsFigures() {
        QFETCH(QString, kind);
        QByteArray file = path("kind.bmp");
        if (kind == "record") {
            file = picture("kind.bmp", 30000);
            // The hide runs without --yes and without a terminal, so it must succeed with no
            // question asked.
            QCOMPARE(
                cli({"hide", file, text("kind.txt", QByteArray(3000, 'k')), "--no-password"}).code,
                0);
        } else {
            // The skip ends this row alone; the record row needs no ImageMagick and still runs.
            if (convertProgram().isEmpty())
                QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
            QString error;
            QVERIFY2(makePicture(kind, QString::fromUtf8(file), &error), qPrintable(error));
        }
        const ProgramResult asText = cli({"info", file});
        // The option stands after the file here and before it in the tests below, so both orders
        // are covered.
        const ProgramResult asJson = cli({"info", file, "--json"});
        QCOMPARE(asText.code, 0);
        QCOMPARE(asJson.code, 0);
        QString error;
        const QJsonObject o = parsed(asJson.out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 size = QFileInfo(QString::fromUtf8(file)).size();
        // The default of -1 can be no file's size, so a missing or non-integer value fails instead
        // of passing for a number.
        QCOMPARE(o.value("size").toInteger(-1), size);
        // The raw bytes are searched because the parsed value cannot tell 30000 from 3e4.
        QVERIFY2(asJson.out.contains("\"size\": " + QByteArray::number(size)),
                 asJson.out.constData()); // no digit grouping, no exponent
        QCOMPARE(o.value("file").toString(), QString::fromUtf8(file));
        QCOMPARE(QByteArray::fromBase64(o.value("file_base64").toString().toLatin1()), file);
        // The text output puts on one line, joined by "; ", what the JSON keeps in two values.
        QCOMPARE(o.value("kind").toString() + "; " + o.value("effect").toString(),
                 lineOf(asText.out, QStringLiteral("Вид картинки")));
        // Of the six kinds only "V5 32 alpha" and "RLE8" are expected to ask.
        QCOMPARE(o.value("hide_asks_first").toBool(),
                 kind != "classic 24" && kind != "V5 24" && kind != "record" && kind != "PNG");
        const QString record = lineOf(asText.out, QStringLiteral("Скрытая запись"));
        QCOMPARE(o.value("record").toBool(), kind == "record");
        if (kind == "record") {
            QCOMPARE(record,
                     QStringLiteral("есть, замещение бит %1").arg(o.value("depth").toInt()));
            QVERIFY(o.value("depth").toInt() >= 1);
        } else {
            // The key has to be there with the value null: for an absent key value() gives
            // Undefined, and isNull() is false for that.
            QVERIFY(o.value("depth").isNull());
        }
        QCOMPARE(o.value("password_up_to").toInt(), 74);
        const QJsonArray capacity = o.value("capacity").toArray();
        QCOMPARE(capacity.size(), 8);
        const QList<qint64> figures = depthFigures(asText.out);
        // Both lists are checked for 8 entries before the loop indexes them; entry 0 is depth 1.
        QCOMPARE(figures.size(), 8);
        for (int d = 1; d <= 8; ++d) {
            QCOMPARE(capacity[d - 1].toObject().value("depth").toInt(), d);
            QCOMPARE(capacity[d - 1].toObject().value("chars").toInteger(-1), figures[d - 1]);
        }
    }

    // The characters info --json gives for a depth are what a hide at that depth takes with a
    // password of that length: one more goes one depth deeper.
    void infoCapacityIsWhatAHideTakes() {
        const QByteArray file = picture("fit.bmp", 40000);
        QString error;
        const QJsonObject o = parsed(cli({"info", "--json", file}).out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 chars = o.value("capacity").toArray()[0].toObject().value("chars").toInteger();
        // The capacity is stated for the longest password of password_up_to characters, so the
        // hide uses one of just that length. A shorter one could leave room for the extra
        // character, and the second hide would not have to go deeper.
        const QByteArray password(o.value("password_up_to").toInt(), 'p');
        // One line of n characters counts n + 2.
        for (const qint64 n : {chars - 2, chars - 1}) {
            // A hide changes the picture in place. The bytes are kept and written back after each
            // round, so both hides start from the same picture.
            const QByteArray before = readWhole(QString::fromUtf8(file));
            const ProgramResult r =
                cli({"hide", file, text("fit.txt", QByteArray(n, 'f')), "--password-file", "-"},
                    password);
            QCOMPARE(r.code, 0);
            // With chars - 2 characters the text counts exactly chars and fits at 1 bit; with
            // chars - 1 it counts one more and has to take 2.
            QVERIFY2(
                r.errBytes.contains(QByteArray("Замещение бит: ") + (n == chars - 2 ? "1" : "2")),
                r.errBytes.constData());
            QVERIFY(writeWhole(QString::fromUtf8(file), before));
        }
    }

    // A name that is no UTF-8 comes out as valid JSON: shown as the messages show it, its
    // bytes exact in base64.
    void infoJsonOfANameThatIsNoUtf8() {
        RawTempDir raw;
        QVERIFY(raw.isValid());
        // The bytes FF and FE occur nowhere in UTF-8, and a QString would replace them. The name
        // therefore stays a QByteArray on its way to the file and to the program.
        const QByteArray file = raw.filePath("pic\xFF\xFE.bmp");
        QVERIFY(writeRaw(file, Fixtures::noiseBmp(5000, 4)));
        const ProgramResult r = cli({"info", "--json", file});
        QCOMPARE(r.code, 0);
        // Stateless makes a sequence cut off at the end of the output an error, where a decoder
        // with state would wait for more.
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() only returns an object that converts when it is turned into a QString. The type
        // must be spelled out here: with auto nothing would have been decoded when hasError() is
        // asked.
        const QString decoded = strict.decode(r.out);
        QVERIFY2(!strict.hasError(), r.out.toHex(' ').constData());
        QString error;
        const QJsonObject o = parsed(r.out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each byte that cannot be decoded appears as a backslash, an x and two capital hex
        // digits. A file name may hold those four characters literally as well, so only the base64
        // value tells exactly which file it is.
        QCOMPARE(o.value("file").toString(), QString::fromUtf8(raw.path()) + "/pic\\xFF\\xFE.bmp");
        QCOMPARE(QByteArray::fromBase64(o.value("file_base64").toString().toLatin1()), file);
        QCOMPARE(o.value("size").toInteger(), qint64(5000));
    }

    // estimate --json: the counts and, for each depth, the picture size to exceed, with
    // every digit.
    void estimateJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("printable");
        QTest::addColumn<qint64>("lines");
        // The blank line at the end is not counted: "abc" and "de" give 5 printable characters and
        // 2 lines, so 3 control characters and a total of 8.
        QTest::newRow("two lines and a blank one")
            << QByteArray("abc\nde\n\n") << qint64(5) << qint64(2);
        // Text without a line end still counts as one line, and the total of 1234569 is long
        // enough to show digits lost to rounding or an exponent.
        QTest::newRow("a million characters in one line")
            << QByteArray(1234567, 'm') << qint64(1234567) << qint64(1);
    }
    void estimateJson() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, printable);
        QFETCH(qint64, lines);
        // The fetched variable text hides the method of that name, hence this->.
        const ProgramResult r = cli({"estimate", "--json", this->text("estimate.txt", text)});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.errBytes, QByteArray());
        QString error;
        const QJsonObject o = parsed(r.out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Besides the printable characters there is one control character for each line and one
        // more for the whole text.
        const qint64 total = printable + lines + 1;
        QCOMPARE(o.value("printable").toInteger(-1), printable);
        QCOMPARE(o.value("lines").toInteger(-1), lines);
        QCOMPARE(o.value("control").toInteger(-1), lines + 1);
        QCOMPARE(o.value("total").toInteger(-1), total);
        QVERIFY2(r.out.contains("\"total\": " + QByteArray::number(total)), r.out.constData());
        QCOMPARE(o.value("password_up_to").toInt(), 74);
        const QJsonArray sizes = o.value("picture_sizes").toArray();
        QCOMPARE(sizes.size(), 8);
        for (int d = 1; d <= 8; ++d) {
            QCOMPARE(sizes[d - 1].toObject().value("depth").toInt(), d);
            // The fields and the text at `d` bits a byte from 94, a 74-character password.
            QCOMPARE(sizes[d - 1].toObject().value("size_over").toInteger(-1),
                     (total + 80) * 8 / d + 94);
        }
    }

    // --password-env takes the variable's bytes up to the first line end, by the rules of the
    // password file's first line; an unset variable is a usage error.
    void passwordFromTheEnvironment_data() {
        // The keys column is appended to the hide's arguments, so a row can add an option that
        // conflicts with --password-env.
        QTest::addColumn<QList<QByteArray>>("environment");
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("password"); // what extract takes back, for code 0
        QTest::addColumn<QString>("message");
        const QList<QByteArray> pwKeys{"--password-env", "ZORVEL_PW"};
        // These bytes are no valid UTF-8, so the password must pass through the environment
        // without being decoded.
        QTest::newRow("set") << QList<QByteArray>{"ZORVEL_PW=s\xE5\xEA\xF0\xE5\xF2"} << pwKeys << 0
                             << QByteArray("s\xE5\xEA\xF0\xE5\xF2") << QString();
        // The carriage return belongs to the line end: the password is "first", not "first\r".
        QTest::newRow("the first line only") << QList<QByteArray>{"ZORVEL_PW=first\r\nsecond"}
                                             << pwKeys << 0 << QByteArray("first") << QString();
        QTest::newRow("255 bytes") << QList<QByteArray>{"ZORVEL_PW=" + QByteArray(255, 'x')}
                                   << pwKeys << 0 << QByteArray(255, 'x') << QString();
        // One byte over the longest password is refused with the limit named, not cut to 255.
        QTest::newRow("256 bytes") << QList<QByteArray>{"ZORVEL_PW=" + QByteArray(256, 'x')}
                                   << pwKeys << 2 << QByteArray() << QStringLiteral("255");
        QTest::newRow("empty") << QList<QByteArray>{"ZORVEL_PW="} << pwKeys << 2 << QByteArray()
                               << QStringLiteral("пуста");
        // An entry without '=' leaves the variable unset, which has to be told apart from one that
        // is set but empty.
        QTest::newRow("unset") << QList<QByteArray>{"ZORVEL_PW"} << pwKeys << 2 << QByteArray()
                               << QStringLiteral("ZORVEL_PW для --password-env не задана");
        // The variable is empty as well, which is an error by itself in the row above; here the
        // message has to name --no-password.
        QTest::newRow("with --no-password")
            << QList<QByteArray>{"ZORVEL_PW="} << pwKeys + QList<QByteArray>{"--no-password"} << 2
            << QByteArray() << QStringLiteral("--no-password");
        QTest::newRow("with --password-file")
            << QList<QByteArray>{"ZORVEL_PW=x"}
            << pwKeys + QList<QByteArray>{"--password-file", "-"} << 2 << QByteArray()
            << QStringLiteral("--password-file");
    }
    void passwordFromTheEnvironment() {
        QFETCH(QList<QByteArray>, environment);
        QFETCH(QList<QByteArray>, keys);
        QFETCH(int, code);
        QFETCH(QByteArray, password);
        QFETCH(QString, message);
        const QByteArray file = picture("env.bmp", 5000);
        const QByteArray before = readWhole(QString::fromUtf8(file));
        const ProgramResult r =
            cli(QList<QByteArray>{"hide", file, text("env.txt", kText)} + keys, {}, environment);
        QCOMPARE(r.code, code);
        if (code != 0) {
            QVERIFY2(QString::fromUtf8(r.errBytes).contains(message), r.errBytes.constData());
            // A refused password must be noticed before the picture is touched.
            QCOMPARE(readWhole(QString::fromUtf8(file)), before);
            return;
        }
        // The hide took the password from the environment and this extract takes it from standard
        // input, so the text only comes back if both ways give the same bytes.
        const ProgramResult back = cli({"extract", file, "--password-file", "-"}, password + "\n");
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, kText);
        // And extract takes it from the environment the same way.
        const ProgramResult again =
            cli({"extract", file, "--password-env", "ZORVEL_PW"}, {}, environment);
        QCOMPARE(again.code, 0);
        QCOMPARE(again.out, kText);
    }

    // The help ends with examples: all of them in the full help, each command's own in its.
    void helpEndsWithExamples_data() {
        // The rows also cover the spellings of a help request: --help alone or after a command,
        // -h, and help before a command.
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QStringList>("examples"); // a piece of each example line, in order
        QTest::newRow("--help") << QList<QByteArray>{"--help"}
                                << QStringList{"zorvel-cli hide photo.bmp note.txt --password-file "
                                               "key.txt",
                                               "| zorvel-cli hide photo.bmp note.txt "
                                               "--password-file -",
                                               "--to new.bmp",
                                               "zorvel-cli extract photo.bmp --password-file "
                                               "key.txt --output note.txt",
                                               "zorvel-cli estimate --json",
                                               "| jq",
                                               "zorvel-cli info --json photo.bmp | jq"};
        QTest::newRow("hide --help")
            << QList<QByteArray>{"hide", "--help"}
            << QStringList{"hide photo.bmp note.txt", "| zorvel-cli hide", "--to new.bmp"};
        QTest::newRow("help extract")
            << QList<QByteArray>{"help", "extract"} << QStringList{"zorvel-cli extract photo.bmp"};
        QTest::newRow("info -h") << QList<QByteArray>{"info", "-h"}
                                 << QStringList{"zorvel-cli info --json photo.bmp | jq"};
    }
    void helpEndsWithExamples() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QStringList, examples);
        const ProgramResult r = cli(args);
        QCOMPARE(r.code, 0);
        const QString help = QString::fromUtf8(r.out);
        // The last such heading is taken, with the line breaks around it, so the word inside a
        // sentence does not match. A result of 0 fails like -1: some help must come before the
        // examples.
        const qsizetype at = help.lastIndexOf(QStringLiteral("\nПримеры:\n"));
        QVERIFY2(at > 0, qPrintable(help));
        const QString tail = help.mid(at);
        qsizetype from = 0;
        for (const QString& piece : examples) {
            const qsizetype found = tail.indexOf(piece, from);
            QVERIFY2(found >= 0, qPrintable(piece + "\n" + tail));
            // The search goes on from the start of the piece just found, so the next piece may
            // stand later on the same line, as "| jq" does after "zorvel-cli estimate --json", but
            // not before it.
            from = found;
        }
        // Only the command's own examples under its help.
        if (args.first() != "--help") {
            // In "help extract" the command is the second argument, in "info -h" the first.
            const QString command =
                QString::fromUtf8(args.first() == "help" ? args[1] : args.first());
            // Without its empty parts the tail starts with the heading, which mid(1) drops. Every
            // line left must call this command, so no other text may follow the examples.
            for (const QString& line : tail.split('\n', Qt::SkipEmptyParts).mid(1))
                QVERIFY2(line.contains(QStringLiteral("zorvel-cli ") + command), qPrintable(line));
        }
    }
};

// This main sets up a QCoreApplication, so the tests need no display. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCliScripts)
#include "test_cli_scripts.moc"
