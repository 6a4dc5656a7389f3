// hideText and extractText through a host of the test's own that keeps what the user would
// have seen: the text area, the boxes, the locks, the progress window and the pumps.

#include "app/ExtractFlow.h"
#include "app/HideFlow.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "codec/texts/Texts.h"
#include "common/Password.h"
#include "dialogs/WindowTexts.h"
#include "tests/support/Box.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

class FakeHost : public FlowHost {
public:
    QList<QByteArray> text; // the text area that an extraction fills
    QList<int> progress;    // the gauge's values, in order
    Boxes messages;
    QList<MsgResult> answers; // for boxes with Yes/No
    std::function<void(FakeHost&)> onPump;
    std::function<void(FakeHost&)> onMessage; // as each box comes up
    std::function<void(FakeHost&)> onWritten; // as the hide says that it has written
    std::function<void()> onProgress;         // as the gauge moves
    int pumps = 0;
    int addCalls = 0;
    int beeps = 0;
    ExtractionStop stop;             // handed to the extraction
    bool stopRequestedAtPump = true; // as the last pump found it

    // The window as the user sees it now, and whether anything of it was ever on.
    bool hidingLocked = false;
    bool extractionLocked = false;
    bool progressShown = false;
    bool everLocked = false;
    bool everShown = false;
    bool written = false;       // the hide has said that its record is on the disk or given up
    bool modifiedReset = false; // the text area's changes forgotten
    int pumpsOffFrame = 0;      // pumps with no lock on or no progress window up
    QList<bool> lockedAtBox;    // for each box, whether a lock was on as it came up

    bool locked() const { return hidingLocked || extractionLocked; }

    void clearLines() override { text.clear(); }
    void addLines(const QList<QByteArray>& lines) override {
        ++addCalls;
        text += lines;
    }
    void resetModified() override { modifiedReset = true; }
    void lockForHiding(bool on) override {
        hidingLocked = on;
        everLocked = everLocked || on;
    }
    void lockForExtraction(bool on) override {
        extractionLocked = on;
        everLocked = everLocked || on;
    }
    void recordWritten() override {
        QVERIFY(hidingLocked && progressShown);
        written = true;
        if (onWritten)
            onWritten(*this);
    }
    void centerProgress() override {}
    void showProgress() override { progressShown = everShown = true; }
    void setProgress(int percent) override {
        progress << percent;
        if (onProgress)
            onProgress();
    }
    void closeProgress() override { progressShown = false; }
    void pump() override {
        ++pumps;
        if (!locked() || !progressShown)
            ++pumpsOffFrame;
        stopRequestedAtPump = stop.requested();
        if (onPump)
            onPump(*this);
    }
    MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& msg) override {
        messages << Box{sound, kind, buttons, msg};
        lockedAtBox << locked();
        if (onMessage)
            onMessage(*this);
        if (buttons == MsgButtons::Ok)
            return MsgResult::Ok;
        return answers.isEmpty() ? MsgResult::No : answers.takeFirst();
    }
    void beep() override { ++beeps; }

    // Nothing of the window's frame came up: no lock, no progress window, no pump.
    bool untouched() const { return !everLocked && !everShown && pumps == 0; }
    // The run is over: the locks off and the progress window closed, and every pump came
    // inside the frame.
    bool ended() const { return !locked() && !progressShown && pumpsOffFrame == 0; }
};

// For FakeHost::onMessage: counts in `count` the questions that come while the picture at
// `path` still holds `before` and nothing is locked.
std::function<void(FakeHost&)> countQuestionsBefore(const QString& path, const QByteArray& before,
                                                    int& count) {
    return [path, before, &count](FakeHost& host) {
        if (host.messages.last().buttons == MsgButtons::YesNo ||
            host.messages.last().buttons == MsgButtons::YesNoCopy)
            count += readWhole(path) == before && !host.everLocked;
    };
}

// Each write and each wait for the disk of a picture, as the picture sees them.
struct PictureSteps {
    int writes = 0;
    int syncs = 0;
    PictureFileSeam::Guard guard;
    explicit PictureSteps(std::function<void(PictureFile::Step)> each = {})
        : guard([this, each](PictureFile::Step step, int64_t, int64_t) {
              writes += step == PictureFile::Step::Write;
              syncs += step == PictureFile::Step::Sync;
              if (each)
                  each(step);
          }) {}
};

const QString kDone = QStringLiteral("Шифрование успешно завершено. Замещение бит: ");
const QString kQuality = QStringLiteral("Шифрование может повлиять на качество картинки.");
const QString kRuined =
    QStringLiteral("В результате шифрования картинка может быть полностью испорченной.");
const QString kGoOn = QStringLiteral("\n\rВсе равно продолжать?");
const QString kOpen = QStringLiteral("Ошибка открытия картинки.");
const QString kSmall = QStringLiteral("Картинка слишком маленькая.");
const QString kFormat = QStringLiteral("Неверный формат открываемого файла.");
const QString kPassword =
    QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.");
const QString kLength =
    QStringLiteral("Произошло несовпадение длин исходного и полученного текста.");
const QString kExtracted = QStringLiteral("Дешифрование завершено.");
const QString kExtractedSealed = QStringLiteral(
    "Дешифрование завершено. Текст был запечатан: пароль верен, текст не изменен (подлинность "
    "проверена).");
// The success of a sealed hide at `depth`.
QString sealedDone(int depth) {
    return QStringLiteral("Шифрование успешно завершено. Замещение бит: %1\nТекст запечатан "
                          "настоящим шифрованием (Argon2id, XChaCha20-Poly1305).")
        .arg(depth);
}

Box info(const QString& text) {
    return {Sound::Information, MsgKind::Information, MsgButtons::Ok, text};
}
Box warning(const QString& text) {
    return {Sound::Warning, MsgKind::Warning, MsgButtons::Ok, text};
}
Box errorBox(const QString& text) {
    return {Sound::Warning, MsgKind::Error, MsgButtons::Ok, text};
}
Box questionBox(const QString& text) {
    return {Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo, text + kGoOn};
}
// The question before a hide that would spoil the picture, with its third answer.
Box pictureQuestionBox(const QString& text) {
    return {Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCopy,
            text + QStringLiteral("\n\r") + WindowTexts::goOnOrCopy()};
}

} // namespace

Q_DECLARE_METATYPE(MsgResult)
Q_DECLARE_METATYPE(HideResult)

class TestFlows : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString filePath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // The picture and the key that the next hide or extraction is given.
    QString picture_;
    QByteArray key_;
    HideResult lastHide_ = HideResult::NotWritten;

    void prepareHide(const QString& picture, const QByteArray& key) {
        picture_ = picture;
        key_ = key;
    }
    // Hides `lines` with the count the measure gives them.
    void hide(FakeHost& host, const QList<QByteArray>& lines) {
        lastHide_ = hideText(host, picture_, key_, lines, Fixtures::totalOf(lines));
    }
    bool extract(FakeHost& host) { return extractText(host, picture_, key_, host.stop); }

