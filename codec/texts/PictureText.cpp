/*
 * Turns the facts of a picture's headers and the harm bits of a planned hide into phrases and
 * sentences for the user. The helpers in the anonymous namespace word one fact each, and several
 * return an empty string when there is nothing to name; the functions in Texts put these pieces
 * together. pictureWarning and hideEffect test the same harm bits, the first for whole sentences,
 * the second for items of a list. No state is kept between calls, and translations are looked up
 * at each call, so the translator in force at that moment decides the language.
 */
#include "codec/texts/PictureText.h"

#include "codec/BmpHeaders.h"
#include "codec/Capacity.h"
#include "codec/texts/Texts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The Russian form of the word is chosen here; a translation picks its own form by the count.
QString bitsName(int bits) {
    // Two forms are enough, since 1 takes the same word as 5 and up: 24 ends in 4 and gives "24
    // бита", while 1 and 8 give "бит".
    const int last = bits % 10;
    // Numbers ending in 11 to 14 break the rule of the last digit: 12 ends in 2 but takes "бит".
    const bool teen = bits % 100 >= 11 && bits % 100 <= 14;
    const char* form = !teen && last >= 2 && last <= 4
                           ? QT_TRANSLATE_N_NOOP("PictureText", "%1 бита на точку")
                           : QT_TRANSLATE_N_NOOP("PictureText", "%1 бит на точку");
    // The count only picks the translated form; arg() puts in the number itself. A negative value
    // turns into a huge unsigned one and is capped by formCount(), yet is still shown as it is.
    return QCoreApplication::translate("PictureText", form, nullptr, Texts::formCount(bits))
        .arg(bits);
}

QString bytesName(int64_t n) {
    const int64_t last = n % 10;
    // The remainder by 100 catches the teens in larger numbers too: 112 leaves 12 and reads "112
    // байт", while 64 reads "64 байта".
    const bool teen = n % 100 >= 11 && n % 100 <= 14;
    const char* form = !teen && last >= 2 && last <= 4
                           ? QT_TRANSLATE_N_NOOP("PictureText", "%1 байта")
                           : QT_TRANSLATE_N_NOOP("PictureText", "%1 байт");
    return QCoreApplication::translate("PictureText", form, nullptr, Texts::formCount(n)).arg(n);
}

// "V5", "OS/2 1.x", "40 байт": what follows the word "заголовок".
QString headerName(int size) {
    switch (size) {
    case 12:
        return QStringLiteral("OS/2 1.x");
    case 52:
        return QStringLiteral("V2");
    case 56:
        return QStringLiteral("V3");
    case 108:
        return QStringLiteral("V4");
    case 124:
        return QStringLiteral("V5");
    default:
        break;
    }
    // Recognised by family and not by one size, so the size is said as well: 64 gives "OS/2 2.x
    // (64 байта)". A size that gets no name above or here is told by its bytes alone.
    if (headerFamily(size) == HeaderFamily::Os2v2)
        return QStringLiteral("OS/2 2.x (%1)").arg(bytesName(size));
    return bytesName(size);
}

QString joinedWithAnd(const QStringList& parts) {
    // value(0) gives an empty string for an empty list, where parts.last() below would not be
    // allowed.
    if (parts.size() < 2)
        return parts.value(0);
    // Only the last part is joined by the word: a, b, c become "a, b и c", and two parts get no
    // comma.
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) +
           QCoreApplication::translate("PictureText", " и ") + parts.last();
}

QString methodName(Compression method) {
    switch (method) {
    case Compression::Rle8:
        return QStringLiteral("RLE8");
    case Compression::Rle4:
        return QStringLiteral("RLE4");
    case Compression::Huffman1D:
        return QStringLiteral("Huffman 1D");
    case Compression::Rle24:
        return QStringLiteral("RLE24");
    case Compression::Jpeg:
        return QStringLiteral("JPEG");
    case Compression::Png:
        return QStringLiteral("PNG");
    // No compression has no name. A caller that puts the name into a longer phrase has to test for
    // None first, as contradictionText() does.
    case Compression::None:
        break;
    }
    return QString();
}

