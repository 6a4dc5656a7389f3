// A hide changes the picture in place. These are the ways that can go wrong around it: the
// final bytes, a hide that stops half-way, two users of one picture at once, a picture that
// another program cuts short meanwhile, and names that are no picture file at all.

#include "codec/PictureFile.h"
#include "codec/Record.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/NoMapDisk.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Lines = QList<QByteArray>;

Lines manyLines(int n, int width, quint32 seed) {
    Lines lines;
    QRandomGenerator gen(seed);
    for (int i = 0; i < n; ++i)
        lines << Fixtures::noise(gen.bounded(width), gen.generate())
                     .replace('\0', 'a')
                     .replace('\r', 'b');
    return lines;
}

// What a reader makes of the file as it is on the disk this moment (a copy, so no lock is in
// the way).
CodecResult readCopy(const QString& path, const QString& copy) {
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return CodecResult::IoError;
    return extractLines(copy, "pw").result;
}

} // namespace

class TestSafeHide : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString filePath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    void cleanup() { PictureFileSeam::clear(); }

    // The bytes a completed hide leaves are those of the layout, written bit by bit by the
    // reference writer that shares no code with the codec: for every depth, several password
    // lengths, and texts within one window and across many, by both one-call forms.
    void finalBytesAsTheLayoutSays_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<Lines>("lines");
        const Lines shortText = {"short", "", "text"};
        for (int d = 1; d <= 8; ++d) {
            QTest::addRow("depth %d, one-character password, short text", d)
                << d << QByteArray("k") << shortText;
            QTest::addRow("depth %d, two characters, many windows", d)
                << d << QByteArray("pw") << manyLines(4000, 400, quint32(d));
            QTest::addRow("depth %d, 255 characters, empty lines", d)
                << d << Fixtures::noise(255, 40 + d).replace('\0', 'z') << Lines{"", "", "x", ""};
        }
        QTest::newRow("depth 3, eight characters, one long line")
            << 3 << QByteArray("password")
            << Lines{Fixtures::noise(900000, 7).replace('\r', 'q').replace('\0', 'w')};
    }
    void finalBytesAsTheLayoutSays() {
        QFETCH(int, depth);
        QFETCH(QByteArray, password);
        QFETCH(Lines, lines);
        const int64_t size =
            Fixtures::sizeForDepth(int(password.size()), Fixtures::totalOf(lines), depth);
        const QByteArray before = Fixtures::noise(size, 77);
        QByteArray expected = before;
        Fixtures::refWrite(expected, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});
        QByteArray body = Fixtures::bodyOf(lines);
        body.chop(1); // the terminator
        const QString path = filePath("final.bmp");
        for (bool asBody : {false, true}) {
            QVERIFY(writeWhole(path, before));
            const HideOutcome out =
                asBody ? hideBody(path, password, body) : hideLines(path, password, lines);
            QCOMPARE(out.result, CodecResult::Ok);
            QCOMPARE(out.depth, depth);
            QVERIFY2(readWhole(path) == expected, asBody ? "HideBody" : "HideLines");
        }
    }

    // Header first, as no record, and on the disk before any other byte changes; the body on
    // the disk before the one bit that makes the signature right; that bit last. Every block
    // the hide writes finds the picture reading as no record, so a hide killed before any of
    // them leaves no record; at the end the new text reads back whole.
    void orderOfWriting() {
        const QString path = filePath("order.bmp");
        const QString copy = filePath("order-copy.bmp");
        const Lines oldText = manyLines(3000, 600, 1);
        const Lines newText = manyLines(3000, 600, 2);
        const int64_t size = Fixtures::sizeForDepth(2, Fixtures::totalOf(oldText) + 100000, 2);
        QVERIFY(writeWhole(path, Fixtures::noise(size, 3)));
        QCOMPARE(hideLines(path, "pw", oldText).result, CodecResult::Ok);

        QStringList steps; // "write FROM-TO", "sync"
        QList<CodecResult> seen;
        bool everyBlockSawNoRecord = true;
        {
            PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t to) {
                if (step == PictureFile::Step::Read)
                    return;
                if (step == PictureFile::Step::Sync) {
                    steps << "sync";
                    return;
                }
                steps << QStringLiteral("write %1-%2").arg(from).arg(to);
                // What a kill right now would leave (the first block is still to come).
                if (steps.size() > 1) {
                    const CodecResult r = readCopy(path, copy);
                    seen << r;
                    everyBlockSawNoRecord = everyBlockSawNoRecord && r == CodecResult::NotARecord;
                }
            });
            QCOMPARE(hideLines(path, "pw", newText).result, CodecResult::Ok);
        }
        QVERIFY2(steps.size() > 8, qPrintable(steps.join(", ")));
        QCOMPARE(steps[0], QStringLiteral("write 54-95")); // the header alone
        QCOMPARE(steps[1], QStringLiteral("sync"));
        // ... the body ...
        QCOMPARE(steps[steps.size() - 3], QStringLiteral("sync"));
        QCOMPARE(steps[steps.size() - 2], QStringLiteral("write 54-55")); // bit 0 of byte 54
        QCOMPARE(steps[steps.size() - 1], QStringLiteral("sync"));
        for (qsizetype i = 2; i < steps.size() - 3; ++i)
            QVERIFY2(steps[i].startsWith("write") &&
                         steps[i].mid(6).section(QLatin1Char('-'), 0, 0).toLongLong() >= 94,
                     qPrintable(steps[i]));
        QVERIFY(everyBlockSawNoRecord);
        const ExtractOutcome back = extractLines(path, "pw");
        QCOMPARE(back.result, CodecResult::Ok);
        QCOMPARE(back.lines, newText);
    }

    // A writer that is given up at any point (the program or the process ends, an exception)
    // leaves a picture that reads as no record, though an older record was there before.
    void givenUpHalfWay_data() {
        QTest::addColumn<int>("stage"); // 0 header, 1 fields, 2 half the text, 3 terminator
        QTest::newRow("after the header") << 0;
        QTest::newRow("after the fields") << 1;
        QTest::newRow("half the text written") << 2;
        QTest::newRow("all written, not closed") << 3;
    }
    void givenUpHalfWay() {
        QFETCH(int, stage);
        const QString path = filePath("halfway.bmp");
        const Lines text = manyLines(2000, 300, 5);
        QVERIFY(writeWhole(
            path, Fixtures::noise(Fixtures::sizeForDepth(2, Fixtures::totalOf(text), 1), 6)));
        QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        {
            RecordWriter writer;
            QCOMPARE(writer.open(path, "pw", uint32_t(Fixtures::totalOf(text))), CodecResult::Ok);
            writer.writeHeader();
            if (stage >= 1)
                writer.writeFields();
            for (qsizetype i = 0; stage >= 2 && i < (stage == 2 ? text.size() / 2 : text.size());
                 ++i)
                writer.writeLine(text[i]);
            if (stage == 3)
                writer.writeTerminator();
            QVERIFY(!Fixtures::headerIsRecord(path));
        } // destroyed without close()
        QCOMPARE(extractLines(path, "pw").result, CodecResult::NotARecord);
        int depth = -1;
        QCOMPARE(readRecordHeader(path, &depth), CodecResult::NotARecord);
        // A new hide mends it.
        QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        QCOMPARE(extractLines(path, "pw").lines, text);
    }

    // One hide at a time, and no reading while it runs; readings go together. A refused user
    // leaves the picture as it was.
    void oneWriterOrManyReaders() {
        const QString path = filePath("lock.bmp");
        QVERIFY(writeWhole(path, Fixtures::noise(20000, 8)));
        QCOMPARE(hideLines(path, "pw", {"first"}).result, CodecResult::Ok);
        const QByteArray before = readWhole(path);
        int depth = 0;
        {
            RecordWriter writer;
            QCOMPARE(writer.open(path, "pw", 7), CodecResult::Ok);
            QCOMPARE(hideLines(path, "pw", {"second"}).result, CodecResult::Busy);
            QCOMPARE(hideBody(path, "pw", "second\r").result, CodecResult::Busy);
            QCOMPARE(extractLines(path, "pw").result, CodecResult::Busy);
            QCOMPARE(readRecordHeader(path, &depth), CodecResult::Busy);
            writer.cancel();
        }
        QCOMPARE(readWhole(path), before);
        {
            RecordReader reader;
            QCOMPARE(reader.open(path, "pw"), CodecResult::Ok);
            QCOMPARE(hideLines(path, "pw", {"second"}).result, CodecResult::Busy);
            const ExtractOutcome other = extractLines(path, "pw");
            QCOMPARE(other.result, CodecResult::Ok);
            QCOMPARE(other.lines, Lines{"first"});
            QCOMPARE(readRecordHeader(path, &depth), CodecResult::Ok);
            QCOMPARE(reader.close(), CodecResult::Ok);
        }
        QCOMPARE(readWhole(path), before);
        // Free again once they are closed.
        QCOMPARE(hideLines(path, "pw", {"second"}).result, CodecResult::Ok);
        QCOMPARE(extractLines(path, "pw").lines, Lines{"second"});
    }

    // Another program cuts the picture short right before a block of the hide goes out, at the
    // start, in the middle and at the end of the record, to a length inside the page the block
    // begins in, to the page's end or to almost nothing: the hide never grows the file back,
    // its failure says what happened (and that the length is the one it was cut to, which
    // holds), it writes nothing past the page that holds the new end, and the picture reads
    // as no record, also where the block was the one that makes the record valid.
    void shortenedWhileHiding_data() {
        QTest::addColumn<QString>("block"); // which write: header, first, middle, last, commit
        QTest::addColumn<qint64>("cutTo");  // -1: to the block's start; -2: to its page's start
        QTest::newRow("start: the header, to nothing") << "header" << qint64(0);
        QTest::newRow("start: the header, to 19 bytes") << "header" << qint64(19);
        QTest::newRow("start: the first line, to its start") << "first" << qint64(-1);
        QTest::newRow("middle: a line, to its start") << "middle" << qint64(-1);
        QTest::newRow("middle: a line, to its page's start") << "middle" << qint64(-2);
        QTest::newRow("middle: a line, to 100 bytes") << "middle" << qint64(100);
        QTest::newRow("end: the last block of the body, to its start") << "last" << qint64(-1);
        QTest::newRow("end: the final signature, to 5000 bytes") << "commit" << qint64(5000);
        QTest::newRow("end: the final signature, to 19 bytes") << "commit" << qint64(19);
    }
    void shortenedWhileHiding() {
        QFETCH(QString, block);
        QFETCH(qint64, cutTo);
        const QString path = filePath("cut.bmp");
        const Lines text = manyLines(6000, 500, 9);
        const int64_t size = Fixtures::sizeForDepth(2, Fixtures::totalOf(text), 1);
        const QByteArray picture = Fixtures::noise(size, 10);
        const int64_t page = ::sysconf(_SC_PAGESIZE);

        // The blocks of a whole hide, which goes the same way every time.
        QList<QPair<int64_t, int64_t>> blocks;
        QVERIFY(writeWhole(path, picture));
        {
            PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t to) {
                if (step == PictureFile::Step::Write)
                    blocks << qMakePair(from, to);
            });
            QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        }
        // header, fields, the lines, the signature
        QVERIFY(blocks.size() > 8);
        QCOMPARE(blocks.first(), qMakePair(int64_t(54), int64_t(95)));
        QCOMPARE(blocks.last().first, int64_t(54));
        const QHash<QString, qsizetype> which = {{"header", 0},
                                                 {"first", 2},
                                                 {"middle", blocks.size() / 2},
                                                 {"last", blocks.size() - 2},
                                                 {"commit", blocks.size() - 1}};
        const qsizetype at = which.value(block);
        const int64_t start = blocks[at].first;
        const int64_t cut = cutTo == -1 ? start : cutTo == -2 ? start / page * page : cutTo;
        QVERIFY(cut < size);

        QVERIFY(writeWhole(path, picture));
        qsizetype writes = 0;
        QList<int64_t> afterCut; // where the writes after the cut began
        HideOutcome out;
        {
            PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t) {
                if (step != PictureFile::Step::Write)
                    return;
                if (writes++ == at)
                    QVERIFY(::truncate(QFile::encodeName(path).constData(), cut) == 0);
                else if (writes > at)
                    afterCut << from;
            });
            out = hideLines(path, "pw", text);
        }
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY2(
            out.error.startsWith(QStringLiteral("Файл картинки стал короче")) &&
                out.error.contains(QStringLiteral("%1 байт вместо %2").arg(cut).arg(size)) &&
                out.error.endsWith(QStringLiteral("Запись прервана, длина файла не изменена.")),
            qPrintable(out.error));
        QCOMPARE(QFileInfo(path).size(), cut);
        const int64_t endOfPage = (cut + page - 1) / page * page;
        for (int64_t from : afterCut)
            QVERIFY2(
                from < endOfPage,
                qPrintable(QStringLiteral("a write at %1 after the cut to %2").arg(from).arg(cut)));
        QCOMPARE(extractLines(path, "pw").result, CodecResult::NotARecord);
        QVERIFY(!Fixtures::headerIsRecord(path));
    }

    // A sparse picture (as truncate or a download tool make them) on a full disk: the blocks
    // the record needs are asked for before the old record is made unreadable. Where the disk
    // has them not, nothing is written and the old text stays; where the record lies in blocks
    // the picture already has, a full disk is no obstacle. On btrfs every changed block goes
    // to a new place, holes or not: the free space must hold them all.
    void sparsePictureOnAFullDisk_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<bool>("full");
        QTest::addColumn<CodecResult>("result");
        QTest::newRow("sparse, the new record past the old one's blocks")
            << QByteArray("tmpfs") << 1000 << true << true << CodecResult::NoSpace;
        QTest::newRow("sparse, the new record within the old one's blocks")
            << QByteArray("tmpfs") << 3 << true << true << CodecResult::Ok;
        QTest::newRow("no holes, the whole picture")
            << QByteArray("tmpfs") << 1000 << false << true << CodecResult::Ok;
        QTest::newRow("btrfs, no holes, full")
            << QByteArray("btrfs") << 1000 << false << true << CodecResult::NoSpace;
        QTest::newRow("btrfs, sparse, full")
            << QByteArray("btrfs") << 1000 << true << true << CodecResult::NoSpace;
        QTest::newRow("btrfs, no holes, room left")
            << QByteArray("btrfs") << 1000 << false << false << CodecResult::Ok;
    }
    void sparsePictureOnAFullDisk() {
        QFETCH(QByteArray, kind);
        QFETCH(int, lines);
        QFETCH(bool, sparse);
        QFETCH(bool, full);
        QFETCH(CodecResult, result);
        // btrfs takes no less than about 110 MiB.
        SmallDisk disk(kind == "tmpfs" ? "2m" : "128M", kind.constData());
        if (!disk.mounted())
            QSKIP("cannot mount a small file system of that kind here");
        const QString path = disk.path("sparse.bmp");
        const Lines old = manyLines(4, 40, 18);
        const Lines longest = manyLines(1000, 300, 19);
        const Lines text = longest.mid(0, lines);
        const int64_t size = Fixtures::sizeForDepth(2, Fixtures::totalOf(longest), 1);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(Fixtures::noise(sparse ? 4096 : size, 20)) == (sparse ? 4096 : size));
            QVERIFY(f.resize(size));
        }
        QCOMPARE(hideLines(path, "pw", old).result, CodecResult::Ok);
        if (full)
            QVERIFY(disk.fill());
        const QByteArray before = readWhole(path);
        const HideOutcome out = hideLines(path, "pw", text);
        QCOMPARE(out.result, result);
        QCOMPARE(QFileInfo(path).size(), size);
        const ExtractOutcome back = extractLines(path, "pw");
        QCOMPARE(back.result, CodecResult::Ok);
        if (result == CodecResult::NoSpace) {
            QCOMPARE(out.error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
            QCOMPARE(readWhole(path), before);
            QCOMPARE(back.lines, old);
        } else {
            QCOMPARE(back.lines, text);
        }
    }

    // Cut short while it is read: the reason, not an unknown error.
    void shortenedWhileReading() {
        const QString path = filePath("cutread.bmp");
        const Lines text = manyLines(3000, 500, 11);
        QVERIFY(writeWhole(
            path, Fixtures::noise(Fixtures::sizeForDepth(2, Fixtures::totalOf(text), 1), 12)));
        QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        int reads = 0;
        PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t) {
            if (step == PictureFile::Step::Read && ++reads == 3)
                QVERIFY(::truncate(QFile::encodeName(path).constData(), from + 10) == 0);
        });
        const ExtractOutcome out = extractLines(path, "pw");
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY2(out.error.contains(QStringLiteral("стал короче")), qPrintable(out.error));
    }

    // Cut short inside the file's last page once the header was read, with the text running
    // to near the end of that page: no page follows to fault, and the reading still ends
    // with the reason, never with the zeros the page holds past the new end.
    void shortenedInsideTheLastPageOfTheFile() {
        const QString path = filePath("cutlast.bmp");
        const int64_t page = ::sysconf(_SC_PAGESIZE);
        const Lines text = {QByteArray(int((page + 300) / 8), 'x'), "end"};
        const int64_t size = Fixtures::sizeForDepth(2, Fixtures::totalOf(text), 1);
        QVERIFY(size > page && size < 2 * page);
        QVERIFY(writeWhole(path, Fixtures::noise(size, 17)));
        QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        bool cut = false;
        PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t) {
            if (step == PictureFile::Step::Read && from > 54 && !cut) {
                cut = true;
                QVERIFY(::truncate(QFile::encodeName(path).constData(), page + 8) == 0);
            }
        });
        const ExtractOutcome out = extractLines(path, "pw");
        QVERIFY(cut);
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY2(out.error.contains(QStringLiteral("стал короче")), qPrintable(out.error));
        QVERIFY(out.lines.isEmpty());
    }

    // Cut short after the header was read, so that the rest of the text would lie in the page
    // that holds the file's new end: the reading still ends with the reason, never with a text
    // made of what that page holds past the end.
    void shortenedInTheLastPage() {
        const QString path = filePath("cutpage.bmp");
        const Lines text = {"a short text", "that fits in the first page"};
        QVERIFY(writeWhole(path, Fixtures::noise(20000, 16)));
        QCOMPARE(hideLines(path, "pw", text).result, CodecResult::Ok);
        int64_t cut = -1;
        PictureFileSeam::Guard hook([&](PictureFile::Step step, int64_t from, int64_t) {
            // The first read after the header's: the text's.
            if (step == PictureFile::Step::Read && from > 54 && cut < 0) {
                cut = from + 16;
                QVERIFY(::truncate(QFile::encodeName(path).constData(), cut) == 0);
            }
        });
        const ExtractOutcome out = extractLines(path, "pw");
        QVERIFY(cut > 0 && cut < 4096);
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY2(out.error.contains(QStringLiteral("стал короче")), qPrintable(out.error));
    }

    // What turns the fault of a picture cut short into the I/O error takes that fault only:
    // any other SIGBUS of the process goes where it went before, to a handler that the program
    // set (also one set after a picture was hidden) or, with none, to the end of the process.
    // Each case runs in a child process, which hides into a picture that is cut short
    // meanwhile, and then touches a mapped page past the end of another file.
    void otherBusFaultsGoOn_data() {
        QTest::addColumn<bool>("ownHandler");
        QTest::newRow("no handler of its own: the process ends") << false;
        QTest::newRow("a handler of its own: it is called") << true;
    }
    void otherBusFaultsGoOn() {
        QFETCH(bool, ownHandler);
        const QString picture = filePath("bus.bmp");
        QVERIFY(writeWhole(picture, Fixtures::noise(200000, 17)));
        QCOMPARE(hideLines(picture, "pw", manyLines(200, 100, 18)).result, CodecResult::Ok);
        // The hide set the fault handler, so that the child's own one is set after it.
        QCOMPARE(extractLines(picture, "pw").result, CodecResult::Ok);
        const QByteArray other = QFile::encodeName(filePath("other.bin"));
        QVERIFY(writeWhole(QFile::decodeName(other), QByteArray(3 * 4096, 'o')));
        const ChildOutcome child = runInChild({.cores = CoreFiles::None}, [&]() -> QByteArray {
            alarm(30);                 // a fault taken again and again would never end
            prctl(PR_SET_DUMPABLE, 0); // and no core file anywhere
            // In place of the test framework's handler, which this process inherited.
            struct sigaction before {};
            if (ownHandler)
                before.sa_handler = [](int) { _exit(42); };
            else
                before.sa_handler = SIG_DFL;
            sigaction(SIGBUS, &before, nullptr);
            PictureFileSeam::setStepHook([&](PictureFile::Step step, int64_t from, int64_t) {
                if (step == PictureFile::Step::Write && from > 94)
                    ::truncate(QFile::encodeName(picture).constData(), from + 5000);
            });
            const CodecResult cut = hideLines(picture, "pw", manyLines(200, 100, 19)).result;
            PictureFileSeam::clear();
            if (cut != CodecResult::IoError)
                _exit(3);
            // The hide into the cut picture ended in the I/O error.
            tellParent("r");
            const int fd = ::open(other.constData(), O_RDWR);
            void* map = fd < 0 ? MAP_FAILED : mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0);
            if (map == MAP_FAILED || ftruncate(fd, 0) != 0)
                _exit(4);
            const char byte = static_cast<volatile const char*>(map)[5000];
            _exit(byte == 'o' ? 5 : 6); // the fault was swallowed
        });
        const int status = child.status;
        QVERIFY2(child.report == "r", "the hide into the cut picture did not end in the I/O error");
        if (ownHandler)
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 42,
                     qPrintable(QString::number(status)));
        else
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS,
                     qPrintable(QString::number(status)));
    }

    // A hide that failed half-way (a full disk) leaves no record either, and the failure is
    // the system's own words.
    void failedHideLeavesNoRecord() {
        const QString path = filePath("failed.bmp");
        const Lines text = manyLines(3000, 500, 13);
        QVERIFY(writeWhole(
            path, Fixtures::noise(Fixtures::sizeForDepth(2, Fixtures::totalOf(text), 1), 14)));
        QCOMPARE(hideLines(path, "pw", {"old text"}).result, CodecResult::Ok);
        PictureFileSeam::setFaults(-1, 200000, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        const HideOutcome out = hideLines(path, "pw", text);
        PictureFileSeam::clear();
        QCOMPARE(out.result, CodecResult::IoError);
        QCOMPARE(out.error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(extractLines(path, "pw").result, CodecResult::NotARecord);
    }

    // A picture on a file system that cannot map it into memory is refused for a hide before
    // anything is written, with the reason (a write there could grow back a picture cut short
    // meanwhile), and is still read, without a map.
    void pictureThatCannotBeMapped() {
        const Lines text = {"kept", "as it was"};
        QByteArray picture = Fixtures::noise(20000, 21);
        Fixtures::refWrite(picture, {"QZMR", 1, "pw", -1, -1, Fixtures::bodyOf(text)});
        NoMapDisk disk(picture);
        if (!disk.mounted())
            QSKIP("cannot mount a FUSE file system here");
        const HideOutcome out = hideLines(disk.path(), "pw", {"lost"});
        QCOMPARE(out.result, CodecResult::OpenFailed);
        QVERIFY2(out.error.contains(QStringLiteral("нельзя отобразить в память")),
                 qPrintable(out.error));
        QCOMPARE(disk.bytes(), picture);
        const ExtractOutcome back = extractLines(disk.path(), "pw");
        QCOMPARE(back.result, CodecResult::Ok);
        QCOMPARE(back.lines, text);
    }

    // Names that are not a regular file are refused before anything is opened or read, a FIFO
    // without a writer too (the open would otherwise wait for one for ever).
    void notAPictureFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << int(CodecResult::OpenFailed) << "файл не найден";
        QTest::newRow("folder") << "folder" << int(CodecResult::NotRegular) << "папка";
        QTest::newRow("FIFO") << "fifo" << int(CodecResult::NotRegular) << "канал";
        QTest::newRow("device node") << "device" << int(CodecResult::NotRegular) << "устройство";
        QTest::newRow("symlink to a picture") << "link" << int(CodecResult::Ok) << "";
    }
    void notAPictureFile() {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(QString, reason);
        QTemporaryDir here;
        const QString path = here.filePath("picture");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        } else if (kind == "device") {
            // A node like /dev/null, made here; needs the right to make one.
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("cannot make a device node here");
        } else if (kind == "link") {
            QVERIFY(writeWhole(here.filePath("real.bmp"), Fixtures::noise(5000, 15)));
            QVERIFY(QFile::link(here.filePath("real.bmp"), path));
        }
        const HideOutcome hidden = hideLines(path, "pw", {"text"});
        QCOMPARE(int(hidden.result), result);
        QVERIFY2(hidden.error.contains(reason), qPrintable(hidden.error));
        const ExtractOutcome read = extractLines(path, "pw");
        QCOMPARE(int(read.result), result);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
        int depth = 0;
        QString why;
        QCOMPARE(int(readRecordHeader(path, &depth, &why)), result);
        QVERIFY2(why.contains(reason), qPrintable(why));
        if (kind == "link") {
            QCOMPARE(read.lines, Lines{"text"});
            QVERIFY(QFileInfo(path).isSymLink());
        }
    }
};

QTEST_GUILESS_MAIN(TestSafeHide)
#include "test_safe_hide.moc"
