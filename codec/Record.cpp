#include "codec/Record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- writer ----

namespace {
CodecResult OpenFailureOf(const PictureFile& file) {
    switch (file.OpenFailure()) {
    case PictureFile::Failure::NotRegular:
        return CodecResult::NotRegular;
    case PictureFile::Failure::Busy:
        return CodecResult::Busy;
    default:
        return CodecResult::OpenFailed;
    }
}

// The first signature character with its lowest bit cleared: the header of a hide that is
// still under way. Only bit 0 of the picture's first header byte differs from the real one.
constexpr char kUnfinished = char(Record::kSignature[0] ^ 1);
} // namespace

CodecResult RecordWriter::Open(const QString& path, const QByteArray& password,
                               uint32_t totalChars) {
    if (password.size() > Record::kMaxPassword)
        return CodecResult::PasswordTooLong;
    if (!file_.Open(path, PictureFile::Access::ReadWrite))
        return OpenFailureOf(file_);
    depth_ = ComputeDepth(file_.Size(), password.size(), totalChars);
    if (depth_ == 0) {
        file_.Close();
        return CodecResult::TooSmall;
    }
    password_ = password;
    keys_ = KeyStream(password_);
    totalChars_ = totalChars;
    terminated_ = false;
    return CodecResult::Ok;
}

void RecordWriter::WriteHeader() {
    cursor_ = StartCursor(file_);
    PutByte(file_, cursor_, uint8_t(kUnfinished), 0, 1);
    for (int i = 1; i < 4; ++i)
        PutByte(file_, cursor_, uint8_t(Record::kSignature[i]), 0, 1);
    PutByte(file_, cursor_, uint8_t(depth_), 0, 1);
    file_.Sync();
}

void RecordWriter::WriteFields() {
    if (file_.HasError())
        return;
    const uint8_t depth = uint8_t(depth_);
    PutByte(file_, cursor_, uint8_t(password_.size() % 256), keys_.Key(), depth);
    keys_.SetKeyIndex(2);
    for (int i = 0; i < 4; ++i)
        PutByte(file_, cursor_, uint8_t(totalChars_ >> (8 * i)), keys_.Next(), depth);
    for (qsizetype k = password_.size() - 1; k >= 0; --k)
        PutByte(file_, cursor_, uint8_t(password_.at(k)), keys_.Next(), depth);
}

void RecordWriter::WriteLine(const QByteArray& line) {
    if (file_.HasError()) // nothing more reaches the file anyway
        return;
    // The line and its 13 go out as one run: a value through PutByte costs as much as a few
    // dozen through the run.
    scratch_.resize(0);
    scratch_.append(line).append('\r');
    PutBytes(file_, cursor_, reinterpret_cast<const uint8_t*>(scratch_.constData()),
             scratch_.size(), keys_, uint8_t(depth_));
}

void RecordWriter::WriteBody(const char* data, int64_t n) {
    // In pieces, so that a failure half-way through a long text ends the work there.
    constexpr int64_t kPiece = PictureFile::kMaxWindow;
    for (int64_t at = 0; at < n && !file_.HasError(); at += kPiece)
        PutBytes(file_, cursor_, reinterpret_cast<const uint8_t*>(data + at),
                 std::min(kPiece, n - at), keys_, uint8_t(depth_));
}

void RecordWriter::WriteTerminator() {
    if (file_.HasError())
        return;
    PutByte(file_, cursor_, 0, keys_.Next(), uint8_t(depth_));
    terminated_ = true;
}

CodecResult RecordWriter::Close(QString* error) {
    if (terminated_ && file_.IsOpen()) {
        file_.Sync();
        if (!file_.HasError()) {
            // Bits 1 to 7 of the first character and the rest of the header are already
            // in place; this puts bit 0 of the first header byte right.
            Cursor head = StartCursor(file_);
            PutByte(file_, head, uint8_t(Record::kSignature[0]), 0, 1);
        }
        terminated_ = false;
    }
    const QString text = file_.Close();
    if (error)
        *error = text;
    return text.isEmpty() ? CodecResult::Ok : CodecResult::IoError;
}

// ---- reader ----