private slots:
    void init() {
        picture_.clear();
        key_.clear();
        lastHide_ = HideResult::NotWritten;
        FlowSeam::setPumpIntervalMs(0);
        // The wait for the disk at the end of a hide pumps no events of its own: what the host
        // records is the same however long the disk takes.
        PictureFileSeam::setWaitingCalls(0);
    }
    void cleanup() {
        PictureFileSeam::clear();
        FlowSeam::clear();
    }

    void depthQuestions_data();
    void depthQuestions();
    void formatQuestion_data();
    void formatQuestion();
    void tooSmallPictures_data();
    void tooSmallPictures();
    void hidingLockAndProgress_data();
    void hidingLockAndProgress();
    void extractionLockAndProgress();
    void roundTripThroughHost();
    void pngKeptAsPng();
    void copyInstead_data();
    void copyInstead();
    void countThatDisagreesIsRefused_data();
    void countThatDisagreesIsRefused();
    void extractFailures_data();
    void extractFailures();
    void lengthMismatchKeepsLines();
    void stopDuringTextPhase();
    void hideOverLongerRecord();
    void hugeStoredCount();
    void ioErrorMidHide();
    void ioErrorWhileExtracting();
    void readOnlyPicture();
    void passwordTooLong();
    void fastRunsPumpLittle();
    void pumpsAtLeastEvery50Ms();
    void windowAliveWhileTheBodyGoesToTheDisk_data();
    void windowAliveWhileTheBodyGoesToTheDisk();
    void finalBytesAsTheLayoutSays_data();
    void finalBytesAsTheLayoutSays();
    void busyPicture();
    void shortenedPictureSaysSo();

    void sealedRoundTrips_data();
    void sealedRoundTrips();
    void sealedWrongPasswords_data();
    void sealedWrongPasswords();
    void sealedEveryBitFlipRefused();
    void sealedSizeAsksTheDepth();
    void sealingNeedsAPassword();
    void sealingKeepsTheWindowAlive();
    void sealedStopWhileShown();
    void fileRecordShowsItsLines_data();
    void fileRecordShowsItsLines();
    void carrierLookalikesStayUnderThePassword_data();
    void carrierLookalikesStayUnderThePassword();
};

// The depth decides whether and how the user is asked; No leaves everything as it was.
void TestFlows::depthQuestions_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    const int yes = int(MsgResult::Yes);
    const int no = int(MsgResult::No);
    QTest::newRow("depth 1 asks nothing") << 1 << QString() << yes << true;
    QTest::newRow("depth 3 asks nothing") << 3 << QString() << yes << true;
    QTest::newRow("depth 4, yes") << 4 << kQuality << yes << true;
    QTest::newRow("depth 6, yes") << 6 << kQuality << yes << true;
    QTest::newRow("depth 6, no") << 6 << kQuality << no << false;
    QTest::newRow("depth 7, yes") << 7 << kRuined << yes << true;
    QTest::newRow("depth 8, no") << 8 << kRuined << no << false;
    QTest::newRow("depth 8, box closed") << 8 << kRuined << int(MsgResult::Closed) << false;
}

void TestFlows::depthQuestions() {
    QFETCH(int, depth);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(bool, written);

    const QList<QByteArray> lines = {"Первая строка", "вторая"};
    const QString path = filePath("depth.bmp");
    const QByteArray pic =
        Fixtures::noiseBmp(Fixtures::sizeForDepth(3, Fixtures::totalOf(lines), depth), 21);
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "abc");
    FakeHost host;
    host.answers = {MsgResult(answer)};
    int untouchedAtQuestion = 0; // nothing is written before the question is answered
    host.onMessage = countQuestionsBefore(path, pic, untouchedAtQuestion);
    hide(host, lines);

    Boxes expected;
    if (!question.isEmpty())
        expected << questionBox(question);
    if (written)
        expected << info(kDone + QString::number(depth));
    QCOMPARE(host.messages, expected);
    QCOMPARE(untouchedAtQuestion, question.isEmpty() ? 0 : 1);
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture
    if (!written) {
        QCOMPARE(readWhole(path), pic);
        QVERIFY(host.untouched()); // no lock, no progress window
        return;
    }
    QVERIFY(readWhole(path) != pic);
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
}

// Where the picture's own format would suffer, the user is asked before the depth; No (or
// closing the box) writes nothing and keeps the picture. Where nothing visible changes, or the
// record ends before the part that would suffer, nothing is asked.
void TestFlows::formatQuestion_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions"); // in order, before the result
    QTest::addColumn<int>("depth");             // 0: nothing written

    const QList<QByteArray> shortText = {"Первая строка", "вторая"};
    QList<QByteArray> longText; // a record past an 8-bit palette at depth 1
    for (int i = 0; i < 40; ++i)
        longText << QByteArray(50, char('a' + i % 26));
    const auto palette = [](int64_t size) {
        Fixtures::Bmp b;
        b.bits = 8;
        b.width = 4;
        b.height = (size - 1078) / 4;
        b.fileSize = size;
        return b.bytes();
    };
    const QByteArray big = palette(40000);
    const QString indices = Texts::indicesWarning(QStringLiteral("8 бит на точку"));
    const int yes = int(MsgResult::Yes);
    const int no = int(MsgResult::No);

    QTest::newRow("palette, no") << big << longText << QList<int>{no} << QStringList{indices} << 0;
    QTest::newRow("palette, box closed")
        << big << longText << QList<int>{int(MsgResult::Closed)} << QStringList{indices} << 0;
    QTest::newRow("palette, yes") << big << longText << QList<int>{yes} << QStringList{indices}
                                  << 1;
    // 2003 characters and a three-character password at depth 4.
    const QByteArray deep = palette(Fixtures::sizeForDepth(3, Fixtures::totalOf(longText), 4));
    QTest::newRow("palette, yes, then the depth asked")
        << deep << longText << QList<int>{yes, yes} << QStringList{indices, kQuality} << 4;
    QTest::newRow("palette, yes, then no to the depth")
        << deep << longText << QList<int>{yes, no} << QStringList{indices, kQuality} << 0;
    QTest::newRow("a record that ends in the palette asks nothing")
        << big << shortText << QList<int>{} << QStringList{} << 1;

    Fixtures::Bmp v5;
    v5.headerSize = 124;
    v5.width = 100;
    v5.height = 100;
    QTest::newRow("V5, 24 bits: only fields that readers ignore")
        << v5.bytes() << longText << QList<int>{} << QStringList{} << 1;
}

void TestFlows::formatQuestion() {
    QFETCH(QByteArray, picture);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, depth);
    const QString path = filePath("format.bmp");
    QVERIFY(writeWhole(path, picture));
    prepareHide(path, "abc");
    FakeHost host;
    for (int a : answers)
        host.answers << MsgResult(a);
    int untouchedAtQuestion = 0; // nothing is written before each question is answered
    host.onMessage = countQuestionsBefore(path, picture, untouchedAtQuestion);
    hide(host, lines);

    Boxes expected;
    for (const QString& q : questions)
        expected << (q == kQuality ? questionBox(q) : pictureQuestionBox(q));
    if (depth > 0)
        expected << info(kDone + QString::number(depth));
    QCOMPARE(host.messages, expected);
    QCOMPARE(untouchedAtQuestion, questions.size());
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture
    if (depth == 0) {
        QCOMPARE(readWhole(path), picture);
        QVERIFY(host.untouched());
        return;
    }
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
}

