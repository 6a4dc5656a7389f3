// Any bytes loaded as a text file, saved and loaded again give the same lines and the same
// final line break; a file already in the saved form is written back byte for byte.

#include "FuzzSupport.h"
#include "common/TextFile.h"

namespace {

// No zero byte, and every CR and LF stands in a CR LF pair: what saving produces.
bool savedForm(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0')
            return false;
        if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const TextContent first = parseText(bytes);
    for (const QByteArray& line : first.lines)
        FUZZ_CHECK(!line.contains('\0') && !line.contains('\r') && !line.contains('\n'));
    FUZZ_CHECK(!first.endsWithBreak || !first.lines.isEmpty());

    const QByteArray saved = formatText(first);
    const TextContent second = parseText(saved);
    FUZZ_CHECK(second.lines == first.lines);
    FUZZ_CHECK(second.endsWithBreak == first.endsWithBreak);
    FUZZ_CHECK(formatText(second) == saved);
    if (savedForm(bytes))
        FUZZ_CHECK(saved == bytes);
    return 0;
}