QString otherFormatName(OtherFormat other) {
    switch (other) {
    case OtherFormat::Png:
        return QStringLiteral("PNG");
    case OtherFormat::Jpeg:
        return QStringLiteral("JPEG");
    case OtherFormat::Gif:
        return QStringLiteral("GIF");
    case OtherFormat::Tiff:
        return QStringLiteral("TIFF");
    case OtherFormat::WebP:
        return QStringLiteral("WebP");
    // The one answer that is a whole phrase and not a format's name, which is why notBmpWhat()
    // must not put "файл" before it.
    case OtherFormat::CutBmp:
        return QCoreApplication::translate("PictureText", "файл короче заголовков BMP");
    case OtherFormat::Unknown:
        break;
    }
    return QString();
}

QString contradictionText(const PictureFormat& f) {
    // Each case quotes the header values that clash, so the matching fields of the format must be
    // filled in whenever its contradiction is set.
    switch (f.contradiction) {
    case Contradiction::HeaderSize:
        return QCoreApplication::translate("PictureText", "заголовок %1")
            .arg(bytesName(f.headerSize));
    case Contradiction::Dimensions:
        return QCoreApplication::translate("PictureText", "размеры %1 на %2")
            .arg(f.width)
            .arg(f.height);
    case Contradiction::UnknownCompression:
        return QCoreApplication::translate("PictureText", "неизвестный вид сжатия %1")
            .arg(f.compression);
    // With a method the clash is between it and the depth, as in "RLE8 и 4 бита на точку". Without
    // one the depth alone is wrong, and joining would leave a stray " и " after an empty name.
    case Contradiction::BitsPerPixel:
        return f.method == Compression::None
                   ? bitsName(f.bitsPerPixel)
                   : methodName(f.method) + QCoreApplication::translate("PictureText", " и ") +
                         bitsName(f.bitsPerPixel);
    case Contradiction::PixelsInsideHeaders:
        return QCoreApplication::translate("PictureText", "точки начинаются внутри заголовков");
    case Contradiction::PixelsPastEnd:
        return QCoreApplication::translate("PictureText", "точки начинаются за концом файла");
    case Contradiction::PaletteTooLarge:
        return QCoreApplication::translate("PictureText", "палитра из %1 цветов, а %2")
            .arg(f.paletteColours)
            .arg(bitsName(f.bitsPerPixel));
    case Contradiction::PaletteOverPixels:
        return QCoreApplication::translate("PictureText", "палитра заходит на точки");
    case Contradiction::NoWholeRow:
        return QCoreApplication::translate("PictureText", "файл короче, чем нужно для его точек");
    case Contradiction::None:
        break;
    }
    return QString();
}

// "файл PNG", "файл короче заголовков BMP", or nothing: what a file that is no BMP is.
QString notBmpWhat(const PictureFormat& f) {
    // The unknown format stays empty here, so that kindOf() and notBmpWarning() can leave out
    // their explanation altogether.
    if (f.other == OtherFormat::Unknown || f.other == OtherFormat::CutBmp)
        return otherFormatName(f.other);
    return QCoreApplication::translate("PictureText", "файл %1").arg(otherFormatName(f.other));
}

// The kind is tested along with the method because an Inconsistent picture may carry a method too,
// and that one is worded by its contradiction.
bool embedded(const PictureFormat& f) {
    return f.kind == PictureKind::Compressed &&
           (f.method == Compression::Jpeg || f.method == Compression::Png);
}

