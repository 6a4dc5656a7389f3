// The picture's kind from hand-made headers, what a hide of a given extent spoils there, and
// the record's extent against a real hide.

#include "Fixtures.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "common/Texts.h"
#include "tests/support/Files.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Masks of a 16-bit RGB565 picture, and of a 32-bit one with alpha.
QByteArray Masks565() {
    return QByteArray::fromHex("00f80000e00700001f000000");
}
QByteArray Masks8888() {
    return QByteArray::fromHex("0000ff0000ff0000ff000000000000ff");
}
// The same masks as a hide leaves them: bit 0 of each byte holds the signature's bit.
QByteArray AsHidden(QByteArray masks) {
    for (qsizetype i = 0; i < masks.size(); ++i) {
        const int bit = (Record::kSignature[i / 8] >> (i % 8)) & 1;
        masks[i] = char((uint8_t(masks[i]) & ~1) | bit);
    }
    return masks;
}

Fixtures::Bmp Classic(int bits = 24) {
    Fixtures::Bmp b;
    b.bits = bits;
    return b;
}
Fixtures::Bmp Header(int size, int bits = 24) {
    Fixtures::Bmp b;
    b.headerSize = size;
    b.bits = bits;
    return b;
}
Fixtures::Bmp Compressed(uint32_t compression, int bits, int headerSize = 40) {
    Fixtures::Bmp b;
    b.headerSize = headerSize;
    b.compression = compression;
    b.bits = bits;
    return b;
}
Fixtures::Bmp WithMasks(int headerSize, uint32_t compression, int bits, const QByteArray& masks) {
    Fixtures::Bmp b = Compressed(compression, bits, headerSize);
    b.masks = masks;
    return b;
}

int64_t Pixels(const QByteArray& file) {
    return ReadPictureFormat(file.left(kHeadBytes), file.size()).pixelOffset;
}

} // namespace

Q_DECLARE_METATYPE(PictureKind)

class TestPictureFormat : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void kinds_data();
    void kinds();
    void damage_data();
    void damage();
    void cutShortSaysHowMuchIsLeft();
    void sparedTextReallyIsSpared();
    void colourSpaceAfterAHide_data();
    void colourSpaceAfterAHide();
    void recordEndIsTheLastByteAHideChanges_data();
    void recordEndIsTheLastByteAHideChanges();
    void readThroughTheOpenPicture();
};

