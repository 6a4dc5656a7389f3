// Sealed texts and files in real pictures: hidden with the codec's own calls, read back in the
// reading order, through every key a record can be under.

#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "common/Password.h"
#include "common/Win1251.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QTemporaryDir>
#include <QTest>

// Runs Qt Test slots that write a noise BMP into a temporary directory, hide a text, a sealed text
// or a file in it, and read the picture back to compare contents and result codes. A `_data` slot
// supplies the rows of the test that shares its name. init() and cleanup() bracket each row,
// switching the key derivation costs through SealingSeam and resetting the picture path. The path
// is shared by the tests, so each one writes a new picture before it hides anything. Two results
// are checked side by side: CodecResult for the record in the picture, and OpenResult or
// SealResult for the carrier inside that record.
Q_DECLARE_METATYPE(CodecResult)
Q_DECLARE_METATYPE(OpenResult)

namespace {

// In force while a row runs: init() installs it and cleanup() removes it. The bit-flip test reads
// a sealed record once for each byte it changes, so the cost of one derivation is multiplied many
// times over.
constexpr KeyCosts kCheap{1, 8};

// "Тайна" in Windows-1251.
const QByteArray kSecret("\xD2\xE0\xE9\xED\xE0");

// Accepts bytes 32 to 126, so tabs, line ends and Windows-1251 letters fail. The two comparisons
// also cover both kinds of `char`: 0xD2 is negative where char is signed and fails the first, and
// is 210 where it is unsigned and fails the second.
bool isAscii(const QList<QByteArray>& lines) {
    for (const QByteArray& l : lines)
        for (char c : l)
            if (c < 32 || c > 126)
                return false;
    return true;
}

// A picture that takes a record of `totalChars` under a key of `keyLength` at depth 1.
QByteArray pictureFor(int64_t totalChars, int keyLength = 1, quint32 seed = 7) {
    // The 64 spare bytes keep the picture off the exact limit for depth 1.
    // sealedSizeChoosesTheDepth() needs that limit and so calls sizeForDepth() directly.
    const int64_t size = Fixtures::sizeForDepth(keyLength, totalChars, 1) + 64;
    return Fixtures::noiseBmp(qsizetype(size), seed);
}

} // namespace

class TestSealedRecord : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Path of the one file the tests share. Each row overwrites it, so no row may rely on what an
    // earlier one left there.
    QString picture_;

    // A fresh picture large enough for `lines` sealed.
    void freshPicture(const QList<QByteArray>& lines) {
        // Adds the sealed count and the plain count, so the same picture has room whether the
        // caller then hides the lines sealed or unsealed.
        QVERIFY(writeWhole(
            picture_,
            pictureFor(sealedTotalChars(totalCharsOf(lines), lines.size()) + totalCharsOf(lines))));
    }

