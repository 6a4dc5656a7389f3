/*
 * Reads text in blocks, cuts it into lines at CR LF, CR or LF, and writes lines back through a
 * SafeFile. Loading runs from openTextFile() through readTextBlocks() to LineSplitter::feed(),
 * which passes whole lines and then the start of an unfinished one to a LineSink; parseText()
 * feeds the same splitter from memory. The splitter carries its state from one block to the next,
 * so finish() has to come after the last block and before the sink's lines are taken.
 */
#include "common/TextFile.h"

#include "common/Estimate.h"
#include "common/FileName.h"
#include "common/ReadBuffer.h"
#include "common/SafeWrite.h"
#include "common/Secret.h"

#include <QCoreApplication>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first CR or LF in [p, end), or end. Sixteen bytes a step where the machine has the
// instructions: a text is mostly line characters, looked at once each.
const char* nextBreak(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Each matching byte becomes 0xFF and gives one mask bit, the first byte the lowest: a
        // single break at offset 3 makes the mask 8, and countr_zero() returns 3.
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + std::countr_zero(unsigned(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n')
            return p;
    return end;
}

// The last CR or LF in [p, end), or nullptr.
const char* lastBreak(const char* p, const char* end) {
    // The last LF is found first, then a CR is looked for only after it: in "a\rb\nc" no CR
    // follows the LF, so the LF is the answer. With no LF the whole range is searched for a CR.
    const auto* lf = static_cast<const char*>(::memrchr(p, '\n', size_t(end - p)));
    const char* from = lf ? lf + 1 : p;
    const auto* cr = static_cast<const char*>(::memrchr(from, '\r', size_t(end - from)));
    return cr ? cr : lf;
}

// Lines as the document takes them, each its own array.
class ListSink : public LineSink {
public:
    QList<QByteArray> lines;
    void chars(const char* data, qsizetype n) override { current_.append(data, n); }
    void lineEnd() override {
        // A line that came in several blocks may have grown more room than it needs.
        if (current_.capacity() - current_.size() > 4096)
            current_.squeeze();
        lines.append(std::move(current_));
        current_ = QByteArray();
    }

private:
    QByteArray current_;
};

// strerror() answers in the locale's encoding, hence fromLocal8Bit().
QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString cannotCreateFileMessage(const QString& shownName, const QString& reason) {
    return QCoreApplication::translate("TextFile", "Не удается создать файл \"%1\": %2")
        .arg(shownName, reason);
}

QString textTooLargeMessage() {
    return QCoreApplication::translate("TextFile", "Текст слишком большой: больше %1 символов.")
        .arg(groupDigits(kMaxTextChars));
}

const char* findLineBreak(const char* p, const char* end) {
    return nextBreak(p, end);
}

// The data must end with a line break, because the last loop reads the byte at `stop` without
// checking it against `end`. "ab\r\ncd\n" becomes "ab\rcd\r": 6 bytes returned and 2 lines
// counted.
qsizetype copyLinesEndingInCr(const char* data, qsizetype n, char* out, int64_t* lines) {
    const char* p = data;
    const char* const end = data + n;
    char* o = out;
    int64_t count = 0;
    // Sixteen bytes are copied a step and the break in them put right: the output never runs
    // ahead of the input, so each store stays within the n bytes. A short line takes a step
    // or two, with no call for it.
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
        if (mask == 0) {
            p += 16;
            o += 16;
            continue;
        }
        const int k = std::countr_zero(unsigned(mask));
        // All sixteen bytes were stored, but `o` moves only past the break, so the next store
        // overwrites the rest.
        o[k] = '\r';
        o += k + 1;
        ++count;
        // The LF of a pair may lie just past the sixteen bytes loaded (k = 15), so it is read from
        // the input and not from the mask. For "a\r\nb" k is 1: the output moves 2 bytes and the
        // input 3.
        const bool pair = p[k] == '\r' && p + k + 1 < end && p[k + 1] == '\n';
        p += k + (pair ? 2 : 1);
    }
#endif
    while (p < end) {
        const char* stop = nextBreak(p, end);
        std::memcpy(o, p, size_t(stop - p));
        o += stop - p;
        *o++ = '\r';
        ++count;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
    }
    *lines = count;
    return o - out;
}

// An empty line calls lineEnd() with no chars() before it. "ab\r\n\r\n" counts as 2 lines and 2
// characters. As in copyLinesEndingInCr(), the data must end with a break.
LineRun LineSink::wholeLines(const char* data, qsizetype n) {
    LineRun run;
    const char* p = data;
    const char* const end = data + n;
    while (p < end) {
        const char* stop = nextBreak(p, end);
        if (stop > p) {
            chars(p, stop - p);
            run.chars += stop - p;
        }
        lineEnd();
        ++run.lines;
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
    }
    return run;
}

bool LineSplitter::feed(const char* data, qsizetype n) {
    if (ended_)
        return false;
    const char* p = data;
    const char* const blockEnd = data + n;
    // The CR already ended its line, so an LF that opens this block is dropped instead of making
    // an empty line: blocks "a\r" and "\nb" give "a" and an open "b". An empty block leaves the
    // flag set for the next one.
    if (afterCr_ && p < blockEnd) {
        afterCr_ = false;
        if (*p == '\n')
            ++p;
    }
    // Cutting at the zero byte before looking for breaks keeps whatever follows it out of the
    // lines and the counts.
    const auto* zero = static_cast<const char*>(std::memchr(p, 0, size_t(blockEnd - p)));
    const char* const end = zero ? zero : blockEnd;
    // The whole lines go to the sink in one run, the start of the next line after them.
    if (const char* last = lastBreak(p, end)) {
        const char* runEnd = last + 1;
        if (*last == '\r') {
            if (runEnd < end && *runEnd == '\n')
                ++runEnd;
            else if (runEnd == blockEnd)
                afterCr_ = true;
        }
        const LineRun run = sink_.wholeLines(p, runEnd - p);
        lines_ += run.lines;
        chars_ += run.chars;
        open_ = false;
        p = runEnd;
    }
    // The unfinished line is counted at once through open_, so a huge line with no break still
    // reaches the size limit: "a\nb" already totals 2 + 2 + 1 = 5.
    if (end > p) {
        sink_.chars(p, end - p);
        chars_ += end - p;
        open_ = true;
    }
    if (zero) {
        ended_ = true;
        return false;
    }
    return true;
}

// "a\n" returns true; "a" has its line ended here and returns false, as does an empty text. Call
// it once: after closing an open line, a second call would return true.
bool LineSplitter::finish() {
    if (open_) {
        sink_.lineEnd();
        ++lines_;
        open_ = false;
        return false;
    }
    return lines_ > 0;
}

TextRead readTextBlocks(int fd, LineSplitter& splitter, QString* reason, int64_t maxBytes,
                        int64_t maxChars) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > maxBytes)
        return TextRead::TooLarge;
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    // The extra kReadAlign bytes leave room to move the start up to an aligned address and still
    // read a full kBlock.
    QByteArray block(kBlock + kReadAlign, Qt::Uninitialized);
    const WipedAtEnd wiped(block); // the text may be one to seal
    char* const at = alignedForReading(block.data());
    for (;;) {
        const ssize_t n = ::read(fd, at, size_t(kBlock));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Waiting in poll() keeps the retry from spinning until data comes.
            if (errno == EAGAIN || errno == EWOULDBLOCK) { // a descriptor left non-blocking
                struct pollfd p {
                    fd, POLLIN, 0
                };
                ::poll(&p, 1, -1);
                continue;
            }
            *reason = systemText(errno);
            return TextRead::Failed;
        }
        if (n == 0)
            break;
        // The limit is checked before the reasons to stop, so a text that passes it in the same
        // block as its zero byte is still TooLarge. The sink's stopped() is asked only between
        // blocks, so a sink may be handed more lines after it wants none.
        const bool more = splitter.feed(at, qsizetype(n));
        if (splitter.totalChars() > maxChars)
            return TextRead::TooLarge;
        if (!more || splitter.sink().stopped())
            break;
    }
    return TextRead::Ok;
}