void TestPictureFormat::kinds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<QString>("detail");
    using K = PictureKind;
    const auto row = [](const char* name, const Fixtures::Bmp& b, K kind,
                        const QString& detail = {}) {
        QTest::newRow(name) << b.Bytes() << kind << detail;
    };

    row("classic 24", Classic(24), K::Classic);
    row("classic 16", Classic(16), K::Classic);
    row("classic 32", Classic(32), K::Classic);
    Fixtures::Bmp topDown = Classic();
    topDown.height = -4;
    row("classic, rows from the top down", topDown, K::Classic);
    Fixtures::Bmp gap = Classic();
    gap.pixelOffset = 54 + 1024;
    row("classic with unused bytes before the pixels", gap, K::Classic);
    row("V3 header", Header(56), K::ExtendedHeader);
    row("V4 header", Header(108), K::ExtendedHeader);
    row("V5 header", Header(124), K::ExtendedHeader);
    row("V5 header, 32 bits without masks", Header(124, 32), K::ExtendedHeader);

    row("bit fields after a 40-byte header", WithMasks(40, 3, 16, Masks565()), K::BitFields);
    row("alpha bit fields after a 40-byte header", WithMasks(40, 6, 32, Masks8888()), K::BitFields);
    row("bit fields in a V5 header", WithMasks(124, 3, 32, Masks8888()), K::BitFields);

    row("RLE8", Compressed(1, 8), K::Compressed, "RLE8");
    row("RLE4", Compressed(2, 4), K::Compressed, "RLE4");
    row("a JPEG inside", Compressed(4, 0, 124), K::Compressed, "JPEG");
    row("a PNG inside", Compressed(5, 0, 124), K::Compressed, "PNG");
    row("OS/2 2.x Huffman", Compressed(3, 1, 64), K::Compressed, "Huffman 1D");
    row("OS/2 2.x RLE24", Compressed(4, 24, 64), K::Compressed, "RLE24");

    row("palette, 1 bit", Classic(1), K::Palette);
    row("palette, 4 bits", Classic(4), K::Palette);
    row("palette, 8 bits", Classic(8), K::Palette);
    Fixtures::Bmp fewColours = Classic(8);
    fewColours.colours = 20;
    row("palette of 20 colours at 8 bits", fewColours, K::Palette);
    row("OS/2 palette", Header(12, 8), K::Palette);

    row("OS/2 1.x, 24 bits", Header(12), K::OtherHeader);
    row("OS/2 2.x of 64 bytes, 24 bits", Header(64), K::OtherHeader);
    row("OS/2 2.x of 16 bytes", Header(16), K::OtherHeader);
    row("a header of 80 bytes", Header(80), K::OtherHeader);
    row("a header of 150 bytes", Header(150), K::OtherHeader);

    QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'p');
    QTest::newRow("a PNG named .bmp") << png << K::NotBmp << "PNG";
    QTest::newRow("a JPEG named .bmp")
        << QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'j') << K::NotBmp << "JPEG";
    QTest::newRow("anything else") << QByteArray(300, 'x') << K::NotBmp << "";
    QTest::newRow("an empty file") << QByteArray() << K::NotBmp << "";
    QTest::newRow("BM and no header") << QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14) << K::NotBmp
                                      << "файл короче заголовков BMP";
    Fixtures::Bmp cut = Header(124);
    cut.fileSize = 100;
    row("V5 header in a file of 100 bytes", cut, K::NotBmp, "файл короче заголовков BMP");
    Fixtures::Bmp huge = Classic();
    huge.headerSize = -1;
    row("a header of 4 GiB", huge, K::NotBmp, "файл короче заголовков BMP");

    Fixtures::Bmp past = Classic();
    past.pixelOffset = 5000;
    past.fileSize = 5000;
    row("pixels from the file's end", past, K::Inconsistent, "точки начинаются за концом файла");
    Fixtures::Bmp inside = Classic();
    inside.pixelOffset = 40;
    row("pixels inside the header", inside, K::Inconsistent, "точки начинаются внутри заголовков");
    Fixtures::Bmp overMasks = WithMasks(40, 3, 16, Masks565());
    overMasks.pixelOffset = 60;
    row("pixels over the masks", overMasks, K::Inconsistent, "точки начинаются внутри заголовков");
    Fixtures::Bmp noWidth = Classic();
    noWidth.width = 0;
    row("no width", noWidth, K::Inconsistent, "размеры 0 на 4");
    Fixtures::Bmp noHeight = Classic();
    noHeight.height = 0;
    row("no height", noHeight, K::Inconsistent, "размеры 8 на 0");
    row("7 bits a pixel", Classic(7), K::Inconsistent, "7 бит на точку");
    row("RLE8 at 24 bits", Compressed(1, 24), K::Inconsistent, "RLE8 и 24 бита на точку");
    row("bit fields at 24 bits", WithMasks(40, 3, 24, Masks565()), K::Inconsistent,
        "24 бита на точку");
    row("an unknown compression", Compressed(9, 24), K::Inconsistent, "неизвестный вид сжатия 9");
    row("alpha bit fields in a V5 header", WithMasks(124, 6, 32, Masks8888()), K::Inconsistent,
        "неизвестный вид сжатия 6");
    Fixtures::Bmp tooManyColours = Classic(4);
    tooManyColours.colours = 17;
    row("17 colours at 4 bits", tooManyColours, K::Inconsistent,
        "палитра из 17 цветов, а 4 бита на точку");
    Fixtures::Bmp overPixels = Classic(8);
    overPixels.colours = 256;
    overPixels.pixelOffset = 54 + 100 * 4;
    row("a palette over the pixels", overPixels, K::Inconsistent, "палитра заходит на точки");
    Fixtures::Bmp truncated = Classic();
    truncated.fileSize = 54 + 4 * 24 - 1; // four rows of 24 bytes, less one byte
    row("cut short inside the pixels keeps its kind", truncated, K::Classic);
    truncated.fileSize = 54 + 23;
    row("not one row of pixels", truncated, K::Inconsistent,
        "файл короче, чем нужно для его точек");
    Fixtures::Bmp giant = Classic(32);
    giant.width = 0x7FFFFFFF;
    giant.height = INT32_MIN;
    giant.fileSize = 4096;
    row("rows that overflow 64 bits", giant, K::Inconsistent,
        "файл короче, чем нужно для его точек");
    row("a header of 5 bytes", Header(5), K::Inconsistent, "заголовок 5 байт");
}

