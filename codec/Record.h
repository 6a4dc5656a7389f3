#pragma once

// The hidden record, written and read in one place for the program, the command-line
// companion and the tests alike; docs/record-format.md describes its bytes. Neither class
// reports anything to the user; the caller words the results.

#include "codec/BitStream.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "common/Secret.h"
#include "common/TextMeasure.h"
#include "common/TextSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PngCover;

namespace Record {
inline constexpr int64_t kHeaderOffset = 54; // the picture's own headers stay untouched
inline constexpr int64_t kFieldsOffset = 94; // 54 + 5 header values at one bit a byte
inline constexpr int kMaxDepth = 8;
inline constexpr int kMaxPassword = 255; // the stored length is one byte
inline constexpr char kSignature[4] = {'Q', 'Z', 'M', 'R'};
} // namespace Record

enum class CodecResult {
    Ok,
    OpenFailed,       // missing, unreadable, or (for hiding) not writable; see the error text
    NotRegular,       // a folder, a device or a FIFO, not a picture file
    Busy,             // another hide or reading has the picture open
    TooSmall,         // 94 bytes or less, or a depth of 9 or more
    NotARecord,       // signature or depth byte wrong, or the file is too short
    PasswordMismatch, // wrong password, or one of another length
    LengthMismatch,   // the text read does not match the stored count
    IoError,          // a read or write failed; see the error text
    Stopped,          // the caller asked the reader to stop
    PasswordTooLong,  // more than 255 characters: the length would not survive its byte
    NoSpace,          // the disk has no room for the blocks the record needs; nothing written
};

// The record's writer. open() locks the picture, chooses the depth and writes nothing; the
// Write* calls then go in this order: header, fields, the text, terminator; close() writes
// back the rest. The order of writing (docs/record-format.md) leaves a picture whose hide did
// not run to its end reading as no record, never as a mix of the old text and the new.
class RecordWriter {
public:
    RecordWriter();
    ~RecordWriter();
    // Ok: the picture is open and locked, depth() is set, and the disk has the blocks the
    // record will take (PictureFile::makeRoom), so that a hide is never cut short by a full
    // disk once it has made the old record unreadable. TooSmall, OpenFailed, NotRegular, Busy,
    // PasswordTooLong, NoSpace: the picture is closed again (or never opened) and its bytes
    // untouched; openError() tells why it could not be opened.
    // A PNG takes the record in its stream (docs/record-format.md) and is written again
    // whole at close(), through a new file put in its place: see codec/PngCover.h.
    CodecResult open(const QString& path, QByteArrayView password, uint32_t totalChars);
    const QString& openError() const { return pngError_.isEmpty() ? file_.openError() : pngError_; }
    int depth() const { return depth_; }
    // The picture is a PNG, kept as one: its look is not spoiled by the record.
    bool keepsPng() const { return png_ != nullptr; }

    // The header as no record, on the disk when it returns; `whileWaiting` as for close().
    void writeHeader(const std::function<void()>& whileWaiting = {});
    void writeFields();                     // password length, character count, echo
    void writeLine(const QByteArray& line); // its characters and the 13 after them
    // Lines already in the record's form: each one's characters followed by 13.
    void writeBody(const char* data, int64_t n);
    void writeTerminator();

    // Once the terminator is written and nothing failed: the body on the disk, then the real
    // signature. Ok, or IoError with the text of the first failure in *error (the picture
    // then reads as no record). `whileWaiting`, where given, is called every few milliseconds
    // while the body goes to the disk (see PictureFile::sync).
    CodecResult close(QString* error = nullptr, const std::function<void()>& whileWaiting = {});
    // Closes without having written anything (the user backed out).
    void cancel();

    // The picture's own headers, to be looked at before anything is written.
    PictureFile& file() { return file_; }

private:
    int64_t recordEnd() const; // the file offset after the record's last byte

    PictureFile file_;
    std::unique_ptr<PngCover> png_;
    QString pngError_;
    SecretBytes password_;
    uint32_t totalChars_ = 0;
    int depth_ = 0;
    Cursor cursor_;
    KeyStream keys_;
    QByteArray scratch_;
    bool terminated_ = false;
};

