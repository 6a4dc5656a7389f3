#include "codec/SealedRecord.h"

#include "common/Password.h"
#include "common/TextFile.h"

#include <sodium.h>

#include <algorithm>
#include <memory>

QByteArray carrierRecordKey() {
    return keyOfPassword({}).view().toByteArray(); // no secret: the key of an empty password
}

QByteArrayView recordKeyForText(const NextLine& nextLine, QByteArrayView key) {
    static const QByteArray kBuiltIn = carrierRecordKey();
    // The first two lines tell whether the rest need be looked at; most texts end there.
    QList<QByteArray> lines;
    QByteArray line;
    while (lines.size() < 2 && nextLine(line))
        lines.append(line);
    if (!beginsCarrier(lines))
        return key;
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
                               const HideWatcher& watcher) {
    if (carrierChars > kMaxTextChars)
        return notSealed(SealResult::TooLarge);
    CarrierHideOutcome out;
    HideOutcome& hide = out.hide;
    SealOutcome carrier;
    const auto prepare = [&] {
        carrier = make();
        out.sealed = carrier.result;
        if (carrier.result == SealResult::Ok && totalCharsOf(carrier.carrier) != carrierChars)
            out.sealed = SealResult::TooLarge; // never a record whose count disagrees with its text
        return out.sealed == SealResult::Ok;
    };
    hide = hideRecord(
        path, carrierRecordKey(), carrierChars,
        [&](RecordWriter& writer) {
            const qsizetype n = carrier.carrier.size();
            for (qsizetype i = 0; i < n; ++i) {
                writer.writeLine(carrier.carrier[i]);
                if (watcher.lineWritten)
                    watcher.lineWritten(i, n);
            }
        },
        watcher, prepare);
    return out;
}

CarrierHideOutcome hideCarrier(const QString& path, int64_t carrierChars,
                               const std::function<SealOutcome()>& make,
                               const std::function<bool(int)>& confirm,
                               const ConfirmPicture& confirmPicture) {
    HideWatcher watcher;
    watcher.confirmDepth = confirm;
    watcher.confirmPicture = confirmPicture;
    return hideCarrier(path, carrierChars, make, watcher);
}

CarrierHideOutcome hideSealedText(const QString& path, QByteArrayView password,
                                  const TextSnapshot& lines, const HideWatcher& watcher) {
    if (!canSealWith(password))
        return notSealed(SealResult::EmptyPassword);
    return hideCarrier(
        path, sealedTotalChars(totalCharsOf(lines), lines.count()),
        [&] {
            // The lines are taken only now, once the picture is known to take the text; those
            // converted for the sealing are wiped with it.
            QList<QByteArray> plain;
            plain.reserve(lines.count());
            for (qsizetype i = 0; i < lines.count(); ++i)
                plain.append(lines.line(i));
            SealOutcome made = sealText(plain, password);
            for (QByteArray& line : plain)
                wipeBytes(line);
            return made;
        },
        watcher);
}

CarrierHideOutcome hideSealedText(const QString& path, QByteArrayView password,
                                  const QList<QByteArray>& lines,
                                  const std::function<bool(int)>& confirm,
                                  const ConfirmPicture& confirmPicture) {
    HideWatcher watcher;
    watcher.confirmDepth = confirm;
    watcher.confirmPicture = confirmPicture;
    return hideSealedText(path, password, TextSnapshot(lines), watcher);
}

CarrierHideOutcome hideFileBytes(const QString& path, QByteArrayView password,
                                 const QByteArray& bytes, const std::function<bool(int)>& confirm,
                                 const ConfirmPicture& confirmPicture) {
    const CarrierKind kind = password.isEmpty() ? CarrierKind::PlainFile : CarrierKind::SealedFile;
    if (kind == CarrierKind::SealedFile && !canSealWith(password))
        return notSealed(SealResult::EmptyPassword);
    return hideCarrier(
        path, carrierTotalChars(kind, bytes.size()),
        [&] { return password.isEmpty() ? wrapFile(bytes) : sealFile(bytes, password); }, confirm,
        confirmPicture);
}

// ---- reading ----

CodecResult ContentsReader::open(const QString& path, QByteArrayView password) {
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
        underPassword_ = password != key;
        carrier_ = peek();
        if (!carrier_)
            password_.clear(); // an ordinary text needs it no more
        return CodecResult::Ok;
    }
    underPassword_ = false;
    error_ = reader_.openError();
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
    while (lines_.size() < 2 && reader_.readLine(line)) {
        lines_.append(line);
        peekProgress_.append(reader_.progress());
    }
    return beginsCarrier(lines_);
}