void TestPictureFormat::kinds() {
    QFETCH(QByteArray, file);
    QFETCH(PictureKind, kind);
    QFETCH(QString, detail);
    const PictureFormat f = ReadPictureFormat(file.left(kHeadBytes), file.size());
    QCOMPARE(f.kind, kind);
    QCOMPARE(f.detail, detail);
}

void TestPictureFormat::damage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("recordEnd"); // -1: up to the file's end
    QTest::addColumn<uint>("harms");
    QTest::addColumn<QString>("warning"); // the question; empty: none
    const auto row = [](const char* name, const QByteArray& file, qint64 end, unsigned harms,
                        const QString& warning = {}) {
        QTest::newRow(name) << file << end << uint(harms) << warning;
    };
    const qint64 all = -1;
    const qint64 shortest = RecordEnd(1, 3, 1); // one character, one-character password

    row("classic", Classic().Bytes(), all, 0);
    row(
        "classic with unused bytes before the pixels",
        [] {
            Fixtures::Bmp b = Classic();
            b.pixelOffset = 2000;
            return b.Bytes();
        }(),
        all, IgnoredBytes);
    row("OS/2 1.x, 24 bits: pixels from 26", Header(12).Bytes(), all, 0);
    row("V5, 24 bits, sRGB", Header(124).Bytes(), all, IgnoredBytes);
    Fixtures::Bmp calibrated = Header(124);
    calibrated.colourSpace = 0;
    row("V5 calibrated without figures", calibrated.Bytes(), all, IgnoredBytes);
    calibrated.gamma = true;
    row("V5 calibrated with endpoints and gammas", calibrated.Bytes(), all,
        IgnoredBytes | ColourSpace, Texts::ColourSpaceWarning());
    Fixtures::Bmp embedded = Header(108);
    embedded.colourSpace = 0x4D424544;
    row("V4 with an embedded profile", embedded.Bytes(), all, IgnoredBytes | ColourSpace,
        Texts::ColourSpaceWarning());
    Fixtures::Bmp hiddenBefore = Header(124);
    hiddenBefore.colourSpace = 0x73534643; // what a hide made of "sRGB"
    row("V5 whose colour space a hide already changed", hiddenBefore.Bytes(), all, IgnoredBytes);

    row("16-bit masks after a 40-byte header", WithMasks(40, 3, 16, Masks565()).Bytes(), all,
        ColourMasks, Texts::MasksWarning());
    row("32-bit masks in a V5 header", WithMasks(124, 3, 32, Masks8888()).Bytes(), all,
        ColourMasks | IgnoredBytes, Texts::MasksWarning());
    // Bit 0 of every mask byte already as the record puts it: a second hide leaves them.
    row("masks as an earlier hide left them", WithMasks(40, 3, 16, AsHidden(Masks565())).Bytes(),
        all, 0);

    const QByteArray palette8 = Classic(8).Bytes(); // pixels at 1078
    row("8 bits, the record ends in the palette", palette8, Pixels(palette8), PaletteLowBits);
    row("8 bits, the record reaches the first index", palette8, Pixels(palette8) + 1,
        PaletteLowBits | PixelIndices, Texts::IndicesWarning("8 бит на точку"));
    row("1 bit: even the shortest record reaches the indices", Classic(1).Bytes(), shortest,
        PaletteLowBits | PixelIndices, Texts::IndicesWarning("1 бит на точку"));
    row("OS/2 palette", Header(12, 8).Bytes(), all, PaletteLowBits | PixelIndices,
        Texts::IndicesWarning("8 бит на точку"));
    Fixtures::Bmp v5Palette = Header(124, 4);
    row("V5 palette, the record ends in the header", v5Palette.Bytes(), 120, IgnoredBytes);

    const QByteArray rle = Compressed(1, 8).Bytes();
    row("RLE8, the record ends in the palette", rle, Pixels(rle), PaletteLowBits);
    row("RLE8, the record reaches the data", rle, Pixels(rle) + 1, PaletteLowBits | CompressedData,
        Texts::CompressedWarning("RLE8"));
    row("a JPEG inside", Compressed(4, 0, 124).Bytes(), all, IgnoredBytes | CompressedData,
        Texts::EmbeddedWarning("JPEG"));

    row("OS/2 2.x header of 64 bytes", Header(64).Bytes(), all, HeaderFields,
        Texts::HeaderWarning("заголовок OS/2 2.x (64 байта)"));
    row("a header of 80 bytes", Header(80).Bytes(), all, HeaderFields,
        Texts::HeaderWarning("заголовок необычного размера (80 байт)"));
    row("a header of 150 bytes", Header(150).Bytes(), all, HeaderFields,
        Texts::HeaderWarning("заголовок необычного размера (150 байт)"));
    row("a PNG named .bmp", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'p'), all,
        Readability, Texts::NotBmpWarning("файл PNG"));
    row("no BMP at all", QByteArray(300, 'x'), shortest, Readability, Texts::NotBmpWarning(""));
    Fixtures::Bmp truncated = Classic();
    truncated.width = 40;
    truncated.fileSize = 54 + 2 * 120 + 7;
    row("plain pixels cut short", truncated.Bytes(), all, 0);
    Fixtures::Bmp indices = Classic(8);
    indices.fileSize = 1078 + 10;
    row("indices cut short", indices.Bytes(), all, PaletteLowBits | PixelIndices,
        Texts::IndicesWarning("8 бит на точку"));
    truncated.fileSize = 54 + 119;
    row("not one row of pixels", truncated.Bytes(), all, Readability,
        Texts::InconsistentWarning("файл короче, чем нужно для его точек"));
}

