#include "settings/PrivateIni.h"
#include "tests/support/Files.h"
#include "tests/support/XServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The real program, as a process of its own, started in a folder with a settings file and
// closed by its window's close request, as a window manager sends it: what the start takes
// from the file, and what the closing leaves of it.

namespace {

// What a closing writes for a window at 600 x 400 with Courier New in red, 14 points, bold.
const QByteArray kSettings =
    "[FORM]\r\nLEFT=1\r\nTOP=2\r\nWIDTH=600\r\nHEIGHT=400\r\n\r\n[FONT]\r\nCOLOR=255\r\n"
    "NAME=Courier New\r\nSIZE=14\r\nBOLD=True\r\nITALIC=False\r\nUNDERLINE=False\r\n"
    "STRIKEOUT=False\r\n\r\n[CLOSE]\r\nDATE=05.03.2004\r\nTIME=09:05\r\n";
const QSize kStored(600, 400);
const QSize kDesign(544, 375);

} // namespace

class TestPrivateIniProgram : public QObject {
    Q_OBJECT
    XServer x_;
    RuntimeFolder runtime_;

private slots:
    void initTestCase() {
        if (!x_.start())
            QSKIP(qPrintable(x_.error()));
        QVERIFY(runtime_.isValid());
    }

    void startAndClose_data() {
        QTest::addColumn<qint64>("padding"); // CR bytes before the settings
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<QSize>("opened");
        QTest::addColumn<bool>("rewritten");

        const qint64 limit = kPrivateFileSizeLimit;
        const qint64 own = kSettings.size();
        QTest::newRow("0600 file: read, rewritten with its mode")
            << 0ll << 0600u << kStored << true;
        QTest::newRow("0444 file: read, left as it is") << 0ll << 0444u << kStored << false;
        QTest::newRow("CR, 1 KiB under the bound: read, the CRs kept")
            << limit - 1024 - own << 0644u << kStored << true;
        QTest::newRow("CR, 1 byte over the bound: not read, left as it is")
            << limit + 1 - own << 0644u << kDesign << false;
    }
    void startAndClose() {
        QFETCH(qint64, padding);
        QFETCH(unsigned, mode);
        QFETCH(QSize, opened);
        QFETCH(bool, rewritten);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString ini = folder.filePath(QStringLiteral("private.ini"));
        const QByteArray before = QByteArray(padding, '\r') + kSettings;
        QVERIFY(writeWhole(ini, before));
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), mode) == 0);
        const quint64 inode = inodeOf(ini);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", x_.display());
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral(ZORVEL_APP), {});
        QVERIFY(program.waitForStarted());
        const uint32_t window = x_.waitForWindow(program.processId(), 60000);
        QVERIFY2(window != 0, program.readAllStandardError().constData());
        QCOMPARE(x_.size(window), opened);
        QVERIFY(x_.requestClose(window));
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Settings are written silently: a file left as it is is no news to its owner.
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());

        QCOMPARE(entriesOf(folder.path()), QStringList{"private.ini"});
        QCOMPARE(modeOf(ini), mode);
        const QByteArray after = readWhole(ini);
        if (!rewritten) {
            // Not replaced. (A file replaced thirteen times may well get its first inode back.)
            QCOMPARE(inodeOf(ini), inode);
            QCOMPARE(after.size(), before.size());
            QVERIFY(after == before);
            return;
        }
        QVERIFY(after.startsWith(QByteArray(padding, '\r') + "[FORM]\r\nLEFT="));
        // The same settings again, but for where the window was put, which it chose itself.
        QVERIFY(after.size() - before.size() < 10);
        const QByteArray settings = after.mid(padding);
        QVERIFY2(settings.contains("\r\nWIDTH=600\r\nHEIGHT=400\r\n\r\n[FONT]\r\nCOLOR=255\r\n"
                                   "NAME=Courier New\r\nSIZE=14\r\nBOLD=True\r\n"),
                 settings.constData());
        QVERIFY(settings.contains("\r\n[CLOSE]\r\nDATE="));
    }
};

QTEST_GUILESS_MAIN(TestPrivateIniProgram)
#include "test_private_ini_program.moc"
