// zorvel-cli's table of commands against what the built program says: every key of a command
// is in that command's help and synopsis and refused by every other command as another
// command's, the full help is the text users and scripts know, and the forms of the synopsis
// are what the parser takes: their arguments, and the choices of a bracket one at a time.

#include "cli/Cli.h"
#include "cli/Command.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

const QByteArray kCli(ZORVEL_CLI);

ProgramResult runProgramCli(const QStringList& args) {
    return runProgram(kCli, utf8Arguments(args));
}

QList<const Command*> commandsWithKeys() {
    QList<const Command*> out;
    for (const Command* command : commandTable())
        if (!command->programWide)
            out << command;
    return out;
}

// The section of a command's help from `heading` to the blank line after it.
QString sectionOf(const QString& help, const QString& heading) {
    const qsizetype from = help.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (from < 0)
        return QString();
    const qsizetype to = help.indexOf(QStringLiteral("\n\n"), from + 1);
    return help.mid(from, to < 0 ? -1 : to - from);
}

// The long keys that a section lists at the start of its lines.
QStringList keysListed(const QString& section) {
    static const QRegularExpression kKey(QStringLiteral("^  (?:-\\w, )?--([a-z][a-z-]*)"),
                                         QRegularExpression::MultilineOption);
    QStringList keys;
    for (const auto& m : kKey.globalMatch(section))
        keys << m.captured(1);
    return keys;
}

} // namespace