void TestPictureFormat::damage() {
    QFETCH(QByteArray, file);
    QFETCH(qint64, recordEnd);
    QFETCH(uint, harms);
    QFETCH(QString, warning);
    const PictureFormat f = ReadPictureFormat(file.left(kHeadBytes), file.size());
    const HideDamage d = DamageOfHide(f, recordEnd < 0 ? file.size() : recordEnd, 1);
    QCOMPARE(d.harms, harms);
    QCOMPARE(d.AsksFirst(), !warning.isEmpty());
    QCOMPARE(d.Warning(), warning);
}

// A picture cut short is named with what is left of it.
void TestPictureFormat::cutShortSaysHowMuchIsLeft() {
    Fixtures::Bmp b = Classic();
    b.height = 150;
    b.fileSize = 54 + 24 * 100 + 5;
    const QByteArray file = b.Bytes();
    const HideDamage d =
        DamageOfHide(ReadPictureFormat(file.left(kHeadBytes), file.size()), file.size(), 0);
    QCOMPARE(d.KindName(),
             QString("обычный BMP, 24 бита на точку, файл обрезан (в нем 100 из 150 строк точек)"));
    QCOMPARE(d.Effect(), QString("шифрование незаметно: меняет только младшие биты точек"));
}

// What `info` says a short text spares, it spares.
void TestPictureFormat::sparedTextReallyIsSpared() {
    const QByteArray file = Classic(8).Bytes();
    const PictureFormat f = ReadPictureFormat(file.left(kHeadBytes), file.size());
    QVERIFY2(DamageOfHide(f, file.size(), 0)
                 .Effect()
                 .contains("всего до 44 символов, при пароле "
                           "до 74 символов"),
             qPrintable(DamageOfHide(f, file.size(), 0).Effect()));
    QVERIFY(!DamageOfHide(f, RecordEnd(74, 44, 1), 1).AsksFirst());
    QVERIFY(DamageOfHide(f, RecordEnd(74, 45, 1), 1).AsksFirst());
}

