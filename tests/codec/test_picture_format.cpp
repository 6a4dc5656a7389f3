// The picture's kind from hand-made headers, what a hide of a given extent spoils there, and
// the record's extent against a real hide.

#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/Texts.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Masks of a 16-bit RGB565 picture, and of a 32-bit one with alpha.
QByteArray masks565() {
    // Three little-endian 32-bit masks in the order red, green, blue: 00 f8 00 00 reads as 0xF800,
    // then 0x07E0 and 0x001F, 12 bytes in all.
    return QByteArray::fromHex("00f80000e00700001f000000");
}
QByteArray masks8888() {
    // Red 0x00FF0000, green 0x0000FF00, blue 0x000000FF and alpha 0xFF000000. The fourth mask
    // makes this 16 bytes, so anything placed after it moves by 4 compared with masks565().
    return QByteArray::fromHex("0000ff0000ff0000ff000000000000ff");
}
// The same masks as a hide leaves them: bit 0 of each byte holds the signature's bit.
QByteArray asHidden(QByteArray masks) {
    // Signature bits are taken lowest first, one to a mask byte: byte 0 gets bit 0 of
    // kSignature[0], byte 8 gets bit 0 of kSignature[1]. Twelve bytes of masks use up one and a
    // half signature bytes. This matches a real hide because masks after a 14-byte and a 40-byte
    // header begin at byte 54, where the record's bits begin too.
    for (qsizetype i = 0; i < masks.size(); ++i) {
        const int bit = (Record::kSignature[i / 8] >> (i % 8)) & 1;
        masks[i] = char((uint8_t(masks[i]) & ~1) | bit);
    }
    return masks;
}

// Every pixel's fourth byte set to `value` in a 32-bit picture without masks (the fixture's
// pattern has them all non-zero).
QByteArray withFourthBytes(const QByteArray& file, char value) {
    QByteArray b = file;
    // Only the low two bytes of the header's pixel offset are read, so this works for offsets
    // below 65536. The casts keep a byte of 0x80 or more from being sign-extended into the sum.
    const int64_t pixels = uint8_t(b[10]) | uint8_t(b[11]) << 8;
    // Rows at 32 bits need no padding, so a step of 4 stays on the fourth byte across row ends.
    // With pixels at 54 the bytes set are 57, 61, 65 and so on.
    for (int64_t at = pixels + 3; at < b.size(); at += 4)
        b[qsizetype(at)] = value;
    return b;
}

// Rows that leave the size alone get 8 by 4 pixels, as the expected texts "0 на 4" and "8 на 0"
// below show. At 24 bits that is four rows of 24 bytes with no padding.
Fixtures::Bmp classic(int bits = 24) {
    Fixtures::Bmp b;
    b.bits = bits;
    return b;
}
Fixtures::Bmp header(int size, int bits = 24) {
    Fixtures::Bmp b;
    b.headerSize = size;
    b.bits = bits;
    return b;
}
// The header size matters as much as the code: 3 means bit fields after a 40-byte header but
// Huffman in a 64-byte one, and 4 means JPEG in a V5 header but RLE24 in a 64-byte one.
Fixtures::Bmp compressed(uint32_t compression, int bits, int headerSize = 40) {
    Fixtures::Bmp b;
    b.headerSize = headerSize;
    b.compression = compression;
    b.bits = bits;
    return b;
}
// Takes the header size first, while compressed() takes it last. All are plain integers, so
// swapped arguments compile without a word.
Fixtures::Bmp withMasks(int headerSize, uint32_t compression, int bits, const QByteArray& masks) {
    Fixtures::Bmp b = compressed(compression, bits, headerSize);
    b.masks = masks;
    return b;
}

// Asks the parser itself where the pixels start, so rows built on this check the boundary between
// palette and pixels relative to the parser's own answer.
int64_t pixels(const QByteArray& file) {
    return readPictureFormat(file.left(kHeadBytes), file.size()).pixelOffset;
}

} // namespace

// Lets PictureKind be a column of test data. The macro specialises a template, so it has to stand
// outside the unnamed namespace and ahead of the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(PictureKind)