class TestCliTable : public QObject {
    Q_OBJECT

private slots:
    // Scripts and the manual page quote it: the table that now makes it must give the very
    // bytes the program has always printed.
    void fullHelpIsUnchanged() {
        const QByteArray expected = readWhole(QStringLiteral(HELP_FIXTURE));
        QVERIFY(expected.startsWith("zorvel-cli: "));
        const ProgramResult r = runProgramCli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.errBytes, QByteArray());
        QCOMPARE(r.out, expected);
        const ProgramResult word = runProgramCli({QStringLiteral("help")});
        QCOMPARE(word.out, expected);
    }

    void eachCommandsHelpListsItsKeys_data() {
        QTest::addColumn<QString>("name");
        for (const Command* command : commandsWithKeys())
            QTest::newRow(qPrintable(command->name)) << command->name;
    }
    void eachCommandsHelpListsItsKeys() {
        QFETCH(QString, name);
        const Command* command = nullptr;
        for (const Command* c : commandsWithKeys())
            if (c->name == name)
                command = c;
        QVERIFY(command);

        const ProgramResult r = runProgramCli({name, QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        const QString help = QString::fromUtf8(r.out);
        QVERIFY2(help.contains(command->about), qPrintable(help));
        QStringList declared{QStringLiteral("help")};
        for (const CommandOption* option : command->options)
            declared << option->name();
        QCOMPARE(keysListed(sectionOf(help, QStringLiteral("Ключи:"))), declared);
        for (const CommandOption* option : command->options)
            if (!option->key.valueName().isEmpty())
                QVERIFY2(
                    help.contains(
                        QStringLiteral("--%1 <%2>").arg(option->name(), option->key.valueName())),
                    qPrintable(option->name()));
        const QString arguments = sectionOf(help, QStringLiteral("Аргументы:"));
        for (const CommandArgument* argument : command->arguments())
            QVERIFY2(arguments.contains(QStringLiteral("  ") + argument->name),
                     qPrintable(arguments));
        for (const HelpNote* note : command->notes)
            QVERIFY2(help.contains(note->text), qPrintable(note->text.left(40)));

        // The full help's synopsis of the command names each of its keys.
        const QString synopsis = synopsisOf(*command);
        const qsizetype at = helpText().indexOf(synopsis);
        QVERIFY2(at > 0, qPrintable(synopsis));
        for (const CommandOption* option : command->options)
            QVERIFY2(synopsis.contains(QStringLiteral("--") + option->name()),
                     qPrintable(option->name()));
    }

    // The number of arguments a line takes is its form's: with --file, hide takes the picture
    // alone. The messages name what is missing.
    void argumentsAreTheForms_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString two = QStringLiteral("нужны два аргумента: КАРТИНКА и ТЕКСТ");
        QTest::newRow("hide without its text") << QStringList{"hide", "@A"} << two;
        QTest::newRow("hide with three") << QStringList{"hide", "@A", "@B", "@C"} << two;
        QTest::newRow("hide --file with a text") << QStringList{"hide", "--file", "@D", "@A", "@B"}
                                                 << "с ключом --file нужен один аргумент: КАРТИНКА";
        QTest::newRow("extract with two")
            << QStringList{"extract", "@A", "@B"} << "нужен один аргумент: КАРТИНКА";
        QTest::newRow("estimate without its text")
            << QStringList{"estimate"} << "нужен один аргумент: ТЕКСТ";
        QTest::newRow("info with two")
            << QStringList{"info", "@A", "@B"} << "нужен один аргумент: КАРТИНКА";
    }
    void argumentsAreTheForms() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"A", "B", "C", "D"})
            args.replaceInStrings(QStringLiteral("@") + QLatin1String(name),
                                  dir.filePath(QLatin1String(name)));
        const ProgramResult r = runProgramCli(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("zorvel-cli: ") + message +
                            QStringLiteral("\nПодробнее: zorvel-cli --help\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    // The choices of one bracket of a synopsis rule each other out: the line that gives two of
    // them is refused before anything is read.
    void choicesOfABracketAreRefusedTogether_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (const Command* command : commandsWithKeys())
            for (const CommandOption* option : command->options)
                for (const CommandOption* other : keysExcludedBy(*command, *option)) {
                    const QString row = QStringLiteral("%1 --%2 --%3")
                                            .arg(command->name, option->name(), other->name());
                    QTest::newRow(qPrintable(row))
                        << command->name << option->name() << other->name();
                }
    }
    void choicesOfABracketAreRefusedTogether() {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Command* command = nullptr;
        for (const Command* c : commandsWithKeys())
            if (c->name == name)
                command = c;
        QVERIFY(command);
        QStringList args{name};
        for (const QString& key : {first, second}) {
            args << QStringLiteral("--") + key;
            for (const CommandOption* option : command->options)
                if (option->name() == key && option->takesValue())
                    args << (key == QLatin1String("password-env")
                                 ? QStringLiteral("HOME")
                                 : dir.filePath(QStringLiteral("value-") + key));
        }
        for (const CommandArgument* argument : command->arguments())
            args << dir.filePath(argument->name);
        const ProgramResult r = runProgramCli(args);
        QCOMPARE(r.code, 2);
        const QString& said = r.err;
        QVERIFY2(said.startsWith(QStringLiteral("zorvel-cli: --")) &&
                     said.contains(QStringLiteral("вместе не указываются")) &&
                     said.contains(QStringLiteral("--") + first) &&
                     said.contains(QStringLiteral("--") + second),
                 qPrintable(said));
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    // A key declared by one command is another command's to every command that does not
    // declare it, and it does not slip into that command's help.
    void anotherCommandsKeyIsNamedSo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("takesValue");
        QList<const CommandOption*> keys;
        for (const Command* owner : commandsWithKeys())
            for (const CommandOption* option : owner->options)
                if (std::none_of(keys.begin(), keys.end(), [&](const CommandOption* k) {
                        return k->name() == option->name();
                    }))
                    keys << option;
        for (const Command* command : commandsWithKeys())
            for (const CommandOption* key : keys) {
                if (std::any_of(command->options.begin(), command->options.end(),
                                [&](const CommandOption* o) { return o->name() == key->name(); }))
                    continue;
                const QString row = command->name + QStringLiteral(" --") + key->name();
                QTest::newRow(qPrintable(row))
                    << command->name << key->name() << !key->key.valueName().isEmpty();
            }
    }
    void anotherCommandsKeyIsNamedSo() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(bool, takesValue);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList args{name, QStringLiteral("--") + key};
        if (takesValue)
            args << dir.filePath(QStringLiteral("value"));
        args << dir.filePath(QStringLiteral("a")) << dir.filePath(QStringLiteral("b"));
        const ProgramResult r = runProgramCli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(
            r.errBytes.startsWith(QStringLiteral("zorvel-cli: команда %1 не принимает ключ --%2\n")
                                      .arg(name, key)
                                      .toUtf8()),
            r.errBytes.constData());
        QCOMPARE(entriesOf(dir.path()), QStringList());

        const QString help = QString::fromUtf8(runProgramCli({name, QStringLiteral("--help")}).out);
        QVERIFY(!keysListed(sectionOf(help, QStringLiteral("Ключи:"))).contains(key));
    }
};

QTEST_GUILESS_MAIN(TestCliTable)
#include "test_cli_table.moc"