// A hide leaves the V4/V5 colour-space type as none that readers know, whatever it was: they
// show the pixels as they would without it. A second hide then asks nothing more.
void TestPictureFormat::colourSpaceAfterAHide_data() {
    QTest::addColumn<uint>("space");
    QTest::newRow("sRGB") << uint(0x73524742);
    QTest::newRow("Windows") << uint(0x57696E20);
    QTest::newRow("calibrated") << uint(0);
    QTest::newRow("linked profile") << uint(0x4C494E4B);
    QTest::newRow("embedded profile") << uint(0x4D424544);
}

void TestPictureFormat::colourSpaceAfterAHide() {
    QFETCH(uint, space);
    Fixtures::Bmp b = Header(124);
    b.width = 64;
    b.height = 64;
    b.colourSpace = space;
    const QString path = dir_.filePath("space.bmp");
    QVERIFY(WriteWhole(path, b.Bytes()));
    QCOMPARE(HideLines(path, "pw", {"a line of text"}).result, CodecResult::Ok);
    const QByteArray after = ReadWhole(path);
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= uint32_t(uint8_t(after[70 + i])) << (8 * i);
    for (uint32_t known : {0x73524742u, 0x57696E20u, 0u, 0x4C494E4Bu, 0x4D424544u})
        QVERIFY2(stored != known, qPrintable(QString::number(stored, 16)));
    const HideDamage again =
        DamageOfHide(ReadPictureFormat(after.left(kHeadBytes), after.size()), after.size(), 1);
    QVERIFY2(!again.AsksFirst(), qPrintable(again.Warning()));
}

// Over pictures of all zeros and all ones every bit the record takes differs from one of them,
// so the last byte that either hide changed is the record's last.
void TestPictureFormat::recordEndIsTheLastByteAHideChanges_data() {
    QTest::addColumn<int>("depth");
    for (int depth = 1; depth <= 8; ++depth)
        QTest::addRow("depth %d", depth) << depth;
}

void TestPictureFormat::recordEndIsTheLastByteAHideChanges() {
    QFETCH(int, depth);
    const QList<QByteArray> lines = {"Первая строка", "", "третья"};
    const QByteArray password = "secret";
    const int64_t size =
        Fixtures::SizeForDepth(int(password.size()), Fixtures::TotalOf(lines), depth);
    int64_t last = -1;
    for (const char fill : {'\0', '\xFF'}) {
        const QString path = dir_.filePath("extent.bmp");
        const QByteArray before(qsizetype(size), fill);
        QVERIFY(WriteWhole(path, before));
        const HideOutcome out = HideLines(path, password, lines);
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.depth, depth);
        const QByteArray after = ReadWhole(path);
        for (qsizetype i = after.size() - 1; i >= 0; --i)
            if (after[i] != before[i]) {
                last = std::max<int64_t>(last, i);
                break;
            }
    }
    QCOMPARE(RecordEnd(password.size(), Fixtures::TotalOf(lines), depth), last + 1);
}

// The hide reads the headers through the picture it has open and locked.
void TestPictureFormat::readThroughTheOpenPicture() {
    const QString path = dir_.filePath("open.bmp");
    const QByteArray bytes = WithMasks(124, 3, 32, Masks8888()).Bytes();
    QVERIFY(WriteWhole(path, bytes));
    PictureFile picture;
    QVERIFY(picture.Open(path, PictureFile::Access::ReadWrite));
    const HideDamage d = DamageOfHide(picture, 2, 20, 1);
    QCOMPARE(d.format.kind, PictureKind::BitFields);
    QCOMPARE(d.format.fileSize, int64_t(bytes.size()));
    QVERIFY(d.harms & ColourMasks);
    QCOMPARE(picture.Close(), QString());
    QCOMPARE(ReadWhole(path), bytes);
}

QTEST_GUILESS_MAIN(TestPictureFormat)
#include "test_picture_format.moc"