class TestPictureFormat : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Qt Test finds a slot's rows by name: kinds_data() is called first and fills the table, then
    // kinds() runs once for each row. Renaming one of a pair without the other breaks the link.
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
    void fourthBytesReadThroughTheOpenPicture_data();
    void fourthBytesReadThroughTheOpenPicture();
};

void TestPictureFormat::kinds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<QString>("detail");
    using K = PictureKind;
    // A row that gives no detail still checks one: the text from Texts::pictureDetail must then be
    // empty.
    const auto row = [](const char* name, const Fixtures::Bmp& b, K kind,
                        const QString& detail = {}) {
        QTest::newRow(name) << b.bytes() << kind << detail;
    };

    row("classic 24", classic(24), K::Classic);
    row("classic 16", classic(16), K::Classic);
    row("classic 32", classic(32), K::Classic);
    Fixtures::Bmp topDown = classic();
    // A negative height is how BMP marks rows stored from the top down; it must not be taken for a
    // bad size.
    topDown.height = -4;
    row("classic, rows from the top down", topDown, K::Classic);
    Fixtures::Bmp gap = classic();
    gap.pixelOffset = 54 + 1024;
    row("classic with unused bytes before the pixels", gap, K::Classic);
    row("V3 header", header(56), K::ExtendedHeader);
    row("V4 header", header(108), K::ExtendedHeader);
    row("V5 header", header(124), K::ExtendedHeader);
    row("V5 header, 32 bits without masks", header(124, 32), K::ExtendedHeader);

    // Compression 3 puts three masks after a 40-byte header and 6 puts four there. In a V5 header
    // the masks are fields of the header itself, so nothing follows it.
    row("bit fields after a 40-byte header", withMasks(40, 3, 16, masks565()), K::BitFields);
    row("alpha bit fields after a 40-byte header", withMasks(40, 6, 32, masks8888()), K::BitFields);
    row("bit fields in a V5 header", withMasks(124, 3, 32, masks8888()), K::BitFields);

    row("RLE8", compressed(1, 8), K::Compressed, "RLE8");
    row("RLE4", compressed(2, 4), K::Compressed, "RLE4");
    row("a JPEG inside", compressed(4, 0, 124), K::Compressed, "JPEG");
    row("a PNG inside", compressed(5, 0, 124), K::Compressed, "PNG");
    row("OS/2 2.x Huffman", compressed(3, 1, 64), K::Compressed, "Huffman 1D");
    row("OS/2 2.x RLE24", compressed(4, 24, 64), K::Compressed, "RLE24");

    row("palette, 1 bit", classic(1), K::Palette);
    row("palette, 4 bits", classic(4), K::Palette);
    row("palette, 8 bits", classic(8), K::Palette);
    Fixtures::Bmp fewColours = classic(8);
    // Fewer colours than the depth allows is valid; only more than 2 to the power of the depth is
    // refused, as the row with 17 colours at 4 bits shows.
    fewColours.colours = 20;
    row("palette of 20 colours at 8 bits", fewColours, K::Palette);
    row("OS/2 palette", header(12, 8), K::Palette);

    row("OS/2 1.x, 24 bits", header(12), K::OtherHeader);
    row("OS/2 2.x of 64 bytes, 24 bits", header(64), K::OtherHeader);
    row("OS/2 2.x of 16 bytes", header(16), K::OtherHeader);
    row("a header of 80 bytes", header(80), K::OtherHeader);
    row("a header of 150 bytes", header(150), K::OtherHeader);

    QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'p');
    QTest::newRow("a PNG named .bmp") << png << K::NotBmp << "PNG";
    QTest::newRow("a JPEG named .bmp")
        << QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'j') << K::NotBmp << "JPEG";
    QTest::newRow("anything else") << QByteArray(300, 'x') << K::NotBmp << "";
    QTest::newRow("an empty file") << QByteArray() << K::NotBmp << "";
    // The length is given because the literal holds zero bytes; without it the array would end
    // after "BM". Fourteen bytes are exactly the file header, with not even the size of the next
    // header present.
    QTest::newRow("BM and no header") << QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14) << K::NotBmp
                                      << "файл короче заголовков BMP";
    Fixtures::Bmp cut = header(124);
    // A V5 header ends at 14 + 124 = 138, so 100 bytes cut it in the middle.
    cut.fileSize = 100;
    row("V5 header in a file of 100 bytes", cut, K::NotBmp, "файл короче заголовков BMP");
    Fixtures::Bmp huge = classic();
    // Read as an unsigned 32-bit number, -1 is 4294967295, a header longer than the file. Adding
    // 14 to it in 32 bits would wrap round to 13 and look as if it fitted.
    huge.headerSize = -1;
    row("a header of 4 GiB", huge, K::NotBmp, "файл короче заголовков BMP");

    Fixtures::Bmp past = classic();
    // The boundary case: a file of 5000 bytes has its last byte at 4999, so an offset equal to the
    // size already leaves no pixels.
    past.pixelOffset = 5000;
    past.fileSize = 5000;
    row("pixels from the file's end", past, K::Inconsistent, "точки начинаются за концом файла");
    Fixtures::Bmp inside = classic();
    inside.pixelOffset = 40;
    row("pixels inside the header", inside, K::Inconsistent, "точки начинаются внутри заголовков");
    Fixtures::Bmp overMasks = withMasks(40, 3, 16, masks565());
    // The masks end at 54 + 12 = 66. Offset 60 is past the 40-byte header but still within them,
    // so the masks must count as part of the headers.
    overMasks.pixelOffset = 60;
    row("pixels over the masks", overMasks, K::Inconsistent, "точки начинаются внутри заголовков");
    Fixtures::Bmp noWidth = classic();
    noWidth.width = 0;
    row("no width", noWidth, K::Inconsistent, "размеры 0 на 4");
    Fixtures::Bmp noHeight = classic();
    noHeight.height = 0;
    row("no height", noHeight, K::Inconsistent, "размеры 8 на 0");
    row("7 bits a pixel", classic(7), K::Inconsistent, "7 бит на точку");
    row("RLE8 at 24 bits", compressed(1, 24), K::Inconsistent, "RLE8 и 24 бита на точку");
    row("bit fields at 24 bits", withMasks(40, 3, 24, masks565()), K::Inconsistent,
        "24 бита на точку");
    row("an unknown compression", compressed(9, 24), K::Inconsistent, "неизвестный вид сжатия 9");
    // The same code 6 is accepted after a 40-byte header above; in a V5 header it is an unknown
    // compression.
    row("alpha bit fields in a V5 header", withMasks(124, 6, 32, masks8888()), K::Inconsistent,
        "неизвестный вид сжатия 6");
    Fixtures::Bmp tooManyColours = classic(4);
    tooManyColours.colours = 17;
    row("17 colours at 4 bits", tooManyColours, K::Inconsistent,
        "палитра из 17 цветов, а 4 бита на точку");
    Fixtures::Bmp overPixels = classic(8);
    overPixels.colours = 256;
    // 256 colours of 4 bytes end at 54 + 1024 = 1078, but the pixels start at 454, leaving room
    // for only 100 of them.
    overPixels.pixelOffset = 54 + 100 * 4;
    row("a palette over the pixels", overPixels, K::Inconsistent, "палитра заходит на точки");
    Fixtures::Bmp truncated = classic();
    truncated.fileSize = 54 + 4 * 24 - 1; // four rows of 24 bytes, less one byte
    row("cut short inside the pixels keeps its kind", truncated, K::Classic);
    // One byte less than a whole row. A single full row is the least that lets a cut picture keep
    // its kind.
    truncated.fileSize = 54 + 23;
    row("not one row of pixels", truncated, K::Inconsistent,
        "файл короче, чем нужно для его точек");
    // The width gives rows of about 8.6 billion bytes, and 2^31 of them come to nearly 2^64,
    // beyond a signed 64-bit number. INT32_MIN also has no positive counterpart in 32 bits, so the
    // height can't simply be negated there.
    Fixtures::Bmp giant = classic(32);
    giant.width = 0x7FFFFFFF;
    giant.height = INT32_MIN;
    giant.fileSize = 4096;
    row("rows that overflow 64 bits", giant, K::Inconsistent,
        "файл короче, чем нужно для его точек");
    row("a header of 5 bytes", header(5), K::Inconsistent, "заголовок 5 байт");
}