QString kindOf(const PictureFormat& f) {
    const QString bits = bitsName(f.bitsPerPixel);
    // Holds the word "заголовок" already. The phrases with "с заголовком" take the bare
    // headerName() instead, or the word would be said twice.
    const QString header =
        QCoreApplication::translate("PictureText", "заголовок ") + headerName(f.headerSize);
    switch (f.kind) {
    case PictureKind::Classic:
        // Classic does not promise the usual pixel offset, so another one is spelled out; the
        // short phrase below then stands for the usual layout.
        if (f.pixelOffset != kBmpClassicPixelOffset)
            return QCoreApplication::translate("PictureText",
                                               "обычный BMP, %1, точки со смещения %2")
                .arg(bits)
                .arg(f.pixelOffset);
        return QCoreApplication::translate("PictureText", "обычный BMP, %1").arg(bits);
    case PictureKind::ExtendedHeader:
    case PictureKind::OtherHeader:
        // Both texts go into one arg() call, which replaces the markers in a single pass, so
        // nothing inside an inserted text is taken for a marker.
        return QCoreApplication::translate("PictureText", "BMP с заголовком %1, %2")
            .arg(headerName(f.headerSize), bits);
    case PictureKind::BitFields:
        return QCoreApplication::translate("PictureText", "BMP с масками цветов, %1, %2")
            .arg(bits, header);
    case PictureKind::Compressed:
        // Comes before the general phrase, which would call the picture merely compressed; the
        // depth is left out for an embedded picture.
        if (embedded(f))
            return QCoreApplication::translate("PictureText", "BMP с картинкой %1 внутри, %2")
                .arg(methodName(f.method), header);
        return QCoreApplication::translate("PictureText", "сжатый BMP (%1), %2, %3")
            .arg(methodName(f.method), bits, header);
    case PictureKind::Palette:
        return QCoreApplication::translate("PictureText", "BMP с палитрой, %1, %2")
            .arg(bits, header);
    case PictureKind::Inconsistent:
        return QCoreApplication::translate("PictureText", "BMP с противоречивыми заголовками: %1")
            .arg(contradictionText(f));
    case PictureKind::NotBmp:
        break;
    }
    const QString what = notBmpWhat(f);
    return what.isEmpty() ? QCoreApplication::translate("PictureText", "не BMP")
                          : QCoreApplication::translate("PictureText", "не BMP: %1").arg(what);
}

} // namespace

