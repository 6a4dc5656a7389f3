#include "codec/Record.h"

#include "codec/BitRuns.h"
#include "codec/PngCover.h"
#include "common/Password.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- writer ----

namespace {
CodecResult openFailureOf(PictureFile::Failure failure) {
    switch (failure) {
    case PictureFile::Failure::NotRegular:
        return CodecResult::NotRegular;
    case PictureFile::Failure::Busy:
        return CodecResult::Busy;
    case PictureFile::Failure::NoSpace:
        return CodecResult::NoSpace;
    default:
        return CodecResult::OpenFailed;
    }
}

CodecResult openFailureOf(const PictureFile& file) {
    return openFailureOf(file.openFailure());
}

// Opens the picture at `path` into `file`: the file itself, or for a PNG the file of its
// stream, with the PNG locked in `png`. Ok, or the failure with its reason in *error (empty
// where `file` has it).
CodecResult openPicture(const QString& path, PictureFile::Access access, PictureFile& file,
                        std::unique_ptr<PngCover>& png, QString* error) {
    error->clear();
    png.reset();
    if (!PngCover::isPng(path))
        return file.open(path, access) ? CodecResult::Ok : openFailureOf(file);
    png = std::make_unique<PngCover>();
    switch (png->open(path, access)) {
    case PngCover::Result::Ok:
        break;
    case PngCover::Result::Refused: {
        *error = png->error();
        const CodecResult refused = openFailureOf(png->failure());
        png.reset();
        return refused;
    }
    case PngCover::Result::Unreadable:
        *error = png->error();
        png.reset();
        return CodecResult::OpenFailed;
    }
    if (file.open(png->streamPath(), access))
        return CodecResult::Ok;
    png.reset();
    return openFailureOf(file);
}

// The first signature character with its lowest bit cleared: the header of a hide that is
// still under way. Only bit 0 of the picture's first header byte differs from the real one.
constexpr char kUnfinished = char(Record::kSignature[0] ^ 1);

// The signature and the depth from the cursor on, unscrambled at one bit a byte: the stored
// depth, or 0 where they are no record's.
int readHeader(PictureFile& file, Cursor& cursor) {
    char signature[4];
    for (char& c : signature)
        c = char(getByte(file, cursor, 0, 1));
    const uint8_t depth = getByte(file, cursor, 0, 1);
    if (depth < 1 || depth > Record::kMaxDepth ||
        std::memcmp(signature, Record::kSignature, 4) != 0)
        return 0;
    return depth;
}
} // namespace

RecordWriter::RecordWriter() = default;
RecordWriter::~RecordWriter() = default;

CodecResult RecordWriter::open(const QString& path, QByteArrayView password, uint32_t totalChars) {
    if (password.size() > Record::kMaxPassword)
        return CodecResult::PasswordTooLong;
    if (const CodecResult opened =
            openPicture(path, PictureFile::Access::ReadWrite, file_, png_, &pngError_);
        opened != CodecResult::Ok)
        return opened;
    SecretBytes key = keyOfPassword(password);
    depth_ = computeDepth(file_.size(), key.size(), totalChars);
    if (depth_ == 0) {
        file_.close();
        png_.reset();
        return CodecResult::TooSmall;
    }
    password_ = std::move(key);
    keys_ = KeyStream(password_.view());
    totalChars_ = totalChars;
    terminated_ = false;
    // From the header's first byte, which the hide changes first, to the record's end.
    if (file_.makeRoom(Record::kHeaderOffset, recordEnd()) != PictureFile::Failure::None) {
        const CodecResult refused = openFailureOf(file_);
        file_.close();
        png_.reset();
        return refused;
    }
    return CodecResult::Ok;
}

int64_t RecordWriter::recordEnd() const {
    return ::recordEnd(password_.size(), totalChars_, depth_);
}

void RecordWriter::writeHeader(const std::function<void()>& whileWaiting) {
    cursor_ = startCursor(file_);
    putByte(file_, cursor_, uint8_t(kUnfinished), 0, 1);
    for (int i = 1; i < 4; ++i)
        putByte(file_, cursor_, uint8_t(Record::kSignature[i]), 0, 1);
    putByte(file_, cursor_, uint8_t(depth_), 0, 1);
    file_.sync(whileWaiting);
}

