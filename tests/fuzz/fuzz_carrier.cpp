// Any record text through the carrier's openers, and carriers sealed here and then changed.
//
// Read (even mode byte): the bytes are a record's body as its reader gives the lines: a 13 ends
// a line, a 0 ends the text and drops the line it ends. Whatever they hold, nothing comes out
// but on Ok; inspectCarrier() agrees with both openers on what needs no key; a plain file that
// opens is a carrier exactly as wrapFile() writes it, a sealed text that opens gives lines
// that seal and open again, and the first two lines tell a carrier as the whole text does.
//
// Sealed (odd mode byte): a payload (a random-length string) goes into a carrier of the kind
// the mode byte picks, and then a byte of it is XOR-ed at each (offset, value) pair that
// follows. A carrier that is still the one written opens to the payload; any other is refused
// with nothing out, and never for want of memory (a changed cost breaks the header checksum).
//
// Input: the password (a random-length string of up to 64 bytes), then the rest; the mode
// byte is the input's last (FuzzedDataProvider takes integers from the end).

#include "FuzzSupport.h"
#include "codec/Carrier.h"
#include "common/Password.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QList<QByteArray> linesOfRecord(const std::string& body) {
    QList<QByteArray> lines;
    QByteArray line;
    for (char c : body) {
        if (c == '\0')
            break;
        if (c == '\r') {
            lines.append(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    return lines;
}

bool needsNoKey(OpenResult r) {
    return r == OpenResult::NotACarrier || r == OpenResult::Damaged ||
           r == OpenResult::NewerFormat || r == OpenResult::TooCostly;
}

void read(const QByteArray& password, const QList<QByteArray>& lines) {
    const CarrierInfo info = inspectCarrier(lines);
    const OpenedText text = openText(lines, password);
    const OpenedFile file = openFile(lines, password);
    FUZZ_CHECK(text.result == OpenResult::Ok || text.lines.isEmpty());
    FUZZ_CHECK(file.result == OpenResult::Ok || file.bytes.isEmpty());
    FUZZ_CHECK(info.result == OpenResult::Ok || needsNoKey(info.result));
    // A reader of the record decides from the first two lines alone whether to hold the text
    // back as a carrier, before it has read the rest.
    FUZZ_CHECK(beginsCarrier(lines.mid(0, 2)) == (info.result != OpenResult::NotACarrier));
    if (needsNoKey(info.result)) {
        FUZZ_CHECK(text.result == info.result);
        FUZZ_CHECK(file.result == info.result);
        return;
    }
    FUZZ_CHECK(costsAccepted(info.costs) || info.kind == CarrierKind::PlainFile);
    FUZZ_CHECK((text.result == OpenResult::OtherKind) == (info.kind != CarrierKind::SealedText));
    FUZZ_CHECK((file.result == OpenResult::OtherKind) == (info.kind == CarrierKind::SealedText));
    if (file.result == OpenResult::Ok) {
        FUZZ_CHECK(file.bytes.size() == info.payloadBytes);
        if (info.kind == CarrierKind::PlainFile)
            FUZZ_CHECK(wrapFile(file.bytes).carrier == lines);
    }
    if (text.result == OpenResult::Ok) {
        const SealOutcome again = sealText(text.lines, password);
        FUZZ_CHECK(again.result == SealResult::Ok);
        FUZZ_CHECK(openText(again.carrier, password).lines == text.lines);
    }
}

void sealAndChange(const QByteArray& password, int mode, FuzzedDataProvider& in) {
    const std::string text = in.ConsumeRandomLengthString(4096);
    const QByteArray payload(text.data(), qsizetype(text.size()));
    const CarrierKind kind = CarrierKind(1 + (mode / 2) % 3);
    QList<QByteArray> lines; // the payload as a text's lines, where the kind is a text
    for (const QByteArray& line : payload.split('\n'))
        lines.append(QByteArray(line).replace('\r', ' ').replace('\0', ' '));
    const SealOutcome sealed = kind == CarrierKind::SealedText   ? sealText(lines, password)
                               : kind == CarrierKind::SealedFile ? sealFile(payload, password)
                                                                 : wrapFile(payload);
    if (!canSealWith(password) && kind != CarrierKind::PlainFile) {
        FUZZ_CHECK(sealed.result == SealResult::EmptyPassword && sealed.carrier.isEmpty());
        return;
    }
    FUZZ_CHECK(sealed.result == SealResult::Ok);

    QByteArray record;
    for (const QByteArray& line : sealed.carrier)
        record += line + '\r';
    while (in.remaining_bytes() > 0) {
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, size_t(record.size()) - 1);
        record[qsizetype(at)] = char(record[qsizetype(at)] ^ in.ConsumeIntegral<uint8_t>());
    }
    const QList<QByteArray> changed = linesOfRecord(record.toStdString());
    const bool same = changed == sealed.carrier;

    OpenResult result;
    if (kind == CarrierKind::SealedText) {
        const OpenedText opened = openText(changed, password);
        result = opened.result;
        FUZZ_CHECK(!same || opened.lines == lines);
        FUZZ_CHECK(same || opened.lines.isEmpty());
    } else {
        const OpenedFile opened = openFile(changed, password);
        result = opened.result;
        FUZZ_CHECK(!same || opened.bytes == payload);
        FUZZ_CHECK(same || opened.bytes.isEmpty());
    }
    FUZZ_CHECK(same == (result == OpenResult::Ok));
    FUZZ_CHECK(result != OpenResult::Unavailable);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SealingSeam::setKeyCosts(kLeastCosts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string pw = in.ConsumeRandomLengthString(64);
    const QByteArray password(pw.data(), qsizetype(pw.size()));
    const int mode = in.ConsumeIntegral<uint8_t>();
    if (mode % 2 == 0)
        read(password, linesOfRecord(in.ConsumeRemainingBytesAsString()));
    else
        sealAndChange(password, mode, in);
    return 0;
}