TextContent parseText(const QByteArray& bytes) {
    TextContent text;
    ListSink sink;
    LineSplitter splitter(sink);
    splitter.feed(bytes.constData(), bytes.size());
    // finish() may still add the last line to the sink, so the lines are moved out after it.
    text.endsWithBreak = splitter.finish();
    text.lines = std::move(sink.lines);
    return text;
}

QByteArray formatText(const TextContent& text) {
    // Two bytes a line is an upper bound, so the appends never regrow the buffer: "a" and "b"
    // reserve 6 and use 4, or all 6 with a final break.
    qsizetype size = 0;
    for (const QByteArray& l : text.lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += text.lines[i];
    }
    if (text.endsWithBreak && !text.lines.isEmpty())
        out += "\r\n";
    return out;
}

namespace {
QString tooLargeFileMessage(const QString& path) {
    return QCoreApplication::translate("TextFile", "Файл \"%1\" не открыт. ")
               .arg(shownFileName(path)) +
           textTooLargeMessage();
}
} // namespace

int openTextFile(const QString& path, QString* error) {
    // O_NONBLOCK: a FIFO nobody writes into must not hang the window at the open.
    int fd = -1;
    do
        fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = QCoreApplication::translate("TextFile", "Не удается открыть файл \"%1\": %2")
                     .arg(shownFileName(path), systemText(errno));
        return -1;
    }
    // Only the open had to return at once. Reads should wait for data, so the flag is taken off
    // again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    // Refused here before the caller sets anything up; readTextBlocks() checks the size again for
    // descriptors that were not opened here.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > kMaxTextBytes) {
        ::close(fd);
        *error = tooLargeFileMessage(path);
        return -1;
    }
    return fd;
}

