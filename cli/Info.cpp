/*
 * Prints what one picture is, whether a record sits in it, what a hide would do to it and how many
 * characters fit at each depth, as lines of text or as JSON. The header read comes first and
 * decides whether the contents are looked into at all. The format found in the first bytes then
 * decides which size the capacity is counted over: the file's own, a PNG's stream or that of a BMP
 * copy. Both forms of output are built from the same gathered values, and a failure on the way
 * returns an exit code before the report is printed.
 */
#include "cli/Info.h"

#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/JsonReport.h"
#include "cli/Output.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/PngPicture.h"
#include "codec/SealedRecord.h"
#include "codec/images/AnyPicture.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/Texts.h"
#include "common/Estimate.h"
#include "common/FileName.h"

#include <QFile>

namespace {

// What a carrier under the built-in key is, which anyone can tell without a password;
// NotACarrier for a record under a password or for an ordinary text.
CarrierInfo carrierOf(const QString& picture) {
    ContentsReader reader;
    // A record that does not open under the built-in key gives the default result, so the report
    // carries on without a word about contents.
    if (reader.open(picture, carrierRecordKey()) != CodecResult::Ok)
        return CarrierInfo();
    QByteArray line;
    // The lines themselves are not used: reading them lets the reader judge the contents. The loop
    // ends early once they stop looking like a carrier, so an ordinary text need not be read to
    // its end, and the question is asked again below because the last line read may have changed
    // the answer.
    while (reader.holdsCarrier() && reader.readLine(line)) {
    }
    reader.close();
    return reader.holdsCarrier() ? reader.inspect() : CarrierInfo();
}

QString carrierLine(const CarrierInfo& what) {
    // Empty, so that the caller can append the result without checking it.
    if (what.result == OpenResult::NotACarrier)
        return QString();
    QString text;
    switch (what.result) {
    case OpenResult::Ok:
    // Kind, size and costs are known even when the key is too costly to derive; only the added
    // remark differs.
    case OpenResult::TooCostly: {
        const QString bytes = groupDigits(what.payloadBytes);
        text = what.kind == CarrierKind::SealedText   ? CliWords::sealedTextContents(bytes)
               : what.kind == CarrierKind::SealedFile ? CliWords::sealedFileContents(bytes)
                                                      : CliWords::plainFileContents(bytes);
        // A plain file has no key to derive. The memory limit is divided by 1024 for the wording,
        // so 65536 KiB would read as 64.
        if (what.kind != CarrierKind::PlainFile)
            text += CliWords::keyDerivation(
                Texts::keyCosts(what.costs.passes, what.costs.memoryKiB),
                what.result == OpenResult::TooCostly
                    ? CliWords::keyTooCostly(int(kMostPasses), int(kMostMemoryKiB / 1024))
                    : QString());
        break;
    }
    case OpenResult::NewerFormat:
        text = CliWords::newerContents();
        break;
    default:
        text = CliWords::damagedContents();
        break;
    }
    return CliWords::contentsLine(text);
}

// Sorts the results into the same cases as carrierLine, so a new result has to be handled in both.
// Newer and damaged contents get a kind but no size or costs.
CarrierFacts carrierFacts(const CarrierInfo& what) {
    CarrierFacts facts;
    switch (what.result) {
    case OpenResult::NotACarrier:
        return facts;
    case OpenResult::Ok:
    case OpenResult::TooCostly:
        facts.kind = what.kind == CarrierKind::SealedText   ? QStringLiteral("sealed_text")
                     : what.kind == CarrierKind::SealedFile ? QStringLiteral("sealed_file")
                                                            : QStringLiteral("plain_file");
        facts.payloadBytes = what.payloadBytes;
        if (what.kind != CarrierKind::PlainFile) {
            facts.keyPasses = what.costs.passes;
            facts.keyMemoryKiB = what.costs.memoryKiB;
        }
        // False for TooCostly, whose size and costs are reported all the same.
        facts.opens = what.result == OpenResult::Ok;
        break;
    case OpenResult::NewerFormat:
        facts.kind = QStringLiteral("newer");
        break;
    default:
        facts.kind = QStringLiteral("damaged");
        break;
    }
    return facts;
}

// What a picture that is no classic BMP is as a cover: a PNG by its stream, another kind
// by the BMP of its pixels that --to writes.
struct CoverFacts {
    bool png = false;
    // Meaningful only while png is true.
    PngKind pngKind;
    bool copy = false; // a BMP copy can be made
    // Its facts are read only when copy is true.
    ConvertedPicture converted;
    bool onlyCopy = false; // a hide in place is refused: the copy is the one way
};

CoverFacts coverFacts(const QString& picture, const PictureFormat& format) {
    CoverFacts facts;
    if (hasPngSignature(format.head)) {
        QFile file(picture);
        // The signature alone is not enough: a file that fails the probe goes on below and is
        // described like another kind of picture.
        facts.png =
            file.open(QIODevice::ReadOnly) && probePng(file, &facts.pngKind) == PngError::None;
        if (facts.png)
            return facts;
    }
    // The same test as in chooseRoute: --to copies these byte for byte, so there is no conversion
    // to describe. The two must stay in step.
    const bool plainBmp = format.kind != PictureKind::NotBmp && hasPlainPixels(format);
    if (plainBmp || format.other == OtherFormat::CutBmp)
        return facts;
    facts.converted = describePicture(picture);
    facts.copy = facts.converted.error == PictureError::None;
    // Without a working conversion this stays false, and the report keeps the kind and effect
    // taken from damageOfHide.
    facts.onlyCopy = facts.copy && onlyThroughCopy(format);
    return facts;
}

} // namespace