void TestPictureFormat::kinds() {
    QFETCH(QByteArray, file);
    QFETCH(PictureKind, kind);
    QFETCH(QString, detail);
    // The parser gets only the head of the file but the size of the whole; with the head's size
    // instead, larger pictures would look cut short.
    const PictureFormat f = readPictureFormat(file.left(kHeadBytes), file.size());
    QCOMPARE(f.kind, kind);
    QCOMPARE(Texts::pictureDetail(f), detail);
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
    // A mark, not an offset: damage() replaces it with the size of that row's file, so the record
    // is taken to cover everything.
    const qint64 all = -1;
    // The arguments are password length, text total and depth. The total is counted as
    // Fixtures::totalOf does it, so one character makes 3 here, not 1.
    const qint64 shortest = recordEnd(1, 3, 1); // one character, one-character password

    row("classic", classic().bytes(), all, 0);
    // The bits that fall between byte 54 and the pixels at 2000 land where readers don't look.
    // That is reported as IgnoredBytes but is no reason to ask.
    row(
        "classic with unused bytes before the pixels",
        [] {
            Fixtures::Bmp b = classic();
            b.pixelOffset = 2000;
            return b.bytes();
        }(),
        all, IgnoredBytes);
    // The 12-byte header ends at 14 + 12 = 26, before byte 54 where the record begins, so the
    // header is untouched and only pixel bits change.
    row("OS/2 1.x, 24 bits: pixels from 26", header(12).bytes(), all, 0);
    row("V5, 24 bits, sRGB", header(124).bytes(), all, IgnoredBytes);
    Fixtures::Bmp calibrated = header(124);
    calibrated.colourSpace = 0;
    row("V5 calibrated without figures", calibrated.bytes(), all, IgnoredBytes);
    // The same object still has colour space 0; only the figures are new. Losing a calibration
    // that has figures changes the colours, so this row must ask where the one before it must not.
    calibrated.gamma = true;
    row("V5 calibrated with endpoints and gammas", calibrated.bytes(), all,
        IgnoredBytes | ColourSpace, Texts::colourSpaceWarning());
    Fixtures::Bmp embedded = header(108);
    embedded.colourSpace = 0x4D424544;
    row("V4 with an embedded profile", embedded.bytes(), all, IgnoredBytes | ColourSpace,
        Texts::colourSpaceWarning());
    Fixtures::Bmp hiddenBefore = header(124);
    // Stored low byte first, "sRGB" is 42 47 52 73; new lowest bits 1, 0, 1, 1 make it 43 46 53
    // 73. The type is already unknown to readers, so another hide has nothing left to spoil.
    hiddenBefore.colourSpace = 0x73534643; // what a hide made of "sRGB"
    row("V5 whose colour space a hide already changed", hiddenBefore.bytes(), all, IgnoredBytes);

    row("16-bit masks after a 40-byte header", withMasks(40, 3, 16, masks565()).bytes(), all,
        ColourMasks, Texts::masksWarning());
    row("32-bit masks in a V5 header", withMasks(124, 3, 32, masks8888()).bytes(), all,
        ColourMasks | IgnoredBytes, Texts::masksWarning());
    // Bit 0 of every mask byte already as the record puts it: a second hide leaves them.
    row("masks as an earlier hide left them", withMasks(40, 3, 16, asHidden(masks565())).bytes(),
        all, 0);

    // 16 bits a pixel are 5-5-5: bit 0 of the second byte is green's bit 3 of 5.
    row("16 bits 5-5-5", classic(16).bytes(), all, GreenBits, Texts::greenBitsWarning());
    row("16 bits in a V5 header", header(124, 16).bytes(), all, IgnoredBytes | GreenBits,
        Texts::greenBitsWarning());
    // The end of a record is exclusive: 138 means the last byte changed is 137, and the pixels
    // after a V5 header start at 138. The same picture therefore loses GreenBits and its question.
    row("16 bits in a V5 header, the record ends before the pixels", header(124, 16).bytes(), 138,
        IgnoredBytes);
    row("16 bits with an OS/2 1.x header", header(12, 16).bytes(), all, GreenBits,
        Texts::greenBitsWarning());
    // 32 bits a pixel: fourth bytes all 0 read as no alpha, until a hide makes one of them 1.
    const QByteArray noAlpha = withFourthBytes(classic(32).bytes(), '\0');
    row("32 bits, every fourth byte 0", noAlpha, all, AlphaAppears, Texts::alphaWarning());
    const QByteArray noAlphaV5 = withFourthBytes(header(124, 32).bytes(), '\0');
    row("32 bits in a V5 header, every fourth byte 0", noAlphaV5, all, IgnoredBytes | AlphaAppears,
        Texts::alphaWarning());
    row("32 bits, every fourth byte 0, the record ends before the pixels", noAlphaV5, 138,
        IgnoredBytes);
    row("32 bits, every fourth byte 255: a real alpha moves by its low bits",
        withFourthBytes(classic(32).bytes(), '\xFF'), all, 0);
    QByteArray oneAlpha = noAlpha;
    // The picture has 8 × 4 = 32 pixels, so this is byte 181, the last of the file. One non-zero
    // value there means alpha is already in use, and a check that stopped early would miss it.
    oneAlpha[54 + 4 * 31 + 3] = 1;
    row("32 bits, only the last fourth byte not 0", oneAlpha, all, 0);

    const QByteArray palette8 = classic(8).bytes(); // pixels at 1078
    // A pair around the boundary: ending at the pixel offset touches palette bytes only and asks
    // nothing, while one byte further changes an index, which can pick quite another colour.
    row("8 bits, the record ends in the palette", palette8, pixels(palette8), PaletteLowBits);
    row("8 bits, the record reaches the first index", palette8, pixels(palette8) + 1,
        PaletteLowBits | PixelIndices, Texts::indicesWarning("8 бит на точку"));
    // Two colours take 8 bytes, so the indices start at 62, too near for any record to end before
    // them.
    row("1 bit: even the shortest record reaches the indices", classic(1).bytes(), shortest,
        PaletteLowBits | PixelIndices, Texts::indicesWarning("1 бит на точку"));
    row("OS/2 palette", header(12, 8).bytes(), all, PaletteLowBits | PixelIndices,
        Texts::indicesWarning("8 бит на точку"));
    Fixtures::Bmp v5Palette = header(124, 4);
    // The V5 header runs to 138 and the palette follows it, so a record ending at 120 reaches
    // neither the palette nor the indices.
    row("V5 palette, the record ends in the header", v5Palette.bytes(), 120, IgnoredBytes);

    const QByteArray rle = compressed(1, 8).bytes();
    row("RLE8, the record ends in the palette", rle, pixels(rle), PaletteLowBits);
    row("RLE8, the record reaches the data", rle, pixels(rle) + 1, PaletteLowBits | CompressedData,
        Texts::compressedWarning("RLE8"));
    row("a JPEG inside", compressed(4, 0, 124).bytes(), all, IgnoredBytes | CompressedData,
        Texts::embeddedWarning("JPEG"));

    // This header covers bytes 14 to 77, so the record runs over its fields from 54 on. Unlike the
    // tail of a V4 or V5 header, these count as HeaderFields and need a question.
    row("OS/2 2.x header of 64 bytes", header(64).bytes(), all, HeaderFields,
        Texts::headerWarning("заголовок OS/2 2.x (64 байта)"));
    row("a header of 80 bytes", header(80).bytes(), all, HeaderFields,
        Texts::headerWarning("заголовок необычного размера (80 байт)"));
    row("a header of 150 bytes", header(150).bytes(), all, HeaderFields,
        Texts::headerWarning("заголовок необычного размера (150 байт)"));
    row("a PNG named .bmp", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'p'), all,
        Readability, Texts::notBmpWarning("файл PNG"));
    row("no BMP at all", QByteArray(300, 'x'), shortest, Readability, Texts::notBmpWarning(""));
    // Said once, not "файл файл короче ...".
    row("BM and a header cut short", QByteArray("BM") + QByteArray(300, '\xFF'), all, Readability,
        Texts::notBmpWarning("файл короче заголовков BMP"));
    Fixtures::Bmp truncated = classic();
    truncated.width = 40;
    // At 40 pixels a row is 120 bytes: two whole rows of four are left, plus 7 bytes. A picture
    // already cut short is no extra harm from the hide.
    truncated.fileSize = 54 + 2 * 120 + 7;
    row("plain pixels cut short", truncated.bytes(), all, 0);
    Fixtures::Bmp indices = classic(8);
    // Ten bytes are one full row of 8 indices and 2 of the next, enough to keep the palette kind
    // and its usual question.
    indices.fileSize = 1078 + 10;
    row("indices cut short", indices.bytes(), all, PaletteLowBits | PixelIndices,
        Texts::indicesWarning("8 бит на точку"));
    // The width is still 40 from above, so 119 bytes fall one short of a row. The headers then no
    // longer count as consistent, and the harm becomes Readability.
    truncated.fileSize = 54 + 119;
    row("not one row of pixels", truncated.bytes(), all, Readability,
        Texts::inconsistentWarning("файл короче, чем нужно для его точек"));
}