namespace Texts {

QString pictureDetail(const PictureFormat& f) {
    switch (f.kind) {
    case PictureKind::Compressed:
        return methodName(f.method);
    case PictureKind::NotBmp:
        // Gives the bare name, "PNG", where the warning and the kind say "файл PNG" through
        // notBmpWhat().
        return otherFormatName(f.other);
    case PictureKind::Inconsistent:
        return contradictionText(f);
    default:
        return QString();
    }
}

QString pictureWarning(const HideDamage& damage) {
    const PictureFormat& f = damage.format;
    const unsigned harms = damage.harms;
    QStringList sentences;
    // Harms are bits and may be set together, so each is tested on its own and the sentences
    // follow in this order. Under Readability every kind but Inconsistent is worded as a file that
    // is no BMP.
    if (harms & Readability)
        sentences << (f.kind == PictureKind::Inconsistent
                          ? inconsistentWarning(contradictionText(f))
                          : notBmpWarning(notBmpWhat(f)));
    // For a size of no known family headerName() could give only a number of bytes, so the phrase
    // itself says that the size is unusual.
    if (harms & HeaderFields)
        sentences << headerWarning(
            headerFamily(f.headerSize) == HeaderFamily::Unknown
                ? QCoreApplication::translate("PictureText", "заголовок необычного размера (%1)")
                      .arg(bytesName(f.headerSize))
                : QCoreApplication::translate("PictureText", "заголовок %1")
                      .arg(headerName(f.headerSize)));
    if (harms & ColourMasks)
        sentences << masksWarning();
    if (harms & CompressedData)
        sentences << (embedded(f) ? embeddedWarning(methodName(f.method))
                                  : compressedWarning(methodName(f.method)));
    if (harms & PixelIndices)
        sentences << indicesWarning(bitsName(f.bitsPerPixel));
    if (harms & ColourSpace)
        sentences << colourSpaceWarning();
    if (harms & GreenBits)
        sentences << greenBitsWarning();
    if (harms & AlphaAppears)
        sentences << alphaWarning();
    // IgnoredBytes and PaletteLowBits add no sentence, so a hide with these alone gives an empty
    // text, which means that there is nothing to ask.
    return sentences.join(QLatin1Char(' '));
}

QString pictureKind(const HideDamage& damage) {
    const PictureFormat& f = damage.format;
    QString name = kindOf(f);
    // Added whatever the kind is: with 120 rows present of 200 the name ends in "(в нем 120 из 200
    // строк точек)".
    if (f.rowsInFile < f.rows)
        name += QCoreApplication::translate("PictureText",
                                            ", файл обрезан (в нем %1 из %2 строк точек)")
                    .arg(f.rowsInFile)
                    .arg(f.rows);
    return name;
}

QString hideEffect(const HideDamage& damage) {
    const PictureFormat& f = damage.format;
    const unsigned harms = damage.harms;
    // Each item is the object of "испортит" or "меняет", so a new one must be a noun phrase in the
    // accusative.
    QStringList spoiled;
    if (harms & Readability)
        spoiled << QCoreApplication::translate("PictureText", "файл");
    if (harms & HeaderFields)
        spoiled << QCoreApplication::translate("PictureText", "поля заголовка");
    if (harms & ColourMasks)
        spoiled << QCoreApplication::translate("PictureText",
                                               "маски цветов, а с ними цвета всех точек");
    if (harms & CompressedData)
        spoiled << QCoreApplication::translate("PictureText", "сжатые данные");
    if (harms & PixelIndices)
        spoiled << QCoreApplication::translate("PictureText", "номера цветов точек");
    if (harms & ColourSpace)
        spoiled << QCoreApplication::translate("PictureText", "цветовое пространство");
    if (harms & GreenBits)
        spoiled << QCoreApplication::translate("PictureText",
                                               "зеленый цвет точек (средний его бит)");
    if (harms & AlphaAppears)
        spoiled << QCoreApplication::translate(
            "PictureText", "прозрачность точек (четвертые байты, сейчас нулевые)");
    QStringList harmless;
    // With GreenBits set the lowest bit of a byte is a visible part of the green, so the low bits
    // may not be listed as harmless too.
    if (hasPlainPixels(f) && !(harms & GreenBits))
        harmless << QCoreApplication::translate("PictureText", "младшие биты точек");
    if (harms & IgnoredBytes)
        harmless << QCoreApplication::translate("PictureText", "неиспользуемые поля заголовка");
    if (harms & PaletteLowBits)
        harmless << QCoreApplication::translate("PictureText", "младшие биты цветов палитры");
    // Nothing spoiled means that the harmless changes are the whole answer, hence "только";
    // otherwise they follow at the end, after a semicolon.
    if (spoiled.isEmpty())
        return QCoreApplication::translate("PictureText", "шифрование незаметно: меняет только %1")
            .arg(joinedWithAnd(harmless));
    QString text = QCoreApplication::translate("PictureText", "шифрование испортит %1")
                       .arg(joinedWithAnd(spoiled));
    // A short text at one bit a byte ends before the indices or the compressed data.
    const int64_t spared = charsBefore(f.pixelOffset, kEstimatePassword);
    // The remark fits only the harms that a short text may stop ahead of, and only if at least one
    // character fits there. The password length shown is the one the number was worked out with,
    // so the two must stay the same constant.
    if ((harms & (PixelIndices | CompressedData)) && spared > 0)
        text += QCoreApplication::translate(
                    "PictureText", " (текст, в котором всего до %1 символов, при пароле до %2 "
                                   "символов до них не дойдет)")
                    .arg(spared)
                    .arg(kEstimatePassword);
    if (!harmless.isEmpty())
        text += QCoreApplication::translate("PictureText", "; без вреда меняет %1")
                    .arg(joinedWithAnd(harmless));
    return text;
}

} // namespace Texts
