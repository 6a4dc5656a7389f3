// Real pictures of every kind that ImageMagick writes, hidden into and read back with the
// toolkit's own image reader: the kinds a hide asks about really are damaged by a hide that
// goes ahead, and the others change by the depth's low bits at most. Every record also reads
// back whole, whatever the picture.

#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/RecordFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

uint32_t u32(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
void put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// ImageMagick writes no RLE4: the 4-bit palette picture it writes (40-byte header, 16
// colours), its indices compressed here in runs of one colour.
QByteArray asRle4(const QByteArray& bmp) {
    const int offset = int(u32(bmp, 10));
    const int width = int(u32(bmp, 18));
    const int height = int(u32(bmp, 22));
    const int row = (width * 4 + 31) / 32 * 4;
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        const char* line = bmp.constData() + offset + y * row;
        const auto index = [&](int x) { return (uint8_t(line[x / 2]) >> (x % 2 ? 0 : 4)) & 15; };
        for (int x = 0; x < width;) {
            int n = 1;
            while (x + n < width && n < 255 && index(x + n) == index(x))
                ++n;
            data += char(n);
            data += char(index(x) * 17);
            x += n;
        }
        data += QByteArray(y == height - 1 ? "\0\1" : "\0\0", 2);
    }
    QByteArray out = bmp.left(offset) + data;
    put32(out, 2, uint32_t(out.size()));
    put32(out, 30, 2);
    put32(out, 34, uint32_t(data.size()));
    return out;
}

struct Comparison {
    bool reads = false;
    qsizetype beyond = 0; // pixels with a channel that moved by more than the low bits
    int largest = 0;      // the largest move of a channel
};

// Only the last `rows` rows: those that a file cut short still holds (a BMP keeps its rows
// from the bottom up), where a reader makes up the rest as it likes.
Comparison compare(const QImage& before, const QString& path, int depth, int rows) {
    Comparison c;
    const QImage after(path);
    c.reads = !after.isNull() && after.size() == before.size();
    if (!c.reads)
        return c;
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    const int lowBits = (1 << depth) - 1;
    for (int y = a.height() - rows; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int moves[4] = {qAbs(qRed(p[x]) - qRed(q[x])), qAbs(qGreen(p[x]) - qGreen(q[x])),
                                  qAbs(qBlue(p[x]) - qBlue(q[x])),
                                  qAbs(qAlpha(p[x]) - qAlpha(q[x]))};
            const int most = *std::max_element(moves, moves + 4);
            c.largest = std::max(c.largest, most);
            if (most > lowBits)
                ++c.beyond;
        }
    }
    return c;
}