// Too small pictures are refused before anything is written, and forgotten; they are no
// record either.
void TestFlows::tooSmallPictures_data() {
    QTest::addColumn<int>("size");
    for (int size : {0, 53, 54, 93, 94, 95})
        QTest::addRow("%d bytes", size) << size;
    // One character more than depth 8 can take.
    QTest::newRow("depth 9") << int(Fixtures::sizeForDepth(2, 7, 8) - 1);
}

void TestFlows::tooSmallPictures() {
    QFETCH(int, size);
    const QString path = filePath("small.bmp");
    const QByteArray pic = Fixtures::noiseBmp(size, 22);
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "pw");
    FakeHost host;
    hide(host, {"hello"});
    QCOMPARE(host.messages, Boxes{warning(kSmall)});
    QVERIFY(host.untouched());
    QCOMPARE(lastHide_, HideResult::PictureTooSmall); // no longer the current picture
    QCOMPARE(readWhole(path), pic);

    picture_ = path;
    FakeHost reader;
    reader.text = {"untouched"};
    QVERIFY(!extract(reader));
    QCOMPARE(reader.messages, Boxes{errorBox(kFormat)});
    QCOMPARE(reader.text, QList<QByteArray>{"untouched"});
}

void TestFlows::hidingLockAndProgress_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("one line") << QList<QByteArray>{"only"};
    QTest::newRow("four lines") << QList<QByteArray>{"a", "b", "c", "d"};
    QTest::newRow("three lines, one empty") << QList<QByteArray>{"a", "", "c"};
}

// Every change to the picture and every wait for the disk comes with the hiding lock on and
// the progress window up, after the window has taken its events once; the gauge goes forward
// and never shows 100, since the record is valid only at the end. The lock is off and the
// progress window gone when the success is said. (Which controls the lock takes is the
// window's: tests/app.)
void TestFlows::hidingLockAndProgress() {
    QFETCH(QList<QByteArray>, lines);
    const QString path = filePath("lock.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noiseBmp(Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 2), 23)));
    prepareHide(path, "pw");
    FakeHost host;
    int outsideTheFrame = 0;
    PictureSteps steps([&](PictureFile::Step step) {
        if (step != PictureFile::Step::Read)
            outsideTheFrame += !host.hidingLocked || !host.progressShown || host.pumps == 0;
    });
    hide(host, lines);

    QCOMPARE(host.messages, Boxes{info(kDone + "2")});
    QCOMPARE(host.messages.first().text,
             QStringLiteral("Шифрование успешно завершено. Замещение бит: 2"));
    QVERIFY(steps.writes > 0 && steps.syncs > 0);
    QCOMPARE(outsideTheFrame, 0);
    QCOMPARE(host.lockedAtBox, QList<bool>{false});
    QVERIFY(host.written);
    QVERIFY(host.ended());
    QVERIFY(!host.progress.isEmpty());
    QVERIFY(std::is_sorted(host.progress.begin(), host.progress.end()));
    QVERIFY(host.progress.last() < 100);
}

// The text area is emptied and filled under the extraction lock with the progress window up;
// the gauge counts the count's characters (a line's break and the terminator among them) up to
// 100; the lock is off and the progress window gone when the end is said.
void TestFlows::extractionLockAndProgress() {
    const QList<QByteArray> lines = {"a", "bc", "def",
                                     "g"}; // a count of 12: breaks and terminator included
    const QString path = filePath("xlock.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(5000, 24)));
    QCOMPARE(hideLines(path, "pw", lines).result, CodecResult::Ok);

    prepareHide(path, "pw");
    FakeHost host;
    host.text = {"old text"};
    QVERIFY(extract(host));

    QVERIFY(host.pumps > 0);
    QVERIFY(host.ended());
    QCOMPARE(host.lockedAtBox, QList<bool>{false});
    QCOMPARE(host.progress.first(), 2 * 100 / 12);
    QCOMPARE(host.progress.last(), 100);
    QVERIFY(std::is_sorted(host.progress.begin(), host.progress.end()));
    QVERIFY(!host.stopRequestedAtPump);
    QVERIFY(host.stop.requested());
    QCOMPARE(host.text, lines);
    QCOMPARE(host.messages, Boxes{info(kExtracted)});
}

void TestFlows::roundTripThroughHost() {
    const QList<QByteArray> lines = {"\xcf\xf0\xe8\xe2\xe5\xf2", "", "tab\there", "end"};
    const QString path = filePath("round.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noiseBmp(Fixtures::sizeForDepth(1, Fixtures::totalOf(lines), 3), 25)));
    prepareHide(path, QByteArray(1, kDefaultKey));
    FakeHost host;
    hide(host, lines);
    QCOMPARE(host.messages, Boxes{info(kDone + "3")});
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
}

namespace {
// A picture of noise in `format` ("PNG", "JPG"), as the toolkit writes it.
QByteArray noisePicture(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t x = 12345;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i) {
            x = x * 1103515245u + 12345u;
            image.setPixel(i, y, x >> 8);
        }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}
} // namespace

// A PNG takes the record in its pixels and stays a PNG: no question, and by the time the hide
// says it has written, the new PNG is in the old one's place; the extraction reads it back.
void TestFlows::pngKeptAsPng() {
    const QList<QByteArray> lines = {"\xcf\xf0\xe8\xe2\xe5\xf2", "", "a PNG's line"};
    const QString path = filePath("kept.png");
    const QByteArray before = noisePicture("PNG", 64, 48);
    QVERIFY(writeWhole(path, before));
    prepareHide(path, QByteArray(1, kDefaultKey));
    FakeHost host;
    QByteArray atWritten;
    host.onWritten = [&](FakeHost&) { atWritten = readWhole(path); };
    hide(host, lines);
    QCOMPARE(lastHide_, HideResult::Written);
    QCOMPARE(host.messages, Boxes{info(kDone + "1")});
    QVERIFY(atWritten.startsWith("\x89PNG") && atWritten != before);
    QVERIFY(readWhole(path) == atWritten);
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
}

// Where the picture would be spoiled, or cannot carry a record at all, the answer that asks
// for a BMP copy writes nothing here and hands the hide over to the copy.
void TestFlows::copyInstead_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<Box>("asked");
    QTest::addColumn<HideResult>("result");
    Fixtures::Bmp palette;
    palette.bits = 8;
    palette.width = 4;
    palette.height = (40000 - 1078) / 4;
    palette.fileSize = 40000;
    const Box paletteQuestion = pictureQuestionBox(QStringLiteral(
        "Точки этой картинки - номера цветов палитры (8 бит на точку), и шифрование изменит эти "
        "номера: точки станут совсем других цветов."));
    QTest::newRow("palette, the copy")
        << palette.bytes() << MsgResult::Copy << paletteQuestion << HideResult::CopyWanted;
    QTest::newRow("palette, no") << palette.bytes() << MsgResult::No << paletteQuestion
                                 << HideResult::NotWritten;
    const QByteArray jpeg = noisePicture("JPG", 64, 48);
    const Box jpegQuestion{
        Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
        WindowTexts::onlyThroughCopyQuestion(filePath("copy.bmp"), QStringLiteral("JPEG"))};
    QTest::newRow("JPEG, yes to the copy")
        << jpeg << MsgResult::Yes << jpegQuestion << HideResult::CopyWanted;
    QTest::newRow("JPEG, no") << jpeg << MsgResult::No << jpegQuestion << HideResult::NotWritten;
}

void TestFlows::copyInstead() {
    QFETCH(QByteArray, picture);
    QFETCH(MsgResult, answer);
    QFETCH(Box, asked);
    QFETCH(HideResult, result);
    const QString path = filePath("copy.bmp");
    QVERIFY(writeWhole(path, picture));
    prepareHide(path, "abc");
    FakeHost host;
    host.answers << answer;
    hide(host, QList<QByteArray>(200, "a line long enough to reach the pixels"));
    QCOMPARE(lastHide_, result);
    QCOMPARE(host.messages, Boxes{asked});
    QVERIFY(!host.everLocked);
    QVERIFY(readWhole(path) == picture);
    QCOMPARE(entriesOf(dir_.path()).filter(QStringLiteral("copy")), QStringList{"copy.bmp"});
}

// A count that is not the count of the lines handed over is never written: the record would
// read back as a length mismatch, or as another text. Nothing is opened, locked or shown but
// the box.
void TestFlows::countThatDisagreesIsRefused_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<Box>("message");
    const auto mismatch = [](qint64 count, qint64 body) {
        return errorBox(QStringLiteral("Число символов для записи (%1) не совпадает с текстом "
                                       "(%2 символов): картинка не изменена.")
                            .arg(count)
                            .arg(body));
    };
    const QList<QByteArray> three = {"Hello", "", "x"};
    QTest::newRow("counted before the lines went")
        << QList<QByteArray>{} << qint64(4) << mismatch(4, 0);
    QTest::newRow("one short") << three << qint64(Fixtures::totalOf(three) - 1)
                               << mismatch(Fixtures::totalOf(three) - 1, Fixtures::totalOf(three));
    QTest::newRow("a line more counted")
        << QList<QByteArray>{"Hello"} << qint64(Fixtures::totalOf({"Hello", "x"}))
        << mismatch(Fixtures::totalOf({"Hello", "x"}), Fixtures::totalOf({"Hello"}));
    QTest::newRow("no lines at all") << QList<QByteArray>{} << qint64(0)
                                     << warning(QStringLiteral("А что, собственно, ты "
                                                               "собираешься записывать?"));
    // 2048 lines of a mebibyte, one buffer shared by all: 2 147 485 697 characters.
    const QList<QByteArray> huge(2048, QByteArray(1 << 20, 'a'));
    QTest::newRow("more than the record's count holds")
        << huge << qint64(2048) * ((1 << 20) + 1) + 1
        << errorBox(QStringLiteral("Текст слишком большой: больше 2 147 483 647 символов."));
}

