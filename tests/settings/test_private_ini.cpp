/*
 * Checks reading and writing of the settings file by comparing exact file bytes before and after
 * the calls. Most tests are tables: a row lays out the settings file and sometimes its backup, a
 * call to the reader or the writer follows, and the resulting bytes, directory entries, inode,
 * mode or owner are compared. The names are relative, so the tests depend on the temporary current
 * directory that init() makes anew for each row and cleanup() drops. Injected faults are state
 * outside the test object, and are cleared at both ends of a row. Cases that need limits, less
 * memory or another user run in a child process, so that the test process itself stays
 * unrestricted.
 */
#include "common/EndingSignals.h"
#include "common/Win1251.h"
#include "settings/PrivateIni.h"
#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempCwd.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <memory>
#include <new>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVEL_CLANG_ASAN
#endif
#endif

namespace {

// A relative name: it means whatever directory is current, which is why tests can move the whole
// scene to another disk with QDir::setCurrent().
const QString kIni = QStringLiteral("private.ini");
// Where the old settings are expected while a rewrite is unfinished. After a rewrite that went
// through, the tables expect this name to be free again, unless something else held it or its
// deletion failed.
const QString kBackup = QStringLiteral("private.ini~1");
// Stands for "no such file" in the tables.
const QByteArray kAbsent = QByteArrayLiteral("<absent>");
// Stands for a non-empty directory of that name, which can be neither deleted nor replaced.
const QByteArray kDirectory = QByteArrayLiteral("<directory>");

// Puts a table cell on disk. For kAbsent it does nothing, relying on the directory being fresh.
// QVERIFY in a helper returns from the helper alone: a failure here is recorded, but the calling
// test goes on.
void place(const QString& name, const QByteArray& content) {
    if (content == kAbsent)
        return;
    if (content == kDirectory) {
        // The inner directory makes the outer one non-empty, so that neither a plain removal nor a
        // rename onto it can succeed.
        QVERIFY(QDir().mkpath(name + "/inside"));
        return;
    }
    QVERIFY(writeWhole(name, content));
}

// The inverse of place(): turns what is on disk back into a table cell, so both sides of a row use
// the same marks. QFileInfo::exists() follows links, so a dangling link counts as absent.
QByteArray found(const QString& name) {
    const QFileInfo info(name);
    if (!info.exists())
        return kAbsent;
    if (info.isDir())
        return kDirectory;
    return readWhole(name);
}

// Takes UTF-16 literals, so the Cyrillic rows stay readable in the source while the file under
// test gets single-byte text.
QByteArray cp1251(const char16_t* text) {
    return toWin1251(QStringView(text));
}

// "uid:gid" of a file, links followed.
QString ownerOf(const QString& path) {
    struct stat st {};
    // stat() follows links, unlike lstat(). The word returned on failure can never equal a
    // "uid:gid" pair, so a lost file shows up as a mismatch.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2").arg(st.st_uid).arg(st.st_gid);
}

// For a child of the test: lets its address space grow by `bytes` at most from here on, so
// that work needing more fails at once instead of running the machine short.
bool limitGrowth(qint64 bytes) {
    // The first number in statm is the size of the whole address space in pages, the same quantity
    // that RLIMIT_AS bounds.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    // Pages become bytes before the allowance is added: with 50000 pages of 4096 bytes and 8 MiB
    // to grow, the cap is 204800000 + 8388608 = 213188608 bytes.
    const rlim_t cap = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + bytes);
    // Soft and hard limits are lowered together, so an ordinary process cannot raise them again;
    // this is why it must not be called in the test process itself.
    const rlimit limit{cap, cap};
    // An unreadable number parses as 0. The check comes first, so that no limit is then set from a
    // wrong size and the caller learns of it.
    return pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// The settings of a start and a closing: what the program reads and writes, in its order.
QByteArray startAndClose() {
    // The four values read are joined with semicolons, an empty one leaving just its mark:
    // "1;2;3;4;" for a full file, ";;;;" when nothing could be read. Thirteen separate writes
    // follow, each one a call of its own.
    QByteArray seen;
    for (const char* key : {"Left", "Top", "Width", "Height"})
        seen += readPrivateValue("Form", key) + ';';
    for (const char* key : {"Left", "Top", "Width", "Height"})
        writePrivateValue("Form", key, "700");
    for (const char* key : {"Color", "Name", "Size", "Bold", "Italic", "UnderLine", "StrikeOut"})
        writePrivateValue("Font", key, "1");
    writePrivateValue("Close", "Date", "05.03.2004");
    writePrivateValue("Close", "Time", "09:05");
    return seen;
}

// A umask that a test sets for a while: a file the writer makes anew would get 0644 under it.
class Umask {
public:
    // umask() sets the new mask and returns the previous one in a single call, so there is no
    // other moment to save it. The mask belongs to the whole process, hence the restoring
    // destructor, which also runs when a failed QVERIFY leaves the test early.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    // A copy would put the old mask back a second time, possibly while the other object still
    // needs its own.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    // The mask to go back to, as it was before construction.
    mode_t old_;
};

} // namespace

