// Any old settings file, section, key and value through the writer, in a scratch directory
// made the current one. On every input:
//  - the new file is the old file's lines, trimmed and in order, each with the line end it had
//    (CR or CR LF; CR LF for a last line that had none), with one edit: a pair line of the key
//    replaced by the new pair line, the new pair line put before the header of the section that
//    follows or at the end, or an empty line, the header and the pair line added at the end; a
//    missing file becomes the header and the pair line;
//  - no backup is left behind.
// Where the reader can see the written pair as the writer meant it, reading the key back gives
// the value, trimmed. It cannot when the section, the key or the value holds a CR or a Ctrl+Z
// (they split or end the line), when the key holds "=" (the value would start early), when
// the header itself reads as a pair of the key (a section name with "="), or when the wanted
// header is repeated before the writer's place: the writer goes on through a repeated header,
// the reader stops at it. The lines the writer makes end with CR LF.
// Where the value reads back, writing it again changes nothing, unless the key begins with
// "[": the writer then takes its own pair line for the next section's header and puts a
// second one before it.
//
// Input, from the end: a byte choosing the old file (none, "private.ini", or only the backup
// of a cut-short rewrite); from the front: section, key, value, then the old content.

#include "FuzzSupport.h"
#include "common/Win1251.h"
#include "settings/PrivateIni.h"

#include <QList>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// A line of a settings file and the line end that closed it: "\r", "\r\n", or none for a last
// line closed by the end of the data.
struct Line {
    QByteArray text;
    QByteArray end;
};

// The lines of a settings file: a line ends at CR, an LF right after it belongs to the line
// end, Ctrl+Z ends the data.
QList<Line> lines(const QByteArray& data) {
    QList<Line> lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < data.size() && data[i] != '\x1a'; ++i) {
        if (data[i] == '\r') {
            QByteArray end("\r");
            if (i + 1 < data.size() && data[i + 1] == '\n') {
                end += '\n';
                ++i;
            }
            lines.append({line, end});
            line.clear();
            open = false;
        } else {
            line.append(data[i]);
            open = true;
        }
    }
    if (open)
        lines.append({line, QByteArray()});
    return lines;
}

// An old line as the writer copies it (its text already trimmed).
QByteArray copied(const Line& line) {
    return line.text + (line.end.isEmpty() ? QByteArray("\r\n") : line.end);
}

// Lines the writer makes itself.
QByteArray made(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

bool pairOf(const QByteArray& trimmed, const QByteArray& upperKey) {
    const qsizetype eq = trimmed.indexOf('=');
    return eq >= 0 && upperText(trimText(trimmed.left(eq))) == upperKey;
}

bool startsSection(const QByteArray& trimmed) {
    return trimmed.startsWith('[');
}

// Whether `now` is `old` (trimmed lines) with exactly one of the edits the writer may make.
bool oneEdit(const QList<Line>& old, const QByteArray& now, const QByteArray& header,
             const QByteArray& upperKey, const QByteArray& pair) {
    const qsizetype n = old.size();
    QList<qsizetype> at(n + 1, 0); // byte offset of each old line in the copied old lines
    for (qsizetype i = 0; i < n; ++i)
        at[i + 1] = at[i] + copied(old[i]).size();
    qsizetype head = 0; // old lines found unchanged at the start of `now`
    while (head < n && now.mid(at[head], at[head + 1] - at[head]) == copied(old[head]))
        ++head;
    qsizetype tail = 0; // and at its end
    while (tail < n) {
        const QByteArray l = copied(old[n - 1 - tail]);
        const qsizetype end = now.size() - (at[n] - at[n - tail]);
        if (end < l.size() || now.mid(end - l.size(), l.size()) != l)
            break;
        ++tail;
    }
    bool headerSeen = false;
    for (const Line& l : old)
        headerSeen = headerSeen || upperText(l.text) == header;

    struct Edit {
        QList<QByteArray> put;
        qsizetype dropped;
    };
    const Edit edits[] = {{{pair}, 1}, {{pair}, 0}, {{QByteArray(), header, pair}, 0}};
    for (const Edit& e : edits) {
        const QByteArray put = made(e.put);
        for (qsizetype i = std::max<qsizetype>(0, n - e.dropped - tail);
             i <= std::min(head, n - e.dropped); ++i) {
            if (now.size() != at[i] + put.size() + (at[n] - at[i + e.dropped]) ||
                now.mid(at[i], put.size()) != put)
                continue;
            if (e.dropped == 1 && pairOf(old[i].text, upperKey))
                return true;
            if (e.dropped == 0 && e.put.size() == 1 && (i == n || startsSection(old[i].text)))
                return true;
            if (e.put.size() == 3 && i == n && !headerSeen)
                return true;
        }
    }
    return false;
}

// Whether the reader finds the written pair where the writer put it (see the top).
bool readableBack(const QList<Line>& old, const QByteArray& section, const QByteArray& key,
                  const QByteArray& value, const QByteArray& header, const QByteArray& upperKey) {
    for (const QByteArray* text : {&section, &key, &value})
        if (text->contains('\r') || text->contains('\x1a'))
            return false;
    if (upperKey.contains('=') || pairOf(header, upperKey))
        return false;
    qsizetype i = 0;
    while (i < old.size() && upperText(old[i].text) != header)
        ++i;
    for (++i; i < old.size(); ++i) {
        if (upperText(old[i].text) == header)
            return false;
        if (startsSection(old[i].text) || pairOf(old[i].text, upperKey))
            break;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Fuzz::InScratchDir scratch;
    FuzzedDataProvider in(data, size);
    const int where = in.ConsumeIntegral<uint8_t>() % 3;
    const QByteArray section = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    const QByteArray key = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    const QByteArray value = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    const QByteArray content = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());

    Fuzz::remove(kPrivateFileName);
    Fuzz::remove(kPrivateBackupName);
    if (where == 1)
        Fuzz::writeFile(kPrivateFileName, content);
    if (where == 2)
        Fuzz::writeFile(kPrivateBackupName, content);

    QList<Line> old;
    if (where != 0) {
        const QList<Line> raw = lines(content);
        PrivateLines walked(content);
        PrivateLine line;
        for (const Line& l : raw) {
            FUZZ_CHECK(walked.next(line));
            FUZZ_CHECK(line.text == l.text && line.end == l.end);
            old.append({trimText(l.text).toByteArray(), l.end});
        }
        FUZZ_CHECK(!walked.next(line));
    }
    const QByteArray header = upperText("[" + trimText(section).toByteArray() + "]");
    const QByteArray upperKey = upperText(trimText(key));
    const QByteArray pair = upperKey + "=" + trimText(value).toByteArray();

    writePrivateValue(section, key, value);
    const QByteArray now = Fuzz::readFile(kPrivateFileName);
    FUZZ_CHECK(!now.isNull());
    FUZZ_CHECK(!Fuzz::exists(kPrivateBackupName));
    if (where == 0)
        FUZZ_CHECK(now == header + "\r\n" + pair + "\r\n");
    else
        FUZZ_CHECK(oneEdit(old, now, header, upperKey, pair));

    if (readableBack(old, section, key, value, header, upperKey)) {
        FUZZ_CHECK(readPrivateValue(section, key) == trimText(value));
        if (!startsSection(upperKey)) {
            writePrivateValue(section, key, value);
            FUZZ_CHECK(Fuzz::readFile(kPrivateFileName) == now);
        }
    }
    return 0;
}
