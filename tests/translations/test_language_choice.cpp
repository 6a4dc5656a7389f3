// Which language the programs speak, as the user's locale asks: the rules of the choice, and
// the real zorvel-cli and zorvel --help under each kind of locale, English where it is asked
// for and the Russian bytes of the help fixture everywhere else.

#include "codec/texts/Language.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <QProcessEnvironment>
#include <QTest>

namespace {

// The variables of a locale, "NAME=value" each; the rest of them unset.
QProcessEnvironment localeOf(const QStringList& settings) {
    // Starts empty and inherits nothing from the test's own session. A setting is split at its
    // first '=', so "LC_ALL=" is stored as a variable that is set but empty, a case the rows below
    // distinguish.
    QProcessEnvironment environment;
    for (const QString& setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    return environment;
}

// The bare names go in ahead of the row's NAME=value entries, so the row's own settings come last
// in the list.
ProgramCall callUnder(const QStringList& settings) {
    ProgramCall call;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        call.environment << QByteArray(name);
    for (const QString& setting : settings)
        call.environment << setting.toUtf8();
    return call;
}

// Looks for the block U+0400 to U+04FF, so a single Russian string left in an English text is
// enough to fail a test.
bool anyCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x400 && c.unicode() <= 0x4ff)
            return true;
    return false;
}

// The usage error of a hide without its arguments, as zorvel-cli says it.
const QByteArray kRussianUsage = "zorvel-cli: нужны два аргумента: КАРТИНКА и ТЕКСТ\n"
                                 "Подробнее: zorvel-cli --help\n";
// Compared with standard error byte for byte, so a change of wording or line ends in the program
// has to be made here too.
const QByteArray kEnglishUsage = "zorvel-cli: two arguments are needed: PICTURE and TEXT\n"
                                 "More: zorvel-cli --help\n";

} // namespace

// One set of locale rows serves three tests: the first asks the choosing function directly, the
// other two run the real programs and judge the language by their output. The rows particular to
// the rules are added only to the first, which starts no process.
class TestLanguageChoice : public QObject {
    Q_OBJECT

