#include "cli/TextInput.h"

#include "common/TextFile.h"
#include "common/Win1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Windows-1251 character takes at most three bytes of UTF-8 (all of them lie in the basic
// plane), a line break at most two, and a byte order mark may come first.
constexpr int64_t kMaxUtf8Bytes = 3 * (kMaxTextChars - 1) + 3;

// Makes the pages of [p, p + n) present for writing in one call: a fault for each page as the
// text is copied in costs more than the copy itself. Where the kernel cannot, they come one
// fault at a time as before.
void prefault(char* p, qsizetype n) {
    static const uintptr_t kPage = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kPage - 1) / kPage * kPage;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + uintptr_t(n)) / kPage * kPage;
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// Measures the lines and, when asked, keeps them in the record's form up to the last line
// that is not blank, so that the blank lines at the end can be dropped. With a room, the body
// keeps no more than the room's bytes: anything past them is too much for the picture, unless
// it is all blank lines at the end.
class MeasureSink : public LineSink {
public:
    MeasureSink(QByteArray* body, int64_t room)
        : body_(body), room_(room), bodyRoom_(room < 0 ? INT64_MAX : room - 1),
          keeping_(body != nullptr) {}

    void chars(const char* data, qsizetype n) override {
        measure_.chars(data, n);
        if (keeping_) {
            if (int64_t(body_->size()) + n <= bodyRoom_) {
                body_->append(data, n);
                return;
            }
            // Past the room: what is kept ends with a whole line, and from here on only
            // blank lines may follow.
            keeping_ = false;
            lineHasText_ = hasText(body_->constData() + lineStart_, body_->size() - lineStart_);
        }
        if (room_ >= 0 && !lineHasText_)
            lineHasText_ = hasText(data, n);
    }
    void lineEnd() override {
        if (keeping_) {
            if (body_->size() < bodyRoom_)
                body_->append('\r');
            else
                keeping_ = false;
        }
        if (measure_.lineEnd())
            keptBytes_ = body_ ? body_->size() : 0;
        lineHasText_ = false;
        lineStart_ = body_ ? body_->size() : 0;
    }
    // Straight into the body in its final form while it stays within the room; the first
    // line may go on with one begun in the last block, so it goes the slow way.
    LineRun wholeLines(const char* data, qsizetype n) override {
        if (!keeping_ || int64_t(body_->size()) + n > bodyRoom_)
            return LineSink::wholeLines(data, n);
        const char* const end = data + n;
        const char* p = data;
        LineRun run;
        if (body_->size() > lineStart_) {
            const char* stop = findLineBreak(p, end);
            const qsizetype firstEnd =
                stop - data + (*stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
            run = LineSink::wholeLines(data, firstEnd);
            p = data + firstEnd;
        }
        if (p == end)
            return run;
        // Each line break becomes one CR; the body never holds more than came in.
        const qsizetype at = body_->size();
        body_->resize(at + (end - p));
        char* const out = body_->data() + at;
        prefault(out, end - p);
        int64_t lines = 0;
        char* const o = out + copyLinesEndingInCr(p, end - p, out, &lines);
        const qsizetype written = o - out;
        body_->truncate(at + written);
        // The kept lines end with the break after the last character above 32; line breaks
        // themselves are below it.
        int64_t keptLines = 0;
        qsizetype keptBytes = 0;
        const char* last = o;
        while (last > out && uint8_t(last[-1]) <= 32)
            --last;
        if (last > out) {
            const char* keptEnd =
                static_cast<const char*>(std::memchr(last, '\r', size_t(o - last))) + 1;
            keptBytes = keptEnd - out;
            keptLines = lines - std::count(keptEnd, static_cast<const char*>(o), '\r');
            keptBytes_ = at + keptBytes;
        }
        measure_.wholeLines(lines, written - lines, keptLines, keptBytes - keptLines);
        lineHasText_ = false;
        lineStart_ = body_->size();
        run.lines += lines;
        run.chars += written - lines;
        return run;
    }
    // As read, blank lines at the end included: what the limit is about.
    bool stopped() const override { return tooLarge() || tooSmall(); }
    bool tooLarge() const { return measure_.totalAsRead() > kMaxTextChars; }
    // The count the text will have at least: a line with text in it is kept once it ends.
    // Within the room the line is not looked at, the count being no more than one past it.
    bool tooSmall() const {
        if (room_ < 0)
            return false;
        return (lineHasText_ ? measure_.totalAsRead() : measure_.counts().total) > room_;
    }

    // Drops the blank lines at the end; the rest is the text.
    TextCounts finish() {
        if (body_)
            body_->truncate(keptBytes_);
        return measure_.counts();
    }

private:
    // The measure's rule: a line with a code above 32 is not blank.
    static bool hasText(const char* data, qsizetype n) {
        return std::any_of(data, data + n, [](char c) { return uint8_t(c) > 32; });
    }

    QByteArray* body_;
    const int64_t room_;
    const int64_t bodyRoom_; // the body holds one byte fewer than the count
    TextMeasure measure_;
    qsizetype keptBytes_ = 0;
    qsizetype lineStart_ = 0; // where the current line begins in the body
    bool keeping_;
    bool lineHasText_ = false; // known only once the room is passed
};

// Windows-1251 code of each character of the basic plane, -1 where there is none; the same
// mapping toWin1251 uses.
const std::array<int16_t, 65536>& win1251Codes() {
    static const std::array<int16_t, 65536> kCodes = [] {
        std::array<int16_t, 65536> t;
        t.fill(-1);
        for (int b = 255; b >= 0; --b) {
            const QString u = toUnicode(QByteArray(1, char(b)));
            t[u[0].unicode()] = int16_t(b);
        }
        return t;
    }();
    return kCodes;
}

// UTF-8 in, Windows-1251 out, a line at a time: a line break is one byte in either, so the
// line of a fault is known exactly. Stops at the first fault.
class Utf8Sink : public LineSink {
public:
    explicit Utf8Sink(LineSink& out) : out_(out), codes_(win1251Codes()) {}

