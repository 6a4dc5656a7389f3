#pragma once

// Any picture the toolkit reads (PNG, JPEG, GIF, TIFF, WebP with the image-format plugins,
// BMPs of every kind) as a new classic BMP: 24 bits a pixel, or 32 where some pixel is not
// wholly opaque; no compression, a 40-byte header, the pixels from offset 54, no masks, no
// palette. The picture is turned as its orientation (EXIF) says and its colours are converted
// to sRGB where it has another colour space, so that the BMP looks as the picture does in a
// viewer. A PNG is read by the program's own PNG reader (codec/PngPicture.h), so that its
// BMP copy holds exactly the PNG's stream and the same bounds hold; every other kind by the
// toolkit's readers. Needs no QGuiApplication: a QCoreApplication is enough, as in the
// command line.
//
// The facts are returned for the caller to word; nothing here is meant for the user's eyes.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>

class QIODevice;

struct ImageFacts {
    QByteArray format;            // the toolkit's name of it: "png", "jpeg", "gif", "bmp", ...
    QSize storedSize;             // as the file stores it
    QSize size;                   // as shown, and as the BMP holds it
    int frames = 1;               // of an animation or a multi-page file only the first is taken
    bool alpha = false;           // some pixel is not wholly opaque: the BMP has 32 bits a pixel
    bool turned = false;          // an orientation was applied (turned, mirrored or both)
    bool colourConverted = false; // its colour space was another than sRGB
    bool deep = false;            // more than 8 bits a sample: each taken to its nearest 8 bits
    int64_t bmpSize = 0;          // the BMP's bytes: 54, then its rows
};

enum class PictureError {
    None,
    CannotOpen,  // missing, unreadable: the system's words in `detail`
    NotAPicture, // no format the toolkit reads
    TooLarge,    // past PictureLimits, refused before the pixels are allocated where the
                 // header tells the size
    Damaged,     // the toolkit could not decode it
};

struct PictureLimits {
    int64_t maxBmpBytes = int64_t(512) << 20;
    // What the toolkit may allocate for the decoded picture (QImageReader's limit).
    int64_t maxDecodedBytes = int64_t(512) << 20;
};

struct ConvertedPicture {
    PictureError error = PictureError::None;
    QString detail;
    ImageFacts facts;
    QByteArray bmp; // empty from describePicture()
};

ConvertedPicture convertToBmp(const QString& path, const PictureLimits& limits = {});
// From a random-access device that is open for reading; the format is told by the content.
ConvertedPicture convertToBmp(QIODevice& in, const PictureLimits& limits = {});

// The facts alone, for `info`: the picture is decoded as for the conversion (whether it has
// alpha is a matter of its pixels), but no BMP is made.
ConvertedPicture describePicture(const QString& path, const PictureLimits& limits = {});
ConvertedPicture describePicture(QIODevice& in, const PictureLimits& limits = {});

// The row of a classic BMP in bytes: 3 or 4 a pixel, padded to a multiple of 4.
int64_t classicBmpRowBytes(int64_t width, bool alpha);