int ContentsReader::progress() const {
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
        lines_.clear();
        peekProgress_.clear();
        given_ = 0;
        return reader_.readLine(line);
    }
    if (!reader_.readLine(line)) {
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
        sodium_memzero(file.bytes.data(), size_t(file.bytes.size()));
        file.bytes.clear();
        file.result = OpenResult::Unsealed;
    }
    return file;
}

bool ContentsReader::passwordGiven() const {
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

namespace {
// A carrier's opening, owned by the work that runs it, so that a caller that stops waiting can
// let it go: the password and whatever plaintext it made are wiped as its last owner ends.
struct CarrierOpening {
    QList<QByteArray> lines;
    SecretBytes password;
    bool passwordGiven = false;
    CarrierWanted wanted = CarrierWanted::Any;
    CarrierInfo info;
    bool otherKind = false;
    OpenedText text;
    OpenedFile file;

    ~CarrierOpening() {
        for (QByteArray& line : text.lines)
            wipeBytes(line);
        wipeBytes(file.bytes);
    }

    void run() {
        info = inspectCarrier(lines);
        const bool isFile = info.kind != CarrierKind::SealedText;
        otherKind =
            (wanted == CarrierWanted::Text && isFile) || (wanted == CarrierWanted::File && !isFile);
        if (info.result == OpenResult::Ok && !otherKind) {
            if (!isFile)
                text = openText(lines, password.view());
            else if (info.kind == CarrierKind::SealedFile)
                file = openFile(lines, password.view());
            else if (passwordGiven)
                file.result = OpenResult::Unsealed; // anybody could have written it
            else
                file = openFile(lines, QByteArrayView());
        }
        password.clear();
    }
};
} // namespace

RecordContents readContents(const QString& path, QByteArrayView password,
                            const ExtractWatcher& watcher) {
    RecordContents out;
    ContentsReader reader;
    out.result = reader.open(path, password);
    if (out.result != CodecResult::Ok) {
        out.error = reader.openError();
        return out;
    }
    out.depth = reader.depth();
    const bool carrier = reader.holdsCarrier();
    if (watcher.wanted == CarrierWanted::File && !carrier) {
        reader.close();
        out.opened = OpenResult::OtherKind;
        return out;
    }
    if (watcher.reading && !watcher.reading(reader)) {
        reader.close();
        out.result = CodecResult::Stopped;
        return out;
    }
    const auto read = [&](bool ended) { return !watcher.read || watcher.read(reader, ended); };
    bool goOn = true;
    if (!carrier && watcher.block) {
        QByteArray lines;
        while (goOn && reader.readLines(lines, watcher.blockBytes)) {
            goOn = watcher.block(lines) && read(false);
            lines.resize(0);
        }
    } else {
        QByteArray line;
        while (goOn && reader.readLine(line)) {
            if (!carrier && watcher.line)
                goOn = watcher.line(line);
            else if (!carrier)
                out.lines.append(line);
            goOn = goOn && read(false);
        }
    }
    goOn = goOn && read(true);
    const CodecResult io = reader.close(&out.error);
    out.result = io != CodecResult::Ok ? io : !goOn ? CodecResult::Stopped : reader.outcome();
    if (out.result == CodecResult::IoError || out.result == CodecResult::Stopped)
        return out;
    if (reader.keptOrdinaryText()) {
        if (watcher.wanted == CarrierWanted::File)
            out.opened = OpenResult::OtherKind;
        else
            out.lines = reader.carrierLines();
        return out;
    }
    if (!reader.holdsCarrier())
        return out;
    // A sealed text that opens is whole: its record ended on its count, or it would not open.
    out.result = CodecResult::Ok;
    if (reader.outcome() != CodecResult::Ok) {
        out.opened = OpenResult::Damaged; // a cut carrier
        return out;
    }
    const auto opening = std::make_shared<CarrierOpening>();
    opening->lines = reader.carrierLines();
    opening->password = SecretBytes(password);
    opening->passwordGiven = reader.passwordGiven();
    opening->wanted = watcher.wanted;
    std::function<void()> work = [opening] { opening->run(); };
    if (!watcher.longWork)
        work();
    else if (!watcher.longWork(std::move(work))) {
        out.result = CodecResult::Stopped;
        return out;
    }
    const CarrierInfo& info = opening->info;
    out.opened = info.result;
    out.kind = info.kind;
    out.payloadBytes = info.payloadBytes;
    out.costs = info.costs;
    if (info.result != OpenResult::Ok)
        return out;
    if (opening->otherKind) {
        out.opened = OpenResult::OtherKind;
    } else if (info.kind == CarrierKind::SealedText) {
        out.opened = opening->text.result;
        out.lines = std::move(opening->text.lines);
    } else {
        out.opened = opening->file.result;
        out.bytes = std::move(opening->file.bytes);
        out.fileLines = reader.carrierLines();
    }
    return out;
}