void TestFlows::countThatDisagreesIsRefused() {
    QFETCH(QList<QByteArray>, lines);
    QFETCH(qint64, count);
    QFETCH(Box, message);
    const QString path = filePath("disagree.bmp");
    const QByteArray pic = Fixtures::noiseBmp(8000, 26);
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "pw");
    FakeHost host;
    lastHide_ = hideText(host, picture_, key_, lines, count);
    QCOMPARE(host.messages, Boxes{message});
    QVERIFY(host.untouched());
    QCOMPARE(readWhole(path), pic);
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture
}

// (A two-character password would not do for the wrong-password rows: its echo bytes meet
// their own characters in the key stream and are stored as 0 whatever the password.)
void TestFlows::extractFailures_data() {
    QTest::addColumn<QString>("picture"); // "missing", "format", "depth0", "password", "longer"
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<Box>("message");
    QTest::newRow("no such file") << "missing" << QByteArray("pw") << warning(kOpen);
    QTest::newRow("a directory") << "dir" << QByteArray("pw") << warning(kOpen);
    QTest::newRow("plain picture") << "noise" << QByteArray("pw") << errorBox(kFormat);
    QTest::newRow("depth byte 0") << "depth0" << QByteArray("pw") << errorBox(kFormat);
    QTest::newRow("wrong password") << "record" << QByteArray("pasS") << errorBox(kPassword);
    QTest::newRow("password with a character more")
        << "record" << QByteArray("passx") << errorBox(kPassword);
    QTest::newRow("password with a character less")
        << "record" << QByteArray("pas") << errorBox(kPassword);
}

// Failures before the text phase: one message, text area and lock untouched.
void TestFlows::extractFailures() {
    QFETCH(QString, picture);
    QFETCH(QByteArray, password);
    QFETCH(Box, message);

    const QString path = filePath("fail.bmp");
    QFile::remove(path);
    const QByteArray noise = Fixtures::noiseBmp(3000, 27);
    if (picture == "noise") {
        QVERIFY(writeWhole(path, noise));
    } else if (picture == "depth0" || picture == "record") {
        QByteArray pic = noise;
        Fixtures::refWrite(
            pic, {"QZMR", picture == "record" ? 2 : 0, "pw", -1, -1, Fixtures::bodyOf({"text"})});
        QVERIFY(writeWhole(path, pic));
    }
    prepareHide(picture == "dir" ? dir_.path() : path, password);
    FakeHost host;
    host.text = {"kept"};
    QVERIFY(!extract(host));
    QCOMPARE(host.messages, Boxes{message});
    QVERIFY(host.untouched());
    QCOMPARE(host.text, QList<QByteArray>{"kept"});
    QVERIFY(host.stop.requested());
}

// After the lock comes off: the message, the modified flag cleared, the lines so far kept.
void TestFlows::lengthMismatchKeepsLines() {
    QByteArray pic = Fixtures::noiseBmp(3000, 28);
    Fixtures::refWrite(pic, {"QZMR", 2, "pw", -1, 8, QByteArray("ab\rcd\rrest\r\0", 12)});
    const QString path = filePath("len.bmp");
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "pw");
    FakeHost host;
    QVERIFY(!extract(host));
    QCOMPARE(host.text, (QList<QByteArray>{"ab", "cd"}));
    QCOMPARE(host.messages, Boxes{warning(kLength)});
    QCOMPARE(host.lockedAtBox, QList<bool>{false});
    QVERIFY(host.ended());
    QVERIFY(host.modifiedReset);
    QVERIFY(host.stop.requested());
}