bool readTextFile(int fd, const QString& path, LineSplitter& splitter, QString* error) {
    QString reason;
    switch (readTextBlocks(fd, splitter, &reason)) {
    case TextRead::Ok:
        return true;
    case TextRead::Failed:
        *error = QCoreApplication::translate("TextFile", "Ошибка чтения файла \"%1\": %2")
                     .arg(shownFileName(path), reason);
        return false;
    case TextRead::TooLarge:
        *error = tooLargeFileMessage(path);
        return false;
    }
    return false;
}

// *text is written only after a complete read, so a failure leaves the caller's old content as it
// was. The descriptor is closed on both paths.
bool loadTextFile(const QString& path, TextContent* text, QString* error) {
    const int fd = openTextFile(path, error);
    if (fd < 0)
        return false;
    ListSink sink;
    LineSplitter splitter(sink);
    const bool read = readTextFile(fd, path, splitter, error);
    ::close(fd);
    if (!read)
        return false;
    text->endsWithBreak = splitter.finish();
    text->lines = std::move(sink.lines);
    return true;
}

bool saveTextFile(const QString& path, const TextContent& text, QString* error) {
    SafeFile file(path);
    file.setNoWait(true); // a FIFO nobody reads fails the save instead of freezing the window
    if (!file.open()) {
        *error = cannotCreateFileMessage(shownFileName(path), file.errorString());
        return false;
    }
    // Line by line: a large text is not copied whole once more.
    bool ok = true;
    // The separator goes before every line but the first, and the first failed write ends the
    // loop. A final break is added only for endsWithBreak, which keeps "a" and "a\r\n" apart when
    // read back.
    for (qsizetype i = 0; ok && i < text.lines.size(); ++i)
        ok = (i == 0 || file.write("\r\n", 2)) && file.write(text.lines[i]);
    if (ok && text.endsWithBreak && !text.lines.isEmpty())
        ok = file.write("\r\n", 2);
    // commit() is reached only when every write succeeded, so a partly written text is never
    // committed.
    if (!ok || !file.commit()) {
        *error = QCoreApplication::translate("TextFile", "Ошибка записи файла \"%1\": %2")
                     .arg(shownFileName(path), file.errorString());
        return false;
    }
    return true;
}