private slots:
    void init() {
        // Paired with clear() in cleanup(), which Qt Test also calls after a failed row, so the
        // setting does not outlive the row.
        SealingSeam::setKeyCosts(kCheap);
        picture_ = dir_.filePath(QStringLiteral("picture.bmp"));
    }
    void cleanup() { SealingSeam::clear(); }

    void roundTrips_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("sealed");
        QList<QByteArray> each;
        // Gives one line per character, so a character lost or altered when it stands alone on a
        // line shows up as well as one inside a long line.
        for (char c : Fixtures::everyLineCharacter())
            each << QByteArray(1, c);
        const QList<QByteArray> many = manyLines(300000, 20);
        // Builds the same five texts twice, sealed and unsealed, which makes ten rows held to the
        // same expectation.
        for (bool sealed : {false, true}) {
            const char* how = sealed ? "sealed: " : "unsealed: ";
            QTest::addRow("%sone line", how) << QList<QByteArray>{kSecret} << sealed;
            // Four lines, three of them empty. Joining and splitting that dropped the trailing
            // empty ones would return two lines instead of four and fail the size check.
            QTest::addRow("%sempty lines around", how)
                << QList<QByteArray>{"", kSecret, "", ""} << sealed;
            QTest::addRow("%severy Windows-1251 character in a line", how)
                << QList<QByteArray>{Fixtures::everyLineCharacter()} << sealed;
            QTest::addRow("%severy Windows-1251 character a line", how) << each << sealed;
            QTest::addRow("%s300,000 lines", how) << many << sealed;
        }
    }
    // A sealed text comes back as exactly the lines an unsealed hide gives back.
    void roundTrips() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, sealed);
        freshPicture(lines);
        if (sealed) {
            const CarrierHideOutcome hidden = hideSealedText(picture_, "password", lines);
            // Sealing and hiding report separately: `sealed` tells whether the carrier was made,
            // `hide` whether it went into the picture.
            QCOMPARE(hidden.sealed, SealResult::Ok);
            QCOMPARE(hidden.hide.result, CodecResult::Ok);
        } else {
            QCOMPARE(hideLines(picture_, "password", lines).result, CodecResult::Ok);
        }
        const RecordContents back = readContents(picture_, "password");
        QCOMPARE(back.result, CodecResult::Ok);
        // NotACarrier is the normal answer for an ordinary text, not an error: the record was read
        // and its lines are handed over as they stand.
        QCOMPARE(back.opened, sealed ? OpenResult::Ok : OpenResult::NotACarrier);
        // Comparing the counts first makes a lost or extra line show as two numbers; the check
        // after it tells only whether the lines match.
        QCOMPARE(back.lines.size(), lines.size());
        QVERIFY(back.lines == lines);
    }

    // Each way a record can be written, read with each kind of password typed.
    void readingOrder_data() {
        QTest::addColumn<QByteArray>("recordKey"); // empty: the built-in key
        QTest::addColumn<QString>("holds"); // "text", "sealed", "file", "cut sealed", "lookalike"
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<CodecResult>("result");
        QTest::addColumn<OpenResult>("opened");
        QTest::addColumn<bool>("given"); // the text or the file comes back

        // Serves in both columns: as `recordKey` it is the key the record is written under, as
        // `typed` it stands for no password given.
        const QByteArray key = carrierRecordKey();
        QTest::newRow("sealed, the right password") << key << "sealed" << QByteArray("password")
                                                    << CodecResult::Ok << OpenResult::Ok << true;
        QTest::newRow("sealed, another password")
            << key << "sealed" << QByteArray("letmein") << CodecResult::Ok
            << OpenResult::WrongPassword << false;
        // The record lies under the built-in key, so reading it succeeds whatever was typed. The
        // refusal therefore has to come from opening the sealed text, and it must be
        // WrongPassword, not Damaged.
        QTest::newRow("sealed, passwoXd, which the record's check would pass")
            << key << "sealed" << QByteArray("passwoXd") << CodecResult::Ok
            << OpenResult::WrongPassword << false;
        QTest::newRow("sealed, an empty password (the built-in key)")
            << key << "sealed" << key << CodecResult::Ok << OpenResult::WrongPassword << false;
        QTest::newRow("sealed, damaged: a body line cut")
            << key << "cut sealed" << QByteArray("password") << CodecResult::Ok
            << OpenResult::Damaged << false;
        // The carrier is the same as in the first row, but the record's own key is the password.
        // The reading has to find a carrier there too, not just under the built-in key.
        QTest::newRow("sealed under the password itself, as an earlier build could write it")
            << QByteArray("password") << "sealed" << QByteArray("password") << CodecResult::Ok
            << OpenResult::Ok << true;
        // The built-in key would open this record, as the next row shows, yet a reader who typed a
        // password gets a mismatch and no text.
        QTest::newRow("ordinary text under the built-in key, a password typed")
            << key << "text" << QByteArray("password") << CodecResult::PasswordMismatch
            << OpenResult::NotACarrier << false;
        QTest::newRow("ordinary text under the built-in key, none typed")
            << key << "text" << key << CodecResult::Ok << OpenResult::NotACarrier << true;
        QTest::newRow("ordinary text, its password")
            << QByteArray("password") << "text" << QByteArray("password") << CodecResult::Ok
            << OpenResult::NotACarrier << true;
        QTest::newRow("ordinary text, a wrong password of the same length")
            << QByteArray("password") << "text" << QByteArray("passwork")
            << CodecResult::PasswordMismatch << OpenResult::NotACarrier << false;
        QTest::newRow("ordinary text, none typed")
            << QByteArray("password") << "text" << key << CodecResult::PasswordMismatch
            << OpenResult::NotACarrier << false;
        // `given` is false although the record is readable: Unsealed reports the file but
        // withholds its bytes. The same file with no password typed, two rows down, is Ok and
        // comes back.
        QTest::newRow("plain file, a password typed: anybody could have written it")
            << key << "file" << QByteArray("whatever") << CodecResult::Ok << OpenResult::Unsealed
            << false;
        QTest::newRow("plain file under the password itself, the password typed")
            << QByteArray("password") << "file" << QByteArray("password") << CodecResult::Ok
            << OpenResult::Unsealed << false;
        QTest::newRow("plain file, none typed")
            << key << "file" << key << CodecResult::Ok << OpenResult::Ok << true;
        QTest::newRow("a text that only begins like a carrier, under its password")
            << QByteArray("password") << "lookalike" << QByteArray("password") << CodecResult::Ok
            << OpenResult::NotACarrier << true;
        // The same lines as in the row above, under the other key. There they are returned as
        // text, here they count as a broken carrier, which is why recordKeyForText() must keep
        // such a text under its password.
        QTest::newRow("a text that only begins like a carrier, under the built-in key")
            << key << "lookalike" << QByteArray("password") << CodecResult::Ok
            << OpenResult::Damaged << false;
    }
    void readingOrder() {
        QFETCH(QByteArray, recordKey);
        QFETCH(QString, holds);
        QFETCH(QByteArray, typed);
        QFETCH(CodecResult, result);
        QFETCH(OpenResult, opened);
        QFETCH(bool, given);
        const QList<QByteArray> text{kSecret, "second line"};
        QList<QByteArray> written = text;
        if (holds == "sealed" || holds == "cut sealed") {
            // Sealed with "password" in every row that uses it, whatever `recordKey` is; the two
            // are independent. The size check makes sure the third line exists and is not the
            // last, so removing it leaves a gap in the middle.
            written = sealText(manyLines(20, 10), "password").carrier;
            QVERIFY(written.size() > 3);
            if (holds == "cut sealed")
                written.removeAt(2);
        } else if (holds == "file") {
            // The length must be given because the data starts with a zero byte: without it the
            // constructor would stop there and make an empty array. The 8 bytes are 0x00, 0x01, a
            // space and "bytes".
            written = wrapFile(QByteArray("\x00\x01 bytes", 8)).carrier;
        } else if (holds == "lookalike") {
            // Begins with the same marker line as a real sealed text and a line of base64 length,
            // then breaks off into a Windows-1251 word.
            written = {"ZORVEL SEALED TEXT 1", QByteArray(76, 'A'), kSecret};
        }
        // 8 is the length of "password", the longer of the two keys these rows write under.
        QVERIFY(writeWhole(picture_, pictureFor(totalCharsOf(written), 8)));
        QCOMPARE(hideLines(picture_, recordKey, written).result, CodecResult::Ok);

        const RecordContents back = readContents(picture_, typed);
        QCOMPARE(back.result, result);
        QCOMPARE(back.opened, opened);
        // A refused reading must return neither lines nor bytes, so both are tested together
        // against `given`.
        QCOMPARE(!back.lines.isEmpty() || !back.bytes.isEmpty(), given);
        if (given && holds == "text")
            QVERIFY(back.lines == text);
        if (given && holds == "lookalike")
            QVERIFY(back.lines == written);
        // The expected text is built afresh here, so manyLines() has to return the same lines for
        // the same arguments.
        if (given && holds == "sealed")
            QVERIFY(back.lines == manyLines(20, 10));
    }

    // Which texts an ordinary hide puts under the built-in key: only a sound carrier whole,
    // whichever way the text is handed over. Whatever the key, the reading with the password
    // never calls the record damaged, and a text that is no carrier comes back as it went.
    void keyOfAnOrdinaryHide_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("carrier");
        // Qt Test calls a `_data` slot before init(), so this text is sealed without kCheap in
        // force.
        const QList<QByteArray> sealed = sealText({kSecret}, "password").carrier;
        const QList<QByteArray> plain = wrapFile(Fixtures::noise(200, 12)).carrier;
        // Guards the edits below, which reach into the third line by index.
        QVERIFY(sealed.size() >= 3 && plain.size() >= 3);
        QTest::newRow("an ordinary text") << QList<QByteArray>{kSecret, "two"} << false;
        // Has no marker line, so it stays an ordinary text under its password, whatever its first
        // line decodes to.
        QTest::newRow("a first line that decodes to the magic")
            << QList<QByteArray>{"WlJWQwEB is how my notes start", "my real secret: PIN 4711"}
            << false;
        QTest::newRow("only a line that decodes to the magic")
            << QList<QByteArray>{"WlJWQwEBxxxx"} << false;
        QTest::newRow("the sealed marker over a broken body")
            << QList<QByteArray>{"ZORVEL SEALED TEXT 1", "WlJWQwEB, and no body after it", kSecret}
            << false;
        QTest::newRow("the plain marker over a 76-character base64 line")
            << QList<QByteArray>{"ZORVEL FILE 1", QByteArray(76, 'A'), kSecret} << false;
        QTest::newRow("a sealed text's lines") << sealed << true;
        QTest::newRow("a plain file's lines") << plain << true;
        // The carrier inside is intact, but the text as a whole is not one. Treating it as a
        // carrier would put the added line under the built-in key.
        QTest::newRow("a sealed text's lines, a line added")
            << sealed + QList<QByteArray>{"x"} << false;
        QList<QByteArray> cut = sealed;
        cut.removeAt(1);
        QTest::newRow("a sealed text's lines, a body line lost") << cut << false;
        QList<QByteArray> changed = plain;
        // Swaps in a different letter whichever one is there: 'A' becomes 'B', anything else
        // becomes 'A'. Both belong to the base64 alphabet, so the change cannot be noticed from a
        // foreign character.
        changed[2][5] = changed[2][5] == 'A' ? 'B' : 'A';
        QTest::newRow("a plain file's lines, a character changed") << changed << false;
        QList<QByteArray> later = sealed;
        // The body is still whole; the changed marker alone must make it an ordinary text.
        later[0] = "ZORVEL SEALED TEXT 2";
        QTest::newRow("a later version's marker") << later << false;
    }
    void keyOfAnOrdinaryHide() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, carrier);
        const QByteArray key("password");
        const QByteArray expected = carrier ? carrierRecordKey() : key;
        // The first of three checks that the choice of key depends on the text, not on its form: a
        // list of lines here, then a snapshot, then a byte body.
        QCOMPARE(recordKeyForText(linesOf(lines), key), expected);
        // As the window's text area holds it, and as zorvel-cli reads it.
        QStringList shown;
        for (const QByteArray& l : lines)
            shown << toUnicode(l);
        // U+2029 is the paragraph separator Qt uses in text taken from a document. The lines pass
        // through Unicode here, so they must map back to the same bytes for the same key to be
        // chosen.
        const TextSnapshot typed(shown.join(QChar(0x2029)), lines.size());
        QCOMPARE(recordKeyForText(linesOf(typed), key), expected);
        QByteArray body;
        // Ends each line with a carriage return, the last one included.
        for (const QByteArray& l : lines)
            body += l + '\r';
        QCOMPARE(recordKeyForText(linesOfBody(body), key), expected);

        QVERIFY(writeWhole(picture_, pictureFor(totalCharsOf(lines), 8)));
        QCOMPARE(hideLines(picture_, expected, lines).result, CodecResult::Ok);
        const RecordContents back = readContents(picture_, key);
        QCOMPARE(back.result, CodecResult::Ok);
        // Says no more for carriers because the two kinds open differently: a plain file read with
        // a password is Unsealed, as readingOrder() shows.
        QVERIFY(back.opened != OpenResult::Damaged);
        if (!carrier) {
            QCOMPARE(back.opened, OpenResult::NotACarrier);
            QCOMPARE(back.lines, lines);
            // Proves the text really lies under the password: the built-in key must not open it.
            QCOMPARE(readContents(picture_, carrierRecordKey()).result,
                     CodecResult::PasswordMismatch);
        }
    }

    // Whatever a single bit of the picture's record changes, the reading refuses it: no
    // garbled text, no text at all.
    void everyBitFlipInThePictureIsRefused() {
        const QList<QByteArray> lines{kSecret};
        freshPicture(lines);
        // Kept from before the hide, to show below that bytes past the record are untouched.
        const QByteArray clean = readWhole(picture_);
        QCOMPARE(hideSealedText(picture_, "password", lines).hide.result, CodecResult::Ok);
        const QByteArray sealed = readWhole(picture_);
        const int64_t chars = sealedTotalChars(totalCharsOf(lines), lines.size());
        // The header, one bit a byte, then the fields and the text at depth 1: the low bit of
        // each byte up to the terminator.
        const qsizetype end = 54 + 40 + (1 + 4 + 1 + chars) * 8;
        // The record starts after the 54 bytes of BMP headers. With 100 characters, say, `end`
        // would be 54 + 40 + 106 * 8 = 942. The comparison after this one shows that nothing was
        // written beyond `end`, so the loop covers the whole record.
        QVERIFY(end <= sealed.size());
        QCOMPARE(sealed.mid(end), clean.mid(end));
        int told = 0;
        for (qsizetype at = 54; at < end; ++at) {
            // Starts from the intact picture each time, so exactly one bit differs in every
            // reading.
            QByteArray changed = sealed;
            changed[at] = char(changed[at] ^ 1);
            QVERIFY(writeWhole(picture_, changed));
            const RecordContents back = readContents(picture_, "password");
            const QByteArray where = QByteArray::number(at);
            QVERIFY2(back.lines.isEmpty() && back.bytes.isEmpty(), where);
            // Some flips break the record and some the carrier, so either result may carry the
            // refusal; both being Ok is the failure.
            QVERIFY2(back.result != CodecResult::Ok || back.opened != OpenResult::Ok, where);
            told += back.result == CodecResult::Ok && back.opened == OpenResult::Damaged;
        }
        QVERIFY(told > 0); // the text's own bits are told as damage, not as a wrong password
    }

    // A reader that knows only the record, with the built-in key, sees the carrier's ASCII.
    void aReaderOfTheRecordAloneSeesAscii() {
        const QList<QByteArray> lines{Fixtures::everyLineCharacter(), kSecret};
        freshPicture(lines);
        QCOMPARE(hideSealedText(picture_, "password", lines).hide.result, CodecResult::Ok);
        // extractLines() stops at the record and returns the carrier's lines, where readContents()
        // goes on to open them.
        const ExtractOutcome plain = extractLines(picture_, carrierRecordKey());
        QCOMPARE(plain.result, CodecResult::Ok);
        QCOMPARE(plain.lines.first(), QByteArray("ZORVEL SEALED TEXT 1"));
        QVERIFY(plain.lines.size() > 2);
        QVERIFY(isAscii(plain.lines));
        for (const QByteArray& line : plain.lines)
            QVERIFY(!line.contains(kSecret));
        // The password does not open the record itself, so readContents() has to look under the
        // built-in key to reach the sealed text.
        QCOMPARE(extractLines(picture_, "password").result, CodecResult::PasswordMismatch);
    }

    // The count known before sealing is the count of the carrier written, and it is what
    // chooses the depth: a picture one byte short of it takes the next depth.
    void sealedSizeChoosesTheDepth_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("one line") << QList<QByteArray>{kSecret};
        QTest::newRow("an empty line") << QList<QByteArray>{""};
        // 57 bytes encode to one full line of 76 base64 characters, so three full lines hold 171
        // bytes. Taking off 95, 16 and 2 leaves a line of 58 letters. At such a boundary a count
        // that is one line off would show.
        QTest::newRow("a payload that fills its last base64 line")
            << QList<QByteArray>{QByteArray(57 * 3 - 95 - 16 - 2, 'a')};
        QTest::newRow("1,000 lines") << manyLines(1000, 30);
    }
    void sealedSizeChoosesTheDepth() {
        QFETCH(QList<QByteArray>, lines);
        const int64_t chars = sealedTotalChars(totalCharsOf(lines), lines.size());
        // The estimate sees neither the password nor the contents, just the character total and
        // the number of lines, so the size of a carrier must depend on nothing else.
        QCOMPARE(chars, totalCharsOf(sealText(lines, "pw").carrier));
        for (const int64_t shortBy : {int64_t(0), int64_t(1)}) {
            // At the exact size the carrier fits at depth 1; with one byte less it must go to
            // depth 2.
            const int64_t size = Fixtures::sizeForDepth(1, chars, 1) - shortBy;
            QVERIFY(writeWhole(picture_, Fixtures::noiseBmp(qsizetype(size), 3)));
            const CarrierHideOutcome out = hideSealedText(picture_, "pw", lines);
            QCOMPARE(out.hide.result, CodecResult::Ok);
            QCOMPARE(out.hide.depth, shortBy == 0 ? 1 : 2);
        }
    }

    // What cannot be sealed leaves the picture as it was.
    void failuresLeaveThePicture_data() {
        QTest::addColumn<SealResult>("failure");
        QTest::addColumn<QByteArray>("password"); // for EmptyPassword
        QTest::newRow("an empty password") << SealResult::EmptyPassword << QByteArray();
        QTest::newRow("the built-in key of an empty password")
            << SealResult::EmptyPassword << carrierRecordKey();
        QTest::newRow("no memory for the key derivation")
            << SealResult::Unavailable << QByteArray();
        QTest::newRow("a carrier of another size than announced")
            << SealResult::TooLarge << QByteArray();
    }
    void failuresLeaveThePicture() {
        QFETCH(SealResult, failure);
        QFETCH(QByteArray, password);
        const QList<QByteArray> lines{kSecret};
        freshPicture(lines);
        // Puts an older record in the picture first, so the final comparison also shows that a
        // failed hide does not destroy what was already hidden.
        QCOMPARE(hideLines(picture_, "old", {"old text"}).result, CodecResult::Ok);
        const QByteArray before = readWhole(picture_);
        CarrierHideOutcome out;
        if (failure == SealResult::EmptyPassword) {
            out = hideSealedText(picture_, password, lines);
        } else {
            const int64_t chars = sealedTotalChars(totalCharsOf(lines), lines.size());
            // hideCarrier() is told the count in advance and gets the carrier from the callback,
            // so the callback can return a failure or a carrier that breaks the announced count.
            out = hideCarrier(picture_, chars, [&] {
                SealOutcome made = sealText(lines, "pw");
                if (failure == SealResult::Unavailable)
                    made = {SealResult::Unavailable, {}};
                else
                    made.carrier.append("one line more");
                return made;
            });
        }
        QCOMPARE(out.sealed, failure);
        // `sealed` names the cause, while the hide itself reports just that it was stopped.
        QCOMPARE(out.hide.result, CodecResult::Stopped);
        QCOMPARE(readWhole(picture_), before);
    }

    void files_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("password"); // empty: a plain file
        const QByteArray noise = Fixtures::noise(100000, 11);
        for (const QByteArray& password : {QByteArray(), QByteArray("password")}) {
            const char* how = password.isEmpty() ? "plain" : "sealed";
            QTest::addRow("%s, 0 bytes", how) << QByteArray() << password;
            // A single zero byte would vanish if the contents were handled as a C string anywhere
            // on the way.
            QTest::addRow("%s, 1 byte", how) << QByteArray(1, '\0') << password;
            QTest::addRow("%s, 100,000 bytes of every value", how) << noise << password;
        }
    }
    void files() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, password);
        const CarrierKind kind =
            password.isEmpty() ? CarrierKind::PlainFile : CarrierKind::SealedFile;
        QVERIFY(writeWhole(picture_, pictureFor(carrierTotalChars(kind, bytes.size()))));
        // The same call makes both kinds: an empty password gives a plain file, any other a sealed
        // one, which the check of `kind` below confirms.
        const CarrierHideOutcome hidden = hideFileBytes(picture_, password, bytes);
        QCOMPARE(hidden.hide.result, CodecResult::Ok);
        // A plain file is read with no password: with one, it is Unsealed (readingOrder).
        const RecordContents back =
            readContents(picture_, password.isEmpty() ? carrierRecordKey() : password);
        QCOMPARE(back.result, CodecResult::Ok);
        QCOMPARE(back.opened, OpenResult::Ok);
        QCOMPARE(back.kind, kind);
        QCOMPARE(back.bytes, bytes);
        // A file comes back in `bytes` alone; `lines` is for texts.
        QVERIFY(back.lines.isEmpty());
        if (!password.isEmpty()) {
            // Needs a sealed file, since a plain one has no password to get wrong.
            const RecordContents wrong = readContents(picture_, "passwoXd");
            QCOMPARE(wrong.opened, OpenResult::WrongPassword);
            QVERIFY(wrong.bytes.isEmpty());
        }
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included here
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSealedRecord)
#include "test_sealed_record.moc"