CodecResult RecordReader::Open(const QString& path, const QByteArray& password) {
    if (password.size() > Record::kMaxPassword)
        return CodecResult::PasswordTooLong;
    // Nothing is written while reading, so a read-only picture gives its text back.
    if (!file_.Open(path, PictureFile::Access::ReadOnly))
        return OpenFailureOf(file_);
    if (file_.Size() <= Record::kHeaderOffset) {
        file_.Close();
        return CodecResult::NotARecord;
    }
    password_ = password;
    keys_ = KeyStream(password_);
    cursor_ = StartCursor(file_);
    char signature[4];
    for (char& c : signature)
        c = char(GetByte(file_, cursor_, 0, 1));
    const uint8_t depth = GetByte(file_, cursor_, 0, 1);
    if (depth < 1 || depth > Record::kMaxDepth ||
        std::memcmp(signature, Record::kSignature, 4) != 0) {
        file_.Close();
        return CodecResult::NotARecord;
    }
    depth_ = depth;

    const uint8_t storedLength = GetByte(file_, cursor_, keys_.Key(), depth);
    keys_.SetKeyIndex(2);
    count_ = 0;
    for (int i = 0; i < 4; ++i)
        count_ |= uint32_t(GetByte(file_, cursor_, keys_.Next(), depth)) << (8 * i);
    bool match = true;
    const qsizetype L = password_.size();
    for (qsizetype k = 1; k <= L; ++k) // every echo byte is read, also after a mismatch
        if (GetByte(file_, cursor_, keys_.Next(), depth) != uint8_t(password_.at(L - k)))
            match = false;
    if (!match || L != storedLength) {
        file_.Close();
        return CodecResult::PasswordMismatch;
    }
    read_ = 0;
    ended_ = false;
    endedWell_ = false;
    return CodecResult::Ok;
}

namespace {
enum class Step { More, Line, End };

constexpr bool kWordForms = std::endian::native == std::endian::little;
constexpr uint64_t kOnes = 0x0101010101010101ull;

uint64_t Load64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Eight values at depth D from the first bit of `p` (64 / D bytes), the first in the low byte.
template <int D> uint64_t Gather8(const uint8_t* p) {
    uint64_t v = 0;
    if constexpr (D == 1) {
#if defined(__SSE2__)
        // Bit 0 of each byte shifted up to bit 7, where one instruction collects 16 of them.
        for (int j = 0; j < 4; ++j) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
            v |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_slli_epi64(x, 7)))) << (16 * j);
        }
#else
        // One multiply moves bit 0 of each of the eight bytes into the top byte, in order.
        for (int j = 0; j < 8; ++j)
            v |= (((Load64(p + 8 * j) & kOnes) * 0x0102040810204080ull) >> 56) << (8 * j);
#endif
    } else if constexpr (D == 2) {
        for (int j = 0; j < 4; ++j) {
            uint64_t t = Load64(p + 8 * j) & (kOnes * 3);
            t = (t | t >> 6) & 0x000F000F000F000Full;
            t = (t | t >> 12) & 0x000000FF000000FFull;
            t = (t | t >> 24) & 0xFFFFull;
            v |= t << (16 * j);
        }
    } else if constexpr (D == 4) {
        for (int j = 0; j < 2; ++j) {
            uint64_t t = Load64(p + 8 * j) & (kOnes * 15);
            t = (t | t >> 4) & 0x00FF00FF00FF00FFull;
            t = (t | t >> 8) & 0x0000FFFF0000FFFFull;
            t = (t | t >> 16) & 0xFFFFFFFFull;
            v |= t << (32 * j);
        }
    } else {
        v = Load64(p);
    }
    return v;
}

// A high bit in each byte of `x` that is 0. Bytes above the first zero may be flagged too,
// so only the lowest flag is to be trusted.
uint64_t ZeroBytes(uint64_t x) {
    return (x - kOnes) & ~x & (kOnes * 0x80);
}

// Decodes `n` values (a multiple of 8) into `out` and stops after the first 0 or 13. Returns
// the values taken, the stop included, and sets *stop to it, or to -1 when there was none.
template <int D>
int64_t DecodeRun(const uint8_t* p, const uint8_t* keys, int64_t n, char* out, int* stop) {
    for (int64_t i = 0; i < n; i += 8) {
        const uint64_t v = Gather8<D>(p + i * 8 / D) ^ Load64(keys + i);
        const uint64_t hit = ZeroBytes(v) | ZeroBytes(v ^ (kOnes * 13));
        std::memcpy(out + i, &v, 8);
        if (hit) {
            const int s = std::countr_zero(hit) / 8;
            *stop = int(uint8_t(v >> (8 * s)));
            return i + s + 1;
        }
    }
    *stop = -1;
    return n;
}

