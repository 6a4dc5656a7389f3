// What zorvel-cli does on a terminal that it does nowhere else: the percentage of a long hide or
// extraction on standard error, and extract's text in UTF-8 where the terminal's locale is
// UTF-8. The runs are on real pseudo-terminals; the time the progress line sees is driven
// through its clock seam, so no run waits for a second to pass.

#include "cli/Cli.h"
#include "cli/OutputEncoding.h"
#include "cli/Progress.h"
#include "codec/PictureFile.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/Pty.h"
#include "tests/support/RecordFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "Привет, мир" in Windows-1251 and in UTF-8.
const QByteArray kCyrillic1251("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");
const QByteArray kCyrillicUtf8 = QStringLiteral("Привет, мир").toUtf8();

// A clock that moves on by `stepMs` each time it is read.
std::function<int64_t()> steppingClock(int64_t stepMs, int* reads = nullptr) {
    return [stepMs, reads, now = int64_t(0)]() mutable {
        if (reads)
            ++*reads;
        return now += stepMs;
    };
}

// What a progress line wrote into a pipe, once it is done.
QByteArray drawn(int64_t stepMs, int64_t total, int64_t step, bool enabled, int* reads) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK) != 0)
        return "<no pipe>";
    {
        ProgressClockSeam::Guard clock(steppingClock(stepMs, reads));
        ProgressLine line(QStringLiteral("Шифрование"), total, enabled, fds[1]);
        for (int64_t done = 0; done <= total; done += step)
            line.at(done);
    }
    QByteArray out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fds[0]);
    ::close(fds[1]);
    return out;
}

// The percentages a line showed, in order.
QList<int> percentages(const QByteArray& screen, const QString& label) {
    QList<int> shown;
    static const QRegularExpression kShown(QStringLiteral("\r([^\r:]+): (\\d+)%"));
    for (const auto& m : kShown.globalMatch(QString::fromUtf8(screen)))
        if (m.captured(1) == label)
            shown << m.captured(2).toInt();
    return shown;
}

} // namespace

