// Any bytes as a picture file: its kind and what a hide of any extent would spoil there. The
// ranges a kind gives lie inside the file, a classic picture asks only for its pixels, a longer
// record never spoils less than a shorter one, and a question is worded exactly where one is asked.
// The last byte of the input also picks the depth (1 to 8).

#include "FuzzSupport.h"
#include "codec/PictureFormat.h"
#include "codec/texts/PictureText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const int64_t fileSize = bytes.size();
    const PictureFormat f = readPictureFormat(bytes.left(kHeadBytes), fileSize);
    if (f.kind != PictureKind::NotBmp && f.kind != PictureKind::Inconsistent) {
        FUZZ_CHECK(f.headerSize >= 12 && 14 + f.headerSize <= fileSize);
        FUZZ_CHECK(f.pixelOffset >= 14 + f.headerSize && f.pixelOffset < fileSize);
        FUZZ_CHECK(f.paletteFrom <= f.paletteTo && f.paletteTo <= f.pixelOffset);
        FUZZ_CHECK(f.masksTo <= f.pixelOffset);
        if (f.kind != PictureKind::Compressed)
            FUZZ_CHECK(f.rowsInFile >= 1 && f.rowsInFile <= f.rows);
    }

    const int depth = size > 0 ? 1 + data[size - 1] % 8 : 1;
    const int64_t ends[] = {
        0, 54, 94, 95, 200, f.paletteTo, f.pixelOffset, f.pixelOffset + 1, fileSize - 1, fileSize};
    unsigned before = 0;
    int64_t last = -1;
    for (int64_t end : ends) {
        if (end < last)
            continue;
        const HideDamage d = damageOfHide(f, end, depth);
        FUZZ_CHECK((d.harms & before) == before);
        before = d.harms;
        last = end;
        // A classic picture asks only for what its pixels themselves suffer: green at 16 bits,
        // alpha where 32-bit pixels have no fourth byte set.
        if (f.kind == PictureKind::Classic)
            FUZZ_CHECK((d.harms & kHarmsThatAsk & ~unsigned(GreenBits | AlphaAppears)) == 0);
        FUZZ_CHECK(Texts::pictureWarning(d).isEmpty() == !d.asksFirst());
        FUZZ_CHECK(!Texts::pictureKind(d).isEmpty() && !Texts::hideEffect(d).isEmpty());
    }
    return 0;
}