// The record's reader. open() checks the header and the password; readLine() then gives the
// text one line at a time until it returns false; close() ends the run.
class RecordReader {
public:
    RecordReader();
    ~RecordReader();
    // Ok, or OpenFailed, NotRegular, Busy, NotARecord, PasswordMismatch, PasswordTooLong
    // with the picture closed again. The picture is opened for reading only, with a shared
    // lock: readings go together, a hide waits for none of them and is refused.
    // A PNG is read from its stream.
    CodecResult open(const QString& path, QByteArrayView password);
    const QString& openError() const { return pngError_.isEmpty() ? file_.openError() : pngError_; }
    int depth() const { return depth_; }
    uint32_t count() const { return count_; }
    uint64_t bytesRead() const { return read_; } // body bytes read so far

    // True with the next line (it ended with 13). False once the text has ended: at the
    // terminator, when the count is used up, or when the text would need bytes past the end
    // of the file; the unfinished line is dropped.
    bool readLine(QByteArray& line);
    // The lines readLine() would give, each followed by CR LF, appended to `out` until it
    // holds `most` bytes or more: a text of short lines costs no call for each. 0 once the
    // text has ended; the unfinished line is dropped as readLine() drops it.
    qsizetype readLines(QByteArray& out, qsizetype most);
    // read * 100 div count, 0 while the count is 0.
    int progress() const;
    // After readLine() gave false: Ok when the text ended at its terminator exactly on the
    // count, else LengthMismatch.
    CodecResult outcome() const;

    // Ok, or IoError with the system's text of the first failure in *error.
    CodecResult close(QString* error = nullptr);

private:
    // The one step of readLine() and readLines(). The body is read ahead of the lines in
    // stretches of values, and the text is cut out of the stretch in pieces, each up to the
    // first stop.
    enum class Stop {
        ReadOn,  // the stretch is used up inside a line
        LineEnd, // a 13
        End,     // the text is over (outcome() tells how)
    };
    struct Piece {
        const uint8_t* data = nullptr; // the piece's characters, in the stretch
        int64_t n = 0;
        Stop stop = Stop::End;
    };
    // The next piece, taken: past its 13 or its end. The count limits the text, the value
    // past it is read and not used, a 0 ends it, and so do a failure and the file's end.
    Piece nextPiece();
    // Where the stretch's text is used up: the value past the count, or the next stretch.
    // False once the text has ended.
    bool nextStretch();
    bool readAhead(); // the next stretch; false where the text cannot go on
    int64_t nextStop(int64_t from, int64_t to) const; // the first 0 or 13 in [from, to), or to
    void endText(bool atCount);

    PictureFile file_;
    std::unique_ptr<PngCover> png_;
    QString pngError_;
    KeyStream keys_;
    Cursor cursor_;
    int depth_ = 0;
    uint32_t count_ = 0;
    uint64_t read_ = 0;    // j: 64 bits, so a count of 2^32 - 1 can still be exceeded
    uint64_t decoded_ = 0; // body values read from the picture, read_ and those ahead
    std::vector<uint8_t> ahead_;
    int64_t aheadAt_ = 0;         // the next value of the stretch to take
    int64_t aheadEnd_ = 0;        // the values in the stretch
    int64_t textEnd_ = 0;         // those of them that the count leaves to the text
    std::vector<uint64_t> stops_; // a bit for each 0 and 13 in the stretch
    bool ended_ = false;
    bool endedWell_ = false;
};

// The one-call hide, for the program, the command-line companion and the tests: every hide
// goes through hideRecord()'s order.
struct HideOutcome {
    CodecResult result = CodecResult::Ok;
    int depth = 0;
    QString error; // the system's text for IoError and OpenFailed
};
using ConfirmPicture = std::function<bool(const HideDamage& damage)>;

