// Both programs keep what they hold to themselves from their start: a crash writes no core,
// whatever the core limit, and a process of the same user can neither attach with ptrace nor
// read their memory. Each is run as an ordinary user, waiting where a password would be read
// or typed; a program that guards nothing (sleep) shows that the same steps do reach it.

#include "tests/support/Child.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "running" once `pid` runs `program` as the ordinary user, then "dumpable" or "not dumpable":
// /proc/PID/mem belongs to the process's own user while it is dumpable, to root once it is
// not. Anything else before: the forked child has not yet dropped to the user and exec'd.
QString stateOf(pid_t pid, const QString& program) {
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    if (QFileInfo(proc + "/exe").symLinkTarget() != QFileInfo(program).canonicalFilePath())
        return QStringLiteral("starting");
    QFile status(proc + "/status");
    if (!status.open(QIODevice::ReadOnly) ||
        !status.readAll().contains("\nUid:\t" + QByteArray::number(kNobody) + "\t"))
        return QStringLiteral("starting");
    struct stat st {};
    if (::stat(QFile::encodeName(proc + "/mem").constData(), &st) != 0)
        return QStringLiteral("gone");
    return st.st_uid == 0 ? QStringLiteral("running, not dumpable")
                          : QStringLiteral("running, dumpable");
}

// What an ordinary process of the same user gets when it attaches to `pid` and opens its
// memory: "attach ok" or the errno's name, then the same for the memory.
QByteArray sameUserReach(pid_t pid) {
    const ChildOutcome child = runInChild({.asNobody = true}, [pid] {
        QByteArray report;
        if (::ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            report = "attach ok";
        } else {
            report = errno == EPERM ? "attach EPERM" : "attach " + QByteArray::number(errno);
        }
        const int fd =
            ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/mem").constData(), O_RDONLY);
        if (fd >= 0) {
            ::close(fd);
            report += ", memory ok";
        } else {
            report += errno == EACCES ? ", memory EACCES" : ", memory " + QByteArray::number(errno);
        }
        return report;
    });
    return child.ran ? child.report : QByteArray("no child");
}

} // namespace

class TestGuardedProcess : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(openToEveryone(dir_.path()));
        QVERIFY(makeFifo(path("pw")));
        QVERIFY(::chmod(QFile::encodeName(path("pw")).constData(), 0666) == 0);
        QVERIFY(writeWhole(path("pic.bmp"), pictureBytes(4000)));
    }

    void guarded_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("guards");
        // Waits for its password in the open of the FIFO, after main() has begun.
        QTest::newRow("zorvel-cli")
            << QStringLiteral(ZORVEL_CLI)
            << QStringList{"extract", path("pic.bmp"), "--password-file", path("pw")} << true;
        // Waits in its event loop, offscreen, for the user.
        QTest::newRow("zorvel") << QStringLiteral(ZORVEL_APP) << QStringList{} << true;
        QTest::newRow("sleep, which guards nothing")
            << QStringLiteral("/bin/sleep") << QStringList{"600"} << false;
    }
    void guarded() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(bool, guards);
        const QString folder =
            path(QString::fromLatin1(QTest::currentDataTag()).section(',', 0, 0));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(openToEveryone(folder));
        QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        ProgramRun run(
            program, args,
            {.limits = {.asNobody = true, .cores = CoreFiles::Unlimited},
             .folder = folder,
             .environment = {"QT_QPA_PLATFORM=offscreen", "HOME=" + QFile::encodeName(folder)}});
        QVERIFY(run.started());
        // The first thing its main() does makes it not dumpable.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(run.pid(), program),
                                  guards ? QStringLiteral("running, not dumpable")
                                         : QStringLiteral("running, dumpable"),
                                  60000);
        QCOMPARE(sameUserReach(run.pid()), guards ? QByteArray("attach EPERM, memory EACCES")
                                                  : QByteArray("attach ok, memory ok"));

        QVERIFY(run.signal(SIGSEGV));
        const int status = run.wait();
        // A crash: AddressSanitizer's handler, in such a build, ends it with an abort instead.
        QVERIFY(WIFSIGNALED(status));
        QVERIFY2(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT,
                 qPrintable(QString::number(WTERMSIG(status))));
        const bool cored = WCOREDUMP(status) != 0;
        const QStringList cores = QDir(folder).entryList({"core*"}, QDir::Files);
        if (!guards && !cored)
            QSKIP("this system writes no core of a crash anywhere the test can see "
                  "(kernel.core_pattern, fs.suid_dumpable)");
        QCOMPARE(cored, !guards);
        QCOMPARE(cores.isEmpty(), guards);
    }
};

QTEST_GUILESS_MAIN(TestGuardedProcess)
#include "test_guarded_process.moc"