int64_t Decode(uint8_t depth, const uint8_t* p, const uint8_t* keys, int64_t n, char* out,
               int* stop) {
    switch (depth) {
    case 1:
        return DecodeRun<1>(p, keys, n, out, stop);
    case 2:
        return DecodeRun<2>(p, keys, n, out, stop);
    case 4:
        return DecodeRun<4>(p, keys, n, out, stop);
    default:
        return DecodeRun<8>(p, keys, n, out, stop);
    }
}
} // namespace

bool RecordReader::ReadLine(QByteArray& line) {
    // The buffer stays for the next line unless a long one made it large.
    if (line.capacity() <= 4096)
        line.resize(0);
    else
        line.clear();
    if (ended_ || !file_.IsOpen())
        return false;
    const uint8_t depth = uint8_t(depth_);
    const int64_t size = file_.Size();
    Step step = Step::More;
    // Characters gather here and go into the line in blocks, not one append each.
    char chunk[512];
    int held = 0;
    // One body byte as the line loop takes it: a byte that makes the count run over is read
    // but not used, and its key position is not taken.
    auto body = [&](uint8_t t) {
        ++read_;
        if (read_ > count_) {
            step = Step::End;
            return;
        }
        keys_.Advance();
        if (t == 0) {
            step = Step::End;
            endedWell_ = read_ == count_;
        } else if (t == 13) {
            step = Step::Line;
        } else {
            chunk[held++] = char(t);
            if (held == int(sizeof chunk)) {
                line.append(chunk, held);
                held = 0;
            }
        }
    };
    const unsigned low = (1u << depth) - 1u;
    const bool words = kWordForms && (depth & (depth - 1)) == 0;
    while (step == Step::More && !file_.HasError()) { // after a failure the bytes are no text
        const int64_t start = cursor_.ByteOffset;
        const int b = cursor_.BitIndex;
        int64_t room = 0;
        const uint8_t* p = file_.Window(start, &room);
        const int64_t m = (room * depth - b) / 8; // values wholly inside the window
        const uint8_t* run = words && b == 0 && m >= 8 ? keys_.Run() : nullptr;
        // Whole groups of eight, inside the window and the count; what is left over near
        // either end goes the bit-register way below.
        const int64_t g =
            std::min({m, int64_t(count_ - read_), int64_t(sizeof chunk)}) & ~int64_t(7);
        if (run && g > 0) {
            int stop = -1;
            const int64_t taken = Decode(depth, p, run, g, chunk, &stop);
            read_ += uint64_t(taken);
            keys_.Skip(taken);
            line.append(chunk, stop < 0 ? taken : taken - 1);
            if (stop == 13) {
                step = Step::Line;
            } else if (stop == 0) {
                step = Step::End;
                endedWell_ = read_ == count_;
            }
            cursor_.ByteOffset = start + taken * 8 / depth;
            cursor_.CurrentByte =
                cursor_.ByteOffset < size ? file_.Read(cursor_.ByteOffset) : p[room - 1];
            continue;
        }
        if (m > 0) {
            // Bits gather in a register, `depth` from each picture byte, and leave it eight
            // at a time; the cursor is set afterwards from the number of values taken.
            unsigned acc = (unsigned(p[0]) >> b) & ((1u << (depth - b)) - 1u);
            int have = depth - b;
            int64_t k = 1;
            int64_t taken = 0;
            while (taken < m && step == Step::More) {
                while (have < 8) {
                    acc |= (unsigned(p[k++]) & low) << have;
                    have += depth;
                }
                const uint8_t t = uint8_t(acc) ^ keys_.Key();
                acc >>= 8;
                have -= 8;
                ++taken;
                body(t);
            }
            const int64_t bits = b + 8 * taken;
            const uint8_t last = p[room - 1];
            cursor_.ByteOffset = start + bits / depth;
            cursor_.BitIndex = int(bits % depth);
            // As GetByte leaves it: on the byte at ByteOffset, or on the file's last byte
            // once past its end.
            cursor_.CurrentByte = cursor_.ByteOffset < size ? file_.Read(cursor_.ByteOffset) : last;
            line.append(chunk, held);
            held = 0;
            continue;
        }
        // A text that needs bits past the end of the file ends there: a count that the
        // picture cannot hold never makes the run outgrow the picture.
        if ((size - cursor_.ByteOffset) * depth - cursor_.BitIndex < 8)
            break;
        const uint8_t t = GetByte(file_, cursor_, keys_.Key(), depth);
        body(t);
        line.append(chunk, held);
        held = 0;
    }
    if (step == Step::Line)
        return true;
    ended_ = true;
    line.clear();
    return false;
}

