// Any picture bytes and any password through the record reader that the program and the
// command-line companion extract with. Whatever the stored count, depth or password length
// say, the text read never outgrows the bits that the picture holds after the fields, an
// accepted text ends exactly on its count, and the picture is never changed.
//
// Input: the password (FuzzedDataProvider's random-length string, up to 300 bytes, so that
// over-long passwords are tried too), then the picture's bytes.

#include "FuzzSupport.h"
#include "codec/Record.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

int64_t LineBytes(const QList<QByteArray>& lines) {
    int64_t n = 0;
    for (const QByteArray& line : lines)
        n += line.size() + 1; // the 13 that ended it
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string pw = in.ConsumeRandomLengthString(300);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray password(pw.data(), qsizetype(pw.size()));
    const QByteArray picture(rest.data(), qsizetype(rest.size()));
    const std::string path = fuzz::ScratchPath("picture.bmp");
    fuzz::WriteFile(path, picture);
    const int64_t fileSize = picture.size();
    const int64_t L = password.size();

    RecordReader reader;
    const CodecResult opened = reader.Open(fuzz::QPath(path), password);
    QList<QByteArray> lines;
    CodecResult outcome = opened;
    if (opened == CodecResult::Ok) {
        const int depth = reader.Depth();
        FUZZ_CHECK(depth >= 1 && depth <= Record::kMaxDepth);
        FUZZ_CHECK(fileSize > Record::kHeaderOffset);
        // Bits after the length, count and echo fields; a body byte is only ever taken whole
        // from bits inside the file.
        const int64_t bodyBits = (fileSize - Record::kFieldsOffset) * depth - 8 * (5 + L);
        const int64_t bound = bodyBits > 0 ? bodyBits / 8 : 0;
        QByteArray line;
        int64_t taken = 0;
        while (reader.ReadLine(line)) {
            FUZZ_CHECK(!line.contains('\r') && !line.contains('\0'));
            lines.append(line);
            taken += line.size() + 1;
            FUZZ_CHECK(taken <= bound);
            FUZZ_CHECK(uint64_t(taken) <= reader.Count());
            FUZZ_CHECK(reader.Progress() >= 0);
        }
        FUZZ_CHECK(line.isEmpty());
        FUZZ_CHECK(!reader.ReadLine(line)); // stays ended
        FUZZ_CHECK(reader.BytesRead() <= uint64_t(reader.Count()) + 1);
        outcome = reader.Outcome();
        FUZZ_CHECK(outcome == CodecResult::Ok || outcome == CodecResult::LengthMismatch);
        // The terminator fell exactly on the count. The characters of a last line that the
        // terminator ended are counted but dropped, so the lines may hold less.
        if (outcome == CodecResult::Ok) {
            FUZZ_CHECK(reader.BytesRead() == reader.Count());
            FUZZ_CHECK(uint64_t(1 + LineBytes(lines)) <= reader.Count());
        }
        QString error;
        FUZZ_CHECK(reader.Close(&error) == CodecResult::Ok && error.isEmpty());
    } else {
        FUZZ_CHECK(opened == CodecResult::NotARecord || opened == CodecResult::PasswordMismatch ||
                   opened == CodecResult::PasswordTooLong);
        FUZZ_CHECK((opened == CodecResult::PasswordTooLong) == (L > Record::kMaxPassword));
        if (fileSize <= Record::kHeaderOffset && L <= Record::kMaxPassword)
            FUZZ_CHECK(opened == CodecResult::NotARecord);
    }

    // The one-call form gives the same.
    const ExtractOutcome whole = ExtractLines(fuzz::QPath(path), password);
    FUZZ_CHECK(whole.result == outcome);
    FUZZ_CHECK(whole.lines == lines);
    FUZZ_CHECK(whole.error.isEmpty());

    FUZZ_CHECK(fuzz::ReadFile(path) == picture);
    return 0;
}