void TestPictureFormat::damage() {
    QFETCH(QByteArray, file);
    QFETCH(qint64, recordEnd);
    QFETCH(uint, harms);
    QFETCH(QString, warning);
    // The whole file goes in here, not just its head: whether every fourth byte is 0 can be told
    // only from the pixels, and the alpha rows depend on it.
    const PictureFormat f = readPictureFormat(file, file.size());
    const HideDamage d = damageOfHide(f, recordEnd < 0 ? file.size() : recordEnd, 1);
    QCOMPARE(d.harms, harms);
    // Ties the two together: a question is due exactly when the row has a warning text, so harms
    // without one, such as IgnoredBytes alone, must pass silently.
    QCOMPARE(d.asksFirst(), !warning.isEmpty());
    QCOMPARE(Texts::pictureWarning(d), warning);
}

// A picture cut short is named with what is left of it.
void TestPictureFormat::cutShortSaysHowMuchIsLeft() {
    Fixtures::Bmp b = classic();
    b.height = 150;
    // Rows are 8 × 3 = 24 bytes, so 100 are whole and 5 bytes begin the next. The partial row is
    // not counted, hence "100 из 150".
    b.fileSize = 54 + 24 * 100 + 5;
    const QByteArray file = b.bytes();
    const HideDamage d =
        damageOfHide(readPictureFormat(file.left(kHeadBytes), file.size()), file.size(), 0);
    QCOMPARE(Texts::pictureKind(d),
             QString("обычный BMP, 24 бита на точку, файл обрезан (в нем 100 из 150 строк точек)"));
    QCOMPARE(Texts::hideEffect(d),
             QString("шифрование незаметно: меняет только младшие биты точек"));
}

