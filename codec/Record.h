#pragma once

// The hidden record, written and read in one place for the program, the command-line
// companion and the tests alike.
//
//   header    "QZMR" and the depth, one bit a byte, unscrambled, from offset 54
//   fields    password length (mod 256), character count (32-bit, low byte first),
//             the password reversed, the lines each ended by 13, the terminator 0;
//             at the record's depth from offset 94, scrambled by the key stream
//
// Neither class reports anything to the user; the caller words the results.

#include "codec/BitStream.h"
#include "codec/PictureFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

enum class CodecResult {
    Ok,
    OpenFailed,       // missing, unreadable, or (for hiding) not writable
    TooSmall,         // 94 bytes or less, or a depth of 9 or more
    NotARecord,       // signature or depth byte wrong, or the file is too short
    PasswordMismatch, // wrong password, or one of another length
    LengthMismatch,   // the text read does not match the stored count
    IoError,          // a read or write failed; see the error text
    Stopped,          // the caller asked the reader to stop
    PasswordTooLong,  // more than 255 characters: the length would not survive its byte
};

// The record's writer. Open() chooses the depth and writes nothing; the Write* calls then
// go in this order: header, fields, every line, terminator; Close() writes back the rest.
class RecordWriter {
public:
    // Ok: the picture is open and Depth() is set. TooSmall, OpenFailed, PasswordTooLong:
    // the picture is closed again (or never opened) and untouched.
    CodecResult Open(const QString& path, const QByteArray& password, uint32_t totalChars);
    int Depth() const { return depth_; }
    int64_t FileSize() const { return file_.Size(); }

    void WriteHeader();
    void WriteFields();                     // password length, character count, echo
    void WriteLine(const QByteArray& line); // its characters and the 13 after them
    void WriteTerminator();

    // Ok, or IoError with the system's text of the first failure in *error.
    CodecResult Close(QString* error = nullptr);
    // Closes without having written anything (the user backed out).
    void Cancel() { file_.Close(); }

    // Low-level access for tests.
    PictureFile& File() { return file_; }
    const Cursor& Position() const { return cursor_; }

private:
    PictureFile file_;
    QByteArray password_;
    uint32_t totalChars_ = 0;
    int depth_ = 0;
    Cursor cursor_;
    KeyStream keys_;
    QByteArray scratch_;
};

// The record's reader. Open() checks the header and the password; ReadLine() then gives the
// text one line at a time until it returns false; Close() ends the run.
class RecordReader {
public:
    // Ok, or OpenFailed, NotARecord, PasswordMismatch, PasswordTooLong with the picture
    // closed again. The picture is opened for reading only.
    CodecResult Open(const QString& path, const QByteArray& password);
    int Depth() const { return depth_; }
    uint32_t Count() const { return count_; }
    uint64_t BytesRead() const { return read_; } // body bytes read so far

    // True with the next line (it ended with 13). False once the text has ended: at the
    // terminator, when the count is used up, or when the text would need bytes past the end
    // of the file; the unfinished line is dropped.
    bool ReadLine(QByteArray& line);
    // read * 100 div count, 0 while the count is 0.
    int Progress() const;
    // After ReadLine() gave false: Ok when the text ended at its terminator exactly on the
    // count, else LengthMismatch.
    CodecResult Outcome() const;

    // Ok, or IoError with the system's text of the first failure in *error.
    CodecResult Close(QString* error = nullptr);

private:
    PictureFile file_;
    QByteArray password_;
    KeyStream keys_;
    Cursor cursor_;
    int depth_ = 0;
    uint32_t count_ = 0;
    uint64_t read_ = 0; // j: 64 bits, so a count of 2^32 - 1 can still be exceeded
    bool ended_ = false;
    bool endedWell_ = false;
};

// One-call forms for the command-line companion and the tests.
struct HideOutcome {
    CodecResult result = CodecResult::Ok;
    int depth = 0;
    QString error; // the system's text for IoError
};
// Hides `lines` (not empty) with the count TotalCharsOf(lines). `confirm` is asked for
// depths 4 to 8 and may back out (then nothing is written and the result is Stopped).
HideOutcome HideLines(const QString& path, const QByteArray& password,
                      const QList<QByteArray>& lines,
                      const std::function<bool(int depth)>& confirm = {});

struct ExtractOutcome {
    CodecResult result = CodecResult::Ok;
    int depth = 0;
    QList<QByteArray> lines; // also the lines read before a length mismatch
    QString error;
};
// `onLine`, when given, sees each line as it is read and may stop the run by returning false
// (result Stopped, the lines so far kept).
ExtractOutcome ExtractLines(const QString& path, const QByteArray& password,
                            const std::function<bool(const QByteArray& line)>& onLine = {});

// The header alone, for tools that tell whether a picture carries a record without a password:
// Ok with the stored depth in *depth, OpenFailed, or NotARecord. The picture is read only.
CodecResult ReadRecordHeader(const QString& path, int* depth);