// Qt Test calls init() and cleanup() around each row of a table and not just around each function,
// so rows cannot see each other's files. A function named with _data fills the table for the test
// of the same name, and QFETCH takes the row's cells by column name and exact type.
class TestPrivateIni : public QObject {
    Q_OBJECT

private slots:
    // A failed QVERIFY here makes Qt Test pass over the test function, so nothing is written to a
    // directory other than the temporary one.
    void init() {
        cwd_ = std::make_unique<TempCwd>();
        QVERIFY(cwd_->valid());
        PrivateIniSeam::clear();
    }
    // Runs after failed and skipped rows too, so faults set by a row that ended early do not leak
    // into the next. Dropping the directory here also means that init() never makes a second one
    // while the first is alive.
    void cleanup() {
        PrivateIniSeam::clear();
        cwd_.reset();
    }

    // An empty expected value covers two outcomes that the reader does not tell apart: the key was
    // not found, or it was found with nothing after the equals sign.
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
        // Blanks are trimmed from the requested name and around the header line, but not between
        // the brackets: " Form " there is compared with "Form" and does not match.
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
        // "LEFT" and "LEFT 4" have no equals sign and are no pairs, so the search goes on to
        // "LEFT=3".
        QTest::newRow("line without = skipped")
            << QByteArray("[FORM]\r\nLEFT\r\nLEFT 4\r\nLEFT=3\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("3");
        QTest::newRow("same key in an earlier section ignored")
            << QByteArray("[FONT]\r\nLEFT=9\r\n[FORM]\r\nLEFT=3\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("3");
        // The search stops at the next header, here one with blanks before it, which shows that a
        // line is trimmed before it is judged to be a header. The next row shows that even a
        // header of the same name ends the section.
        QTest::newRow("key not looked for past the next section")
            << QByteArray("[FORM]\r\nTOP=1\r\n\r\n  [FONT]\r\nLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        QTest::newRow("nor under a repeated header of its section")
            << QByteArray("[FORM]\r\nTOP=1\r\n[FORM]\r\nLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        QTest::newRow("first of two equal keys")
            << QByteArray("[FORM]\r\nLEFT=1\r\nleft=2\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray("1");
        // Without a CR the whole file is one line, "[FORM]" with more text after it, which is no
        // header; so the section is not found at all.
        QTest::newRow("lines ended by LF alone are one line")
            << QByteArray("[FORM]\nLEFT=5\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray();
        QTest::newRow("CR alone ends a line")
            << QByteArray("[FORM]\rLEFT=5\r") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("5");
        // After the first CR LF the line is "\nLEFT=5\n". LF counts as a blank at the ends of a
        // line, so the pair is left as "LEFT=5".
        QTest::newRow("LF inside a line is trimmed from its ends only")
            << QByteArray("[FORM]\r\n\nLEFT=5\n\r\n") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("5");
        QTest::newRow("last line without a line end")
            << QByteArray("[FORM]\r\nLEFT=7") << QByteArray("Form") << QByteArray("Left")
            << QByteArray("7");
        QTest::newRow("Ctrl+Z ends the data")
            << QByteArray("[FORM]\r\nTOP=1\r\n\x1aLEFT=5\r\n") << QByteArray("Form")
            << QByteArray("Left") << QByteArray();
        // The literal is split after the escape because a hex escape takes all the hex digits that
        // follow: "\x1a9" written together would be a single character code and not Ctrl+Z
        // followed by 9.
        QTest::newRow("Ctrl+Z inside a line ends it")
            << QByteArray("[FORM]\r\nLEFT=5\x1a"
                          "9\r\n")
            << QByteArray("Form") << QByteArray("Left") << QByteArray("5");
        // File and request differ in letter case in both the section and the key, so the
        // comparison has to fold the Cyrillic letters of the code page, not just ASCII.
        QTest::newRow("Cyrillic names compare without case")
            << (cp1251(u"[шрифт]\r\nимя=Arial\r\n")) << cp1251(u"Шрифт") << cp1251(u"ИМЯ")
            << QByteArray("Arial");
        QTest::newRow("empty file")
            << QByteArray("") << QByteArray("Form") << QByteArray("Left") << QByteArray();
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        place(kIni, file);
        QCOMPARE(readPrivateValue(section, key), value);
        // In the "no file" row this also shows that reading does not create one.
        QCOMPARE(found(kIni), file); // reading never changes the file
    }

    // Section and key are written in capitals and the value as given. Every "after" cell holds the
    // complete file, so a change in blank lines or line ends fails a row just as a wrong value
    // does.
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
        // Unlike a missing file, an existing one gets a blank line before a new section, even when
        // it has no bytes: CR LF, then the header, then the pair.
        QTest::newRow("existing empty file: three lines")
            << QByteArray("") << form << left << v << QByteArray("\r\n[FORM]\r\nLEFT=120\r\n");
        // The lines after the replaced pair lose their outer blanks: " \t " becomes an empty line
        // and "  [font]  " becomes "[font]", with its letter case kept.
        QTest::newRow("replaced in the middle, later lines kept trimmed and in order")
            << QByteArray("[FORM]\r\n  left = 1 \r\nTOP=2\r\n \t \r\n  [font]  \r\nSIZE=10\r\n")
            << form << left << v
            << QByteArray("[FORM]\r\nLEFT=120\r\nTOP=2\r\n\r\n[font]\r\nSIZE=10\r\n");
        // The new pair goes directly above the next header, so it lands after the blank line that
        // used to part the two sections.
        QTest::newRow("added before the next section's header")
            << QByteArray("[FORM]\r\nTOP=2\r\n\r\n[FONT]\r\nSIZE=10\r\n") << form << left << v
            << QByteArray("[FORM]\r\nTOP=2\r\n\r\nLEFT=120\r\n[FONT]\r\nSIZE=10\r\n");
        // "TOP=2" has no line end here. It must be given one first, or the new pair would run on
        // as part of its value.
        QTest::newRow("appended to the last section")
            << QByteArray("[FONT]\r\nSIZE=10\r\n[form]\r\nTOP=2") << form << left << v
            << QByteArray("[FONT]\r\nSIZE=10\r\n[form]\r\nTOP=2\r\nLEFT=120\r\n");
        QTest::newRow("new section appended at the end")
            << QByteArray("[FONT]\r\nSIZE=10\r\n") << form << left << v
            << QByteArray("[FONT]\r\nSIZE=10\r\n\r\n[FORM]\r\nLEFT=120\r\n");
        // The key is matched once, at its first line. The second line stays even with its blanks
        // around the equals sign, and a reader takes the first one anyway.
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
        // The file is one long line that is no header, so a new section is added after it. Its
        // closing LF is trimmed as a blank and CR LF is put in its place.
        QTest::newRow("lines ended by LF alone are one line")
            << QByteArray("[FORM]\nLEFT=1\n") << form << left << v
            << QByteArray("[FORM]\nLEFT=1\r\n\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("CR alone read as a line end and kept as it is")
            << QByteArray("[FORM]\rTOP=2\r") << form << left << v
            << QByteArray("[FORM]\rTOP=2\rLEFT=120\r\n");
        // Both CR and CR LF end a line, and each kept line keeps its own kind of end, so a run of
        // them comes back byte for byte. Writing CR LF for all would make the file grow.
        QTest::newRow("a run of line ends is not doubled")
            << QByteArray("\r\r\r[FORM]\r\r\n\r\rTOP=2\r") << form << left << v
            << QByteArray("\r\r\r[FORM]\r\r\n\r\rTOP=2\rLEFT=120\r\n");
        QTest::newRow("replaced pair line ends with CR LF")
            << QByteArray("[FORM]\rLEFT=1\rTOP=2\r") << form << left << v
            << QByteArray("[FORM]\rLEFT=120\r\nTOP=2\r");
        // The four LFs are a line without an end; trimmed, it is empty and gets a CR LF. The
        // second CR LF is the usual blank line before a new section, so there is one more than for
        // an empty file.
        QTest::newRow("a line of LFs alone is one blank line")
            << QByteArray("\n\n\n\n") << form << left << v
            << QByteArray("\r\n\r\n[FORM]\r\nLEFT=120\r\n");
        QTest::newRow("LFs before a header are trimmed from its line")
            << QByteArray("\n\n\n[FORM]\rTOP=2\r") << form << left << v
            << QByteArray("[FORM]\rTOP=2\rLEFT=120\r\n");
        // The header behind Ctrl+Z does not count as the next section: the pair is added at the
        // end of the data, and the mark goes together with what follows it.
        QTest::newRow("what follows Ctrl+Z is no data and is dropped")
            << QByteArray("[FORM]\r\nTOP=2\r\n\x1a[FONT]\r\n") << form << left << v
            << QByteArray("[FORM]\r\nTOP=2\r\nLEFT=120\r\n");
        QTest::newRow("Cyrillic section found without case")
            << cp1251(u"[ШРИФТ]\r\nРАЗМЕР=1\r\n") << cp1251(u"шрифт") << cp1251(u"размер")
            << QByteArray("2") << cp1251(u"[ШРИФТ]\r\nРАЗМЕР=2\r\n");
    }
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        place(kIni, before);
        writePrivateValue(section, key, value);
        QCOMPARE(found(kIni), after);
        QCOMPARE(found(kBackup), kAbsent);
        // The round trip: the value reads back without its outer blanks, and is found even in rows
        // where an unusable header look-alike stands earlier in the file.
        QCOMPARE(readPrivateValue(section, key), trimText(value));
    }

    // Keys keep the order of their first writing; rewriting one changes nothing else.
    void seriesOfWrites() {
        // The third write opens a second section, and the fourth goes back to the first one. The
        // pair must be replaced where it stands, not added again at the end.
        writePrivateValue("Form", "Left", "1");
        writePrivateValue("Form", "Top", "2");
        writePrivateValue("Font", "Name", "Arial");
        writePrivateValue("Form", "Left", "-5");
        QCOMPARE(readWhole(kIni),
                 QByteArray("[FORM]\r\nLEFT=-5\r\nTOP=2\r\n\r\n[FONT]\r\nNAME=Arial\r\n"));
        QCOMPARE(readPrivateValue("Form", "Top"), QByteArray("2"));
        QCOMPARE(readPrivateValue("Font", "Name"), QByteArray("Arial"));
        // "Left" exists in the other section, so a lookup that ignored sections would give -5
        // here.
        QCOMPARE(readPrivateValue("Font", "Left"), QByteArray());
    }

    // Whatever fails in a rewrite, the settings stored before are still there afterwards.
    void writeSurvivesFailures_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("backup");
        // The faults are bit flags combined with |. The column is a plain unsigned, so each row
        // casts its flags, because QFETCH needs exactly the column's type.
        QTest::addColumn<unsigned>("faults");
        QTest::addColumn<QByteArray>("iniAfter");
        QTest::addColumn<QByteArray>("backupAfter");
        QTest::addColumn<QByteArray>("topAfter"); // read once the faults are gone

        // TOP tells which file a result was built from: 2 comes from the true settings, 9 from the
        // outdated backup.
        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        const QByteArray updated("[FORM]\r\nTOP=2\r\nLEFT=120\r\n");
        const QByteArray stale("[FORM]\r\nTOP=9\r\n");
        using namespace PrivateIniSeam;
        QTest::newRow("stale backup beside a complete file is dropped")
            << old << stale << unsigned(None) << updated << kAbsent << QByteArray("2");
        // A blocked backup name must not stop the update: the new settings are stored and the
        // directory stays as it was.
        QTest::newRow("backup name blocked by a directory")
            << old << kDirectory << unsigned(None) << updated << kDirectory << QByteArray("2");
        QTest::newRow("new file cannot be created")
            << old << kAbsent << unsigned(CreateNew) << old << kAbsent << QByteArray("2");
        // With both steps failing, the old bytes remain under the backup name. The expected 2 is
        // read once the faults are cleared, when the reader can find them there.
        QTest::newRow("new file cannot be created, nor the old one put back")
            << old << kAbsent << unsigned(CreateNew | RestoreBackup) << kAbsent << old
            << QByteArray("2");
        // The leftover backup does no harm, because a complete settings file takes precedence over
        // it when both exist.
        QTest::newRow("backup cannot be deleted")
            << old << kAbsent << unsigned(RemoveBackup) << updated << old << QByteArray("2");
        QTest::newRow("blocked backup name and no new file")
            << old << kDirectory << unsigned(CreateNew) << old << kDirectory << QByteArray("2");
        // No settings file and a backup is the state left by a rewrite stopped between moving the
        // old file aside and putting the new one in place. The pair is added to the backup's
        // content, not to an empty file.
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
        place(kIni, ini);
        place(kBackup, backup);
        PrivateIniSeam::setFaults(faults);
        writePrivateValue("Form", "Left", "120");
        // The files are compared before anything is read, because reading may itself put a backup
        // back or remove it and so hide what the writer left.
        QCOMPARE(found(kIni), iniAfter);
        QCOMPARE(found(kBackup), backupAfter);

        PrivateIniSeam::clear();
        QCOMPARE(readPrivateValue("Form", "Top"), topAfter);
        // An empty cell stands for the rows with no usable settings: nothing on disk, or a
        // directory under the file's name. In the other rows the settings must be reported as
        // present.
        QCOMPARE(privateFileExists(), !topAfter.isEmpty());
    }

    // A rewrite that really fails half-way, on a full disk or past a file-size limit (which
    // stops root too), with a file smaller than any buffer and one larger.
    void failingRewriteKeepsTheOldFile_data() { addWriteFailureRows("file"); }
    void failingRewriteKeepsTheOldFile() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        QByteArray old("[FORM]\r\nTOP=2\r\n");
        if (large) {
            old += "\r\n[NOTES]\r\n";
            for (const QByteArray& line : manyLines(3000, 60))
                old += "N" + line + "=x\r\n";
        }
        // Declared outside the block so that the disk stays mounted until the function ends.
        std::optional<SmallDisk> disk;
        if (fullDisk) {
            disk.emplace(large ? "1m" : "64k");
            if (!disk->mounted())
                QSKIP("cannot mount a small file system here");
            QVERIFY(QDir::setCurrent(disk->path()));
        }
        // The old settings must be stored before the disk is filled, or there would be no room for
        // them.
        QVERIFY(writeWhole(kIni, old));
        if (fullDisk)
            QVERIFY(disk->fill());
        // Listed after the filling, so whatever fills the disk is part of both lists and the later
        // comparison shows just leftovers of the rewrite.
        const QStringList before = entriesOf(".");
        // The small file's limit of 4 is passed within the first header, since "[FORM]\r\n" alone
        // takes 8 bytes. On the full disk no limit is set, as the disk itself stops the write.
        const ChildOutcome child = runInChild({fullDisk ? -1 : (large ? 100000 : 4), false}, [] {
            // Writing past the limit raises SIGXFSZ, which ends a process by default. With the
            // signal ignored, the write returns an error and the writer's own handling of failure
            // is what gets tested.
            EndingSignals::ignoreFileSizeLimitSignal(); // as the program does
            writePrivateValue("Form", "Left", "1234567890");
            return QByteArray("written");
        });
        QVERIFY(child.ran);
        QCOMPARE(readWhole(kIni), old);
        QCOMPARE(entriesOf("."), before);
        QCOMPARE(readPrivateValue("Form", "Top"), QByteArray("2"));
        // Leaves the small disk before it is taken down at the end of the function, as a file
        // system that holds the current directory is busy.
        QDir::setCurrent(cwd_->path());
    }

    // "private.ini" as a link: the link stays, its target gets the settings, and no backup is
    // made of the link.
    void linkedFileIsWrittenThroughTheLink_data() {
        QTest::addColumn<QByteArray>("target"); // kAbsent: a dangling link
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("link to a settings file elsewhere")
            << QByteArray("[FORM]\r\nTOP=2\r\n") << QByteArray("[FORM]\r\nTOP=2\r\nLEFT=120\r\n");
        QTest::newRow("dangling link: its target is created")
            << kAbsent << QByteArray("[FORM]\r\nLEFT=120\r\n");
    }
    void linkedFileIsWrittenThroughTheLink() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, after);
        QVERIFY(QDir().mkdir("elsewhere"));
        place("elsewhere/settings.ini", target);
        // The first argument is the target, the second the new link. The target need not exist,
        // which is how the dangling row comes about.
        QVERIFY(QFile::link("elsewhere/settings.ini", kIni));
        writePrivateValue("Form", "Left", "120");
        QCOMPARE(nodeKind(kIni), QStringLiteral("link to settings.ini"));
        QCOMPARE(readWhole("elsewhere/settings.ini"), after);
        // Both folders are listed, so a backup or temporary file left beside the link or beside
        // its target would be seen.
        QCOMPARE(entriesOf("."), (QStringList{"elsewhere", kIni}));
        QCOMPARE(entriesOf("elsewhere"), QStringList{"settings.ini"});
        QCOMPARE(readPrivateValue("Form", "Left"), QByteArray("120"));
    }

