// The children that tests start, held to what their helpers promise: each starts with the
// default disposition of a signal that its test ignores or blocks, as from a shell, and a
// program that outlives its test or its bound goes with what it started. A helper that broke
// either would let a test pass, fail or hang for reasons of its own.

#include "tests/support/Child.h"
#include "tests/support/Process.h"
#include "tests/support/Pty.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Way { ToItsEnd, InTheBackground, OnATerminal, PartOfTheTest };

// The wait status of a child started `way` that sends `sig` to itself: a shell's `kill` for a
// program, raise() for a part of the test.
int statusOfSelfSignal(Way way, int sig) {
    const QByteArray script = "kill -s " + QByteArray(sigabbrev_np(sig)) + " $$; exit 3";
    switch (way) {
    case Way::ToItsEnd:
        return runProgram("/bin/sh", {"-c", script}).status;
    case Way::InTheBackground: {
        ProgramRun run(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QString::fromLatin1(script)});
        return run.started() ? run.wait() : -1;
    }
    case Way::OnATerminal:
        return startOnPty("/bin/sh", {"-c", script})->finish();
    case Way::PartOfTheTest:
        return runInChild({},
                          [sig] {
                              ::raise(sig);
                              return QByteArray("went on");
                          })
            .status;
    }
    return -1;
}

// Whether the process is gone: no such process, or one that has ended and waits to be reaped.
bool gone(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestChildren : public QObject {
    Q_OBJECT

private slots:
    void signalsAtTheirDefaults_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("blocked"); // else ignored
        const struct {
            const char* name;
            Way way;
        } ways[] = {{"to its end", Way::ToItsEnd},
                    {"in the background", Way::InTheBackground},
                    {"on a terminal", Way::OnATerminal},
                    {"a part of the test", Way::PartOfTheTest}};
        for (const auto& w : ways) {
            QTest::addRow("%s, SIGXFSZ ignored", w.name) << w.way << int(SIGXFSZ) << false;
            QTest::addRow("%s, SIGPIPE ignored", w.name) << w.way << int(SIGPIPE) << false;
            QTest::addRow("%s, SIGUSR1 blocked", w.name) << w.way << int(SIGUSR1) << true;
        }
    }
    void signalsAtTheirDefaults() {
        QFETCH(Way, way);
        QFETCH(int, sig);
        QFETCH(bool, blocked);
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        sigset_t set;
        sigset_t mask;
        sigemptyset(&set);
        sigaddset(&set, sig);
        if (blocked)
            QCOMPARE(::pthread_sigmask(SIG_BLOCK, &set, &mask), 0);
        else
            QCOMPARE(::sigaction(sig, &ignore, &before), 0);
        const int status = statusOfSelfSignal(way, sig);
        if (blocked)
            ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        else
            ::sigaction(sig, &before, nullptr);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == sig,
                 qPrintable(QStringLiteral("wait status %1").arg(status)));
    }

    // A shell that starts a sleep of its own and waits for it: past the bound of its run, or
    // at the end of its ProgramRun, the sleep goes too.
    void whatItStartedGoesWithIt_data() {
        QTest::addColumn<bool>("background");
        QTest::newRow("run to its end, past its bound") << false;
        QTest::newRow("in the background, left running by the test") << true;
    }
    void whatItStartedGoesWithIt() {
        QFETCH(bool, background);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString told = dir.filePath(QStringLiteral("sleep.pid"));
        const QByteArray script = "sleep 600 & echo $! > '" + QFile::encodeName(told) + "'; wait";
        if (background) {
            ProgramRun run(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QString::fromUtf8(script)});
            QVERIFY(run.started());
            QTRY_VERIFY_WITH_TIMEOUT(QFile(told).size() > 0, 60000);
        } else {
            // A bound long past the shell's start on any machine, and short of the sleep.
            const ProgramResult r = runProgram("/bin/sh", {"-c", script}, {.timeoutMs = 5000});
            QVERIFY(r.timedOut);
            QCOMPARE(r.code, -1);
        }
        QFile pidFile(told);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t sleeper = pid_t(pidFile.readAll().trimmed().toInt());
        QVERIFY(sleeper > 0);
        // The bound only turns a sleep left behind into a failure.
        QTRY_VERIFY_WITH_TIMEOUT(gone(sleeper), 60000);
    }
};

QTEST_GUILESS_MAIN(TestChildren)
#include "test_children.moc"