void RecordWriter::writeFields() {
    if (file_.hasError())
        return;
    // Everything from here on lies in the bytes the fields and the text take.
    file_.willChange(Record::kFieldsOffset, recordEnd());
    const uint8_t depth = uint8_t(depth_);
    putByte(file_, cursor_, uint8_t(password_.size() % 256), keys_.key(), depth);
    keys_.setKeyIndex(2);
    for (int i = 0; i < 4; ++i)
        putByte(file_, cursor_, uint8_t(totalChars_ >> (8 * i)), keys_.next(), depth);
    for (qsizetype k = password_.size() - 1; k >= 0; --k)
        putByte(file_, cursor_, uint8_t(password_.constData()[k]), keys_.next(), depth);
}

void RecordWriter::writeLine(const QByteArray& line) {
    if (file_.hasError()) // nothing more reaches the file anyway
        return;
    // The line and its 13 go out as one run: a value through putByte costs as much as a few
    // dozen through the run.
    scratch_.resize(0);
    scratch_.append(line).append('\r');
    putBytes(file_, cursor_, reinterpret_cast<const uint8_t*>(scratch_.constData()),
             scratch_.size(), keys_, uint8_t(depth_));
}

void RecordWriter::writeBody(const char* data, int64_t n) {
    // In pieces, so that a failure half-way through a long text ends the work there.
    constexpr int64_t kPiece = PictureFile::kMaxWindow;
    for (int64_t at = 0; at < n && !file_.hasError(); at += kPiece)
        putBytes(file_, cursor_, reinterpret_cast<const uint8_t*>(data + at),
                 std::min(kPiece, n - at), keys_, uint8_t(depth_));
}

void RecordWriter::writeTerminator() {
    if (file_.hasError())
        return;
    putByte(file_, cursor_, 0, keys_.next(), uint8_t(depth_));
    terminated_ = true;
}

CodecResult RecordWriter::close(QString* error, const std::function<void()>& whileWaiting) {
    bool committed = false;
    if (terminated_ && file_.isOpen()) {
        file_.sync(whileWaiting);
        // Bits 1 to 7 of the first character and the rest of the header are already in
        // place; what is left is bit 0 of the first header byte.
        file_.commit(Record::kHeaderOffset, 1, uint8_t(Record::kSignature[0]));
        terminated_ = false;
        committed = true;
    }
    password_.clear();
    keys_.clear();
    QString text = file_.close();
    // A PNG changes only now, all at once, and only with the whole record in its stream.
    if (png_ && text.isEmpty() && committed)
        text = png_->writeBack(whileWaiting);
    else if (png_ && text.isEmpty())
        text = QStringLiteral("the record was not finished");
    png_.reset();
    if (error)
        *error = text;
    return text.isEmpty() ? CodecResult::Ok : CodecResult::IoError;
}

void RecordWriter::cancel() {
    password_.clear();
    keys_.clear();
    file_.close();
    png_.reset();
}

// ---- reader ----

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;