// What `info` says a short text spares, it spares.
void TestPictureFormat::sparedTextReallyIsSpared() {
    const QByteArray file = classic(8).bytes();
    const PictureFormat f = readPictureFormat(file.left(kHeadBytes), file.size());
    const QString effect = Texts::hideEffect(damageOfHide(f, file.size(), 0));
    QVERIFY2(effect.contains("всего до 44 символов, при пароле до 74 символов"),
             qPrintable(effect));
    // The figures from the text are put back through recordEnd: with a password of 74, a total of
    // 44 still ends within the palette, before byte 1078, and 45 goes past it. If the record's
    // layout changes, the expected text and both numbers here have to change together.
    QVERIFY(!damageOfHide(f, recordEnd(74, 44, 1), 1).asksFirst());
    QVERIFY(damageOfHide(f, recordEnd(74, 45, 1), 1).asksFirst());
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
    Fixtures::Bmp b = header(124);
    // The usual 8 by 4 pixels are too few for a real record; 64 by 64 at 24 bits gives 12288 bytes
    // of them.
    b.width = 64;
    b.height = 64;
    b.colourSpace = space;
    const QString path = dir_.filePath("space.bmp");
    QVERIFY(writeWhole(path, b.bytes()));
    QCOMPARE(hideLines(path, "pw", {"a line of text"}).result, CodecResult::Ok);
    const QByteArray after = readWhole(path);
    // The colour-space type is 56 bytes into the header, so at 14 + 56 = 70 in the file, lowest
    // byte first.
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= uint32_t(uint8_t(after[70 + i])) << (8 * i);
    // Compared with all five types, not just the row's own, since changing low bits must not turn
    // one known type into another either.
    for (uint32_t known : {0x73524742u, 0x57696E20u, 0u, 0x4C494E4Bu, 0x4D424544u})
        QVERIFY2(stored != known, qPrintable(QString::number(stored, 16)));
    const HideDamage again =
        damageOfHide(readPictureFormat(after.left(kHeadBytes), after.size()), after.size(), 1);
    QVERIFY2(!again.asksFirst(), qPrintable(Texts::pictureWarning(again)));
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
    // The depth is not passed to the hide, which picks it from the room available. This size is
    // meant to lead it to the wanted depth, and the check of out.depth below confirms that it did.
    const int64_t size =
        Fixtures::sizeForDepth(int(password.size()), Fixtures::totalOf(lines), depth);
    // Kept across both fills, so it ends as the furthest change of the two. A last byte whose
    // record bits are all 0, for instance, shows only over the picture of ones.
    int64_t last = -1;
    for (const char fill : {'\0', '\xFF'}) {
        const QString path = dir_.filePath("extent.bmp");
        const QByteArray before(qsizetype(size), fill);
        QVERIFY(writeWhole(path, before));
        const HideOutcome out = hideLines(path, password, lines);
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.depth, depth);
        const QByteArray after = readWhole(path);
        for (qsizetype i = after.size() - 1; i >= 0; --i)
            if (after[i] != before[i]) {
                // The type is spelled out because qsizetype and int64_t can be different types of
                // the same width, and std::max would then not compile.
                last = std::max<int64_t>(last, i);
                break;
            }
    }
    // recordEnd gives the first offset after the record, hence the 1 added to the last changed
    // byte.
    QCOMPARE(recordEnd(password.size(), Fixtures::totalOf(lines), depth), last + 1);
}

