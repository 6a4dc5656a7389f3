// Any picture bytes and any password through the record reader that the program and the
// command-line companion extract with. Whatever the stored count, depth or password length
// say, the text read never outgrows the bits that the picture holds after the fields, an
// accepted text ends exactly on its count, and the picture is never changed. Bytes that begin
// as a PNG are read from their pixels: their record is as long as the decoded stream makes it.
//
// Input: the password (FuzzedDataProvider's random-length string, up to 300 bytes, so that
// over-long passwords are tried too), then the picture's bytes.

#include "FuzzSupport.h"
#include "codec/PngPicture.h"
#include "codec/Record.h"

#include <QBuffer>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

int64_t lineBytes(const QList<QByteArray>& lines) {
    int64_t n = 0;
    for (const QByteArray& line : lines)
        n += line.size() + 1; // the 13 that ended it
    return n;
}

// The size of the "file" the record stands in: a PNG's is that of its stream behind the
// classic header's place, -1 where the PNG does not decode.
int64_t recordFileSize(const QByteArray& picture) {
    if (!hasPngSignature(picture.first(std::min<qsizetype>(picture.size(), 8))))
        return picture.size();
    QByteArray bytes = picture;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    PngKind kind;
    return probePng(in, &kind) == PngError::None ? pngRecordFileSize(kind) : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string pw = in.ConsumeRandomLengthString(300);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray password(pw.data(), qsizetype(pw.size()));
    const QByteArray picture(rest.data(), qsizetype(rest.size()));
    const std::string path = Fuzz::scratchPath("picture.bmp");
    Fuzz::writeFile(path, picture);
    const bool png = hasPngSignature(picture.first(std::min<qsizetype>(picture.size(), 8)));
    const int64_t fileSize = recordFileSize(picture);
    const int64_t passwordSize = password.size();

    RecordReader reader;
    const CodecResult opened = reader.open(Fuzz::qPath(path), password);
    QList<QByteArray> lines;
    CodecResult outcome = opened;
    if (opened == CodecResult::Ok) {
        const int depth = reader.depth();
        FUZZ_CHECK(depth >= 1 && depth <= Record::kMaxDepth);
        FUZZ_CHECK(fileSize > Record::kHeaderOffset);
        // Bits after the length, count and echo fields; a body byte is only ever taken whole
        // from bits inside the file.
        const int64_t bodyBits =
            (fileSize - Record::kFieldsOffset) * depth - 8 * (5 + passwordSize);
        const int64_t bound = bodyBits > 0 ? bodyBits / 8 : 0;
        QByteArray line;
        int64_t taken = 0;
        while (reader.readLine(line)) {
            FUZZ_CHECK(!line.contains('\r') && !line.contains('\0'));
            lines.append(line);
            taken += line.size() + 1;
            FUZZ_CHECK(taken <= bound);
            FUZZ_CHECK(uint64_t(taken) <= reader.count());
            FUZZ_CHECK(reader.progress() >= 0);
        }
        FUZZ_CHECK(line.isEmpty());
        FUZZ_CHECK(!reader.readLine(line)); // stays ended
        FUZZ_CHECK(reader.bytesRead() <= uint64_t(reader.count()) + 1);
        outcome = reader.outcome();
        FUZZ_CHECK(outcome == CodecResult::Ok || outcome == CodecResult::LengthMismatch);
        // The terminator fell exactly on the count. The characters of a last line that the
        // terminator ended are counted but dropped, so the lines may hold less.
        if (outcome == CodecResult::Ok) {
            FUZZ_CHECK(reader.bytesRead() == reader.count());
            FUZZ_CHECK(uint64_t(1 + lineBytes(lines)) <= reader.count());
        }
        QString error;
        FUZZ_CHECK(reader.close(&error) == CodecResult::Ok && error.isEmpty());
    } else {
        // A PNG that does not decode is refused with libpng's words.
        FUZZ_CHECK(opened == CodecResult::NotARecord || opened == CodecResult::PasswordMismatch ||
                   opened == CodecResult::PasswordTooLong ||
                   (png && opened == CodecResult::OpenFailed && !reader.openError().isEmpty()));
        FUZZ_CHECK((opened == CodecResult::PasswordTooLong) ==
                   (passwordSize > Record::kMaxPassword));
        if (!png && fileSize <= Record::kHeaderOffset && passwordSize <= Record::kMaxPassword)
            FUZZ_CHECK(opened == CodecResult::NotARecord);
    }

    // The one-call form gives the same.
    const ExtractOutcome whole = extractLines(Fuzz::qPath(path), password);
    FUZZ_CHECK(whole.result == outcome);
    FUZZ_CHECK(whole.lines == lines);
    FUZZ_CHECK(whole.error.isEmpty() || (png && whole.result == CodecResult::OpenFailed));

    FUZZ_CHECK(Fuzz::readFile(path) == picture);
    return 0;
}