// Lines of a text whose record takes `depth` in a picture of `size` bytes and reaches well
// into it: about `fill` of the picture's bits at that depth.
QList<QByteArray> textFor(int64_t size, int depth, double fill) {
    const int64_t room = int64_t(double((size - 94) * depth) * fill / 8.0) - 20;
    QList<QByteArray> lines;
    int64_t total = 1;
    for (int i = 0; total + 61 <= room; ++i) {
        lines << QByteArray::number(i).rightJustified(6, '0') + QByteArray(54, char('a' + i % 26));
        total += 61;
    }
    if (lines.isEmpty())
        lines << "x";
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(PictureKind)

class TestPictureKinds : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The picture of `kind`, including the two that are made from ImageMagick's.
    QByteArray make(const QString& kind) {
        const QString path = dir_.filePath("made.bmp");
        QString error;
        if (kind == QLatin1String("RLE4")) {
            if (!makePicture("palette 4", path, &error))
                qFatal("convert: %s", qPrintable(error));
            return asRle4(readWhole(path));
        }
        if (kind.startsWith(QLatin1String("cut "))) {
            const bool pixels = kind == QLatin1String("cut in the pixels");
            if (!makePicture(pixels ? "classic 24" : "palette 8", path, &error))
                qFatal("convert: %s", qPrintable(error));
            const QByteArray made = readWhole(path);
            return made.left(pixels ? made.size() * 2 / 3 : 700); // the palette's indices from 1078
        }
        if (!makePicture(kind, path, &error))
            qFatal("convert: %s", qPrintable(error));
        return readWhole(path);
    }

private slots:
    void initTestCase() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        QVERIFY(dir_.isValid());
    }

    void ownRle4ReadsAsThePalettePicture() {
        const QByteArray palette = make("palette 4");
        const QByteArray rle = asRle4(palette);
        const QImage a = QImage::fromData(palette, "BMP");
        const QImage b = QImage::fromData(rle, "BMP");
        QVERIFY(!a.isNull());
        QCOMPARE(b.convertToFormat(QImage::Format_RGB32), a.convertToFormat(QImage::Format_RGB32));
    }

    void hideIntoEveryKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureKind>("expected");
        QTest::addColumn<int>("depth");
        QTest::addColumn<double>("fill"); // how much of the picture the record takes
        QTest::addColumn<bool>("asks");
        using K = PictureKind;
        const auto row = [](const char* name, const char* kind, K expected, int depth, double fill,
                            bool asks) {
            QTest::newRow(name) << QString::fromUtf8(kind) << expected << depth << fill << asks;
        };
        row("classic 24, depth 1", "classic 24", K::Classic, 1, 0.5, false);
        row("classic 24, depth 3", "classic 24", K::Classic, 3, 0.9, false);
        row("classic 32 with alpha", "classic 32", K::Classic, 1, 0.5, false);
        row("V5 24", "V5 24", K::ExtendedHeader, 1, 0.5, false);
        row("OS/2 24", "OS/2 24", K::OtherHeader, 1, 0.5, false);
        row("classic 24 cut short inside its pixels", "cut in the pixels", K::Classic, 1, 0.5,
            false);
        // A text whose record ends inside the 1024-byte palette moves some palette colours
        // by their low bits only.
        row("palette 8, a record inside the palette", "palette 8", K::Palette, 1, 0.02, false);

        row("V5 32 with alpha: bit fields", "V5 32 alpha", K::BitFields, 1, 0.5, true);
        row("RGB565: bit fields", "RGB565", K::BitFields, 1, 0.5, true);
        row("RLE8", "RLE8", K::Compressed, 1, 0.5, true);
        row("RLE4", "RLE4", K::Compressed, 1, 0.5, true);
        row("palette 1", "palette 1", K::Palette, 1, 0.5, true);
        row("palette 4", "palette 4", K::Palette, 1, 0.5, true);
        row("palette 8", "palette 8", K::Palette, 1, 0.5, true);
        row("V5 palette 4", "V5 palette 4", K::Palette, 1, 0.5, true);
        row("OS/2 palette 8", "OS/2 palette 8", K::Palette, 1, 0.5, true);
        row("a PNG named .bmp", "PNG", K::NotBmp, 1, 0.5, true);
        row("a JPEG named .bmp", "JPEG", K::NotBmp, 1, 0.5, true);
        row("a palette BMP cut before its pixels", "cut before the pixels", K::Inconsistent, 1, 0.5,
            true);
    }

    void hideIntoEveryKind() {
        QFETCH(QString, kind);
        QFETCH(PictureKind, expected);
        QFETCH(int, depth);
        QFETCH(double, fill);
        QFETCH(bool, asks);
        const QByteArray bytes = make(kind);
        const QString path = dir_.filePath("kind.bmp");
        QVERIFY(writeWhole(path, bytes));
        const QImage before(path);

        const QList<QByteArray> lines = textFor(bytes.size(), depth, fill);
        QList<HideDamage> asked;
        const HideOutcome out = hideLines(
            path, "password", lines, [](int) { return true; },
            [&](const HideDamage& d) {
                asked << d;
                return true;
            });
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.depth, depth);
        QCOMPARE(asked.size(), asks ? 1 : 0);
        const HideDamage d =
            damageOfHide(readPictureFormat(bytes.left(kHeadBytes), bytes.size()), bytes.size(), 0);
        QCOMPARE(d.format.kind, expected);
        QCOMPARE(extractLines(path, "password").lines, lines);
        QCOMPARE(readWhole(path).size(), bytes.size());

        const int rows =
            d.format.rowsInFile < d.format.rows ? int(d.format.rowsInFile) : before.height();
        const Comparison c = before.isNull() ? Comparison{} : compare(before, path, depth, rows);
        const qsizetype pixels = before.isNull() ? 0 : qsizetype(before.width()) * rows;
        const QString seen =
            before.isNull() ? QStringLiteral("does not read before the hide either")
            : c.reads       ? QStringLiteral("%1 of %2 pixels moved beyond the low bits, "
                                                   "by up to %3 levels")
                            .arg(c.beyond)
                            .arg(pixels)
                            .arg(c.largest)
                      : QStringLiteral("no longer reads");
        qInfo("%s (%lld bytes), %lld characters at depth %d: %s", qPrintable(d.kindName()),
              qlonglong(bytes.size()), qlonglong(Fixtures::totalOf(lines)), depth,
              qPrintable(seen));
        if (!asks) {
            QVERIFY(!before.isNull());
            QVERIFY2(c.reads, "no longer reads");
            QCOMPARE(c.beyond, qsizetype(0));
            return;
        }
        if (before.isNull())
            return; // nothing that reads it is left to spoil
        QVERIFY2(
            !c.reads || c.beyond > pixels / 100,
            qPrintable(QStringLiteral("only %1 of %2 pixels changed").arg(c.beyond).arg(pixels)));
    }
};

QTEST_GUILESS_MAIN(TestPictureKinds)
#include "test_picture_kinds.moc"