// The hide reads the headers through the picture it has open and locked.
void TestPictureFormat::readThroughTheOpenPicture() {
    const QString path = dir_.filePath("open.bmp");
    const QByteArray bytes = withMasks(124, 3, 32, masks8888()).bytes();
    QVERIFY(writeWhole(path, bytes));
    PictureFile picture;
    QVERIFY(picture.open(path, PictureFile::Access::ReadWrite));
    const HideDamage d = damageOfHide(picture, 2, 20, 1);
    QCOMPARE(d.format.kind, PictureKind::BitFields);
    // The size must be that of the file on disk, even though only its headers are needed to tell
    // the kind.
    QCOMPARE(d.format.fileSize, int64_t(bytes.size()));
    QVERIFY(d.harms & ColourMasks);
    // An empty string from close() means no error. The next check then shows that judging the
    // damage wrote nothing, although the picture was open for writing.
    QCOMPARE(picture.close(), QString());
    QCOMPARE(readWhole(path), bytes);
}

// Through the open picture the fourth bytes are read block by block: one that is not 0 in
// the last pixel of a picture larger than a block is found, and the headers alone say nothing.
void TestPictureFormat::fourthBytesReadThroughTheOpenPicture_data() {
    QTest::addColumn<bool>("lastSet");
    QTest::newRow("all 0") << false;
    QTest::newRow("the last one 1") << true;
}

