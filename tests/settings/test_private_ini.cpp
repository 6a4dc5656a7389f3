#include "TempCwd.h"

#include "common/State.h"
#include "common/Text8.h"
#include "settings/PrivateIni.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kIni = QStringLiteral("private.ini");
const QString kBackup = QStringLiteral("private.ini~1");
// Stands for "no such file" in the tables.
const QByteArray kAbsent = QByteArrayLiteral("<absent>");
// Stands for a non-empty directory of that name, which can be neither deleted nor replaced.
const QByteArray kDirectory = QByteArrayLiteral("<directory>");

void Place(const QString& name, const QByteArray& content) {
    if (content == kAbsent)
        return;
    if (content == kDirectory) {
        QVERIFY(QDir().mkpath(name + "/inside"));
        return;
    }
    QVERIFY(PutFile(name, content));
}

QByteArray Found(const QString& name) {
    const QFileInfo info(name);
    if (!info.exists())
        return kAbsent;
    if (info.isDir())
        return kDirectory;
    return FileBytes(name);
}

QByteArray Cp1251(const char16_t* text) {
    return ToWin1251(QStringView(text));
}

} // namespace

class TestPrivateIni : public QObject {
    Q_OBJECT

private slots:
    void init() {
        cwd_ = std::make_unique<TempCwd>();
        QVERIFY(cwd_->valid());
        PrivateIniSeam::clear();
        IniSection = "Form";
    }
    void cleanup() {
        PrivateIniSeam::clear();
        cwd_.reset();
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("no file") << kAbsent << QByteArray("Form") << QByteArray("Left")
                                 << QByteArray();
        QTest::newRow("the writer's own lines")
            << QByteArray("[FORM]\r\nLEFT=120\r\nTOP=7\r\n") << QByteArray("Form")
            << QByteArray("Top") << QByteArray("7");
        QTest::newRow("header in small letters with blanks around it")
            << QByteArray(" \t[form]  \r\nLEFT=120\r\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("120");
        QTest::newRow("section name trimmed before comparing")
            << QByteArray("[FORM]\r\nLEFT=120\r\n") << QByteArray("  Form ") << QByteArray("Left")
            << QByteArray("120");
        QTest::newRow("blanks inside the brackets count")
            << QByteArray("[ Form ]\r\nLEFT=120\r\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray();
        QTest::newRow("blanks around key and value")
            << QByteArray("[FORM]\r\n  left = 5  \r\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("5");
        QTest::newRow("inner blank of a value stays")
            << QByteArray("[FONT]\r\nNAME=Courier New\r\n") << QByteArray("Font")
            << QByteArray("Name") << QByteArray("Courier New");
        QTest::newRow("only the first = separates")
            << QByteArray("[FORM]\r\nA=b=c\r\n") << QByteArray("Form") << QByteArray("A")
            << QByteArray("b=c");
        QTest::newRow("value not upper-cased")
            << QByteArray("[FONT]\r\nbold=true\r\n") << QByteArray("Font") << QByteArray("Bold")
            << QByteArray("true");
        QTest::newRow("empty value") << QByteArray("[FORM]\r\nLEFT=\r\nTOP=1\r\n")
                                     << QByteArray("Form") << QByteArray("Left") << QByteArray();
        QTest::newRow("line without = skipped")
            << QByteArray("[FORM]\r\nLEFT\r\nLEFT 4\r\nLEFT=3\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("3");
        QTest::newRow("same key in an earlier section ignored")
            << QByteArray("[FONT]\r\nLEFT=9\r\n[FORM]\r\nLEFT=3\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("3");
        QTest::newRow("key not looked for past the next section")
            << QByteArray("[FORM]\r\nTOP=1\r\n\r\n  [FONT]\r\nLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        QTest::newRow("nor under a repeated header of its section")
            << QByteArray("[FORM]\r\nTOP=1\r\n[FORM]\r\nLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        QTest::newRow("first of two equal keys")
            << QByteArray("[FORM]\r\nLEFT=1\r\nleft=2\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("1");
        QTest::newRow("lines ended by LF alone are one line")
            << QByteArray("[FORM]\nLEFT=5\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray();
        QTest::newRow("CR alone ends a line")
            << QByteArray("[FORM]\rLEFT=5\r") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("5");
        QTest::newRow("LF inside a line is trimmed from its ends only")
            << QByteArray("[FORM]\r\n\nLEFT=5\n\r\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("5");
        QTest::newRow("last line without a line end")
            << QByteArray("[FORM]\r\nLEFT=7") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("7");
        QTest::newRow("Ctrl+Z ends the data")
            << QByteArray("[FORM]\r\nTOP=1\r\n\x1aLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        QTest::newRow("Ctrl+Z inside a line ends it")
            << QByteArray("[FORM]\r\nLEFT=5\x1a"
                          "9\r\n")
            << QByteArray("Form") << QByteArray("Left") << QByteArray("5");
        QTest::newRow("Cyrillic names compare without case")
            << (Cp1251(u"[шрифт]\r\nимя=Arial\r\n")) << Cp1251(u"Шрифт") << Cp1251(u"ИМЯ")
            << QByteArray("Arial");
        QTest::newRow("empty file")
            << QByteArray("") << QByteArray("Form") << QByteArray("Left") << QByteArray();
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        Place(kIni, file);
        IniSection = section;
        QCOMPARE(ReadPrivateValue(key), value);
        QCOMPARE(Found(kIni), file); // reading never changes the file
    }

    void writes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray form("Form");
        const QByteArray left("Left");
        const QByteArray v("120");
        QTest::newRow("no file: two lines")
            << kAbsent << form << left << v << QByteArray("[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("existing empty file: three lines")
            << QByteArray("") << form << left << v << QByteArray("\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("replaced in the middle, later lines kept trimmed and in order")
            << QByteArray("[FORM]\r\n  left = 1 \r\nTOP=2\r\n \t \r\n  [font]  \r\nSIZE=10\r\n")
            << form << left << v
            << QByteArray("[FORM]\r\nLEFT=120\r\nTOP=2\r\n\r\n[font]\r\nSIZE=10\r\n");
        QTest::newRow("added before the next section's header")
            << QByteArray("[FORM]\r\nTOP=2\r\n\r\n[FONT]\r\nSIZE=10\r\n") << form << left << v
            << QByteArray("[FORM]\r\nTOP=2\r\n\r\nLEFT=120\r\n[FONT]\r\nSIZE=10\r\n");
        QTest::newRow("appended to the last section")
            << QByteArray("[FONT]\r\nSIZE=10\r\n[form]\r\nTOP=2") << form << left << v
            << QByteArray("[FONT]\r\nSIZE=10\r\n[form]\r\nTOP=2\r\nLEFT=120\r\n");
        QTest::newRow("new section appended at the end")
            << QByteArray("[FONT]\r\nSIZE=10\r\n") << form << left << v
            << QByteArray("[FONT]\r\nSIZE=10\r\n\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("first of two equal keys replaced, second kept")
            << QByteArray("[FORM]\r\nLEFT=1\r\nLEFT = 2\r\n") << form << left << v
            << QByteArray("[FORM]\r\nLEFT=120\r\nLEFT = 2\r\n");
        QTest::newRow("same key in another section untouched")
            << QByteArray("[FONT]\r\nLEFT=9\r\n[FORM]\r\nLEFT=1\r\n") << form << left << v
            << QByteArray("[FONT]\r\nLEFT=9\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("value not upper-cased")
            << QByteArray("[FONT]\r\nSIZE=10\r\n") << QByteArray("Font") << QByteArray("Bold")
            << QByteArray("True") << QByteArray("[FONT]\r\nSIZE=10\r\nBOLD=True\r\n");
        QTest::newRow("key, value and section trimmed")
            << kAbsent << QByteArray(" Form\t") << QByteArray(" left ")
            << QByteArray("  Courier New  ") << QByteArray("[FORM]\r\nLEFT=Courier New\r\n");
        QTest::newRow("lines ended by LF alone are one line")
            << QByteArray("[FORM]\nLEFT=1\n") << form << left << v
            << QByteArray("[FORM]\nLEFT=1\r\n\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("CR alone read as a line end, written as CR LF")
            << QByteArray("[FORM]\rTOP=2\r") << form << left << v
            << QByteArray("[FORM]\r\nTOP=2\r\nLEFT=120\r\n");
        QTest::newRow("Cyrillic section found without case")
            << Cp1251(u"[ШРИФТ]\r\nРАЗМЕР=1\r\n") << Cp1251(u"шрифт") << Cp1251(u"размер")
            << QByteArray("2") << Cp1251(u"[ШРИФТ]\r\nРАЗМЕР=2\r\n");
    }
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        Place(kIni, before);
        IniSection = section;
        WritePrivateValue(key, value);
        QCOMPARE(Found(kIni), after);
        QCOMPARE(Found(kBackup), kAbsent);
        QCOMPARE(ReadPrivateValue(key), TrimText(value));
    }

    // Keys keep the order of their first writing; rewriting one changes nothing else.
    void seriesOfWrites() {
        WritePrivateValue("Left", "1");
        WritePrivateValue("Top", "2");
        IniSection = "Font";
        WritePrivateValue("Name", "Arial");
        IniSection = "Form";
        WritePrivateValue("Left", "-5");
        QCOMPARE(FileBytes(kIni),
                 QByteArray("[FORM]\r\nLEFT=-5\r\nTOP=2\r\n\r\n[FONT]\r\nNAME=Arial\r\n"));
        QCOMPARE(ReadPrivateValue("Top"), QByteArray("2"));
        IniSection = "Font";
        QCOMPARE(ReadPrivateValue("Name"), QByteArray("Arial"));
        QCOMPARE(ReadPrivateValue("Left"), QByteArray());
    }

    // Whatever fails in a rewrite, the settings stored before are still there afterwards.
    void writeSurvivesFailures_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<unsigned>("faults");
        QTest::addColumn<QByteArray>("iniAfter");
        QTest::addColumn<QByteArray>("backupAfter");
        QTest::addColumn<QByteArray>("topAfter"); // read once the faults are gone

        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        const QByteArray updated("[FORM]\r\nTOP=2\r\nLEFT=120\r\n");
        const QByteArray stale("[FORM]\r\nTOP=9\r\n");
        using namespace PrivateIniSeam;
        QTest::newRow("stale backup beside a complete file is dropped")
            << old << stale << unsigned(None) << updated << kAbsent << QByteArray("2");
        QTest::newRow("backup name blocked by a directory")
            << old << kDirectory << unsigned(None) << updated << kDirectory << QByteArray("2");
        QTest::newRow("new file cannot be created")
            << old << kAbsent << unsigned(CreateNew) << old << kAbsent << QByteArray("2");
        QTest::newRow("new file cannot be created, nor the old one put back")
            << old << kAbsent << unsigned(CreateNew | RestoreBackup) << kAbsent << old
            << QByteArray("2");
        QTest::newRow("backup cannot be deleted")
            << old << kAbsent << unsigned(RemoveBackup) << updated << old << QByteArray("2");
        QTest::newRow("blocked backup name and no new file")
            << old << kDirectory << unsigned(CreateNew) << old << kDirectory << QByteArray("2");
        QTest::newRow("rewrite cut short after the rename is resumed")
            << kAbsent << old << unsigned(None) << updated << kAbsent << QByteArray("2");
        QTest::newRow("cut short, backup cannot be put back: built on the backup")
            << kAbsent << old << unsigned(RestoreBackup) << updated << kAbsent << QByteArray("2");
        QTest::newRow("cut short, and the new file cannot be created")
            << kAbsent << old << unsigned(CreateNew | RestoreBackup) << kAbsent << old
            << QByteArray("2");
        QTest::newRow("no file, and it cannot be created")
            << kAbsent << kAbsent << unsigned(CreateNew) << kAbsent << kAbsent << QByteArray();
        QTest::newRow("directory named private.ini is left alone")
            << kDirectory << kAbsent << unsigned(None) << kDirectory << kAbsent << QByteArray();
    }
    void writeSurvivesFailures() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, backup);
        QFETCH(unsigned, faults);
        QFETCH(QByteArray, iniAfter);
        QFETCH(QByteArray, backupAfter);
        QFETCH(QByteArray, topAfter);
        Place(kIni, ini);
        Place(kBackup, backup);
        PrivateIniSeam::inject(faults);
        WritePrivateValue("Left", "120");
        QCOMPARE(Found(kIni), iniAfter);
        QCOMPARE(Found(kBackup), backupAfter);

        PrivateIniSeam::clear();
        QCOMPARE(ReadPrivateValue("Top"), topAfter);
        QCOMPARE(PrivateFileExists(), !topAfter.isEmpty());
    }

    // A write that really fails half-way (the file size limit stops it, even for root).
    void failingWriteKeepsOldFile() {
        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        QVERIFY(PutFile(kIni, old));
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        small.rlim_cur = old.size() + 2; // the new content is longer
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        WritePrivateValue("Left", "1234567890");
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(FileBytes(kIni), old);
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{kIni});
        QCOMPARE(ReadPrivateValue("Top"), QByteArray("2"));
    }

    // Reading finds the settings wherever an interrupted rewrite left them.
    void readAfterInterruptedRewrite_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<unsigned>("faults");
        QTest::addColumn<QByteArray>("top");
        QTest::addColumn<QByteArray>("iniAfter");
        QTest::addColumn<QByteArray>("backupAfter");

        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        const QByteArray updated("[FORM]\r\nTOP=3\r\n");
        QTest::newRow("backup alone is put back")
            << kAbsent << old << unsigned(PrivateIniSeam::None) << QByteArray("2") << old
            << kAbsent;
        QTest::newRow("backup alone that cannot be put back is read where it is")
            << kAbsent << old << unsigned(PrivateIniSeam::RestoreBackup) << QByteArray("2")
            << kAbsent << old;
        QTest::newRow("complete new file wins over the backup")
            << updated << old << unsigned(PrivateIniSeam::None) << QByteArray("3") << updated
            << kAbsent;
    }
    void readAfterInterruptedRewrite() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, backup);
        QFETCH(unsigned, faults);
        QFETCH(QByteArray, top);
        QFETCH(QByteArray, iniAfter);
        QFETCH(QByteArray, backupAfter);
        Place(kIni, ini);
        Place(kBackup, backup);
        PrivateIniSeam::inject(faults);
        QVERIFY(PrivateFileExists());
        QCOMPARE(ReadPrivateValue("Top"), top);
        QCOMPARE(Found(kIni), iniAfter);
        QCOMPARE(Found(kBackup), backupAfter);
    }

private:
    std::unique_ptr<TempCwd> cwd_;
};

QTEST_GUILESS_MAIN(TestPrivateIni)
#include "test_private_ini.moc"