int RecordReader::Progress() const {
    return count_ == 0 ? 0 : int(read_ * 100u / count_);
}

CodecResult RecordReader::Outcome() const {
    return ended_ && endedWell_ ? CodecResult::Ok : CodecResult::LengthMismatch;
}

CodecResult RecordReader::Close(QString* error) {
    const QString text = file_.Close();
    if (error)
        *error = text;
    return text.isEmpty() ? CodecResult::Ok : CodecResult::IoError;
}

// ---- one-call forms ----

namespace {
HideOutcome Hide(const QString& path, const QByteArray& password, int64_t totalChars,
                 const std::function<bool(int)>& confirm,
                 const std::function<void(RecordWriter&)>& text) {
    HideOutcome out;
    RecordWriter writer;
    out.result = writer.Open(path, password, uint32_t(totalChars));
    if (out.result != CodecResult::Ok) {
        out.error = writer.OpenError();
        return out;
    }
    out.depth = writer.Depth();
    if (out.depth >= 4 && confirm && !confirm(out.depth)) {
        writer.Cancel();
        out.result = CodecResult::Stopped;
        return out;
    }
    writer.WriteHeader();
    writer.WriteFields();
    text(writer);
    writer.WriteTerminator();
    out.result = writer.Close(&out.error);
    return out;
}
} // namespace

HideOutcome HideLines(const QString& path, const QByteArray& password,
                      const QList<QByteArray>& lines, const std::function<bool(int)>& confirm) {
    return Hide(path, password, TotalCharsOf(lines), confirm, [&](RecordWriter& writer) {
        for (const QByteArray& line : lines)
            writer.WriteLine(line);
    });
}

HideOutcome HideBody(const QString& path, const QByteArray& password, const QByteArray& body,
                     const std::function<bool(int)>& confirm) {
    return Hide(path, password, int64_t(body.size()) + 1, confirm,
                [&](RecordWriter& writer) { writer.WriteBody(body.constData(), body.size()); });
}

ExtractOutcome ExtractLines(const QString& path, const QByteArray& password,
                            const std::function<bool(const QByteArray&)>& onLine) {
    ExtractOutcome out;
    RecordReader reader;
    out.result = reader.Open(path, password);
    if (out.result != CodecResult::Ok) {
        out.error = reader.OpenError();
        return out;
    }
    out.depth = reader.Depth();
    bool stopped = false;
    QByteArray line;
    while (reader.ReadLine(line)) {
        out.lines.append(line);
        if (onLine && !onLine(line)) {
            stopped = true;
            break;
        }
    }
    const CodecResult io = reader.Close(&out.error);
    if (io != CodecResult::Ok)
        out.result = io;
    else
        out.result = stopped ? CodecResult::Stopped : reader.Outcome();
    return out;
}

CodecResult ReadRecordHeader(const QString& path, int* depth, QString* error) {
    *depth = 0;
    PictureFile file;
    if (!file.Open(path, PictureFile::Access::ReadOnly)) {
        if (error)
            *error = file.OpenError();
        return OpenFailureOf(file);
    }
    if (file.Size() <= Record::kHeaderOffset)
        return CodecResult::NotARecord;
    Cursor cursor = StartCursor(file);
    char signature[4];
    for (char& c : signature)
        c = char(GetByte(file, cursor, 0, 1));
    const uint8_t stored = GetByte(file, cursor, 0, 1);
    const QString failure = file.Close();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return CodecResult::OpenFailed;
    }
    if (stored < 1 || stored > Record::kMaxDepth ||
        std::memcmp(signature, Record::kSignature, 4) != 0)
        return CodecResult::NotARecord;
    *depth = stored;
    return CodecResult::Ok;
}
