#pragma once

// Carriers (Carrier.h) in the record: hiding a sealed text or a file, and reading a record
// that may hold one, for the program and the command-line companion alike.
//
// A carrier goes under the built-in key of an empty password, never under the user's. The
// record's scrambling XORs the text with its key, and a carrier's marker line is a known text:
// under the user's password the record would give that password away, and with it the sealed
// text. And a wrong password that the record's check lets through ("passwoXd" for "password")
// would turn the carrier into a garbled text that nobody can tell from an ordinary one.
//
// Reading, with the password typed:
//   1. the record with the typed password, as an ordinary reading does; a carrier found there
//      is opened with that same password, but only a sound one: nothing but a sound carrier
//      goes under the built-in key, so under the password a text that merely begins like one
//      is the user's own ordinary text;
//   2. where that is a password mismatch, the record with the built-in key: a carrier found
//      there is opened with the typed password; an ordinary text found only there is a
//      password mismatch, as before, and nothing of it is given.
// Whether a text may be a carrier is told by its first two lines, so an ordinary text still
// goes out line by line as it is read; a carrier's lines are kept until it is opened.
//
// A plain file carrier is only checksummed, and anybody can write one: read while a password
// was given, it is Unsealed, never given as though the password had protected it.

#include "codec/Carrier.h"
#include "codec/Record.h"
#include "common/TextSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// The record's key for a carrier: the built-in key of an empty password.
QByteArray carrierRecordKey();

// The record's key for an ordinary hide of a text under `key`: a text that is a sound carrier
// whole, every line, length and checksum as a reading checks them (the lines shown of a
// carried file, hidden again), goes under the built-in key as every carrier does, since its
// known marker line would give `key` away. Any other text goes under `key`, one that only
// begins like a carrier too: under the built-in key anybody could read it, and a reading
// would call it damaged.
// Only the first two lines are taken from `lines` unless they begin like a carrier.
using NextLine = std::function<bool(QByteArray& line)>; // true with the next, false after the last
QByteArrayView recordKeyForText(const NextLine& lines, QByteArrayView key);
// The lines of a snapshot (a copy of it is kept), and of a text in the record's form, each
// line followed by 13 (views into `body`, which must outlive them).
NextLine linesOf(const TextSnapshot& text);
NextLine linesOfBody(const QByteArray& body);

struct CarrierHideOutcome {
    HideOutcome hide;                   // Stopped also when the carrier could not be made
    SealResult sealed = SealResult::Ok; // why it could not
};

// Opens the picture for a carrier of `carrierChars` under the built-in key, asks `confirm` and
// `confirmPicture` as hideLines() does, and only then has `make` build the carrier (the key
// derivation's half second is spent once the picture is known to take it). A carrier that
// cannot be made, or whose count is not carrierChars, leaves the picture untouched.
CarrierHideOutcome hideCarrier(const QString& path, int64_t carrierChars,
                               const std::function<SealOutcome()>& make,
                               const std::function<bool(int depth)>& confirm = {},
                               const ConfirmPicture& confirmPicture = {});

// `lines` sealed with `password` (not empty).
CarrierHideOutcome hideSealedText(const QString& path, QByteArrayView password,
                                  const QList<QByteArray>& lines,
                                  const std::function<bool(int depth)>& confirm = {},
                                  const ConfirmPicture& confirmPicture = {});

// Any bytes: sealed with `password`, or in a plain carrier, which only checks them, when
// `password` is empty.
CarrierHideOutcome hideFileBytes(const QString& path, QByteArrayView password,
                                 const QByteArray& bytes,
                                 const std::function<bool(int depth)>& confirm = {},
                                 const ConfirmPicture& confirmPicture = {});

// The record read in the order above. open() decides which text it is; readLine() then goes
// through it; a carrier is opened once close() has ended the reading.
class ContentsReader {
public:
    // Ok: the record is there and open. PasswordMismatch: no key opens it, or only the built-in
    // key does and it holds an ordinary text. Else as RecordReader::open.
    CodecResult open(const QString& path, QByteArrayView password);
    const QString& openError() const { return error_; }
    int depth() const { return reader_.depth(); }
    bool holdsCarrier() const { return carrier_; }
    uint32_t count() const { return reader_.count(); }
    uint64_t bytesRead() const { return reader_.bytesRead(); }

    // True while the record goes on. An ordinary text's lines come out as RecordReader gives
    // them; a carrier's are kept, and `line` comes back empty.
    bool readLine(QByteArray& line);
    // Once readLine() has given false: the lines kept as a carrier's turned out to be an
    // ordinary text under the password typed (holdsCarrier() is then false); they are in
    // carrierLines(), to be given as any ordinary text.
    bool keptOrdinaryText() const { return keptOrdinary_; }
    // An ordinary text's lines as RecordReader::readLines() gives them, the ones open() read
    // ahead first; for a carrier, readLine() is the way.
    qsizetype readLines(QByteArray& out, qsizetype most);
    // As RecordReader::progress(), also for the first lines, which open() read ahead.
    int progress() const;
    // After readLine() gave false: Ok or LengthMismatch, as RecordReader::outcome().
    CodecResult outcome() const { return reader_.outcome(); }
    CodecResult close(QString* error = nullptr) { return reader_.close(error); }

    // The carrier read whole, with the password open() was given. A carrier whose record did
    // not end on its count is Damaged. Each call derives the key again. A plain file is
    // Unsealed where a password was given, its bytes withheld.
    OpenedText openText() const;
    OpenedFile openFile() const;
    // A password other than the built-in key was given to open().
    bool passwordGiven() const;
    // What it is, without the password.
    CarrierInfo inspect() const;
    const QList<QByteArray>& carrierLines() const { return lines_; }

private:
    // Reads the first two lines and decides; false when they hold no carrier.
    bool peek();

    RecordReader reader_;
    SecretBytes password_; // for a carrier, until the reader ends
    QString error_;
    QList<QByteArray> lines_; // a carrier's, or an ordinary text's first lines not yet given
    QList<int> peekProgress_; // the progress after each line read ahead
    qsizetype given_ = 0;
    bool carrier_ = false;
    bool underPassword_ = false; // the record opened with the password typed itself
    bool keptOrdinary_ = false;
};

// The whole of what a record holds, in one result.
struct RecordContents {
    CodecResult result = CodecResult::Ok; // the record's, as RecordReader's
    // NotACarrier: `lines` is an ordinary text (also the lines before a length mismatch). Else
    // the carrier's: Ok with `lines` of a sealed text or `bytes` of a file (`kind` says which),
    // or why it did not open (WrongPassword, Damaged, NewerFormat, Unavailable, Unsealed).
    // OtherKind is never given: a file is opened as a file, a sealed text as a text.
    OpenResult opened = OpenResult::NotACarrier;
    CarrierKind kind = CarrierKind::SealedText;
    int depth = 0;
    QList<QByteArray> lines;
    QByteArray bytes;
    QString error;
};
RecordContents readContents(const QString& path, QByteArrayView password);
