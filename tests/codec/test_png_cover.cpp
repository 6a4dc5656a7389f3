// A hide into a PNG through the codec's one-call forms: the PNG stays locked from the opening
// to the end, nothing is written before the questions are answered, and a PNG that cannot be
// written again (a full disk) stays as it was, with the failure told and nothing left beside
// it.

#include "codec/PngPicture.h"
#include "codec/Record.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An RGB PNG of noise, `side` pixels square, written by the program's own writer.
QByteArray noisePng(uint32_t side) {
    PngPicture p;
    p.kind.width = side;
    p.kind.height = side;
    p.samples.resize(qsizetype(3) * side * side);
    uint32_t x = 2463534242u;
    for (char& c : p.samples) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (writePng(p, out) != PngError::None)
        return QByteArray();
    return bytes;
}

const QList<QByteArray> kLines = {"the first line", "", "and the last"};

} // namespace

class TestPngCover : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // While the hide has its answers and has written nothing yet, the PNG is the old file,
    // and a second hide or a reading is refused as busy.
    void lockedAndUntouchedUntilWritten() {
        const QString path = dir_.filePath("locked.png");
        const QByteArray before = noisePng(64);
        QVERIFY(writeWhole(path, before));
        const quint64 inode = inodeOf(path);
        HideWatcher watcher;
        bool looked = false;
        watcher.ready = [&] {
            looked = true;
            [&] {
                QVERIFY(readWhole(path) == before);
                QCOMPARE(hideLines(path, "other", kLines).result, CodecResult::Busy);
                QCOMPARE(extractLines(path, "other").result, CodecResult::Busy);
                int depth = 0;
                QCOMPARE(readRecordHeader(path, &depth), CodecResult::Busy);
            }();
            return true;
        };
        bool writtenSeen = false;
        watcher.written = [&](const HideOutcome&) {
            // Told once the new picture has taken the old one's place.
            writtenSeen = inodeOf(path) != inode;
        };
        const HideOutcome out = hideLines(path, "password", TextSnapshot(kLines), watcher);
        QVERIFY(looked);
        QCOMPARE(out.result, CodecResult::Ok);
        QVERIFY(writtenSeen);
        QCOMPARE(extractLines(path, "password").lines, kLines);
    }

    // A question answered no: the PNG is the very file it was, not a copy of it.
    void declinedWritesNothing() {
        const QString path = dir_.filePath("declined.png");
        const QByteArray before = noisePng(32);
        QVERIFY(writeWhole(path, before));
        const quint64 inode = inodeOf(path);
        const QList<QByteArray> many(40, QByteArray(40, 'd')); // deep enough to be asked about
        const HideOutcome out = hideLines(path, "password", many, [](int) { return false; });
        QCOMPARE(out.result, CodecResult::Stopped);
        QVERIFY(out.depth >= 4);
        QCOMPARE(inodeOf(path), inode);
        QVERIFY(readWhole(path) == before);
        QCOMPARE(entriesOf(dir_.path()).filter("declined"), QStringList{"declined.png"});
    }

    // A link turned to another picture while the hide ran: neither picture is written over
    // with the other's pixels.
    void linkTurnedMeanwhile() {
        const QString first = dir_.filePath("first.png");
        const QString second = dir_.filePath("second.png");
        const QString link = dir_.filePath("turned.png");
        const QByteArray a = noisePng(24);
        const QByteArray b = noisePng(40);
        QVERIFY(writeWhole(first, a) && writeWhole(second, b));
        QVERIFY(QFile::link(first, link));
        HideWatcher watcher;
        watcher.ready = [&] { return QFile::remove(link) && QFile::link(second, link); };
        const HideOutcome out = hideLines(link, "password", TextSnapshot(kLines), watcher);
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY(readWhole(first) == a);
        QVERIFY(readWhole(second) == b);
    }

    // The new PNG does not fit on the disk: the hide fails with the system's reason, and
    // the old PNG is whole and alone in its folder.
    void fullDiskLeavesTheOldPng() {
        SmallDisk disk("160k"); // the old PNG fits, and not the new one beside it
        if (!disk.mounted())
            QSKIP("no small disk can be mounted here");
        const QString path = disk.path("full.png");
        const QByteArray before = noisePng(200); // 120 000 bytes of noise: it hardly shrinks
        QVERIFY(writeWhole(path, before));
        QVERIFY(before.size() > 100000);
        const HideOutcome out = hideLines(path, "password", kLines);
        QCOMPARE(out.result, CodecResult::IoError);
        QVERIFY2(!out.error.isEmpty(), "no reason given");
        QVERIFY(readWhole(path) == before);
        QCOMPARE(entriesOf(disk.path()), QStringList{"full.png"});
        QCOMPARE(extractLines(path, "password").result, CodecResult::NotARecord);
    }
};

QTEST_GUILESS_MAIN(TestPngCover)
#include "test_png_cover.moc"
