#pragma once

// Pictures as decoders read them, in the one layout they are compared in, and JPEGs with an
// orientation as cameras write them.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// RGBA, 8 bits a channel, rows from the top: the one layout every decoding is compared in.
struct Pixels {
    int width = 0;
    int height = 0;
    QByteArray rgba;
};

// How two readings are compared: every channel of the pixels that show (alpha above 0);
// their colours alone; or their colours as they show over black (times alpha), for a reader
// that keeps colours premultiplied and so loses those of the faintest pixels.
enum class Compare { All, Colours, AsShown };

// The largest difference of a channel, -1 where the sizes differ.
int largestDifference(const Pixels& a, const Pixels& b, Compare how = Compare::All);
// The BMP's pixels from its bytes, by hand: 24 or 32 bits, rows from the bottom up.
Pixels fromBmpBytes(const QByteArray& bmp);
// The toolkit's reading, orientation applied; 16-bit samples to their nearest 8 bits.
Pixels toolkitPixels(QIODevice& in);
Pixels toolkitPixels(const QString& path);
Pixels toolkitPixels(const QByteArray& bytes);
// ImageMagick's reading, orientation applied, at 16 bits so that nothing is truncated on the
// way, then to the nearest 8 bits. `args` go before the output (a profile to convert with).
Pixels magickPixels(const QString& path, const QStringList& args = {});
// A JPEG with an EXIF orientation, as a camera writes one: an APP1 segment after the APP0.
QByteArray withOrientation(const QByteArray& jpeg, int orientation);