    // A device or a FIFO named "private.ini" (or linked from it) is written directly and
    // never read; nothing is renamed over it, and a FIFO nobody reads is given up at once.
    void nodeIsWrittenDirectly_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("reader");
        QTest::newRow("device") << "device" << false << false;
        QTest::newRow("link to a device") << "device" << true << false;
        QTest::newRow("FIFO with a reader") << "fifo" << false << true;
        QTest::newRow("FIFO that nobody reads") << "fifo" << false << false;
    }
    void nodeIsWrittenDirectly() {
        QFETCH(QString, node);
        QFETCH(bool, linked);
        QFETCH(bool, reader);
        // In the linked row the node lies in a folder of its own and the settings name is a link
        // to it; otherwise the node itself bears the settings name.
        const QString name = linked ? QStringLiteral("nodes/null") : kIni;
        if (linked) {
            QVERIFY(QDir().mkdir("nodes"));
            QVERIFY(QFile::link(name, kIni));
        }
        // On Linux, character device 1,3 is the null device: it accepts whatever is written and
        // keeps nothing, so this row can check the node but not the text.
        QVERIFY(node == "fifo" ? makeFifo(name) : makeCharDevice(name, 1, 3));
        const QString kind = nodeKind(name);
        const QStringList entries = entriesOf(".");
        std::unique_ptr<FifoReader> fifo;
        // The reader has to be open before the write, because a FIFO without one is given up at
        // once.
        if (reader)
            fifo = std::make_unique<FifoReader>(name);
        QVERIFY(!privateFileExists()); // nothing to be read from it
        writePrivateValue("Form", "Left", "120");
        // The text is that of a file made anew, without a blank line in front, since the node's
        // content is not read.
        if (fifo)
            QCOMPARE(fifo->take(), QByteArray("[FORM]\r\nLEFT=120\r\n"));
        // A rename over the node would have left a regular file under its name.
        QCOMPARE(nodeKind(name), kind);
        if (linked)
            QCOMPARE(nodeKind(kIni), QStringLiteral("link to null"));
        QCOMPARE(entriesOf("."), entries);
    }

    // The backup name held by a link or a device: it is neither renamed over nor deleted.
    void backupNameHeldByALinkOrANode_data() {
        QTest::addColumn<bool>("device");
        QTest::newRow("link to another file") << false;
        QTest::newRow("device node") << true;
    }
    void backupNameHeldByALinkOrANode() {
        QFETCH(bool, device);
        QVERIFY(writeWhole(kIni, "[FORM]\r\nTOP=2\r\n"));
        QVERIFY(writeWhole("other.txt", "not ours"));
        // Both kinds stand for something that is not the writer's own backup. The update itself
        // must still go through, without that name to move the old file to.
        QVERIFY(device ? makeCharDevice(kBackup, 1, 3) : QFile::link("other.txt", kBackup));
        const QString kind = nodeKind(kBackup);
        writePrivateValue("Form", "Left", "120");
        QCOMPARE(readWhole(kIni), QByteArray("[FORM]\r\nTOP=2\r\nLEFT=120\r\n"));
        QCOMPARE(nodeKind(kBackup), kind);
        QCOMPARE(readWhole("other.txt"), QByteArray("not ours"));
        QCOMPARE(entriesOf("."), (QStringList{"other.txt", kIni, kBackup}));
    }

    // A start-up folder that takes no new file, with a settings file that may be written: the
    // file is not rewritten in place, where a closing cut short would leave it half old, half
    // new; the settings stored before stay as they were.
    void folderWithoutRoomForATemporaryFile() {
        QVERIFY(openToEveryone(cwd_->path()));
        // Permissions here is Qt's hexadecimal form, a digit each for owner, user, group and
        // others, and not the octal of chmod. 0x6666 lets everyone read and write the file; 0x5555
        // lets everyone enter and list the folder, but create, rename or delete nothing in it.
        QVERIFY(writeWhole(kIni, "[FORM]\r\nTOP=2\r\n"));
        QVERIFY(QFile::setPermissions(kIni, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(cwd_->path(), QFileDevice::Permissions(0x5555)));
        const quint64 inode = inodeOf(kIni);
        // Root is not held back by permission bits, so the write is made in a child with ordinary
        // rights. It also reads the key back, and an empty report means that nothing was stored.
        const ChildOutcome child = runInChild({-1, true}, [] {
            writePrivateValue("Form", "Left", "120");
            return readPrivateValue("Form", "Left");
        });
        // Rights are given back before the first check, since a failing check returns at once and
        // the folder could then not be emptied.
        QFile::setPermissions(cwd_->path(), QFileDevice::Permissions(0x7777));
        QVERIFY(child.ran);
        QCOMPARE(child.report, QByteArray());
        QCOMPARE(readWhole(kIni), QByteArray("[FORM]\r\nTOP=2\r\n"));
        // The bytes alone would not tell a replaced file from an untouched one; the same inode
        // does.
        QCOMPARE(inodeOf(kIni), inode);
        QCOMPARE(entriesOf("."), QStringList{kIni});
    }

    // Reading finds the settings wherever an interrupted rewrite left them.
    void readAfterInterruptedRewrite_data() {
        // Here the reading side does the repair. The last two columns show that looking for the
        // settings may change the files, unlike a plain read of a complete file.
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
        // The backup holds TOP=2 and the file TOP=3: the newer value is read, and the outdated
        // backup is removed on the way.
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
        place(kIni, ini);
        place(kBackup, backup);
        PrivateIniSeam::setFaults(faults);
        // Must hold in all rows, including those where the settings lie under the backup name
        // alone.
        QVERIFY(privateFileExists());
        QCOMPARE(readPrivateValue("Form", "Top"), top);
        QCOMPARE(found(kIni), iniAfter);
        QCOMPARE(found(kBackup), backupAfter);
    }

    // Files near, at and past the size bound, padded with line breaks before the settings: one
    // past it is neither read nor rewritten, and a rewrite that would pass it is not made.
    void sizeBound_data() {
        QTest::addColumn<char>("fill");
        QTest::addColumn<qint64>("size"); // the whole file, padding and settings
        QTest::addColumn<QByteArray>("top");
        QTest::addColumn<bool>("rewritten");

        const qint64 limit = kPrivateFileSizeLimit;
        QTest::newRow("CR, 1 KiB under the bound")
            << '\r' << limit - 1024 << QByteArray("2") << true;
        // The bound itself is still readable, but the ten bytes of "LEFT=120\r\n" would go past
        // it, so the file must stay as it is.
        QTest::newRow("CR, at the bound: no room for the new pair")
            << '\r' << limit << QByteArray("2") << false;
        QTest::newRow("CR, 1 byte over the bound") << '\r' << limit + 1 << QByteArray() << false;
        // LFs before a header are trimmed as blanks, so this file shrinks on rewriting, from
        // nearly the bound to 25 bytes.
        QTest::newRow("LF, 1 KiB under the bound") << '\n'
                                                   << limit - 1024 << QByteArray("2") << true;
        QTest::newRow("LF, 1 byte over the bound") << '\n' << limit + 1 << QByteArray() << false;
    }
    void sizeBound() {
        QFETCH(char, fill);
        QFETCH(qint64, size);
        QFETCH(QByteArray, top);
        QFETCH(bool, rewritten);
        const QByteArray settings("[FORM]\r\nTOP=2\r\n");
        // The padding makes up the rest of the size: the settings take 15 bytes, so 1 KiB under
        // the bound leaves the bound less 1039 for it.
        const QByteArray padding(size - settings.size(), fill);
        QVERIFY(writeWhole(kIni, padding + settings));
        const quint64 inode = inodeOf(kIni);

        // A file past the bound still counts as present, though none of its values can be read.
        QVERIFY(privateFileExists());
        QCOMPARE(readPrivateValue("Form", "Top"), top);
        writePrivateValue("Form", "Left", "120");
        const QByteArray after = readWhole(kIni);
        QCOMPARE(entriesOf("."), QStringList{kIni});
        if (!rewritten) {
            // The same inode with the same bytes shows that the file was not even replaced by an
            // equal copy.
            QCOMPARE(inodeOf(kIni), inode);
            QCOMPARE(after.size(), padding.size() + settings.size());
            QVERIFY(after == padding + settings);
            return;
        }
        // A CR is a line end and stays one; LFs alone are the blank start of the header's line.
        const QByteArray kept = fill == '\r' ? padding : QByteArray();
        // The 10 is the length of "LEFT=120" with its CR LF. The size is compared first, so a
        // mismatch is reported as two numbers.
        QCOMPARE(after.size(), kept.size() + settings.size() + 10);
        QVERIFY(after == kept + settings + "LEFT=120\r\n");
        QCOMPARE(readPrivateValue("Form", "Left"), QByteArray("120"));
    }

    // A start and a closing take memory near the file's size: a million empty lines under
    // the bound, or a sparse file of 4 GiB far past it, in a few MiB beyond the file.
    void memoryNearTheFileSize_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("seen");
        QTest::newRow("CR, 1 KiB under the bound: a million empty lines")
            << kPrivateFileSizeLimit - 1024 << QByteArray("1;2;3;4;");
        // The shift is done in 64 bits: 4 << 30 is 4294967296, more than an int can hold. Four
        // bare semicolons mean that no value was read.
        QTest::newRow("sparse file of 4 GiB") << (qint64(4) << 30) << QByteArray(";;;;");
    }
    void memoryNearTheFileSize() {
#if defined(__SANITIZE_ADDRESS__) || defined(ZORVEL_CLANG_ASAN)
        QSKIP("the address sanitizer keeps freed memory aside: no bound on growth to check");
#endif
        QFETCH(qint64, size);
        QFETCH(QByteArray, seen);
        const QByteArray settings("[FORM]\r\nLEFT=1\r\nTOP=2\r\nWIDTH=3\r\nHEIGHT=4\r\n");
        QFile file(kIni);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Any size past the bound is made sparse, so the test needs no disk space for data that
        // must not be read.
        const bool sparse = size > kPrivateFileSizeLimit;
        if (sparse) {
            // Growing the file leaves a hole that reads as zero bytes. The settings are then
            // written behind it, so the file ends at exactly the wanted size.
            QVERIFY(file.resize(size - settings.size()));
            QVERIFY(file.seek(size - settings.size()));
        } else {
            QVERIFY(file.write(QByteArray(size - settings.size(), '\r')) > 0);
        }
        QVERIFY(file.write(settings) == settings.size());
        // Closing writes out what QFile still buffers; before that, the child could see a file
        // without its settings.
        file.close();
        const quint64 inode = inodeOf(kIni);
        // The text helpers' tables and the like are made once, outside the limit.
        QVERIFY(QDir().mkdir("warm-up"));
        // The warm-up has a folder of its own, so its writes do not touch the file under test, and
        // the following line goes back to that file.
        QVERIFY(QDir::setCurrent("warm-up"));
        startAndClose();
        QVERIFY(QDir::setCurrent(cwd_->path()));

        const ChildOutcome child = runInChild({}, [] {
            // The allowance is 8 << 20 = 8388608 bytes on top of what the child already occupies.
            // If it cannot be set, the report says so and differs from the expected values, rather
            // than passing without a limit.
            if (!limitGrowth(qint64(8) << 20))
                return QByteArray("no limit");
            // Running short of memory becomes a report that names the cause, not a child that dies
            // without one.
            try {
                return startAndClose();
            } catch (const std::bad_alloc&) {
                return QByteArray("out of memory");
            }
        });
        QVERIFY(child.ran);
        QCOMPARE(child.report, seen);
        // Size and inode are enough here: comparing content would mean reading all 4 GiB into
        // memory.
        if (sparse) {
            QCOMPARE(QFileInfo(kIni).size(), size);
            QCOMPARE(inodeOf(kIni), inode);
            return;
        }
        // The first four writes replace values where they stand, and the other nine add two
        // sections, each after a blank line. The CR padding has to come through all thirteen
        // rewrites unchanged.
        const QByteArray closed =
            QByteArray(size - settings.size(), '\r') +
            "[FORM]\r\nLEFT=700\r\nTOP=700\r\nWIDTH=700\r\nHEIGHT=700\r\n\r\n[FONT]\r\n"
            "COLOR=1\r\nNAME=1\r\nSIZE=1\r\nBOLD=1\r\nITALIC=1\r\nUNDERLINE=1\r\n"
            "STRIKEOUT=1\r\n\r\n[CLOSE]\r\nDATE=05.03.2004\r\nTIME=09:05\r\n";
        const QByteArray after = readWhole(kIni);
        QCOMPARE(after.size(), closed.size());
        QVERIFY(after == closed);
    }

    // A rewrite keeps the file's permissions and, for root, its owner; a file made read-only
    // is not replaced. Under a umask that gives new files 0644.
    void rewriteKeepsPermissions_data() {
        // The rows use modes other than the 0644 a new file would get, so a rewrite that forgets
        // to carry the mode over cannot pass.
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("otherOwner"); // owned by another user and group (root only)
        QTest::addColumn<QString>("where");   // "file", "link" or "backup" (cut-short rewrite)
        QTest::addColumn<bool>("replaced");

        QTest::newRow("0600") << 0600u << false << "file" << true;
        QTest::newRow("0640 of another user and group") << 0640u << true << "file" << true;
        QTest::newRow("0444: read-only") << 0444u << false << "file" << false;
        // The group may write but the owner may not: the owner's bits decide, so a test for any
        // write bit at all would be wrong.
        QTest::newRow("0464: read-only for its owner") << 0464u << false << "file" << false;
        QTest::newRow("link to a 0600 file") << 0600u << false << "link" << true;
        QTest::newRow("link to a 0444 file") << 0444u << false << "link" << false;
        // The new file appears under the settings name but must take mode and owner from the
        // backup it was built on.
        QTest::newRow("0600 backup of a cut-short rewrite") << 0600u << true << "backup" << true;
    }
    void rewriteKeepsPermissions() {
        QFETCH(unsigned, mode);
        QFETCH(bool, otherOwner);
        QFETCH(QString, where);
        QFETCH(bool, replaced);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("only root gives a file to another user");
        const Umask umask(022);
        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        // The path that holds the settings before the write: the link's target, the backup, or the
        // settings file itself.
        const QString stored = where == "link"     ? QStringLiteral("elsewhere/settings.ini")
                               : where == "backup" ? kBackup
                                                   : kIni;
        if (where == "link") {
            QVERIFY(QDir().mkdir("elsewhere"));
            QVERIFY(QFile::link(stored, kIni));
        }
        QVERIFY(writeWhole(stored, old));
        // Set by chmod after the file is made, since the umask applies to creation but not to
        // chmod.
        QVERIFY(::chmod(QFile::encodeName(stored).constData(), mode) == 0);
        if (otherOwner)
            QVERIFY(::chown(QFile::encodeName(stored).constData(), 1234, 5678) == 0);
        const QString owner = ownerOf(stored);
        const quint64 inode = inodeOf(stored);
        // A backup that cannot be put back is built on where it lies.
        const PrivateIniSeam::Guard faults(where == "backup" ? PrivateIniSeam::RestoreBackup
                                                             : PrivateIniSeam::None);

        writePrivateValue("Form", "Left", "120");
        const QString written = where == "backup" ? kIni : stored;
        QCOMPARE(modeOf(written), mode);
        QCOMPARE(ownerOf(written), owner);
        QCOMPARE(readWhole(written), replaced ? old + "LEFT=120\r\n" : old);
        // The writer replaces a file by putting a new one under its name, so a changed inode is
        // expected in exactly the rows where the content changes.
        QCOMPARE(inodeOf(written) != inode, replaced);
        if (where == "link")
            QCOMPARE(nodeKind(kIni), QStringLiteral("link to settings.ini"));
        QCOMPARE(found(kBackup), kAbsent);
    }

    // As an ordinary user: the user's own 0600 file keeps its mode; a file of another user
    // that this user may not write is left alone, even in a folder where it could be renamed.
    void rewriteAsAnOrdinaryUser_data() {
        QTest::addColumn<bool>("own");
        QTest::newRow("own 0600 file") << true;
        QTest::newRow("another user's 0644 file") << false;
    }
    void rewriteAsAnOrdinaryUser() {
        QFETCH(bool, own);
        if (::geteuid() != 0)
            QSKIP("needs root to become another user");
        const Umask umask(022);
        const QByteArray old("[FORM]\r\nTOP=2\r\n");
        QVERIFY(writeWhole(kIni, old));
        // The user's own file is closed to all others. The other one stays with root and is
        // readable by everyone but writable by root alone, so the child can read both files.
        QVERIFY(::chmod(QFile::encodeName(kIni).constData(), own ? 0600 : 0644) == 0);
        if (own)
            QVERIFY(::chown(QFile::encodeName(kIni).constData(), kNobody, kNobody) == 0);
        // In a folder open to all, a rename would succeed whoever owns the file. The refusal must
        // therefore come from looking at the file's own permissions, not from a failing rename.
        QVERIFY(::chmod(QFile::encodeName(cwd_->path()).constData(), 0777) == 0);
        const QString owner = ownerOf(kIni);
        const ChildOutcome child = runInChild({-1, true}, [] {
            writePrivateValue("Form", "Left", "120");
            return readPrivateValue("Form", "Top");
        });
        // Closed again before the checks, so an early return does not leave the folder open to
        // everyone.
        QVERIFY(::chmod(QFile::encodeName(cwd_->path()).constData(), 0700) == 0);
        QVERIFY(child.ran);
        QCOMPARE(child.report, QByteArray("2"));
        // The owner must be the same in both rows: the user for the own file, root for the other,
        // which a file made by the child would not have.
        QCOMPARE(ownerOf(kIni), owner);
        QCOMPARE(modeOf(kIni), own ? 0600u : 0644u);
        QCOMPARE(readWhole(kIni), own ? old + "LEFT=120\r\n" : old);
        QCOMPARE(entriesOf("."), QStringList{kIni});
    }

private:
    // A pointer, because this test object lives through all tests while the directory has to be
    // made and dropped for each row.
    std::unique_ptr<TempCwd> cwd_;
};

// The guiless form creates a QCoreApplication, so these tests run without a display. The moc file
// is included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestPrivateIni)
#include "test_private_ini.moc"
