/*
 * Hides carriers in pictures as record lines, and reads records back while working out whether
 * they hold one. Hiding ends in hideCarrier(), which is told the carrier's character count
 * beforehand, because the picture is opened first and the carrier built later. Reading keeps its
 * state in ContentsReader: while carrier_ is true, lines_ gathers the whole carrier, otherwise it
 * holds just lines read ahead and not yet given. The calls must run open(), readLine() until
 * false, close(), and then openText() or openFile(), as readContents() does.
 */
#include "codec/SealedRecord.h"

#include "common/Password.h"
#include "common/TextFile.h"

#include <sodium.h>

#include <algorithm>

QByteArray carrierRecordKey() {
    return keyOfPassword({}).view().toByteArray(); // no secret: the key of an empty password
}

// The result is a view, either of the caller's `key` or of the static below, so `key` must outlive
// its use.
QByteArrayView recordKeyForText(const NextLine& nextLine, QByteArrayView key) {
    // Static because the returned view may point into it; a local array would be gone by then.
    static const QByteArray kBuiltIn = carrierRecordKey();
    // The first two lines tell whether the rest need be looked at; most texts end there.
    QList<QByteArray> lines;
    QByteArray line;
    // The size is tested before nextLine() is called, so a third line is not taken and lost.
    while (lines.size() < 2 && nextLine(line))
        lines.append(line);
    if (!beginsCarrier(lines))
        return key;
    // nextLine keeps its place, so this goes on from the third line, and inspectCarrier() sees the
    // text whole.
    while (nextLine(line))
        lines.append(line);
    return inspectCarrier(lines).result == OpenResult::Ok ? QByteArrayView(kBuiltIn) : key;
}

NextLine linesOf(const TextSnapshot& text) {
    return [text, next = qsizetype(0)](QByteArray& line) mutable {
        if (next == text.count())
            return false;
        line = text.line(next++);
        return true;
    };
}

NextLine linesOfBody(const QByteArray& body) {
    // Views into the body, not copies: a carrier may be as large as the record.
    return [&body, from = qsizetype(0)](QByteArray& line) mutable {
        if (from >= body.size())
            return false;
        // For "ab", 13, "c", 13 the calls give "ab" with `from` moving to 3, then "c" with `from`
        // at 5, the size, and then false. So a closing 13 starts no empty line, and a last line
        // without one still comes out.
        qsizetype end = body.indexOf('\r', from);
        if (end < 0)
            end = body.size();
        line = QByteArray::fromRawData(body.constData() + from, end - from);
        from = end + 1;
        return true;
    };
}

namespace {
// A carrier refused before the picture is opened.
CarrierHideOutcome notSealed(SealResult why) {
    CarrierHideOutcome out;
    out.sealed = why;
    out.hide.result = CodecResult::Stopped;
    return out;
}
} // namespace

CarrierHideOutcome hideCarrier(const QString& path, int64_t carrierChars,
                               const std::function<SealOutcome()>& make,
                               const std::function<bool(int)>& confirm,
                               const ConfirmPicture& confirmPicture) {
    // Tested before anything else, so a carrier that could not fit costs neither opening the
    // picture nor deriving a key.
    if (carrierChars > kMaxTextChars)
        return notSealed(SealResult::TooLarge);
    CarrierHideOutcome out;
    HideOutcome& hide = out.hide;
    SealOutcome carrier;
    HideWatcher watcher;
    // Fills `carrier`, which the writing function below reads, so it has to run first. Both hold
    // references to locals of this call and must not be kept beyond it.
    watcher.ready = [&] {
        carrier = make();
        out.sealed = carrier.result;
        if (carrier.result == SealResult::Ok && totalCharsOf(carrier.carrier) != carrierChars)
            out.sealed = SealResult::TooLarge; // never a record whose count disagrees with its text
        return out.sealed == SealResult::Ok;
    };
    hide = hideRecord(
        path, carrierRecordKey(), carrierChars,
        [&](RecordWriter& writer) {
            for (const QByteArray& line : carrier.carrier)
                writer.writeLine(line);
        },
        confirm, confirmPicture, watcher);
    return out;
}

