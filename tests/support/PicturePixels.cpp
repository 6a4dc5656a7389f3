#include "tests/support/PicturePixels.h"

#include "tests/support/ImageMagick.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <algorithm>
#include <cmath>
#include <cstdint>

// The largest difference of a channel, -1 where the sizes differ.
int largestDifference(const Pixels& a, const Pixels& b, Compare how) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() ||
        a.rgba.isEmpty())
        return -1;
    int most = 0;
    for (qsizetype i = 0; i < a.rgba.size(); i += 4) {
        const auto* p = reinterpret_cast<const uint8_t*>(a.rgba.constData() + i);
        const auto* q = reinterpret_cast<const uint8_t*>(b.rgba.constData() + i);
        if (how != Compare::Colours)
            most = std::max(most, std::abs(p[3] - q[3]));
        if (p[3] == 0 && q[3] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, how == Compare::AsShown
                                      ? int(std::lround(std::abs(p[c] - q[c]) * p[3] / 255.0))
                                      : std::abs(p[c] - q[c]));
    }
    return most;
}

// The BMP's pixels from its bytes, by hand: 24 or 32 bits, rows from the bottom up.
Pixels fromBmpBytes(const QByteArray& bmp) {
    const auto u32 = [&](int at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(bmp[at + i])) << (8 * i);
        return v;
    };
    Pixels p;
    p.width = int(u32(18));
    p.height = int(u32(22));
    const int bytes = int(uint8_t(bmp[28])) / 8;
    const qsizetype row = (qsizetype(p.width) * bytes + 3) / 4 * 4;
    for (int y = 0; y < p.height; ++y) {
        const char* line = bmp.constData() + 54 + row * (p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const char* px = line + x * bytes;
            p.rgba += px[2];
            p.rgba += px[1];
            p.rgba += px[0];
            p.rgba += bytes == 4 ? px[3] : char(0xFF);
        }
    }
    return p;
}

// The toolkit's reading, orientation applied; 16-bit samples to their nearest 8 bits.
Pixels toolkitPixels(QIODevice& in) {
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    const QImage wide = reader.read().convertToFormat(QImage::Format_RGBA64);
    Pixels p;
    p.width = wide.width();
    p.height = wide.height();
    for (int y = 0; y < wide.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgba64*>(wide.constScanLine(y));
        for (int x = 0; x < wide.width(); ++x)
            for (quint16 v : {s[x].red(), s[x].green(), s[x].blue(), s[x].alpha()})
                p.rgba += char((v + 128) / 257);
    }
    return p;
}

Pixels toolkitPixels(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return toolkitPixels(f);
}

Pixels toolkitPixels(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return toolkitPixels(b);
}

// ImageMagick's reading, orientation applied, at 16 bits so that nothing is truncated on the
// way, then to the nearest 8 bits. `args` go before the output (a profile to convert with).
Pixels magickPixels(const QString& path, const QStringList& args) {
    QByteArray size, rgba;
    QString error;
    Pixels p;
    if (!convertOutput(QStringList{path, "-auto-orient"} + args +
                           QStringList{"-format", "%w %h", "info:"},
                       &size, &error) ||
        !convertOutput(QStringList{path, "-auto-orient"} + args +
                           QStringList{"-depth", "16", "-endian", "MSB", "rgba:-"},
                       &rgba, &error)) {
        qWarning("convert: %s", qPrintable(error));
        return p;
    }
    const QList<QByteArray> wh = size.split(' ');
    p.width = wh.value(0).toInt();
    p.height = wh.value(1).toInt();
    for (qsizetype i = 0; i + 1 < rgba.size(); i += 2)
        p.rgba += char(((uint32_t(uint8_t(rgba[i])) << 8 | uint8_t(rgba[i + 1])) + 128) / 257);
    return p;
}

// A JPEG with an EXIF orientation, as a camera writes one: an APP1 segment after the APP0.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    exif += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray(6, '\0'); // the value's padding, then no next directory
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length);
    segment += exif;
    const int app0 =
        jpeg.startsWith("\xFF\xD8\xFF\xE0") ? 4 + (uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5])) : 2;
    return jpeg.left(app0) + segment + jpeg.mid(app0);
}
