// Both programs tell their version, and the program with its window its usage, when started
// as they are from a shell with no display at all: no DISPLAY, no WAYLAND_DISPLAY and no
// QT_QPA_PLATFORM.

#include "tests/support/Process.h"

#include <QFile>
#include <QTest>

namespace {

struct Run {
    bool finished = false; // exited by itself, not killed or crashed
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run withoutDisplay(const QString& program, const QStringList& args,
                   const QString& stdoutFile = QString()) {
    // A program that fails for want of a display aborts; that leaves no core file behind.
    const ProgramResult r =
        runProgram(QFile::encodeName(program), utf8Arguments(args),
                   {.limits = {.cores = CoreFiles::None},
                    .environment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                    .stdoutFile = stdoutFile,
                    .timeoutMs = 60000});
    return {r.code >= 0, r.code, r.out, r.errBytes};
}

} // namespace

class TestVersion : public QObject {
    Q_OBJECT

private slots:
    void printsItsVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("the program with its window")
            << QStringLiteral(ZORVEL_APP) << QByteArrayLiteral("zorvel");
        QTest::newRow("the command-line companion")
            << QStringLiteral(ZORVEL_CLI) << QByteArrayLiteral("zorvel-cli");
    }
    void printsItsVersion() {
        QFETCH(QString, program);
        QFETCH(QByteArray, name);
        const Run r = withoutDisplay(program, {QStringLiteral("--version")});
        QVERIFY(r.finished);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, name + ' ' + EXPECTED_VERSION + '\n');
        QCOMPARE(r.code, 0);
    }

    // The usage names every key the program takes, and the ways to the rest.
    void guiPrintsItsUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("after a file") << QStringList{"picture.bmp", "--help"};
        QTest::newRow("before --version: the first counts") << QStringList{"--help", "--version"};
    }
    void guiPrintsItsUsage() {
        QFETCH(QStringList, args);
        const Run r = withoutDisplay(QStringLiteral(ZORVEL_APP), args);
        QVERIFY(r.finished);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QString out = QString::fromUtf8(r.out);
        QVERIFY2(out.startsWith(QStringLiteral("Использование:\n  zorvel ")), r.out.constData());
        for (const char* key : {"--desktop", "-h, --help", "--version", "--  ", "ФАЙЛ", "F1",
                                "man zorvel", "zorvel-cli --help"})
            QVERIFY2(out.contains(QString::fromUtf8(key)), key);
        QVERIFY(!out.contains(QLatin1String(EXPECTED_VERSION)));
    }

    // Without the answer coming first, the same start fails: the environment really has no
    // display. After "--" the word is a file name, so the window is wanted.
    void withoutTheKeyTheWindowNeedsADisplay_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("--version") << QStringLiteral("--version");
        QTest::newRow("--help") << QStringLiteral("--help");
    }
    void withoutTheKeyTheWindowNeedsADisplay() {
        QFETCH(QString, key);
        const Run r = withoutDisplay(QStringLiteral(ZORVEL_APP), {QStringLiteral("--"), key});
        QVERIFY(!r.finished || r.code != 0);
        QVERIFY(!r.out.contains(EXPECTED_VERSION));
        QVERIFY(!r.out.contains("Использование"));
    }

    void anAnswerThatCannotBeWrittenIsAFailure_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("key");
        QTest::newRow("the program's version") << QStringLiteral(ZORVEL_APP) << "--version";
        QTest::newRow("the program's usage") << QStringLiteral(ZORVEL_APP) << "--help";
        QTest::newRow("the companion's version") << QStringLiteral(ZORVEL_CLI) << "--version";
    }
    void anAnswerThatCannotBeWrittenIsAFailure() {
        QFETCH(QString, program);
        QFETCH(QString, key);
        const Run r = withoutDisplay(program, {key}, QStringLiteral("/dev/full"));
        QVERIFY(r.finished);
        QVERIFY(r.code != 0);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("стандартный вывод")),
                 r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