void TestPictureFormat::fourthBytesReadThroughTheOpenPicture() {
    QFETCH(bool, lastSet);
    Fixtures::Bmp b = classic(32);
    b.width = 1000;
    b.height = 400; // 1.6 MB of pixels
    QByteArray bytes = withFourthBytes(b.bytes(), '\0');
    // With no row padding at 32 bits, the last byte of the file is the fourth byte of the last
    // pixel, as far from the first block read as it can be.
    if (lastSet)
        bytes[bytes.size() - 1] = 1;
    const QString path = dir_.filePath("alpha.bmp");
    QVERIFY(writeWhole(path, bytes));
    PictureFile picture;
    QVERIFY(picture.open(path, PictureFile::Access::ReadOnly));
    const HideDamage d = damageOfHide(picture, 2, 20, 1);
    QCOMPARE(picture.close(), QString());
    QCOMPARE(d.format.fourthBytesZero, !lastSet);
    QCOMPARE(d.asksFirst(), !lastSet);
    // False here means "not known to be 0", in both rows: from the head alone the parser must not
    // claim that the picture has no alpha.
    QVERIFY(!readPictureFormat(bytes.left(kHeadBytes), bytes.size()).fourthBytesZero);
}

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPictureFormat)
#include "test_picture_format.moc"