CarrierHideOutcome hideSealedText(const QString& path, QByteArrayView password,
                                  const QList<QByteArray>& lines,
                                  const std::function<bool(int)>& confirm,
                                  const ConfirmPicture& confirmPicture) {
    if (!canSealWith(password))
        return notSealed(SealResult::EmptyPassword);
    // The count comes from the characters and the number of lines alone, without sealing. The
    // later sealText() must therefore see the same `lines`, or hideCarrier() refuses the result.
    return hideCarrier(
        path, sealedTotalChars(totalCharsOf(lines), lines.size()),
        [&] { return sealText(lines, password); }, confirm, confirmPicture);
}

CarrierHideOutcome hideFileBytes(const QString& path, QByteArrayView password,
                                 const QByteArray& bytes, const std::function<bool(int)>& confirm,
                                 const ConfirmPicture& confirmPicture) {
    const CarrierKind kind = password.isEmpty() ? CarrierKind::PlainFile : CarrierKind::SealedFile;
    if (kind == CarrierKind::SealedFile && !canSealWith(password))
        return notSealed(SealResult::EmptyPassword);
    // `kind` and the function that builds the carrier both follow from whether the password is
    // empty; they must stay in step, since the count announced here is compared with the carrier
    // made.
    return hideCarrier(
        path, carrierTotalChars(kind, bytes.size()),
        [&] { return password.isEmpty() ? wrapFile(bytes) : sealFile(bytes, password); }, confirm,
        confirmPicture);
}

// ---- reading ----

CodecResult ContentsReader::open(const QString& path, QByteArrayView password) {
    // What an earlier open() left is reset first; peek() relies on lines_ being empty, as it reads
    // only until there are two.
    password_ = SecretBytes(password);
    lines_.clear();
    peekProgress_.clear();
    given_ = 0;
    carrier_ = false;
    keptOrdinary_ = false;
    error_.clear();
    const QByteArray key = carrierRecordKey();
    CodecResult result = reader_.open(path, password);
    if (result == CodecResult::Ok) {
        // False when the password typed is the built-in key itself: an unsound carrier is then
        // reported as damaged, not handed out as an ordinary text.
        underPassword_ = password != key;
        carrier_ = peek();
        if (!carrier_)
            password_.clear(); // an ordinary text needs it no more
        return CodecResult::Ok;
    }
    underPassword_ = false;
    error_ = reader_.openError();
    // Only a mismatch is worth a second reading, and only with a different key; the built-in key
    // would just fail again.
    if (result != CodecResult::PasswordMismatch || password == key) {
        password_.clear();
        return result;
    }
    result = reader_.open(path, key);
    if (result == CodecResult::Ok && peek()) {
        carrier_ = true;
        return CodecResult::Ok;
    }
    password_.clear();
    if (result == CodecResult::Ok) {
        // An ordinary text under the built-in key is not what this password opens.
        reader_.close();
        // The lines peek() took are dropped too, so that none of this text reaches the caller.
        lines_.clear();
        return CodecResult::PasswordMismatch;
    }
    // A hide that began between the two readings, or a failure the first did not meet.
    error_ = reader_.openError();
    return result == CodecResult::Busy || result == CodecResult::OpenFailed ||
                   result == CodecResult::NotRegular
               ? result
               : CodecResult::PasswordMismatch;
}

bool ContentsReader::peek() {
    QByteArray line;
    peekProgress_.clear();
    // Both lists grow together: peekProgress_[i] is the reader's progress just after lines_[i] was
    // read.
    while (lines_.size() < 2 && reader_.readLine(line)) {
        lines_.append(line);
        peekProgress_.append(reader_.progress());
    }
    return beginsCarrier(lines_);
}

int ContentsReader::progress() const {
    // If the two lines were read at progress 10 and 20, the reader already says 20 when the first
    // is given; given_ is then 1 and this returns 10. A carrier never moves given_.
    if (!carrier_ && given_ > 0 && given_ <= peekProgress_.size() && !lines_.isEmpty())
        return peekProgress_[given_ - 1];
    return reader_.progress();
}