class TestCliTerminal : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString bigPicture() const { return path("big.bmp"); }
    QString bigText() const { return path("big.txt"); }
    QString cyrillicPicture() const { return path("cyrillic.bmp"); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Two megabytes of text in many lines, and a picture it fills at a deep depth.
        QVERIFY(writeWhole(bigText(), crLfLines(manyLines(20000, 98))));
        QVERIFY(writeWhole(bigPicture(), Fixtures::noiseBmp(2400000, 7)));
        QVERIFY(writeWhole(cyrillicPicture(), Fixtures::noiseBmp(5000, 8)));
        const QString text = path("cyrillic.txt");
        QVERIFY(writeWhole(text, kCyrillic1251 + "\r\n"));
        const ProgramResult hidden = runProgram(
            ZORVEL_CLI, {"hide", cyrillicPicture().toUtf8(), text.toUtf8(), "--no-password"});
        QVERIFY2(hidden.code == 0, hidden.errBytes.constData());
    }

    // The C library's order: LC_ALL, then LC_CTYPE, then LANG; the code set decides.
    void localeRule_data() {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcCtype");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("utf8");
        const auto row = [](const char* name, const char* lcAll, const char* lcCtype,
                            const char* lang, bool utf8) {
            QTest::newRow(name) << QByteArray(lcAll) << QByteArray(lcCtype) << QByteArray(lang)
                                << utf8;
        };
        row("LANG in UTF-8", "", "", "ru_RU.UTF-8", true);
        row("lower case, no dash", "", "", "C.utf8", true);
        row("with a modifier", "", "", "sr_RS.UTF-8@latin", true);
        row("LC_ALL over LANG", "C", "", "ru_RU.UTF-8", false);
        row("LC_CTYPE over LANG", "", "ru_RU.CP1251", "en_US.UTF-8", false);
        row("LC_ALL in UTF-8 over all", "en_US.UTF-8", "C", "C", true);
        row("a Windows-1251 locale", "", "", "ru_RU.CP1251", false);
        row("POSIX", "", "", "POSIX", false);
        row("no locale at all", "", "", "", false);
    }
    void localeRule() {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcCtype);
        QFETCH(QByteArray, lang);
        QFETCH(bool, utf8);
        QCOMPARE(localeIsUtf8(lcAll, lcCtype, lang), utf8);
        QCOMPARE(extractEncoding(std::nullopt, true, utf8),
                 utf8 ? TextEncoding::Utf8 : TextEncoding::Win1251);
        QCOMPARE(extractEncoding(std::nullopt, false, utf8), TextEncoding::Win1251);
        QCOMPARE(extractEncoding(TextEncoding::Win1251, true, utf8), TextEncoding::Win1251);
    }

    // The line waits for the first second, is written at most every quarter of a second and
    // cleared at the end; the clock is read only when the percentage changes.
    void progressLineTiming_data() {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("a run shorter than a second shows nothing")
            << qint64(5) << qint64(100) << qint64(1) << QList<int>{};
        QList<int> slow;
        for (int p = 3; p <= 100; ++p)
            slow << p;
        QTest::newRow("a slow run, from the first second on")
            << qint64(300) << qint64(100) << qint64(1) << slow;
        QTest::newRow("changes faster than four a second are not all written")
            << qint64(20) << qint64(100) << qint64(1) << QList<int>{49, 62, 75, 88};
    }
    void progressLineTiming() {
        QFETCH(qint64, stepMs);
        QFETCH(qint64, total);
        QFETCH(qint64, step);
        QFETCH(QList<int>, shown);
        int reads = 0;
        const QByteArray out = drawn(stepMs, total, step, true, &reads);
        QCOMPARE(percentages(out, QStringLiteral("Шифрование")), shown);
        if (shown.isEmpty()) {
            QCOMPARE(out, QByteArray());
            return;
        }
        // Cleared: spaces over the widest line, the cursor back at the start.
        const qsizetype width = QStringLiteral("Шифрование: %1%").arg(shown.last()).size();
        QVERIFY2(out.endsWith("\r" + QByteArray(width, ' ') + "\r"), out.constData());
    }

    // A position reported after every line costs no clock reading and no write of its own.
    void progressLineIsCheap() {
        int reads = 0;
        const QByteArray out = drawn(300, 10000000, 1, true, &reads);
        QVERIFY2(reads <= 102, qPrintable(QString::number(reads)));
        QCOMPARE(percentages(out, QStringLiteral("Шифрование")).size(), 98);
        reads = 0;
        QCOMPARE(drawn(300, 1000, 1, false, &reads), QByteArray());
        QCOMPARE(reads, 0);
    }

    // On a real terminal a long hide and extraction show their percentage, rising, and clear
    // it before the message that ends the run; with --quiet nothing but errors is shown.
    void progressOnATerminal_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("hide") << "hide" << false;
        QTest::newRow("extract") << "extract" << false;
        QTest::newRow("hide --quiet") << "hide" << true;
        QTest::newRow("extract --quiet") << "extract" << true;
        QTest::newRow("extract of the text to the terminal itself") << "extract-here" << false;
    }
    void progressOnATerminal() {
        QFETCH(QString, command);
        QFETCH(bool, quiet);
        const bool hide = command == "hide";
        const bool here = command == "extract-here";
        if (!hide)
            QCOMPARE(runProgram(ZORVEL_CLI, {"hide", bigPicture().toUtf8(), bigText().toUtf8(),
                                             "--no-password", "--yes"})
                         .code,
                     0);
        QStringList args = hide ? QStringList{"hide", bigPicture(), bigText(), "--yes"}
                           : here
                               ? QStringList{"extract", bigPicture()}
                               : QStringList{"extract", bigPicture(), "--output", path("out.txt")};
        args << "--no-password";
        if (quiet)
            args << "--quiet";
        PtyChild run([&] {
            ProgressClockSeam::setClock(steppingClock(300));
            return runCli(args);
        });
        QVERIFY(run.started());
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, run.screen().constData());
        const QString label = hide ? QStringLiteral("Шифрование") : QStringLiteral("Дешифрование");
        const QList<int> shown = percentages(run.screen(), label);
        const QByteArray done = (hide ? QStringLiteral("Шифрование успешно завершено")
                                      : QStringLiteral("Дешифрование завершено."))
                                    .toUtf8();
        if (quiet) {
            QCOMPARE(run.screen(), QByteArray());
            return;
        }
        if (here) {
            // The text shows how far it has got; a line over it would garble it.
            QCOMPARE(shown, QList<int>());
            QVERIFY(run.screen().startsWith(readWhole(bigText())));
            return;
        }
        QVERIFY2(shown.size() >= 3, run.screen().constData());
        QVERIFY2(std::is_sorted(shown.begin(), shown.end()) &&
                     std::adjacent_find(shown.begin(), shown.end()) == shown.end(),
                 run.screen().constData());
        const qsizetype end = run.screen().indexOf(done);
        QVERIFY2(end > 0, run.screen().constData());
        const QByteArray before = run.screen().left(end);
        QVERIFY2(QRegularExpression(QStringLiteral("\r +\r$"))
                     .match(QString::fromUtf8(before))
                     .hasMatch(),
                 before.right(80).constData());
        if (!hide)
            QCOMPARE(readWhole(path("out.txt")), readWhole(bigText()));
    }

    // A hide whose text is written at once but whose wait for the disk takes long: the line
    // shows the percentage reached while it waits.
    void progressWhileWaitingForTheDisk() {
        const QString picture = path("wait.bmp");
        QVERIFY(writeWhole(picture, Fixtures::noiseBmp(20000, 9)));
        const QString text = path("wait.txt");
        QVERIFY(writeWhole(text, "a short text\r\n"));
        PtyChild run([&] {
            ProgressClockSeam::setClock(steppingClock(300));
            PictureFileSeam::setWaitingCalls(8);
            return runCli({"hide", picture, text, "--no-password"});
        });
        QVERIFY(run.started());
        const int status = run.finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, run.screen().constData());
        QCOMPARE(percentages(run.screen(), QStringLiteral("Шифрование")), QList<int>{100});
        QVERIFY2(run.screen().contains(
                     "\r" + QByteArray(QStringLiteral("Шифрование: 100%").size(), ' ') + "\r" +
                     QStringLiteral("Шифрование успешно завершено").toUtf8()),
                 run.screen().constData());
    }

    // Standard error in a pipe: no percentage, however long the run, only the message.
    void noProgressIntoAPipe() {
        const QString errors = path("errors.txt");
        const ChildOutcome outcome = runInChild({}, [&] {
            const int fd = ::open(QFile::encodeName(errors).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(fd, STDERR_FILENO);
            ProgressClockSeam::setClock(steppingClock(300));
            return QByteArray::number(
                runCli({"hide", bigPicture(), bigText(), "--no-password", "--yes"}));
        });
        QVERIFY(outcome.ran);
        QCOMPARE(outcome.report, QByteArray("0"));
        const QByteArray err = readWhole(errors);
        QVERIFY2(!err.contains('%') && !err.contains('\r'), err.constData());
        QVERIFY2(err.contains(QStringLiteral("Шифрование успешно завершено").toUtf8()),
                 err.constData());
    }

    // extract's text on a terminal follows its locale; a pipe and an explicit --encoding
    // windows-1251 keep the record's bytes.
    void extractEncodingOnATerminal_data() {
        QTest::addColumn<QList<QByteArray>>("environment");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("utf8");
        const QByteArray none[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        const auto only = [&](const QList<QByteArray>& set) {
            QList<QByteArray> env(std::begin(none), std::end(none));
            return env + set;
        };
        QTest::newRow("LANG in UTF-8") << only({"LANG=ru_RU.UTF-8"}) << QStringList() << true;
        QTest::newRow("LC_ALL in UTF-8 over a C LANG")
            << only({"LANG=C", "LC_ALL=C.UTF-8"}) << QStringList() << true;
        QTest::newRow("LC_ALL=C over a UTF-8 LANG")
            << only({"LANG=ru_RU.UTF-8", "LC_ALL=C"}) << QStringList() << false;
        QTest::newRow("a Windows-1251 locale")
            << only({"LANG=ru_RU.CP1251"}) << QStringList() << false;
        QTest::newRow("no locale") << only({}) << QStringList() << false;
        QTest::newRow("--encoding windows-1251 on a UTF-8 terminal")
            << only({"LANG=ru_RU.UTF-8"}) << QStringList{"--encoding", "windows-1251"} << false;
        QTest::newRow("--encoding utf-8 without a locale")
            << only({}) << QStringList{"--encoding", "utf-8"} << true;
    }
    void extractEncodingOnATerminal() {
        QFETCH(QList<QByteArray>, environment);
        QFETCH(QStringList, keys);
        QFETCH(bool, utf8);
        QList<QByteArray> args{"extract", cyrillicPicture().toUtf8(), "--no-password"};
        for (const QString& k : keys)
            args << k.toUtf8();
        const auto run = startOnPty(ZORVEL_CLI, args, environment);
        QVERIFY(run->started());
        const int status = run->finish();
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, run->screen().constData());
        const QByteArray text = (utf8 ? kCyrillicUtf8 : kCyrillic1251) + "\r\n";
        QVERIFY2(run->screen().startsWith(text), run->screen().toHex(' ').constData());

        // The same run with its output into a pipe: Windows-1251 unless asked otherwise.
        const ProgramResult piped = runProgram(ZORVEL_CLI, args, {.environment = environment});
        QCOMPARE(piped.code, 0);
        QCOMPARE(piped.out, (keys.contains("utf-8") ? kCyrillicUtf8 : kCyrillic1251) + "\r\n");
    }
};

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "test_cli_terminal.moc"