CodecResult RecordReader::open(const QString& path, QByteArrayView password) {
    if (password.size() > Record::kMaxPassword)
        return CodecResult::PasswordTooLong;
    // Nothing is written while reading, so a read-only picture gives its text back.
    if (const CodecResult opened =
            openPicture(path, PictureFile::Access::ReadOnly, file_, png_, &pngError_);
        opened != CodecResult::Ok)
        return opened;
    if (file_.size() <= Record::kHeaderOffset) {
        file_.close();
        png_.reset();
        return CodecResult::NotARecord;
    }
    const SecretBytes key = keyOfPassword(password);
    keys_ = KeyStream(key.view());
    cursor_ = startCursor(file_);
    depth_ = readHeader(file_, cursor_);
    if (depth_ == 0) {
        keys_.clear();
        file_.close();
        png_.reset();
        return CodecResult::NotARecord;
    }
    const uint8_t depth = uint8_t(depth_);

    const uint8_t storedLength = getByte(file_, cursor_, keys_.key(), depth);
    keys_.setKeyIndex(2);
    count_ = 0;
    for (int i = 0; i < 4; ++i)
        count_ |= uint32_t(getByte(file_, cursor_, keys_.next(), depth)) << (8 * i);
    bool match = true;
    const qsizetype passwordSize = key.size();
    for (qsizetype k = 1; k <= passwordSize; ++k) // every echo byte is read, also after a mismatch
        if (getByte(file_, cursor_, keys_.next(), depth) !=
            uint8_t(key.constData()[passwordSize - k]))
            match = false;
    if (!match || passwordSize != storedLength) {
        keys_.clear();
        file_.close();
        png_.reset();
        return CodecResult::PasswordMismatch;
    }
    read_ = 0;
    decoded_ = 0;
    aheadAt_ = 0;
    aheadEnd_ = 0;
    textEnd_ = 0;
    ahead_.resize(KeyStream::kRun);
    stops_.resize(KeyStream::kRun / 64);
    ended_ = false;
    endedWell_ = false;
    return CodecResult::Ok;
}