bool ContentsReader::readLine(QByteArray& line) {
    if (!carrier_) {
        if (given_ < lines_.size()) {
            line = lines_[given_++];
            return true;
        }
        // Everything read ahead has been given. Emptying the lists also makes progress() follow
        // the reader again.
        lines_.clear();
        peekProgress_.clear();
        given_ = 0;
        return reader_.readLine(line);
    }
    if (!reader_.readLine(line)) {
        // Soundness can be judged only here, with all lines read. Under the built-in key carrier_
        // stays true, and inspect() reports the damage. Callers must stop at this false: once
        // carrier_ is off, another call would start giving out the kept lines.
        if (underPassword_ && (reader_.outcome() != CodecResult::Ok ||
                               inspectCarrier(lines_).result != OpenResult::Ok)) {
            carrier_ = false;
            keptOrdinary_ = true;
        }
        return false;
    }
    lines_.append(line);
    line.clear();
    return true;
}

qsizetype ContentsReader::readLines(QByteArray& out, qsizetype most) {
    if (carrier_)
        return 0;
    if (given_ < lines_.size()) {
        // The result is the number of lines added: 2 if none was given yet, 1 if readLine()
        // already gave the first. The reader's own lines follow from the next call on.
        const qsizetype had = given_;
        for (; given_ < lines_.size(); ++given_)
            out.append(lines_[given_]).append("\r\n", 2);
        return given_ - had;
    }
    lines_.clear();
    peekProgress_.clear();
    given_ = 0;
    return reader_.readLines(out, most);
}

OpenedText ContentsReader::openText() const {
    if (reader_.outcome() != CodecResult::Ok) {
        OpenedText out;
        out.result = OpenResult::Damaged; // a cut carrier
        return out;
    }
    // The `::` is needed, as the member of the same name hides the free function.
    return ::openText(lines_, password_.view());
}

OpenedFile ContentsReader::openFile() const {
    if (reader_.outcome() != CodecResult::Ok) {
        OpenedFile out;
        out.result = OpenResult::Damaged;
        return out;
    }
    OpenedFile file = ::openFile(lines_, password_.view());
    if (file.result == OpenResult::Ok && file.kind == CarrierKind::PlainFile && passwordGiven()) {
        // Wiped before it is released, with a call the compiler may not optimise away.
        sodium_memzero(file.bytes.data(), size_t(file.bytes.size()));
        file.bytes.clear();
        file.result = OpenResult::Unsealed;
    }
    return file;
}

bool ContentsReader::passwordGiven() const {
    // Meaningful for a carrier only, since open() clears password_ for an ordinary text.
    return password_ != QByteArrayView(carrierRecordKey());
}

CarrierInfo ContentsReader::inspect() const {
    if (reader_.outcome() != CodecResult::Ok) {
        CarrierInfo info;
        info.result = OpenResult::Damaged;
        return info;
    }
    return inspectCarrier(lines_);
}

RecordContents readContents(const QString& path, QByteArrayView password) {
    RecordContents out;
    ContentsReader reader;
    out.result = reader.open(path, password);
    if (out.result != CodecResult::Ok) {
        out.error = reader.openError();
        return out;
    }
    out.depth = reader.depth();
    QByteArray line;
    while (reader.readLine(line))
        if (!reader.holdsCarrier())
            out.lines.append(line);
    if (reader.keptOrdinaryText())
        out.lines = reader.carrierLines();
    // Closed before the carrier is opened; a failure here outranks the reader's outcome.
    const CodecResult io = reader.close(&out.error);
    out.result = io != CodecResult::Ok ? io : reader.outcome();
    if (!reader.holdsCarrier() || io != CodecResult::Ok)
        return out;
    // The record itself counts as read; a length mismatch in a carrier shows up as Damaged in
    // `opened`, through inspect().
    out.result = CodecResult::Ok;
    // Needs no password, so a damaged carrier is turned away before a key is derived, and it tells
    // which way to open the rest.
    const CarrierInfo info = reader.inspect();
    if (info.result != OpenResult::Ok) {
        out.opened = info.result;
        return out;
    }
    out.kind = info.kind;
    if (info.kind == CarrierKind::SealedText) {
        OpenedText text = reader.openText();
        out.opened = text.result;
        out.lines = std::move(text.lines);
    } else {
        OpenedFile file = reader.openFile();
        out.opened = file.result;
        out.bytes = std::move(file.bytes);
    }
    return out;
}