// What a hide asks of its caller and tells it, each where given, in this order: the
// questions, ready, the long work, writing, the text's progress (with waiting through each
// wait for the disk), written. A front end's lock, progress and event pump hang on these; the
// record's steps are hideRecord()'s alone.
struct HideWatcher {
    // Asked once the picture is open and nothing is written: first, where the hide would spoil
    // the picture's look or readability (HideDamage::asksFirst), whether to go on; then for a
    // depth of 4 to 8. False backs out: nothing is written and the result is Stopped.
    ConfirmPicture confirmPicture;
    std::function<bool(int depth)> confirmDepth;
    // The questions are answered and nothing is written yet: false backs out (Stopped), the
    // picture untouched.
    std::function<bool()> ready;
    // Runs `work`, which may take long (a sealing's key derivation, about half a second), and
    // returns once it has run; unset, the work runs in place.
    std::function<void(const std::function<void()>& work)> longWork;
    std::function<void()> writing; // the picture is about to change
    // A text given as lines: line number `line` (from 0) of `lines` is written.
    std::function<void(int64_t line, int64_t lines)> lineWritten;
    // A text given as a body: this many bytes of it are written, a block at a time.
    std::function<void(int64_t bytes)> bodyWritten;
    // Called every few milliseconds while the picture goes to the disk: the old record's end
    // once the header is written, and the body before the record is made valid.
    std::function<void()> waiting;
    // The hide is over for the picture: its record wholly on the disk, or given up with the
    // picture as it was or reading as no record. Called once `ready` has said yes, before the
    // outcome is returned.
    std::function<void(const HideOutcome& outcome)> written;
};

// Hides `lines` (not empty) with the count totalCharsOf(lines). `confirm` is asked for
// depths 4 to 8 and may back out (then nothing is written and the result is Stopped).
// `confirmPicture`, where given, is asked before it when the hide would spoil the picture's
// look or readability (HideDamage::asksFirst), and may back out the same way.
HideOutcome hideLines(const QString& path, QByteArrayView password, const QList<QByteArray>& lines,
                      const std::function<bool(int depth)>& confirm = {},
                      const ConfirmPicture& confirmPicture = {});
// The same for the lines of a snapshot, told to `watcher`.
HideOutcome hideLines(const QString& path, QByteArrayView password, const TextSnapshot& lines,
                      const HideWatcher& watcher);
// The same for a text held in the record's form, each line's characters followed by 13 (so
// its count is body.size() + 1), which needs no copy of its own. With `bodyWritten` the body
// goes out in blocks, so that a long one reports as it goes.
HideOutcome hideBody(const QString& path, QByteArrayView password, const QByteArray& body,
                     const HideWatcher& watcher);
// `confirm` and `confirmPicture`, where given, stand for the watcher's questions.
HideOutcome hideBody(const QString& path, QByteArrayView password, const QByteArray& body,
                     const std::function<bool(int depth)>& confirm = {},
                     const ConfirmPicture& confirmPicture = {}, HideWatcher watcher = {});
// The one order of every hide: open the picture for `totalChars` characters, ask, let
// `watcher` back out, `prepare` the text where given (through the watcher's long work; false
// gives up with nothing written), then the header, the fields, the text that `text` writes
// through the writer (lines or body, to the count), the terminator and the close.
HideOutcome hideRecord(const QString& path, QByteArrayView password, int64_t totalChars,
                       const std::function<void(RecordWriter& writer)>& text,
                       const HideWatcher& watcher = {}, const std::function<bool()>& prepare = {});

struct ExtractOutcome {
    CodecResult result = CodecResult::Ok;
    int depth = 0;
    QList<QByteArray> lines; // also the lines read before a length mismatch
    QString error;
};
// `onLine`, when given, sees each line as it is read and may stop the run by returning false
// (result Stopped, the lines so far kept).
ExtractOutcome extractLines(const QString& path, QByteArrayView password,
                            const std::function<bool(const QByteArray& line)>& onLine = {});

// The header alone, for tools that tell whether a picture carries a record without a password:
// Ok with the stored depth in *depth, OpenFailed, NotRegular, Busy (a hide is writing it), or
// NotARecord. The picture is read only. *error, when given, gets the reason of OpenFailed.
CodecResult readRecordHeader(const QString& path, int* depth, QString* error = nullptr);