namespace {
// Most lines are short, and a call to memcpy costs more than copying them inline.
void copyText(char* to, const uint8_t* from, int64_t n) {
    if (n > 256) {
        std::memcpy(to, from, size_t(n));
    } else if (n >= 16) {
        for (int64_t i = 0; i + 16 < n; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16); // the last piece, overlapping
    } else if (n >= 8) {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else {
        for (int64_t i = 0; i < n; ++i)
            to[i] = char(from[i]);
    }
}
} // namespace

bool RecordReader::readLine(QByteArray& line) {
    // The buffer stays for the next line unless a long one made it large.
    if (line.capacity() > 4096)
        line.clear();
    if (ended_ || !file_.isOpen()) {
        line.resize(0);
        return false;
    }
    qsizetype length = 0;
    for (;;) {
        const Piece piece = nextPiece();
        // Resized and filled: an append would cost more than the copy itself.
        line.resize(length + piece.n);
        copyText(line.data() + length, piece.data, piece.n);
        length += piece.n;
        if (piece.stop == Stop::LineEnd)
            return true;
        if (piece.stop == Stop::End) {
            line.clear(); // the unfinished line is dropped
            return false;
        }
    }
}

qsizetype RecordReader::readLines(QByteArray& out, qsizetype most) {
    if (ended_ || !file_.isOpen())
        return 0;
    qsizetype lines = 0;
    qsizetype used = out.size();
    qsizetype lineStart = used; // an unfinished line is cut off here
    for (;;) {
        const Piece piece = nextPiece();
        // The array is kept at least as large as what it holds and grows by doubling; its
        // size is set right on the way out.
        if (used + piece.n + 2 > out.size())
            out.resize(std::max(used + piece.n + 2, std::max<qsizetype>(2 * out.size(), most + 2)));
        char* const at = out.data() + used;
        copyText(at, piece.data, piece.n);
        used += piece.n;
        if (piece.stop == Stop::End) {
            out.resize(lineStart);
            return lines;
        }
        if (piece.stop == Stop::ReadOn)
            continue;
        at[piece.n] = '\r';
        at[piece.n + 1] = '\n';
        used += 2;
        ++lines;
        lineStart = used;
        if (used >= most) {
            out.resize(used);
            return lines;
        }
    }
}

inline RecordReader::Piece RecordReader::nextPiece() {
    Piece piece;
    while (aheadAt_ == textEnd_)
        if (!nextStretch())
            return piece;
    const int64_t stop = nextStop(aheadAt_, textEnd_);
    piece.data = ahead_.data() + aheadAt_;
    piece.n = stop - aheadAt_;
    if (stop == textEnd_) { // the line goes on past the stretch
        aheadAt_ = stop;
        read_ += uint64_t(piece.n);
        piece.stop = Stop::ReadOn;
        return piece;
    }
    aheadAt_ = stop + 1;
    read_ += uint64_t(piece.n + 1);
    if (ahead_[size_t(stop)] == 13) {
        piece.stop = Stop::LineEnd;
        return piece;
    }
    endText(read_ == count_); // the terminator: the text ended well only on its count
    return piece;
}

bool RecordReader::nextStretch() {
    if (textEnd_ < aheadEnd_) {
        // The first value past the count is read but not used, and its key position is not
        // taken.
        ++read_;
        ++aheadAt_;
        endText(false);
        return false;
    }
    // After a failure the bytes are no text.
    if (file_.hasError() || !readAhead() || file_.hasError()) {
        endText(false);
        return false;
    }
    return true;
}

bool RecordReader::readAhead() {
    // The body's values up to the count and the one after it, which ends the text unused; a
    // count that the picture cannot hold ends where the file does.
    const uint64_t wanted = uint64_t(count_) + 1 - decoded_;
    const int64_t got =
        getBytes(file_, cursor_, ahead_.data(), int64_t(std::min<uint64_t>(wanted, ahead_.size())),
                 keys_, uint8_t(depth_));
    if (got == 0)
        return false;
    decoded_ += uint64_t(got);
    aheadAt_ = 0;
    aheadEnd_ = got;
    // What the count leaves of the stretch: all of it but, at the count's end, the value past.
    textEnd_ = int64_t(std::min<uint64_t>(uint64_t(got), count_ - read_));
    BitRuns::mark(ahead_.data(), got, 13, 0, stops_.data());
    return true;
}

inline int64_t RecordReader::nextStop(int64_t from, int64_t to) const {
    int64_t word = from / 64;
    uint64_t bits = stops_[size_t(word)] & (~uint64_t(0) << (from % 64));
    while (bits == 0) {
        if (++word * 64 >= to)
            return to;
        bits = stops_[size_t(word)];
    }
    return std::min(to, word * 64 + std::countr_zero(bits));
}

void RecordReader::endText(bool atCount) {
    ended_ = true;
    endedWell_ = atCount;
}

int RecordReader::progress() const {
    return count_ == 0 ? 0 : int(read_ * 100u / count_);
}

CodecResult RecordReader::outcome() const {
    return ended_ && endedWell_ ? CodecResult::Ok : CodecResult::LengthMismatch;
}

CodecResult RecordReader::close(QString* error) {
    keys_.clear();
    const QString text = file_.close();
    png_.reset();
    if (error)
        *error = text;
    return text.isEmpty() ? CodecResult::Ok : CodecResult::IoError;
}

// ---- one-call forms ----

HideOutcome hideRecord(const QString& path, QByteArrayView password, int64_t totalChars,
                       const std::function<void(RecordWriter&)>& text, const HideWatcher& watcher,
                       const std::function<bool()>& prepare) {
    HideOutcome out;
    RecordWriter writer;
    out.result = writer.open(path, password, uint32_t(totalChars));
    if (out.result != CodecResult::Ok) {
        out.error = writer.openError();
        return out;
    }
    out.depth = writer.depth();
    bool goOn = true;
    if (watcher.confirmPicture && !writer.keepsPng()) {
        const HideDamage damage =
            damageOfHide(writer.file(), password.size(), totalChars, out.depth);
        goOn = !damage.asksFirst() || watcher.confirmPicture(damage);
    }
    if (goOn && out.depth >= 4 && watcher.confirmDepth)
        goOn = watcher.confirmDepth(out.depth);
    if (goOn && watcher.ready)
        goOn = watcher.ready();
    if (!goOn) {
        writer.cancel();
        out.result = CodecResult::Stopped;
        return out;
    }
    const auto finish = [&] {
        if (watcher.written)
            watcher.written(out);
        return out;
    };
    if (prepare) {
        bool prepared = false;
        const std::function<void()> work = [&] { prepared = prepare(); };
        if (watcher.longWork)
            watcher.longWork(work);
        else
            work();
        if (!prepared) {
            writer.cancel();
            out.result = CodecResult::Stopped;
            return finish();
        }
    }
    if (watcher.writing)
        watcher.writing();
    writer.writeHeader(watcher.waiting);
    writer.writeFields();
    text(writer);
    writer.writeTerminator();
    out.result = writer.close(&out.error, watcher.waiting);
    return finish();
}

HideOutcome hideLines(const QString& path, QByteArrayView password, const QList<QByteArray>& lines,
                      const std::function<bool(int)>& confirm,
                      const ConfirmPicture& confirmPicture) {
    HideWatcher watcher;
    watcher.confirmDepth = confirm;
    watcher.confirmPicture = confirmPicture;
    return hideRecord(
        path, password, totalCharsOf(lines),
        [&](RecordWriter& writer) {
            for (const QByteArray& line : lines)
                writer.writeLine(line);
        },
        watcher);
}

HideOutcome hideLines(const QString& path, QByteArrayView password, const TextSnapshot& lines,
                      const HideWatcher& watcher) {
    return hideRecord(
        path, password, totalCharsOf(lines),
        [&](RecordWriter& writer) {
            const qsizetype n = lines.count();
            for (qsizetype i = 0; i < n; ++i) {
                writer.writeLine(lines.line(i));
                if (watcher.lineWritten)
                    watcher.lineWritten(i, n);
            }
        },
        watcher);
}

HideOutcome hideBody(const QString& path, QByteArrayView password, const QByteArray& body,
                     const HideWatcher& watcher) {
    return hideRecord(
        path, password, int64_t(body.size()) + 1,
        [&](RecordWriter& writer) {
            if (!watcher.bodyWritten) {
                writer.writeBody(body.constData(), body.size());
                return;
            }
            constexpr int64_t kBlock = int64_t(256) << 10;
            const int64_t size = body.size();
            for (int64_t at = 0; at < size && !writer.file().hasError(); at += kBlock) {
                const int64_t n = std::min(kBlock, size - at);
                writer.writeBody(body.constData() + at, n);
                watcher.bodyWritten(at + n);
            }
        },
        watcher);
}

HideOutcome hideBody(const QString& path, QByteArrayView password, const QByteArray& body,
                     const std::function<bool(int)>& confirm, const ConfirmPicture& confirmPicture,
                     HideWatcher watcher) {
    if (confirm)
        watcher.confirmDepth = confirm;
    if (confirmPicture)
        watcher.confirmPicture = confirmPicture;
    return hideBody(path, password, body, watcher);
}

ExtractOutcome extractLines(const QString& path, QByteArrayView password,
                            const std::function<bool(const QByteArray&)>& onLine) {
    ExtractOutcome out;
    RecordReader reader;
    out.result = reader.open(path, password);
    if (out.result != CodecResult::Ok) {
        out.error = reader.openError();
        return out;
    }
    out.depth = reader.depth();
    bool stopped = false;
    QByteArray line;
    while (reader.readLine(line)) {
        out.lines.append(line);
        if (onLine && !onLine(line)) {
            stopped = true;
            break;
        }
    }
    const CodecResult io = reader.close(&out.error);
    if (io != CodecResult::Ok)
        out.result = io;
    else
        out.result = stopped ? CodecResult::Stopped : reader.outcome();
    return out;
}

CodecResult readRecordHeader(const QString& path, int* depth, QString* error) {
    *depth = 0;
    PictureFile file;
    std::unique_ptr<PngCover> png;
    QString pngError;
    if (const CodecResult opened =
            openPicture(path, PictureFile::Access::ReadOnly, file, png, &pngError);
        opened != CodecResult::Ok) {
        if (error)
            *error = pngError.isEmpty() ? file.openError() : pngError;
        return opened;
    }
    if (file.size() <= Record::kHeaderOffset)
        return CodecResult::NotARecord;
    Cursor cursor = startCursor(file);
    const int stored = readHeader(file, cursor);
    const QString failure = file.close();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return CodecResult::OpenFailed;
    }
    if (stored == 0)
        return CodecResult::NotARecord;
    *depth = stored;
    return CodecResult::Ok;
}