// "New" during the text phase requests the stop: it ends at that pump, with a beep, an empty
// text area and no message, and the run still counts as done.
void TestFlows::stopDuringTextPhase() {
    QList<QByteArray> lines;
    for (int i = 0; i < 10; ++i)
        lines << QByteArray("line ") + QByteArray::number(i);
    const QString path = filePath("stop.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(8000, 29)));
    QCOMPARE(hideLines(path, "pw", lines).result, CodecResult::Ok);
    prepareHide(path, "pw");
    FakeHost host;
    host.onPump = [](FakeHost& h) {
        if (h.pumps == 3)
            h.stop.request();
    };
    QVERIFY(extract(host));
    QCOMPARE(host.pumps, 3);
    QVERIFY(host.messages.isEmpty());
    QVERIFY(host.text.isEmpty());
    QCOMPARE(host.beeps, 1);
    QVERIFY(host.ended());
    QVERIFY(host.stop.requested());
}

void TestFlows::hideOverLongerRecord() {
    const QString path = filePath("over.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(30000, 30)));
    QList<QByteArray> old;
    for (int i = 0; i < 200; ++i)
        old << "an older and much longer text";
    QCOMPARE(hideLines(path, "pw", old).result, CodecResult::Ok);
    prepareHide(path, "pw");
    FakeHost host;
    hide(host, {"new"});
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, QList<QByteArray>{"new"});
    QCOMPARE(reader.messages, Boxes{info(kExtracted)});
}

// A count of 2^32 - 1: the text phase ends at the end of the picture with the length message
// and the lines read so far.
void TestFlows::hugeStoredCount() {
    const int64_t size = 1 << 20;
    QByteArray body =
        "first\rsecond\r" + Fixtures::noise(size, 31).replace('\0', 'a').replace('\r', 'b');
    QByteArray pic = Fixtures::noiseBmp(size, 32);
    Fixtures::refWrite(pic, {"QZMR", 8, "pw", -1, 0xFFFFFFFFll, body.left(size - 101)});
    const QString path = filePath("huge.bmp");
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "pw");
    FakeHost host;
    QVERIFY(!extract(host));
    QCOMPARE(host.text, (QList<QByteArray>{"first", "second"}));
    QCOMPARE(host.messages, Boxes{warning(kLength)});
}

// The error is shown once the hide has given up, before the progress window closes and the
// lock comes off; no completion message follows.
void TestFlows::ioErrorMidHide() {
    QList<QByteArray> lines;
    for (int i = 0; i < 5000; ++i)
        lines << QByteArray("line number ") + QByteArray::number(i);
    const QString path = filePath("io.bmp");
    const QByteArray pic =
        Fixtures::noiseBmp(Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 1), 33);
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, "pw");
    PictureFileSeam::setFaults(-1, 20000, QStringLiteral("No space left on device"));
    FakeHost host;
    hide(host, lines);
    QCOMPARE(host.messages, Boxes{errorBox(QStringLiteral("No space left on device"))});
    QCOMPARE(host.lockedAtBox, QList<bool>{true});
    QVERIFY(host.written);
    QVERIFY(host.ended());
    QCOMPARE(QFileInfo(path).size(), qint64(pic.size()));
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture
}

void TestFlows::ioErrorWhileExtracting() {
    QList<QByteArray> lines;
    for (int i = 0; i < 3000; ++i)
        lines << QByteArray("line number ") + QByteArray::number(i);
    const QString path = filePath("ioread.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noiseBmp(Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 1), 34)));
    QCOMPARE(hideLines(path, "pw", lines).result, CodecResult::Ok);
    prepareHide(path, "pw");
    PictureFileSeam::setFaults(30000, -1, QStringLiteral("Input/output error"));
    FakeHost host;
    QVERIFY(!extract(host));
    QCOMPARE(host.messages, Boxes{errorBox(QStringLiteral("Input/output error"))});
    QCOMPARE(host.lockedAtBox, QList<bool>{true});
    QVERIFY(host.ended());
    QVERIFY(host.stop.requested());
}

// Hiding into a read-only picture fails to open it; extracting from one works.
void TestFlows::readOnlyPicture() {
    const QString path = filePath("ro.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(4000, 35)));
    QCOMPARE(hideLines(path, "pw", {"kept"}).result, CodecResult::Ok);
    const QByteArray pic = readWhole(path);
    Fixtures::ReadOnlyFile ro(path);
    if (!ro.ok())
        QSKIP("cannot make a file read-only for the superuser on this file system");
    prepareHide(path, "pw");
    FakeHost host;
    hide(host, {"lost"});
    QCOMPARE(host.messages, Boxes{warning(kOpen)});
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture

    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, QList<QByteArray>{"kept"});
    ro.undo();
    QCOMPARE(readWhole(path), pic);
}

void TestFlows::passwordTooLong() {
    const QString path = filePath("long.bmp");
    const QByteArray pic = Fixtures::noiseBmp(8000, 36);
    QVERIFY(writeWhole(path, pic));
    prepareHide(path, QByteArray(256, 'q'));
    FakeHost host;
    hide(host, {"text"});
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.first().kind, MsgKind::Warning);
    QVERIFY(host.messages.first().text.contains("255"));
    QVERIFY(host.untouched());
    QCOMPARE(readWhole(path), pic);
    FakeHost reader;
    QVERIFY(!extract(reader));
    QCOMPARE(reader.messages.size(), 1);
}

// A run that takes no time on the window's clock pumps as its progress window comes up and at
// its end, not after each line: a book of short lines is not slowed down by the event loop.
void TestFlows::fastRunsPumpLittle() {
    FlowSeam::setPumpIntervalMs(-1);
    const FlowSeam::Guard standing([] { return int64_t(0); });
    QList<QByteArray> lines;
    for (int i = 0; i < 500; ++i)
        lines << QByteArray::number(i);
    const QString path = filePath("batch.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(20000, 37)));
    prepareHide(path, "pw");
    FakeHost host;
    hide(host, lines);
    QCOMPARE(host.messages, Boxes{info(kDone + "1")});
    QVERIFY2(host.pumps <= 2, qPrintable(QString::number(host.pumps)));

    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
    QVERIFY2(reader.pumps <= 2, qPrintable(QString::number(reader.pumps)));
}

// On a clock that goes on a millisecond at each look and at each line (as the gauge moves),
// neither a hide nor an extraction of a long text goes more than 50 ms without a pump, from
// its start to its end, and the text comes into the text area in pieces.
void TestFlows::pumpsAtLeastEvery50Ms() {
    FlowSeam::setPumpIntervalMs(-1);
    int64_t now = 0;
    const FlowSeam::Guard clock([&now] { return now += 1000000; });
    QList<QByteArray> lines;
    for (int i = 0; i < 3000; ++i)
        lines << QByteArray("line number ") + QByteArray::number(i);
    const QString path = filePath("cadence.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noiseBmp(Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 1), 42)));
    prepareHide(path, "pw");
    int64_t last = 0;
    int64_t longest = 0;
    const auto watch = [&](FakeHost& host) {
        host.onProgress = [&now] { now += 1000000; };
        host.onPump = [&](FakeHost&) {
            longest = std::max(longest, now - last);
            last = now;
        };
    };
    FakeHost host;
    watch(host);
    last = now;
    hide(host, lines);
    longest = std::max(longest, now - last);
    QCOMPARE(host.messages, Boxes{info(kDone + "1")});
    QVERIFY2(longest <= 50000000, qPrintable(QString::number(longest / 1e6)));

    FakeHost reader;
    watch(reader);
    longest = 0;
    last = now;
    QVERIFY(extract(reader));
    longest = std::max(longest, now - last);
    QCOMPARE(reader.text, lines);
    QVERIFY2(longest <= 50000000, qPrintable(QString::number(longest / 1e6)));
    QVERIFY(reader.addCalls > 1);
}

// The program's hide, line by line from the text area's copy, leaves the bytes of the layout
// as the reference writer lays them out bit by bit.
void TestFlows::finalBytesAsTheLayoutSays_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QList<QByteArray>>("lines");
    QList<QByteArray> many;
    for (int i = 0; i < 3000; ++i)
        many << QByteArray("line ") + QByteArray::number(i * 7919);
    QTest::newRow("depth 1, default key") << 1 << QByteArray(1, kDefaultKey) << many;
    QTest::newRow("depth 3, eight characters") << 3 << QByteArray("password") << many;
    QTest::newRow("depth 5, two characters")
        << 5 << QByteArray("pw") << QList<QByteArray>{"", "a", ""};
    QTest::newRow("depth 8, 255 characters") << 8 << QByteArray(255, 'x') << many;
}

void TestFlows::finalBytesAsTheLayoutSays() {
    QFETCH(int, depth);
    QFETCH(QByteArray, password);
    QFETCH(QList<QByteArray>, lines);
    const QString path = filePath("layout.bmp");
    const QByteArray before = Fixtures::noiseBmp(
        Fixtures::sizeForDepth(int(password.size()), Fixtures::totalOf(lines), depth), 38);
    QVERIFY(writeWhole(path, before));
    QByteArray expected = before;
    Fixtures::refWrite(expected, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});
    prepareHide(path, password);
    FakeHost host;
    host.answers = {MsgResult::Yes};
    hide(host, lines);
    QCOMPARE(host.messages.last(), info(kDone + QString::number(depth)));
    QVERIFY(readWhole(path) == expected);
}