    void chars(const char* data, qsizetype n) override {
        for (qsizetype i = 0; i < n && status_ == TextInput::Status::Ok; ++i) {
            const uint8_t b = uint8_t(data[i]);
            if (need_ == 0) {
                if (b < 0x80 && !first_) {
                    // A run of ASCII is the same bytes in Windows-1251.
                    qsizetype end = i + 1;
                    while (end < n && uint8_t(data[end]) < 0x80)
                        ++end;
                    flush();
                    out_.chars(data + i, end - i);
                    i = end - 1;
                } else if (b < 0x80) {
                    put(b);
                } else if (b >= 0xC2 && b <= 0xDF) {
                    start(1, b & 0x1F, 0x80, 0xBF);
                } else if (b >= 0xE0 && b <= 0xEF) {
                    // No overlong forms, no surrogates.
                    start(2, b & 0x0F, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF);
                } else if (b >= 0xF0 && b <= 0xF4) {
                    start(3, b & 0x07, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF);
                } else {
                    status_ = TextInput::Status::NotUtf8;
                }
                continue;
            }
            if (b < low_ || b > high_) {
                status_ = TextInput::Status::NotUtf8;
                continue;
            }
            code_ = (code_ << 6) | (b & 0x3F);
            low_ = 0x80;
            high_ = 0xBF;
            if (--need_ == 0)
                put(code_);
        }
        flush();
    }
    void lineEnd() override {
        if (status_ != TextInput::Status::Ok)
            return;
        if (need_ != 0) { // a character cut off by the line's end
            status_ = TextInput::Status::NotUtf8;
            return;
        }
        flush();
        out_.lineEnd();
        ++line_;
        first_ = false;
    }
    bool stopped() const override { return status_ != TextInput::Status::Ok || out_.stopped(); }

    TextInput::Status status() const { return status_; }
    int64_t line() const { return line_; }
    char32_t character() const { return bad_; }

private:
    void start(int need, uint8_t bits, uint8_t low, uint8_t high) {
        need_ = need;
        code_ = bits;
        low_ = low;
        high_ = high;
    }
    void put(char32_t c) {
        if (first_) {
            first_ = false;
            if (c == 0xFEFF) // a byte order mark opens the text and is no part of it
                return;
        }
        const int code = c < 0x10000 ? codes_[c] : -1;
        if (code < 0) {
            status_ = TextInput::Status::NotWin1251;
            bad_ = c;
            return;
        }
        buf_[held_++] = char(code);
        if (held_ == int(sizeof buf_))
            flush();
    }
    void flush() {
        if (held_ > 0)
            out_.chars(buf_, held_);
        held_ = 0;
    }

