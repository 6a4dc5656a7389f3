// Lines hidden in a picture of any size and read back with the same password come back as
// they were whenever the depth rule lets them fit; otherwise the picture stays untouched.
// Hiding changes nothing but the low bits that the record takes.
//
// Input, from the end: a flag byte (bit 0: the answer to the question asked for depths 4 to
// 8), the picture size selector, the seed of the picture's own bytes; from the front: the
// password, then the text, split into lines at LF.
//
// The password is what a password edit can hand over: 1 to 255 bytes of Windows-1251, none of
// them NUL, CR or LF (a single-line edit holds no line break, and NUL cannot be typed). An
// empty one stands for the default key, as in the program. The lines are what the text area
// can hold: any byte but NUL, CR and LF.

#include "FuzzSupport.h"
#include "codec/Record.h"
#include "common/Password.h"
#include "tests/support/Noise.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

namespace {

bool lineBreakOrNul(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const uint8_t flags = in.ConsumeIntegral<uint8_t>();
    const uint32_t sizeSelector = in.ConsumeIntegral<uint32_t>();
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();
    QByteArray password =
        QByteArray::fromStdString(in.ConsumeRandomLengthString(Record::kMaxPassword));
    password.removeIf(lineBreakOrNul);
    if (password.isEmpty())
        password = QByteArray(1, kDefaultKey);
    QList<QByteArray> lines;
    for (QByteArray line :
         QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()).split('\n')) {
        line.removeIf(lineBreakOrNul);
        lines.append(line);
    }

    const int64_t passwordSize = password.size();
    const int64_t totalChars = totalCharsOf(lines);
    FUZZ_CHECK(totalChars >= 2);
    // Sizes from empty to a little past the one that takes depth 1, so that every depth and
    // the too-small cases all turn up.
    const int64_t need = 8 * (passwordSize + totalChars + 5);
    const int64_t fileSize = int64_t(sizeSelector % uint64_t(need + Record::kFieldsOffset + 64));
    // The seed with its lowest bit set, so that the committed corpus keeps its pictures.
    const QByteArray before = Fixtures::noise(fileSize, seed | 1u);
    const std::string path = Fuzz::scratchPath("picture.bmp");
    Fuzz::writeFile(path, before);

    int rule = 9;
    if (fileSize > Record::kFieldsOffset)
        rule = int(std::min<int64_t>(need / (fileSize - Record::kFieldsOffset) + 1, 9));
    const bool fits = rule <= Record::kMaxDepth;
    const bool answer = flags & 1;
    int asked = 0;
    const HideOutcome hidden = hideLines(Fuzz::qPath(path), password, lines, [&](int depth) {
        FUZZ_CHECK(depth >= 4 && depth <= Record::kMaxDepth);
        ++asked;
        return answer;
    });
    const QByteArray after = Fuzz::readFile(path);
    FUZZ_CHECK(after.size() == before.size());

    if (!fits) {
        FUZZ_CHECK(hidden.result == CodecResult::TooSmall);
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(asked == 0);
        return 0;
    }
    FUZZ_CHECK(hidden.depth == rule);
    FUZZ_CHECK(asked == (rule >= 4 ? 1 : 0));
    if (rule >= 4 && !answer) {
        FUZZ_CHECK(hidden.result == CodecResult::Stopped);
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(hidden.result == CodecResult::Ok && hidden.error.isEmpty());

    // Only the record's bits changed: bit 0 of the 40 header bytes, then the low `depth` bits
    // up to the byte that holds the terminator's last bit.
    const int64_t lastRecordByte = Record::kFieldsOffset + (need + rule - 1) / rule - 1;
    FUZZ_CHECK(lastRecordByte < fileSize); // one bit at least is left over
    for (qsizetype i = 0; i < fileSize; ++i) {
        unsigned keep = 0xFF;
        if (i >= Record::kHeaderOffset && i < Record::kFieldsOffset)
            keep = 0xFE;
        else if (i >= Record::kFieldsOffset && i <= lastRecordByte)
            keep = 0xFFu << rule;
        FUZZ_CHECK(((uint8_t(after[i]) ^ uint8_t(before[i])) & keep & 0xFF) == 0);
    }

    const ExtractOutcome back = extractLines(Fuzz::qPath(path), password);
    FUZZ_CHECK(back.result == CodecResult::Ok && back.error.isEmpty());
    FUZZ_CHECK(back.depth == rule);
    FUZZ_CHECK(back.lines == lines);
    FUZZ_CHECK(Fuzz::readFile(path) == after);
    return 0;
}