// Waiting for the disk to take the old record's end and then the body, the window goes on
// handling its events, with the lock on and the progress window up, while the picture still
// reads as no record; the record is valid when the hide says it has written, and only then
// is the progress window closed. A disk that takes three calls of each wait gives three pumps
// at each at least; on the disk's own time there are as many as it takes, each of them still
// before the record is valid.
void TestFlows::windowAliveWhileTheBodyGoesToTheDisk_data() {
    QTest::addColumn<int>("waitingCalls");
    QTest::newRow("a disk that takes three calls of the wait") << 3;
    QTest::newRow("the disk's own time") << -1;
}

void TestFlows::windowAliveWhileTheBodyGoesToTheDisk() {
    QFETCH(int, waitingCalls);
    PictureFileSeam::setWaitingCalls(waitingCalls);
    const QString path = filePath("slowdisk.bmp");
    // Bit 0 of the first header byte clear, so that only the write that makes the record
    // valid sets it.
    QByteArray picture = Fixtures::noiseBmp(20000, 41);
    picture[54] = char(picture[54] & ~1);
    QVERIFY(writeWhole(path, picture));
    const QList<QByteArray> lines = {"a short text", "on a slow disk"};
    prepareHide(path, "pw");
    FakeHost host;
    // Bit 0 of the first header byte, as the finished record has it.
    const auto valid = [&] { return (uint8_t(readWhole(path).at(54)) & 1) == (uint8_t('Q') & 1); };
    bool syncing = false;
    int pumpsWhileSyncing = 0;
    PictureSteps steps([&](PictureFile::Step step) { syncing = step == PictureFile::Step::Sync; });
    int validAtPump = 0;
    host.onPump = [&](FakeHost&) {
        validAtPump += valid();
        pumpsWhileSyncing += syncing;
    };
    bool validWhenWritten = false;
    host.onWritten = [&](FakeHost&) { validWhenWritten = valid(); };
    hide(host, lines);
    QCOMPARE(host.messages, Boxes{info(kDone + "1")});
    // The old record's end and then the body: each wait for the disk keeps the window alive.
    if (waitingCalls >= 0)
        QVERIFY2(pumpsWhileSyncing >= 2 * waitingCalls,
                 qPrintable(QString::number(pumpsWhileSyncing)));
    QVERIFY2(host.pumps >= lines.size(), qPrintable(QString::number(host.pumps)));
    QCOMPARE(validAtPump, 0);
    QVERIFY(validWhenWritten);
    QVERIFY(host.ended());
    FakeHost reader;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text, lines);
}

// Another hide or a reading holds the picture: the program says so and changes nothing.
void TestFlows::busyPicture() {
    const QString path = filePath("busy.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(8000, 39)));
    QCOMPARE(hideLines(path, "pw", {"kept"}).result, CodecResult::Ok);
    const QByteArray pic = readWhole(path);
    const Box busy = warning(QStringLiteral("Картинка занята другой программой."));
    RecordReader other; // a reading keeps hides out, a hide keeps everyone out
    QCOMPARE(other.open(path, "pw"), CodecResult::Ok);
    prepareHide(path, "pw");
    FakeHost host;
    hide(host, {"lost"});
    QCOMPARE(host.messages, Boxes{busy});
    QVERIFY(host.untouched());
    QVERIFY(lastHide_ != HideResult::PictureTooSmall); // still the current picture
    other.close();

    RecordWriter writer;
    QCOMPARE(writer.open(path, "pw", 6), CodecResult::Ok);
    FakeHost reader;
    reader.text = {"untouched"};
    QVERIFY(!extract(reader));
    QCOMPARE(reader.messages, Boxes{busy});
    QVERIFY(reader.untouched());
    QCOMPARE(reader.text, QList<QByteArray>{"untouched"});
    QVERIFY(reader.stop.requested());
    writer.cancel();
    QCOMPARE(readWhole(path), pic);
}

// A picture cut short by someone else during the hide: the error box tells that, and that
// the hide did not change the length, which holds: the file keeps the length it was cut to.
void TestFlows::shortenedPictureSaysSo() {
    QList<QByteArray> lines;
    for (int i = 0; i < 5000; ++i)
        lines << QByteArray("line number ") + QByteArray::number(i);
    const QString path = filePath("cut.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noiseBmp(Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 1), 40)));
    prepareHide(path, "pw");
    int writes = 0;
    qint64 cut = -1;
    PictureFileSeam::setStepHook([&](PictureFile::Step step, int64_t from, int64_t) {
        if (step == PictureFile::Step::Write && ++writes == 3) {
            cut = from;
            QVERIFY(QFile::resize(path, from));
        }
    });
    FakeHost host;
    hide(host, lines);
    PictureFileSeam::clear();
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].kind, MsgKind::Error);
    const QString& text = host.messages[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Файл картинки стал короче")) &&
                 text.endsWith(QStringLiteral("Запись прервана, длина файла не изменена.")),
             qPrintable(text));
    QVERIFY(cut > 0);
    QCOMPARE(QFileInfo(path).size(), cut);
    FakeHost reader;
    QVERIFY(!extract(reader));
    QCOMPARE(reader.messages, Boxes{errorBox(kFormat)});
}

// ---- sealed texts ----

namespace {
const KeyCosts kCheapSealing{1, 8};

const QList<QByteArray> kBefore{"what the text area held before"};
} // namespace

