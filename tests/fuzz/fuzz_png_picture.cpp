// Any bytes as a PNG: read into the stream or refused, within small limits, never past them.
// What is read is consistent with its kind (the planes' sizes, each 16-bit sample's nearest
// byte in the stream), the look over the chunks alone tells the same kind, and the picture
// written back reads as what was written: the same stream, alpha and kept chunks, as RGB or
// RGBA at the depth it had; then once more with some stream bytes changed, as a hide would,
// which read back changed and nothing else.

#include "FuzzSupport.h"
#include "codec/PngPicture.h"

#include <QBuffer>

namespace {

const PngLimits kLimits{int64_t(48) << 20, int64_t(4) << 20};

PngError readBytes(const QByteArray& bytes, PngPicture* picture) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return readPng(b, picture, nullptr, kLimits);
}

QByteArray written(const PngPicture& picture) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FUZZ_CHECK(writePng(picture, out, nullptr, {1, true}) == PngError::None);
    return out.data();
}

bool sameChunks(const QList<PngChunk>& a, const QList<PngChunk>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].data != b[i].data || a[i].afterImage != b[i].afterImage)
            return false;
    return true;
}

void readsBackAs(const QByteArray& png, const PngPicture& was) {
    PngPicture back;
    FUZZ_CHECK(readBytes(png, &back) == PngError::None);
    FUZZ_CHECK(back.kind.width == was.kind.width && back.kind.height == was.kind.height);
    FUZZ_CHECK(back.kind.colour == (was.kind.alphaWritten() ? PngColour::Rgba : PngColour::Rgb));
    FUZZ_CHECK(back.kind.bitDepth == was.kind.depthWritten());
    FUZZ_CHECK(back.kind.interlaced == was.kind.interlaced);
    FUZZ_CHECK(!back.kind.transparency);
    FUZZ_CHECK(back.samples == was.samples);
    FUZZ_CHECK(back.alpha == was.alpha);
    FUZZ_CHECK(sameChunks(back.chunks, was.chunks));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PngPicture picture;
    const PngError e = readBytes(bytes, &picture);

    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    PngKind probed;
    const PngError p = probePng(b, &probed, nullptr, kLimits);
    // The look over the chunks refuses what reading refuses before decoding, and no more.
    FUZZ_CHECK(p == PngError::None || p == e);
    if (e != PngError::None)
        return 0;
    FUZZ_CHECK(p == PngError::None);

    const PngKind& k = picture.kind;
    FUZZ_CHECK(probed.width == k.width && probed.height == k.height && probed.colour == k.colour &&
               probed.bitDepth == k.bitDepth && probed.interlaced == k.interlaced &&
               probed.transparency == k.transparency);
    const int64_t pixels = k.pixels();
    const int sampleBytes = k.depthWritten() / 8;
    FUZZ_CHECK(picture.samples.size() == 3 * pixels);
    FUZZ_CHECK(picture.alpha.size() == (k.alphaWritten() ? pixels * sampleBytes : 0));
    FUZZ_CHECK(picture.wide.size() == (sampleBytes == 2 ? 6 * pixels : 0));
    for (qsizetype i = 0; i < picture.wide.size() / 2; ++i) {
        const uint32_t v =
            uint32_t(uint8_t(picture.wide[2 * i])) << 8 | uint8_t(picture.wide[2 * i + 1]);
        FUZZ_CHECK(uint8_t(picture.samples[i]) == (v + 128) / 257);
    }

    const QByteArray again = written(picture);
    readsBackAs(again, picture);

    // Bit 0 of some samples flipped and some set to the ends of the range, from the input.
    PngPicture hidden = picture;
    const uint8_t step = size > 0 ? uint8_t(data[size - 1] | 1) : 1;
    for (qsizetype i = 0; i < hidden.samples.size(); i += step)
        hidden.samples[i] = char(i % 5 == 0 ? (i % 2 ? 0xFF : 0x00) : hidden.samples[i] ^ 1);
    readsBackAs(written(hidden), hidden);
    return 0;
}