    void localeRows() {
        // Kept out of the slots so that Qt Test does not run it as a test; the _data() functions
        // call it, and the columns must exist before any row is added.
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing set") << QStringList{} << "ru";
        QTest::newRow("C") << QStringList{"LANG=C"} << "ru";
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "ru";
        QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << "ru";
        QTest::newRow("Russian") << QStringList{"LANG=ru_RU.UTF-8"} << "ru";
        // A language without a translation falls to Russian, not to English.
        QTest::newRow("German, untranslated") << QStringList{"LANG=de_DE.UTF-8"} << "ru";
        QTest::newRow("US English") << QStringList{"LANG=en_US.UTF-8"} << "en";
        QTest::newRow("LC_ALL over LANG")
            << QStringList{"LC_ALL=en_GB.UTF-8", "LANG=ru_RU.UTF-8"} << "en";
        QTest::newRow("LANGUAGE first")
            << QStringList{"LANGUAGE=en:ru", "LANG=ru_RU.UTF-8"} << "en";
        // The plain C locale switches LANGUAGE off, so its "en" is ignored.
        QTest::newRow("LANGUAGE in the C locale") << QStringList{"LANGUAGE=en", "LANG=C"} << "ru";
    }

private slots:
    void chosen_data() {
        // Adds the columns as well, so it has to come before the further rows.
        localeRows();
        // The rest of the rules, which the runs below need not repeat.
        QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{"LC_ALL=ru_RU.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << "ru";
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{"LC_MESSAGES=en_US.UTF-8", "LANG=ru_RU.UTF-8"} << "en";
        // If the empty value counted as set, LANG would be hidden and the answer would be Russian.
        QTest::newRow("empty LC_ALL counts as unset")
            << QStringList{"LC_ALL=", "LANG=en_US.UTF-8"} << "en";
        // No locale at all is treated like C, so LANGUAGE has no say here either.
        QTest::newRow("LANGUAGE with no locale set") << QStringList{"LANGUAGE=en"} << "ru";
        QTest::newRow("LANGUAGE in POSIX") << QStringList{"LANGUAGE=en", "LC_ALL=POSIX"} << "ru";
        // Unlike plain C, C.UTF-8 leaves LANGUAGE in force; without LANGUAGE the same locale gives
        // Russian, as the shared rows show.
        QTest::newRow("LANGUAGE in C.UTF-8, as gettext")
            << QStringList{"LANGUAGE=en", "LANG=C.UTF-8"} << "en";
        // "de" and "fr" are passed over and the search ends at "en".
        QTest::newRow("LANGUAGE: the first spoken wins")
            << QStringList{"LANGUAGE=de:fr:en", "LANG=ru_RU.UTF-8"} << "en";
        // Russian counts as spoken although it is not in translated(), so the search ends at "ru"
        // and does not go on to "en".
        QTest::newRow("LANGUAGE: Russian before English")
            << QStringList{"LANGUAGE=ru:en", "LANG=en_US.UTF-8"} << "ru";
        // Once LANGUAGE is in force, LANG is not a fallback for it: "de" finds nothing and the
        // English locale is not consulted.
        QTest::newRow("LANGUAGE: none spoken is the own, not the locale's")
            << QStringList{"LANGUAGE=de", "LANG=en_US.UTF-8"} << "ru";
        // Splits into empty, empty, "en_AU", empty. The empty ones are skipped, and "en_AU" counts
        // as "en" once its region is dropped.
        QTest::newRow("LANGUAGE: empty entries")
            << QStringList{"LANGUAGE=::en_AU:", "LANG=de_DE"} << "en";
        QTest::newRow("empty LANGUAGE is the locale's")
            << QStringList{"LANGUAGE=", "LANG=en_US.UTF-8"} << "en";
        // Region, encoding and modifier all have to be cut off to leave "en".
        QTest::newRow("modifier and encoding")
            << QStringList{"LANG=en_IE.ISO-8859-15@euro"} << "en";
        QTest::newRow("no region") << QStringList{"LANG=en"} << "en";
        // The whole language part must match: a test of the first two letters would take "eng" for
        // English.
        QTest::newRow("a language named like English") << QStringList{"LANG=eng_XX"} << "ru";
    }
    void chosen() {
        QFETCH(QStringList, locale);
        QFETCH(QString, language);
        QCOMPARE(Language::chosen(localeOf(locale)), language);
    }

    // Russian is absent because it is the language used without a translation. A new entry here
    // also calls for another look at the rows that rely on German or French being untranslated.
    void translationsCarried() { QCOMPARE(Language::translated(), QStringList{"en"}); }

    void commandLine_data() { localeRows(); }
    void commandLine() {
        QFETCH(QStringList, locale);
        QFETCH(QString, language);
        const ProgramCall call = callUnder(locale);
        const ProgramResult help = runProgram(ZORVEL_CLI, {"--help"}, call);
        QCOMPARE(help.code, 0);
        // A command without its arguments must end with code 2 and explain itself on standard
        // error, in the same language as the help.
        const ProgramResult usage = runProgram(ZORVEL_CLI, {"hide"}, call);
        QCOMPARE(usage.code, 2);
        if (language == QLatin1String("ru")) {
            // The Russian help is held to the fixture byte for byte, while the English one is
            // checked by its opening and for leftover Cyrillic.
            QCOMPARE(help.out, readWhole(QStringLiteral(HELP_FIXTURE)));
            QCOMPARE(usage.errBytes, kRussianUsage);
        } else {
            const QString text = QString::fromUtf8(help.out);
            QVERIFY(text.startsWith("zorvel-cli: hide a text in a .bmp picture and read it back."));
            QVERIFY2(!anyCyrillic(text), qPrintable(text));
            QCOMPARE(usage.errBytes, kEnglishUsage);
        }
    }

    // The window program's usage, answered before any display is needed.
    void programUsage_data() { localeRows(); }
    void programUsage() {
        QFETCH(QStringList, locale);
        QFETCH(QString, language);
        ProgramCall call = callUnder(locale);
        // These name the display and platform variables, so that the help is asked for without
        // relying on a screen.
        call.environment << "DISPLAY"
                         << "WAYLAND_DISPLAY"
                         << "QT_QPA_PLATFORM";
        const ProgramResult help = runProgram(ZORVEL_APP, {"--help"}, call);
        QCOMPARE(help.code, 0);
        const QString text = QString::fromUtf8(help.out);
        if (language == QLatin1String("ru")) {
            QVERIFY(text.startsWith("Использование:\n  zorvel [--desktop] [ФАЙЛ]\n"));
        } else {
            QVERIFY(text.startsWith("Usage:\n  zorvel [--desktop] [FILE]\n"));
            QVERIFY2(!anyCyrillic(text), qPrintable(text));
        }
        // Uses a fresh call without the display entries above; the offscreen platform on the
        // command line lets the toolkit start without a display.
        const ProgramResult unknown =
            runProgram(ZORVEL_APP, {"-platform", "offscreen", "--bogus"}, callUnder(locale));
        QCOMPARE(unknown.code, 2);
        // The last line: the toolkit may warn of its own before it.
        const QByteArray expected = language == QLatin1String("ru")
                                        ? QByteArray("\nzorvel: неизвестный ключ --bogus\n")
                                        : QByteArray("\nzorvel: unknown option --bogus\n");
        // The newline put in front lets the expected text match when the message is the only line,
        // and its own leading newline makes it match a whole line, not the tail of a longer one.
        QVERIFY2(('\n' + unknown.errBytes).endsWith(expected), unknown.errBytes.constData());
    }
};

// The guiless main creates no GUI application, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "test_language_choice.moc"