// A sealed hide and its reading give back exactly the lines an unsealed one does; both
// messages say that the text is sealed, the reading's that it is authenticated.
void TestFlows::sealedRoundTrips_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("one line") << QList<QByteArray>{"\xD2\xE0\xE9\xED\xE0"};
    QTest::newRow("every Windows-1251 character")
        << QList<QByteArray>{Fixtures::everyLineCharacter(), "", Fixtures::everyLineCharacter()};
    QTest::newRow("300,000 lines") << manyLines(300000, 10);
}
void TestFlows::sealedRoundTrips() {
    QFETCH(QList<QByteArray>, lines);
    SealingSeam::Guard cheap(kCheapSealing);
    const int64_t sealedChars = sealedTotalChars(Fixtures::totalOf(lines), lines.size());
    const QString path = filePath("sealed.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(Fixtures::sizeForDepth(1, sealedChars, 2), 31)));
    prepareHide(path, "password");
    FakeHost host;
    hideText(host, picture_, key_, lines, Fixtures::totalOf(lines), true);
    QCOMPARE(host.messages, Boxes{info(sealedDone(2))});
    QVERIFY(host.written);
    QVERIFY(host.ended());
    QCOMPARE(host.lockedAtBox, QList<bool>{false});
    // The record is the carrier's, under the built-in key.
    const ExtractOutcome raw = extractLines(path, QByteArray(1, kDefaultKey));
    QCOMPARE(raw.result, CodecResult::Ok);
    QCOMPARE(raw.lines.first(), QByteArray("ZORVEL SEALED TEXT 1"));

    FakeHost reader;
    reader.text = kBefore;
    QVERIFY(extract(reader));
    QCOMPARE(reader.text.size(), lines.size());
    QVERIFY(reader.text == lines);
    QCOMPARE(reader.messages, Boxes{info(kExtractedSealed)});
    QVERIFY(reader.modifiedReset);
}

// Every wrong password, the ones that pass the record's own check too: the password message,
// nothing shown, the text area as it was.
void TestFlows::sealedWrongPasswords_data() {
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("passwoXd for password") << QByteArray("password") << QByteArray("passwoXd");
    QTest::newRow("secreX for secret") << QByteArray("secret") << QByteArray("secreX");
    QTest::newRow("one character more") << QByteArray("secret") << QByteArray("secrets");
    QTest::newRow("Cyrillic look-alike")
        << QByteArray("password") << QByteArray("p\xE0ssword"); // а for a
    QTest::newRow("the built-in key of an empty password")
        << QByteArray("password") << QByteArray(1, kDefaultKey);
}
void TestFlows::sealedWrongPasswords() {
    QFETCH(QByteArray, right);
    QFETCH(QByteArray, typed);
    SealingSeam::Guard cheap(kCheapSealing);
    const QList<QByteArray> lines{"the secret"};
    const QString path = filePath("wrong.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(4000, 32)));
    prepareHide(path, right);
    FakeHost host;
    hideText(host, picture_, key_, lines, Fixtures::totalOf(lines), true);
    QCOMPARE(host.messages.size(), 1);
    key_ = typed;
    FakeHost reader;
    reader.text = kBefore;
    QVERIFY(!extract(reader));
    QCOMPARE(reader.messages, Boxes{errorBox(kPassword)});
    QCOMPARE(reader.text, kBefore);
    QVERIFY(reader.stop.requested());
}

// Each bit of the record in the picture changed in turn, read by the program's own reading:
// never a text shown, never "Дешифрование завершено.".
void TestFlows::sealedEveryBitFlipRefused() {
    SealingSeam::Guard cheap(kCheapSealing);
    const QList<QByteArray> lines{"\xD2\xE0\xE9\xED\xE0"};
    const int64_t chars = sealedTotalChars(Fixtures::totalOf(lines), lines.size());
    const QString path = filePath("flips.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(Fixtures::sizeForDepth(1, chars, 1) + 16, 33)));
    prepareHide(path, "password");
    FakeHost host;
    hideText(host, picture_, key_, lines, Fixtures::totalOf(lines), true);
    QCOMPARE(host.messages, Boxes{info(sealedDone(1))});
    const QByteArray sealed = readWhole(path);
    // The header, one bit a byte; then the fields and the text, one bit a byte at depth 1.
    const qsizetype end = 54 + 40 + (1 + 4 + 1 + chars) * 8;
    int damaged = 0;
    for (qsizetype at = 54; at < end; ++at) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 1);
        QVERIFY(writeWhole(path, changed));
        FakeHost reader;
        reader.text = kBefore;
        extract(reader);
        const QByteArray where = QByteArray::number(at);
        QVERIFY2(reader.text == kBefore || reader.text.isEmpty(), where);
        QCOMPARE(reader.messages.size(), 1);
        QVERIFY2(!reader.messages.first().text.startsWith(kExtracted), where);
        damaged += reader.messages.first().text == Texts::sealedDamaged();
    }
    QVERIFY(damaged > 0);
}

// The depth question goes by the sealed text's count: a picture that takes the text itself at
// depth 3 takes its sealed text only at 4, and asks.
void TestFlows::sealedSizeAsksTheDepth() {
    SealingSeam::Guard cheap(kCheapSealing);
    const QList<QByteArray> lines = manyLines(40, 30);
    const int64_t plain = Fixtures::totalOf(lines);
    const int64_t sealedChars = sealedTotalChars(plain, lines.size());
    const int64_t size = Fixtures::sizeForDepth(1, sealedChars, 4);
    QVERIFY(computeDepth(size, 8, plain) <= 3);
    const QString path = filePath("depth.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(size, 34)));
    const QByteArray before = readWhole(path);
    prepareHide(path, "password");
    FakeHost host;
    host.answers = {MsgResult::No};
    hideText(host, picture_, key_, lines, plain, true);
    QCOMPARE(host.messages, Boxes{questionBox(kQuality)});
    QCOMPARE(readWhole(path), before);
}

void TestFlows::sealingNeedsAPassword() {
    const QString path = filePath("nopass.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(4000, 35)));
    const QByteArray before = readWhole(path);
    prepareHide(path, QByteArray());
    FakeHost host;
    hideText(host, picture_, key_, QList<QByteArray>{"text"}, Fixtures::totalOf({"text"}), true);
    QCOMPARE(host.messages, Boxes{warning(Texts::sealingNeedsPassword())});
    QCOMPARE(readWhole(path), before);
    QVERIFY(host.untouched());
}

// The key derivation runs off the window's thread: the window is pumped meanwhile, with the
// hide lock on, the progress shown and the picture not yet touched.
void TestFlows::sealingKeepsTheWindowAlive() {
    // Costs that take tens of milliseconds, against a pump interval of none.
    SealingSeam::Guard costly(KeyCosts{1, 64 * 1024});
    const QString path = filePath("alive.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(8000, 36)));
    QCOMPARE(hideLines(path, "old", {"old text"}).result, CodecResult::Ok);
    const QByteArray before = readWhole(path);
    prepareHide(path, "password");
    FakeHost host;
    int pumpsBeforeWriting = 0;
    host.onPump = [&](FakeHost& h) {
        if (readWhole(path) != before)
            return;
        ++pumpsBeforeWriting;
        QVERIFY(h.hidingLocked);
    };
    hideText(host, picture_, key_, QList<QByteArray>{"text"}, Fixtures::totalOf({"text"}), true);
    QVERIFY(pumpsBeforeWriting > 0);
    QCOMPARE(host.messages, Boxes{info(sealedDone(1))});
}

// A stop while an opened sealed text goes into the text area ends as a stop of any reading:
// the beep, the text area emptied, no message.
void TestFlows::sealedStopWhileShown() {
    SealingSeam::Guard cheap(kCheapSealing);
    const QList<QByteArray> lines = manyLines(20000, 40);
    const int64_t chars = sealedTotalChars(Fixtures::totalOf(lines), lines.size());
    const QString path = filePath("stop.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(Fixtures::sizeForDepth(1, chars, 2), 39)));
    prepareHide(path, "password");
    FakeHost host;
    hideText(host, picture_, key_, lines, Fixtures::totalOf(lines), true);
    QCOMPARE(host.messages.size(), 1);
    FakeHost reader;
    reader.onPump = [](FakeHost& h) {
        if (h.addCalls > 0)
            h.stop.request();
    };
    QVERIFY(extract(reader));
    QVERIFY(reader.addCalls > 0);
    QVERIFY(reader.text.isEmpty());
    QCOMPARE(reader.beeps, 1);
    QVERIFY(reader.messages.isEmpty());
    QVERIFY(reader.stop.requested());
}

// A record that carries a file: its lines with a message that names the CLI; a sealed one
// only to its password. A plain one is only checksummed, so anybody could have written it:
// with a password typed it is said so, and shown only when the user agrees.
void TestFlows::fileRecordShowsItsLines_data() {
    QTest::addColumn<QByteArray>("password"); // empty: a plain file
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("answer"); // to the question about a plain file; -1: none asked
    QTest::addColumn<bool>("shown");
    QTest::newRow("plain, a password typed, not agreed")
        << QByteArray() << QByteArray("any") << int(MsgResult::No) << false;
    QTest::newRow("plain, a password typed, agreed")
        << QByteArray() << QByteArray("any") << int(MsgResult::Yes) << true;
    QTest::newRow("plain, no password") << QByteArray() << QByteArray(1, kDefaultKey) << -1 << true;
    QTest::newRow("sealed, its password")
        << QByteArray("password") << QByteArray("password") << -1 << true;
    QTest::newRow("sealed, passwoXd")
        << QByteArray("password") << QByteArray("passwoXd") << -1 << false;
}
void TestFlows::fileRecordShowsItsLines() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, typed);
    QFETCH(int, answer);
    QFETCH(bool, shown);
    SealingSeam::Guard cheap(kCheapSealing);
    const QString path = filePath("file.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(20000, 37)));
    const QByteArray bytes = Fixtures::noise(1000, 38);
    const CarrierHideOutcome first = hideFileBytes(path, password, bytes);
    QCOMPARE(first.hide.result, CodecResult::Ok);
    prepareHide(path, typed);
    FakeHost reader;
    reader.text = kBefore;
    if (answer >= 0)
        reader.answers << MsgResult(answer);
    QCOMPARE(extract(reader), shown);
    Boxes expected;
    if (answer >= 0)
        expected << Box{Sound::Warning, MsgKind::Warning, MsgButtons::YesNo,
                        QStringLiteral("Файл в картинке не запечатан: пароль его не защищает, и "
                                       "записать его мог кто угодно.\n\rПоказать строки, "
                                       "которые его хранят?")};
    if (!shown) {
        if (answer < 0)
            expected << errorBox(kPassword);
        QCOMPARE(reader.messages, expected);
        QCOMPARE(reader.text, kBefore);
        return;
    }
    expected << info(password.isEmpty()
                         ? Texts::holdsFile(1000)
                         : Texts::holdsFile(1000) + QStringLiteral("\nФайл запечатан: пароль "
                                                                   "верен, файл не изменен "
                                                                   "(подлинность проверена)."));
    QCOMPARE(reader.messages, expected);
    QVERIFY(reader.messages.last().text.contains("--file-out"));
    const QList<QByteArray> carrier = extractLines(path, QByteArray(1, kDefaultKey)).lines;
    QCOMPARE(reader.text, carrier);

    // The shown lines hidden again by an ordinary "Шифровать" with the password typed: a
    // carrier still goes under the built-in key, where the marker line gives nothing away, and
    // it carries the same bytes; the message says that the password did not go into it.
    FakeHost again;
    hide(again, reader.text);
    QString done = kDone + QString::number(first.hide.depth);
    if (typed != QByteArray(1, kDefaultKey))
        done += QStringLiteral("\nТекст - это строки записи с файлом или запечатанным текстом: "
                               "они записаны как есть, под встроенным ключом, а не под этим "
                               "паролем.");
    QCOMPARE(again.messages, Boxes{info(done)});
    const ExtractOutcome raw = extractLines(path, QByteArray(1, kDefaultKey));
    QCOMPARE(raw.result, CodecResult::Ok);
    QCOMPARE(raw.lines, carrier);
    QCOMPARE(openFile(raw.lines, password).bytes, bytes);
}

// A text that only looks like a carrier: one that is not a sound carrier whole goes under the
// password as an ordinary text, and comes back whole to that password and to no other key;
// anybody with the built-in key gets nothing. Lines shown of a sealed file with a line added
// under them are such a text.
void TestFlows::carrierLookalikesStayUnderThePassword_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("a first line that decodes to the magic")
        << QList<QByteArray>{"WlJWQwEB is how my notes start", "my real secret: PIN 4711"};
    QTest::newRow("the sealed marker over a broken body")
        << QList<QByteArray>{"ZORVEL SEALED TEXT 1", "WlJWQwEB, and no body after it", "PIN 4711"};
    QTest::newRow("the sealed marker over a 76-character base64 line")
        << QList<QByteArray>{"ZORVEL SEALED TEXT 1", QByteArray(76, 'A'), "PIN 4711"};
    const QList<QByteArray> sealedFile =
        sealFile(Fixtures::noise(300, 40), "password").carrier + QList<QByteArray>{"PIN 4711"};
    QTest::newRow("a sealed file's lines and a line added") << sealedFile;
}
void TestFlows::carrierLookalikesStayUnderThePassword() {
    QFETCH(QList<QByteArray>, lines);
    SealingSeam::Guard cheap(kCheapSealing);
    const QString path = filePath("lookalike.bmp");
    QVERIFY(writeWhole(path, Fixtures::noiseBmp(20000, 41)));
    prepareHide(path, "password");
    FakeHost host;
    hide(host, lines);
    QCOMPARE(lastHide_, HideResult::Written);
    QCOMPARE(host.messages, Boxes{info(kDone + "1")}); // an ordinary text's
    QCOMPARE(extractLines(path, QByteArray(1, kDefaultKey)).result, CodecResult::PasswordMismatch);

    FakeHost reader;
    reader.text = kBefore;
    QVERIFY(extract(reader));
    QCOMPARE(reader.messages, Boxes{info(kExtracted)});
    QCOMPARE(reader.text, lines);
}

QTEST_GUILESS_MAIN(TestFlows)
#include "test_flows.moc"
