#include "cli/Info.h"

#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/JsonReport.h"
#include "cli/Output.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/SealedRecord.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/Texts.h"
#include "common/Estimate.h"
#include "common/FileName.h"

namespace {

// What a carrier under the built-in key is, which anyone can tell without a password;
// NotACarrier for a record under a password or for an ordinary text.
CarrierInfo carrierOf(const QString& picture) {
    ContentsReader reader;
    if (reader.open(picture, carrierRecordKey()) != CodecResult::Ok)
        return CarrierInfo();
    QByteArray line;
    while (reader.holdsCarrier() && reader.readLine(line)) {
    }
    reader.close();
    return reader.holdsCarrier() ? reader.inspect() : CarrierInfo();
}

QString carrierLine(const CarrierInfo& what) {
    if (what.result == OpenResult::NotACarrier)
        return QString();
    QString text;
    switch (what.result) {
    case OpenResult::Ok:
    case OpenResult::TooCostly: {
        const QString bytes = groupDigits(what.payloadBytes);
        text = what.kind == CarrierKind::SealedText   ? CliWords::sealedTextContents(bytes)
               : what.kind == CarrierKind::SealedFile ? CliWords::sealedFileContents(bytes)
                                                      : CliWords::plainFileContents(bytes);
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

} // namespace

int info(const InfoInputs& in) {
    const QString& picture = in.picture;
    if (const int code = checkPicture(picture))
        return code;
    int depth = 0;
    QString reason;
    const CodecResult header = readRecordHeader(picture, &depth, &reason);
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
    const CarrierInfo carrier = header == CodecResult::Ok ? carrierOf(picture) : CarrierInfo();
    if (in.json) {
        PictureFacts facts;
        facts.carrier = carrierFacts(carrier);
        facts.file = picture;
        facts.size = size;
        facts.record = header == CodecResult::Ok;
        facts.depth = depth;
        facts.kind = Texts::pictureKind(damage);
        facts.effect = Texts::hideEffect(damage);
        facts.asksFirst = damage.asksFirst();
        for (int r = 1; r <= 8; ++r)
            facts.charsAtDepth[r - 1] = charsThatFit(size, r);
        facts.passwordUpTo = kEstimatePassword;
        return printText(QString::fromUtf8(pictureJson(facts)));
    }
    QString out;
    out += CliWords::fileLine(shownFileName(picture));
    out += CliWords::sizeLine(groupDigits(size));
    out += CliWords::kindLine(Texts::pictureKind(damage), Texts::hideEffect(damage));
    out += CliWords::recordLine(header == CodecResult::Ok ? depth : 0);
    if (header == CodecResult::Ok)
        out += carrierLine(carrier);
    out += Texts::depthHeading() + CliWords::capacityHeading(kEstimatePassword);
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(charsThatFit(size, r)));
    return printText(out);
}