int info(const InfoInputs& in) {
    const QString& picture = in.picture;
    if (const int code = checkPicture(picture))
        return code;
    int depth = 0;
    QString reason;
    const CodecResult header = readRecordHeader(picture, &depth, &reason);
    // A picture without a record is an ordinary answer here, not a failure.
    if (header != CodecResult::Ok && header != CodecResult::NotARecord)
        return reportResult(CodecTask::Extract, header, picture, reason);
    PictureFile file;
    if (!file.open(picture, PictureFile::Access::ReadOnly))
        return reportResult(CodecTask::Extract,
                            file.openFailure() == PictureFile::Failure::Busy
                                ? CodecResult::Busy
                                : CodecResult::OpenFailed,
                            picture, file.openError());
    const int64_t size = file.size();
    const HideDamage damage = damageOfHide(readPictureFormat(file), size, 0);
    if (const QString failure = file.close(); !failure.isEmpty())
        return reportResult(CodecTask::Extract, CodecResult::OpenFailed, picture, failure);
    const CoverFacts cover = coverFacts(picture, damage.format);
    QString kind = Texts::pictureKind(damage);
    QString effect = Texts::hideEffect(damage);
    bool asksFirst = damage.asksFirst();
    // What the capacity is counted over: the file, the PNG's stream, or the BMP copy.
    int64_t capacityOf = size;
    if (cover.png) {
        kind = CliWords::pngKind(cover.pngKind.width, cover.pngKind.height);
        effect = CliWords::pngEffect();
        // The question about the picture's format is not announced for a PNG, whatever
        // damageOfHide said.
        asksFirst = false;
        capacityOf = pngRecordFileSize(cover.pngKind);
    } else if (cover.onlyCopy) {
        const ImageFacts& f = cover.converted.facts;
        // The name as the first bytes tell it ("WebP"), else the reader's ("PCX").
        const QString name = Texts::pictureDetail(damage.format);
        kind = CliWords::copyKind(name.isEmpty() ? QString::fromLatin1(f.format.toUpper()) : name,
                                  f.size.width(), f.size.height());
        effect = CliWords::copyEffect(groupDigits(f.bmpSize));
        // A hide in place is refused outright for such a picture, so there is no question to
        // announce.
        asksFirst = false;
        capacityOf = f.bmpSize;
    }
    const CarrierInfo carrier = header == CodecResult::Ok ? carrierOf(picture) : CarrierInfo();
    if (in.json) {
        PictureFacts facts;
        facts.carrier = carrierFacts(carrier);
        facts.file = picture;
        facts.size = size;
        facts.record = header == CodecResult::Ok;
        facts.depth = depth;
        facts.kind = kind;
        facts.effect = effect;
        facts.asksFirst = asksFirst;
        // Depths count from 1 and the array from 0: depth 8 lands in slot 7.
        for (int r = 1; r <= 8; ++r)
            facts.charsAtDepth[r - 1] = charsThatFit(capacityOf, r);
        if (cover.copy)
            facts.copySize = cover.converted.facts.bmpSize;
        facts.passwordUpTo = kEstimatePassword;
        return printText(QString::fromUtf8(pictureJson(facts)));
    }
    QString out;
    out += CliWords::fileLine(shownFileName(picture));
    out += CliWords::sizeLine(groupDigits(size));
    out += CliWords::kindLine(kind, effect);
    // Where the copy is the only way, the kind line and the table already speak of it; this line
    // is for a picture that can also be hidden into in place.
    if (cover.copy && !cover.onlyCopy) {
        const ImageFacts& f = cover.converted.facts;
        out += CliWords::copyLine(f.size.width(), f.size.height(), groupDigits(f.bmpSize),
                                  groupDigits(charsThatFit(f.bmpSize, 1)));
    }
    // Depth 0 stands for no record.
    out += CliWords::recordLine(header == CodecResult::Ok ? depth : 0);
    if (header == CodecResult::Ok)
        out += carrierLine(carrier);
    out += Texts::depthHeading() + CliWords::capacityHeading(kEstimatePassword);
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(charsThatFit(capacityOf, r)));
    return printText(out);
}