    LineSink& out_;
    const std::array<int16_t, 65536>& codes_;
    TextInput::Status status_ = TextInput::Status::Ok;
    int need_ = 0;
    char32_t code_ = 0;
    uint8_t low_ = 0x80;
    uint8_t high_ = 0xBF;
    bool first_ = true;
    int64_t line_ = 1;
    char32_t bad_ = 0;
    char buf_[4096];
    int held_ = 0;
};

// The body takes its memory once, as much as the text can take: growing it step by step would
// hold the old and the new copy at once. `most` is -1 where nothing bounds it.
void reserve(QByteArray* body, int64_t most) {
    if (most <= 0)
        return;
    try {
        body->reserve(qsizetype(std::min<int64_t>(most, kMaxTextChars)));
    } catch (const std::bad_alloc&) {
        // no such block to be had at once: the body grows as it comes
    }
}

template <class Read>
TextInput take(TextEncoding encoding, bool keepBody, int64_t room, int64_t sizeHint,
               const Read& readInto) {
    TextInput in;
    try {
        if (keepBody) {
            const int64_t bodyRoom = room < 0 ? -1 : room - 1;
            reserve(&in.body, sizeHint < 0   ? bodyRoom
                              : bodyRoom < 0 ? sizeHint
                                             : std::min(sizeHint, bodyRoom));
        }
        MeasureSink measure(keepBody ? &in.body : nullptr, room);
        Utf8Sink utf8(measure);
        const bool isUtf8 = encoding == TextEncoding::Utf8;
        LineSplitter splitter(isUtf8 ? static_cast<LineSink&>(utf8) : measure);
        const TextRead read = readInto(splitter, isUtf8, &in.reason);
        if (read != TextRead::Ok) {
            in.body = QByteArray();
            in.status = read == TextRead::Failed ? TextInput::Status::ReadFailed
                                                 : TextInput::Status::TooLarge;
            return in;
        }
        if (!utf8.stopped() && !measure.stopped())
            splitter.finish();
        if (utf8.status() != TextInput::Status::Ok) {
            in.body = QByteArray();
            in.status = utf8.status();
            in.line = utf8.line();
            in.character = utf8.character();
            return in;
        }
        if (measure.stopped()) {
            in.body = QByteArray();
            in.status =
                measure.tooLarge() ? TextInput::Status::TooLarge : TextInput::Status::TooSmall;
            return in;
        }
        in.counts = measure.finish();
        in.body.squeeze();
    } catch (const std::bad_alloc&) {
        in = TextInput();
        in.status = TextInput::Status::NoMemory;
    }
    return in;
}

} // namespace

char* appendUtf8(const QByteArray& line, char* out) {
    struct Code {
        char bytes[3];
        uint8_t size;
    };
    static const std::array<Code, 256> kCodes = [] {
        std::array<Code, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QByteArray u = toUnicode(QByteArray(1, char(b))).toUtf8();
            t[b].size = uint8_t(u.size());
            std::copy(u.begin(), u.end(), t[b].bytes);
        }
        return t;
    }();
    char* p = out;
    for (const char c : line) {
        const Code& code = kCodes[uint8_t(c)];
        p[0] = code.bytes[0];
        p[1] = code.bytes[1];
        p[2] = code.bytes[2];
        p += code.size;
    }
    return p;
}

void appendUtf8(const QByteArray& line, QByteArray* out) {
    const qsizetype at = out->size();
    out->resize(at + 3 * line.size());
    char* const end = appendUtf8(line, out->data() + at);
    out->resize(end - out->data());
}

TextInput readTextInput(int fd, TextEncoding encoding, bool keepBody, int64_t room) {
    // A regular file's body is never longer than the file: a character takes a byte or more,
    // a line break one or two.
    struct stat st {};
    const int64_t sizeHint =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : int64_t(-1);
    return take(encoding, keepBody, room, sizeHint,
                [fd](LineSplitter& splitter, bool utf8, QString* reason) {
                    // UTF-8 takes more bytes than its characters: the sink counts the characters.
                    return utf8 ? readTextBlocks(fd, splitter, reason, kMaxUtf8Bytes,
                                                 kMaxUtf8Bytes + 1)
                                : readTextBlocks(fd, splitter, reason);
                });
}

TextInput parseTextInput(const QByteArray& bytes, TextEncoding encoding, bool keepBody,
                         qsizetype block, int64_t room) {
    return take(
        encoding, keepBody, room, bytes.size(), [&](LineSplitter& splitter, bool, QString*) {
            const qsizetype step = block > 0 ? block : std::max<qsizetype>(bytes.size(), 1);
            for (qsizetype at = 0; at < bytes.size(); at += step)
                if (!splitter.feed(bytes.constData() + at, std::min(step, bytes.size() - at)) ||
                    splitter.sink().stopped())
                    break;
            return TextRead::Ok;
        });
}
