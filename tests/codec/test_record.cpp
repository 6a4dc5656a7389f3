// The record's bit placement, key stream, depth rule, writer and reader, without a host.

#include "codec/BitRuns.h"
#include "codec/BitStream.h"
#include "codec/PictureFile.h"
#include "codec/Record.h"
#include "common/Password.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using Pairs = QList<QPair<int, int>>; // value, key

namespace {
// Every instruction set this processor can run the runs with, with a name for the rows.
QList<QPair<BitRuns::Isa, const char*>> isas() {
    QList<QPair<BitRuns::Isa, const char*>> all = {{BitRuns::Isa::Portable, "plain C++"}};
    if (BitRuns::widestIsa() >= BitRuns::Isa::Sse2)
        all.append({BitRuns::Isa::Sse2, "SSE2"});
    if (BitRuns::widestIsa() >= BitRuns::Isa::Avx2)
        all.append({BitRuns::Isa::Avx2, "AVX2"});
    return all;
}

std::vector<uint8_t> randomBytes(int64_t n, QRandomGenerator& gen) {
    std::vector<uint8_t> b(static_cast<size_t>(n));
    for (uint8_t& x : b)
        x = uint8_t(gen.bounded(256));
    return b;
}
} // namespace

class TestRecord : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString filePath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    void cleanup() {
        PictureFileSeam::clear();
        BitRunsSeam::clear();
    }

    void placement_data();
    void placement();
    void runsMatchBitByBit_data();
    void runsMatchBitByBit();
    void marksOfStops_data();
    void marksOfStops();
    void keyRunsMatchKeyByKey();
    void fastPathMatchesBitByBit_data();
    void fastPathMatchesBitByBit();
    void readInPlace_data();
    void readInPlace();
    void writeInPlaceBesideSingleBytes();
    void readerAcrossMapWindows_data();
    void readerAcrossMapWindows();
    void writerAcrossMapWindows_data();
    void writerAcrossMapWindows();
    void windowEnds_data();
    void windowEnds();
    void readerStopsInWholeByteRuns_data();
    void readerStopsInWholeByteRuns();
    void textRunsToTheFileEnd_data();
    void textRunsToTheFileEnd();
    void readerPastEndOfFile();
    void depthForPictureSize_data();
    void depthForPictureSize();
    void depthRuleMatches32BitRule();
    void roundTrip_data();
    void roundTrip();
    void oneCharacterPassword();
    void emptyPasswordIsTheBuiltInKey();
    void readFailures_data();
    void readFailures();
    void lengthMismatch_data();
    void lengthMismatch();
    void linesInBlocks_data();
    void linesInBlocks();
    void hugeCountStaysBounded();
    void tooSmall_data();
    void tooSmall();
    void openFailures();
    void readOnlyPicture();
    void passwordLimit();
    void ioErrorMidHide();
    void bigSparsePictureTouchesFewBytes();
    void shortOverLongRecord();
    void wrongPasswordsThatPass_data();
    void wrongPasswordsThatPass();
};

// Values put one by one from offset 54 into a picture filled with 0xF0; the bytes from 54 on
// and the cursor afterwards, worked out by hand. The file is closed right after the calls, so
// a byte filled only partly must already be there.
void TestRecord::placement_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<Pairs>("values");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("offsetAfter");
    QTest::addColumn<int>("bitAfter");

    // 'Q' = 0101 0001: bit 0 of 8 bytes, least significant bit first.
    QTest::newRow("depth 1: one bit in each of 8 bytes")
        << 1 << Pairs{{0x51, 0}} << QByteArray::fromHex("f1f0f0f0f1f0f1f0f0") << 62 << 0;
    // 0xB2 ^ 0x0F = 1011 1101: bits 101 | 111 | 10 spread over three bytes.
    QTest::newRow("depth 3: value ends inside the third byte")
        << 3 << Pairs{{0xB2, 0x0F}} << QByteArray::fromHex("f5f7f2f0") << 56 << 2;
    // The second value (all ones) starts at bit 2 of that third byte.
    QTest::newRow("depth 3: second value starts at bit 2")
        << 3 << Pairs{{0xB2, 0x0F}, {0xFF, 0}} << QByteArray::fromHex("f5f7f6f7f7f1f0") << 59 << 1;
    QTest::newRow("depth 4: two nibbles")
        << 4 << Pairs{{0x12, 0}} << QByteArray::fromHex("f2f1f0") << 56 << 0;
    QTest::newRow("depth 8: value XOR key replaces the byte")
        << 8 << Pairs{{0x3C, 0xA5}, {0x00, 0x7E}} << QByteArray::fromHex("997ef0") << 56 << 0;
}

void TestRecord::placement() {
    QFETCH(int, depth);
    QFETCH(Pairs, values);
    QFETCH(QByteArray, expected);
    QFETCH(int, offsetAfter);
    QFETCH(int, bitAfter);

    const QString path = filePath("placement.bmp");
    QVERIFY(writeWhole(path, QByteArray(120, char(0xF0))));
    PictureFile file;
    QVERIFY(file.open(path, PictureFile::Access::ReadWrite));
    Cursor c = startCursor(file);
    for (const auto& [value, key] : values)
        putByte(file, c, uint8_t(value), uint8_t(key), uint8_t(depth));
    QCOMPARE(c.byteOffset, int64_t(offsetAfter));
    QCOMPARE(c.bitIndex, bitAfter);
    QCOMPARE(file.close(), QString());

    const QByteArray after = readWhole(path);
    QCOMPARE(after.size(), 120);
    QCOMPARE(after.mid(54, expected.size()).toHex(), expected.toHex());
    QCOMPARE(after.left(54), QByteArray(54, char(0xF0)));

    // And back with the same keys.
    QVERIFY(file.open(path, PictureFile::Access::ReadOnly));
    c = startCursor(file);
    for (const auto& [value, key] : values)
        QCOMPARE(int(getByte(file, c, uint8_t(key), uint8_t(depth))), value);
    QCOMPARE(c.byteOffset, int64_t(offsetAfter));
    QCOMPARE(c.bitIndex, bitAfter);
    file.close();
}

// The runs of values into and out of picture bytes in memory, against the one-bit-at-a-time
// reference: every depth, every starting bit, lengths around each step of the word forms and
// the vector paths, for every instruction set there is. The bytes around the run must stay as
// they were, and reading touches only the run's own bytes (the sanitizer build sees an
// overread of the buffer, which holds exactly those).
void TestRecord::runsMatchBitByBit_data() {
    QTest::addColumn<int>("isa");
    QTest::addColumn<int>("depth");
    for (const auto& [isa, name] : isas())
        for (int d = 1; d <= 8; ++d)
            QTest::addRow("%s, depth %d", name, d) << int(isa) << d;
}

void TestRecord::runsMatchBitByBit() {
    QFETCH(int, isa);
    QFETCH(int, depth);
    BitRunsSeam::setIsa(BitRuns::Isa(isa));
    QRandomGenerator gen(uint32_t(depth * 10 + isa));
    QList<int64_t> lengths;
    for (int64_t n = 0; n <= 70; ++n)
        lengths << n;
    lengths << 127 << 128 << 129 << 4095 << 4096;
    constexpr int kGuard = 8;
    for (int bit = 0; bit < depth; ++bit)
        for (int64_t n : lengths) {
            const std::vector<uint8_t> values = randomBytes(n, gen);
            const std::vector<uint8_t> keys = randomBytes(n, gen);
            const int64_t bytes = (bit + 8 * n + depth - 1) / depth;
            const std::vector<uint8_t> before = randomBytes(bytes + 2 * kGuard, gen);
            std::vector<uint8_t> expected = before;
            int64_t off = kGuard;
            int refBit = bit;
            for (int64_t i = 0; i < n; ++i)
                Fixtures::refPut(expected.data(), off, refBit, values[size_t(i)], keys[size_t(i)],
                                 depth);
            const QString where = QStringLiteral("bit %1, %2 values").arg(bit).arg(n);

            std::vector<uint8_t> got = before;
            const BitRuns::End put =
                BitRuns::put(got.data() + kGuard, bit, values.data(), keys.data(), n, depth);
            QVERIFY2(got == expected, qPrintable(where));
            QCOMPARE(put.bytes, off - kGuard);
            QCOMPARE(put.bit, refBit);

            const std::vector<uint8_t> run(expected.begin() + kGuard,
                                           expected.begin() + kGuard + bytes);
            std::vector<uint8_t> back(static_cast<size_t>(n));
            const BitRuns::End get =
                BitRuns::get(run.data(), bit, keys.data(), n, back.data(), depth);
            QVERIFY2(back == values, qPrintable(where));
            QCOMPARE(get.bytes, put.bytes);
            QCOMPARE(get.bit, put.bit);
        }
}

// The marks of the reader's stops, 13 and 0, against a plain comparison; near misses (12, 14,
// 1, 255) are not marks, and the bits past the last value are 0.
void TestRecord::marksOfStops_data() {
    QTest::addColumn<int>("isa");
    for (const auto& [isa, name] : isas())
        QTest::newRow(name) << int(isa);
}

void TestRecord::marksOfStops() {
    QFETCH(int, isa);
    BitRunsSeam::setIsa(BitRuns::Isa(isa));
    QRandomGenerator gen(uint32_t(isa + 1));
    const uint8_t pool[] = {0, 13, 12, 14, 1, 255, 'a', 0x8D};
    QList<int64_t> lengths;
    for (int64_t n = 0; n <= 200; ++n)
        lengths << n;
    lengths << 4095 << 4096;
    for (int64_t n : lengths) {
        std::vector<uint8_t> values(static_cast<size_t>(n));
        for (uint8_t& v : values)
            v = pool[gen.bounded(int(sizeof pool))];
        const size_t words = size_t((n + 63) / 64);
        std::vector<uint64_t> marks(words + 1, ~uint64_t(0));
        BitRuns::mark(values.data(), n, 13, 0, marks.data());
        for (int64_t i = 0; i < int64_t(words) * 64; ++i) {
            const bool stop = i < n && (values[size_t(i)] == 13 || values[size_t(i)] == 0);
            const bool marked = (marks[size_t(i / 64)] >> (i % 64)) & 1;
            if (marked != stop)
                QFAIL(qPrintable(QStringLiteral("%1 values: mark %2 wrong").arg(n).arg(i)));
        }
        QCOMPARE(marks[words], ~uint64_t(0)); // nothing written past the last word
    }
}

// Stretches of keys as the runs take them (run() and skip()) against the key positions taken
// one at a time, as the record's key stream goes: position 1 for the length byte, the jump to
// 2, then round the password. Passwords of one and many characters (a key is never empty);
// with one character the position after the jump lies past the end and has no stretch.
void TestRecord::keyRunsMatchKeyByKey() {
    const QList<QByteArray> passwords = {"k", "pw", "bench password", Fixtures::noise(255, 5)};
    QRandomGenerator gen(17);
    for (const QByteArray& password : passwords) {
        const int passwordSize = int(password.size());
        int index = 1; // the reference position, 1-based
        auto refKey = [&] {
            return index <= passwordSize ? uint8_t(password[index - 1]) : uint8_t(0);
        };
        auto refAdvance = [&] {
            if (++index > passwordSize)
                index = 1;
        };
        KeyStream keys(password);
        QCOMPARE(keys.key(), refKey());
        keys.setKeyIndex(2);
        index = 2;
        for (int step = 0; step < 3000; ++step) {
            QCOMPARE(keys.keyIndex(), index);
            const uint8_t* run = keys.run();
            if (!run || gen.bounded(4) == 0) {
                if (!run)
                    QVERIFY(index > passwordSize);
                QCOMPARE(keys.next(), refKey());
                refAdvance();
                continue;
            }
            const int n = 1 + int(gen.bounded(KeyStream::kRun));
            for (int i = 0; i < n; ++i, refAdvance())
                if (run[i] != refKey())
                    QFAIL(qPrintable(QStringLiteral("password of %1: key %2 of a run of %3")
                                         .arg(passwordSize)
                                         .arg(i)
                                         .arg(n)));
            keys.skip(n);
        }
    }
}

// The whole-byte steps for depths 1, 2, 4 and 8 and the window moves against the bit by bit
// writer, over a text long enough to cross several windows and a key that cycles.
void TestRecord::fastPathMatchesBitByBit_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("isa");
    for (const auto& [isa, name] : isas())
        for (int d = 1; d <= 8; ++d)
            QTest::addRow("depth %d, %s", d, name) << d << int(isa);
}

void TestRecord::fastPathMatchesBitByBit() {
    QFETCH(int, depth);
    QFETCH(int, isa);
    BitRunsSeam::setIsa(BitRuns::Isa(isa));
    QList<QByteArray> lines;
    QRandomGenerator gen{uint32_t(depth)};
    for (int i = 0; i < 3000; ++i) {
        QByteArray l = Fixtures::noise(gen.bounded(0, 200), gen.generate());
        l.replace('\r', 'x').replace('\0', 'y');
        lines << l;
    }
    const QByteArray password = "kEy-7";
    const int64_t total = Fixtures::totalOf(lines);
    const int64_t size = Fixtures::sizeForDepth(5, total, depth);
    const QByteArray picture = Fixtures::noise(size, 99);

    QByteArray expected = picture;
    Fixtures::refWrite(expected, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});

    const QString path = filePath("fast.bmp");
    QVERIFY(writeWhole(path, picture));
    const HideOutcome out = hideLines(path, password, lines);
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.depth, depth);
    const QByteArray after = readWhole(path);
    QCOMPARE(after.size(), expected.size());
    if (after != expected) {
        qsizetype i = 0;
        while (after[i] == expected[i])
            ++i;
        QFAIL(qPrintable(QStringLiteral("first different byte at offset %1").arg(i)));
    }

    const ExtractOutcome back = extractLines(path, password);
    QCOMPARE(back.result, CodecResult::Ok);
    QCOMPARE(back.lines, lines);
}

// Reading in place gives the file's bytes wherever they lie: at its start and end, across the
// end of a memory map and of the window, in pieces as large as allowed. A picture open for
// writing is read through its window, where a byte not yet written back is seen too.
void TestRecord::readInPlace_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("open for reading (a memory map)") << false;
    QTest::newRow("open for writing (the window)") << true;
}

void TestRecord::readInPlace() {
    QFETCH(bool, writable);
    const int64_t map = PictureFile::kMapWindow;
    const int64_t size = map + 70000;
    const QByteArray bytes = Fixtures::noise(size, 51);
    const QString path = filePath("inplace.bmp");
    QVERIFY(writeWhole(path, bytes));
    PictureFile file;
    QVERIFY(
        file.open(path, writable ? PictureFile::Access::ReadWrite : PictureFile::Access::ReadOnly));
    QByteArray expected = bytes;
    if (writable) {
        const qsizetype at = qsizetype(map - 3);
        expected[at] = char(~uint8_t(bytes[at]));
        file.write(at, uint8_t(expected[at]));
    }
    const int64_t most = PictureFile::kMaxWindow;
    const QList<QPair<int64_t, int64_t>> pieces = {
        {0, 1},         {54, 4096},          {4095, 2},
        {map - 10, 20}, {map - 3, 1},        {map, 32769},
        {100, 40000},   {size - 1, 1},       {size - 32769, 32769},
        {12345, most},  {size - most, most}, {map - 5000, 75000}};
    for (const auto& [offset, n] : pieces) {
        QByteArray got(qsizetype(n), '\0');
        char* to = got.data();
        QVERIFY(file.readInPlace(
            offset, n, [to, length = n](const uint8_t* p) { memcpy(to, p, size_t(length)); }));
        if (got != expected.mid(offset, n))
            QFAIL(qPrintable(QStringLiteral("%1 bytes at %2 differ").arg(n).arg(offset)));
    }
    QCOMPARE(file.close(), QString());
}

// Single bytes and runs changed in place mix in any order: what the window held unwritten
// goes to the file before a run over it, the window gives the run's bytes afterwards, and a
// run that would reach past the end is refused with nothing written.
void TestRecord::writeInPlaceBesideSingleBytes() {
    const QByteArray bytes = Fixtures::noise(100000, 52);
    const QString path = filePath("writeinplace.bmp");
    QVERIFY(writeWhole(path, bytes));
    QByteArray expected = bytes;
    const auto flip = [](uint8_t* p, int64_t n) {
        for (int64_t i = 0; i < n; ++i)
            p[i] = uint8_t(~p[i]);
    };
    PictureFile file;
    QVERIFY(file.open(path, PictureFile::Access::ReadWrite));
    file.write(5000, 0x11); // still in the window
    expected[5000] = char(0x11);
    QVERIFY(file.writeInPlace(4990, 30, [&](uint8_t* p) { flip(p, 30); }));
    for (int i = 4990; i < 5020; ++i)
        expected[i] = char(~uint8_t(expected[i]));
    QCOMPARE(file.read(5000), uint8_t(expected[5000]));
    QCOMPARE(file.read(5019), uint8_t(expected[5019]));
    file.write(5010, 0x22);
    expected[5010] = char(0x22);
    QVERIFY(file.writeInPlace(99990, 10, [&](uint8_t* p) { flip(p, 10); }));
    for (int i = 99990; i < 100000; ++i)
        expected[i] = char(~uint8_t(expected[i]));
    QCOMPARE(file.close(), QString());
    QCOMPARE(readWhole(path), expected);

    QVERIFY(file.open(path, PictureFile::Access::ReadWrite));
    bool called = false;
    QVERIFY(!file.writeInPlace(99995, 10, [&](uint8_t*) { called = true; }));
    QVERIFY(!called);
    QCOMPARE(file.close(), QStringLiteral("Запись не помещается в картинке."));
    QCOMPARE(readWhole(path), expected);
}

// Records longer than one memory map of the picture: the reader takes its values across the
// end of one map into the next, at every depth kind (whole-byte steps and the bit register),
// with lines of any length up to near the end of the file.
void TestRecord::readerAcrossMapWindows_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint32>("seed");
    for (int d : {1, 2, 3, 8})
        for (quint32 seed : {1u, 2u})
            QTest::addRow("depth %d, lines %u", d, seed) << d << seed;
}

namespace {
// A line of `n` characters of every value but 0 and 13.
QByteArray textLine(int64_t n, quint32 seed) {
    return Fixtures::noise(n, seed).replace('\0', 'y').replace('\r', 'x');
}

// Empty when the two agree, else where they first differ.
QString difference(const QByteArray& got, const QByteArray& expected) {
    if (got.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(got.size()).arg(expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i] != expected[i])
            return QStringLiteral("first different byte at offset %1").arg(i);
    return {};
}

// Lines of any length up to 3,000 that take all but the last few hundred values a picture of
// `size` bytes holds at `depth`.
QList<QByteArray> linesFilling(int64_t size, int depth, const QByteArray& password, quint32 seed) {
    const int64_t room = (size - 94) * depth / 8 - 5 - password.size();
    QRandomGenerator gen(seed);
    QList<QByteArray> lines;
    int64_t total = 1;
    while (total < room - 4000) {
        const int64_t n = std::min<int64_t>(gen.bounded(3000), room - 4000 - total);
        lines << Fixtures::noise(n, gen.generate()).replace('\0', 'n').replace('\r', 'r');
        total += n + 1;
    }
    return lines;
}
} // namespace

void TestRecord::readerAcrossMapWindows() {
    QFETCH(int, depth);
    QFETCH(quint32, seed);
    const int64_t size = PictureFile::kMapWindow + 300000;
    const QByteArray password = "maps";
    const QList<QByteArray> lines = linesFilling(size, depth, password, seed);
    QByteArray pic = Fixtures::noise(size, seed + 60);
    Fixtures::refWrite(pic, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});
    const QString path = filePath("maps.bmp");
    QVERIFY(writeWhole(path, pic));
    const ExtractOutcome back = extractLines(path, password);
    QCOMPARE(back.result, CodecResult::Ok);
    QCOMPARE(back.lines.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (back.lines[i] != lines[i])
            QFAIL(qPrintable(QStringLiteral("line %1 of %2 differs").arg(i).arg(lines.size())));
    QCOMPARE(readWhole(path), pic);
}

// The same for the writer, over a picture that takes several maps one after another: each
// value lands where the record's format puts it, the bytes between the maps' ends included,
// and nothing else changes.
void TestRecord::writerAcrossMapWindows_data() {
    readerAcrossMapWindows_data();
}

void TestRecord::writerAcrossMapWindows() {
    QFETCH(int, depth);
    QFETCH(quint32, seed);
    const int64_t size = 2 * PictureFile::kMapWindow + 300001;
    const QByteArray password = "maps";
    const QList<QByteArray> lines = linesFilling(size, depth, password, seed);
    const QByteArray pic = Fixtures::noise(size, seed + 70);
    QByteArray expected = pic;
    Fixtures::refWrite(expected, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});
    const QString path = filePath("maps.bmp");
    QVERIFY(writeWhole(path, pic));
    const HideOutcome out = hideLines(path, password, lines);
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.depth, depth);
    const QString diff = difference(readWhole(path), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A line ending at each position around the end of the picture's first window, then one that
// runs through several windows; the picture is the smallest that takes the depth, so the
// record also ends within its last bytes. Word runs stop a few values short of a window's
// end and the bit register takes over there.
void TestRecord::windowEnds_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("password");
    for (int d : {1, 2, 3, 4, 8})
        QTest::addRow("depth %d", d) << d << QByteArray("wnd");
    QTest::newRow("depth 1, one-character password") << 1 << QByteArray("k");
    QTest::newRow("depth 2, 255-character password") << 2 << textLine(255, 21);
    QTest::newRow("depth 8, one-character password") << 8 << QByteArray(1, char(0xC3));
}

void TestRecord::windowEnds() {
    QFETCH(int, depth);
    QFETCH(QByteArray, password);
    const int passwordSize = int(password.size());
    // Values wholly inside the first window, which begins at the header's first byte.
    const int64_t inside = (54 + PictureFile::kFirstWindow - 94) * depth / 8 - 5 - passwordSize;
    const QString path = filePath("window.bmp");
    for (int shift = -10; shift <= 10; ++shift) {
        const QList<QByteArray> lines = {
            textLine(inside + shift, quint32(shift + 50)), textLine(20000, 3), {}, "end"};
        const int64_t total = Fixtures::totalOf(lines);
        const QByteArray picture =
            Fixtures::noise(Fixtures::sizeForDepth(passwordSize, total, depth), 17);
        QByteArray expected = picture;
        Fixtures::refWrite(expected, {"QZMR", depth, password, -1, -1, Fixtures::bodyOf(lines)});

        QVERIFY(writeWhole(path, picture));
        const HideOutcome out = hideLines(path, password, lines);
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.depth, depth);
        const QString diff = difference(readWhole(path), expected);
        if (!diff.isEmpty())
            QFAIL(qPrintable(QStringLiteral("shift %1: %2").arg(shift).arg(diff)));

        const ExtractOutcome back = extractLines(path, password);
        QCOMPARE(back.result, CodecResult::Ok);
        if (back.lines != lines)
            QFAIL(qPrintable(QStringLiteral("shift %1: lines read back differ").arg(shift)));
    }
}

// Where the reader stops at the depths read eight values at a time: at a 13 or a 0 in any
// place of a group, and where the count runs out inside a line or just after one. j, the
// body bytes read, is the figure the progress is made of.
void TestRecord::readerStopsInWholeByteRuns_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<qint64>("read");

    const int ok = int(CodecResult::Ok);
    const int bad = int(CodecResult::LengthMismatch);
    const QByteArray a(300, 'a');
    const QByteArray b(700, 'b');
    const QByteArray two = a + '\r' + b + '\r' + '\0'; // 1003 bytes
    const QList<QByteArray> both = {a, b};
    QList<QByteArray> growing; // lines of 0 to 24 characters: a 13 at every place of a group
    for (int n = 0; n <= 24; ++n)
        growing << QByteArray(n, char('a' + n));
    const QByteArray growingBody = Fixtures::bodyOf(growing);
    const QByteArray early = QByteArray("ab\r\0", 4) + QByteArray(60, 'z') + '\r';

    for (int d : {1, 2, 4, 8}) {
        auto row = [d](const char* what) -> QTestData& {
            return QTest::addRow("depth %d: %s", d, what);
        };
        row("two lines, exact") << d << two << qint64(1003) << ok << both << qint64(1003);
        row("lines of every length, exact") << d << growingBody << qint64(growingBody.size()) << ok
                                            << growing << qint64(growingBody.size());
        row("count used up right after a line")
            << d << two << qint64(301) << bad << QList<QByteArray>{a} << qint64(302);
        row("count used up two characters into a line")
            << d << two << qint64(303) << bad << QList<QByteArray>{a} << qint64(304);
        row("count used up at the end of a group")
            << d << two << qint64(311) << bad << QList<QByteArray>{a} << qint64(312);
        row("count used up at the start of a group")
            << d << two << qint64(312) << bad << QList<QByteArray>{a} << qint64(313);
        row("count used up deep inside a line")
            << d << two << qint64(650) << bad << QList<QByteArray>{a} << qint64(651);
        row("count one short of the terminator")
            << d << two << qint64(1002) << bad << both << qint64(1003);
        row("terminator before the count")
            << d << two << qint64(1100) << bad << both << qint64(1003);
        row("terminator in the first group")
            << d << early << qint64(early.size()) << bad << QList<QByteArray>{"ab"} << qint64(4);
    }
}

void TestRecord::readerStopsInWholeByteRuns() {
    QFETCH(int, depth);
    QFETCH(QByteArray, body);
    QFETCH(qint64, count);
    QFETCH(int, result);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(qint64, read);

    QByteArray pic = Fixtures::noise(20000, 23);
    Fixtures::refWrite(pic, {"QZMR", depth, "stop", -1, count, body});
    const QString path = filePath("stops.bmp");
    QVERIFY(writeWhole(path, pic));
    RecordReader reader;
    QCOMPARE(reader.open(path, "stop"), CodecResult::Ok);
    QList<QByteArray> got;
    QByteArray line;
    while (reader.readLine(line))
        got << line;
    QVERIFY(line.isEmpty());
    QCOMPARE(got, lines);
    QCOMPARE(int(reader.outcome()), result);
    QCOMPARE(qint64(reader.bytesRead()), read);
    QVERIFY(!reader.readLine(line)); // stays ended
    QCOMPARE(reader.close(), CodecResult::Ok);
}

// Records whose last value fills the file's last bits (a byte partly, at depth 3): the reader
// takes every value up to the end and stops there, whatever the count says.
void TestRecord::textRunsToTheFileEnd_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<QByteArray>>("lines");

    const int ok = int(CodecResult::Ok);
    const int bad = int(CodecResult::LengthMismatch);
    const QByteArray first = textLine(5001, 31);
    const QByteArray second = textLine(3333, 32);
    const QList<QByteArray> both = {first, second};
    for (int d : {1, 2, 3, 4, 8}) {
        auto row = [d](const char* what) -> QTestData& {
            return QTest::addRow("depth %d: %s", d, what);
        };
        row("terminator is the last value")
            << d << Fixtures::bodyOf(both) << qint64(Fixtures::bodyOf(both).size()) << ok << both;
        row("a 13 is the last value, the count wants more")
            << d << first + '\r' + second + '\r' << qint64(0xFFFFFFFF) << bad << both;
        row("the last line runs into the end")
            << d << first + '\r' + second << qint64(0xFFFFFFFF) << bad << QList<QByteArray>{first};
    }
}

void TestRecord::textRunsToTheFileEnd() {
    QFETCH(int, depth);
    QFETCH(QByteArray, body);
    QFETCH(qint64, count);
    QFETCH(int, result);
    QFETCH(QList<QByteArray>, lines);

    QByteArray pic = Fixtures::noise(100000, 29);
    pic.truncate(Fixtures::refWrite(pic, {"QZMR", depth, "end", -1, count, body}));
    const QString path = filePath("tail.bmp");
    QVERIFY(writeWhole(path, pic));
    RecordReader reader;
    QCOMPARE(reader.open(path, "end"), CodecResult::Ok);
    QList<QByteArray> got;
    QByteArray line;
    while (reader.readLine(line))
        got << line;
    QCOMPARE(got, lines);
    QCOMPARE(int(reader.outcome()), result);
    QCOMPARE(qint64(reader.bytesRead()), qint64(body.size()));
    QCOMPARE(reader.close(), CodecResult::Ok);
}

// A file of 56 bytes: byte 54 is 0, the last byte 0000 0101. At depth 3 the first value takes
// 000 from byte 54, 101 from byte 55, and then the bits 1 0 of the last byte again; after
// that the reader goes round the last byte's three low bits for ever, starting each value at
// bit 2, 1, 0 in turn.
void TestRecord::readerPastEndOfFile() {
    const QString path = filePath("short.bmp");
    QByteArray pic(56, '\0');
    pic[55] = 0x05;
    QVERIFY(writeWhole(path, pic));
    PictureFile file;
    QVERIFY(file.open(path, PictureFile::Access::ReadOnly));
    Cursor c = startCursor(file);
    QCOMPARE(int(getByte(file, c, 0, 3)), 0x68);
    const int expected[] = {0xDB, 0xB6, 0x6D, 0xDB, 0xB6};
    for (int v : expected)
        QCOMPARE(int(getByte(file, c, 0, 3)), v);
    QCOMPARE(int(getByte(file, c, 0xFF, 3)), 0xFF ^ 0x6D); // the key still applies
    QCOMPARE(int(c.currentByte), 0x05);
    QVERIFY(c.byteOffset > 56);
    QCOMPARE(file.close(), QString());
    QCOMPARE(readWhole(path), pic);
}

void TestRecord::depthForPictureSize_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("passwordLength");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("depth");

    // One-character password, one line of one character: 72 bits after the header.
    QTest::newRow("167 bytes: depth 1") << qint64(167) << 1 << qint64(3) << 1;
    QTest::newRow("166 bytes: exact fit takes depth 2") << qint64(166) << 1 << qint64(3) << 2;
    QTest::newRow("104 bytes: depth 8") << qint64(104) << 1 << qint64(3) << 8;
    QTest::newRow("103 bytes: 9 is too small") << qint64(103) << 1 << qint64(3) << 0;
    QTest::newRow("94 bytes: too small whatever the text") << qint64(94) << 1 << qint64(0) << 0;
    QTest::newRow("95 bytes, long text: too small") << qint64(95) << 1 << qint64(3) << 0;
    QTest::newRow("5 GiB picture, 20 MiB text")
        << (qint64(5) << 30) << 8 << qint64(20) * 1024 * 1024 << 1;
    // 8 * (L + T + 5) is beyond 32 bits here; a wrapped product would claim depth 1 and the
    // writer would run off the end of the picture.
    QTest::newRow("text of 600 million characters in 1 GiB")
        << (qint64(1) << 30) << 1 << qint64(600000000) << 5;
}

void TestRecord::depthForPictureSize() {
    QFETCH(qint64, size);
    QFETCH(int, passwordLength);
    QFETCH(qint64, total);
    QFETCH(int, depth);
    QCOMPARE(computeDepth(size, passwordLength, total), depth);
}

// Wherever 32 bits hold the operands, the rule gives what the 32-bit unsigned rule gives.
void TestRecord::depthRuleMatches32BitRule() {
    const int64_t sizes[] = {95,         96,         103,        1000,       65536 + 94,
                             0x7FFFFFFF, 0x80000000, 0x80000061, 0xFFFFFFFE, 0xFFFFFFFF};
    const int64_t totals[] = {0, 3, 1000, 123456789, 536870000};
    const int lengths[] = {1, 2, 255};
    for (int64_t size : sizes)
        for (int64_t total : totals)
            for (int passwordSize : lengths) {
                const uint32_t need = 8u * (uint32_t(passwordSize) + uint32_t(total) + 5u);
                const uint32_t rule32 = need / (uint32_t(size) - 94u) + 1u;
                QCOMPARE(depthRule(size, passwordSize, total), uint64_t(rule32));
            }
}

void TestRecord::roundTrip_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("depth");

    const QList<QByteArray> russian = {"Привет, мир!", "", "  второй абзац\t"};
    QTest::newRow("one line, depth 1") << QList<QByteArray>{"a"} << QByteArray("p") << 1;
    QTest::newRow("empty lines kept, depth 2")
        << QList<QByteArray>{"", "x", ""} << QByteArray("secret") << 2;
    QTest::newRow("cp1251 bytes, depth 3")
        << russian << QByteArray("\xcf\xe0\xf0\xee\xeb\xfc") << 3;
    QTest::newRow("all byte values but 0 and 13, depth 5")
        << QList<QByteArray>{Fixtures::noise(4000, 5).replace('\0', '1').replace('\r', '2')}
        << QByteArray("ab") << 5;
    QTest::newRow("255-character password, depth 7")
        << QList<QByteArray>{"short"} << QByteArray(255, 'z') << 7;
    QTest::newRow("default key byte, depth 8")
        << QList<QByteArray>{"one", "two"} << QByteArray(1, char(181)) << 8;
}

void TestRecord::roundTrip() {
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, password);
    QFETCH(int, depth);

    const int64_t total = Fixtures::totalOf(lines);
    const int64_t size = Fixtures::sizeForDepth(int(password.size()), total, depth);
    const QByteArray before = Fixtures::noise(size, 7);
    const QString path = filePath("round.bmp");
    QVERIFY(writeWhole(path, before));

    const HideOutcome out = hideLines(path, password, lines);
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.depth, depth);

    // Only the low `depth` bits of the record's own bytes may change.
    const QByteArray after = readWhole(path);
    QCOMPARE(after.size(), before.size());
    const int64_t bits = 8 * (password.size() + total + 5);
    const int64_t end = 94 + (bits + depth - 1) / depth; // one past the terminator's last bit
    for (qsizetype i = 0; i < size; ++i) {
        const int low = i < 54 ? 0 : i < 94 ? 1 : i < end ? depth : 0;
        const uint8_t high = uint8_t(0xFF << low);
        if ((uint8_t(after[i]) & high) != (uint8_t(before[i]) & high))
            QFAIL(qPrintable(QStringLiteral("byte %1 changed above bit %2").arg(i).arg(low)));
    }

    const ExtractOutcome back = extractLines(path, password);
    QCOMPARE(back.result, CodecResult::Ok);
    QCOMPARE(back.depth, depth);
    QCOMPARE(back.lines, lines);
}

// The least significant count byte goes unscrambled (key position 2 lies past a one-character
// password) and the echo is the character XOR itself. At depth 8 every field is a whole byte.
void TestRecord::oneCharacterPassword() {
    const QString path = filePath("one.bmp");
    QVERIFY(writeWhole(path, QByteArray(104, char(0xEE))));
    const char p = 'k';
    const HideOutcome out = hideLines(path, QByteArray(1, p), {"A"});
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.depth, 8);
    const QByteArray after = readWhole(path);
    QByteArray fields;
    fields += char(1 ^ p);      // password length
    fields += char(3);          // count, low byte: unscrambled
    fields += QByteArray(3, p); // count, the other three bytes (0 ^ p)
    fields += char(0);          // echo
    fields += char('A' ^ p) + QByteArray(1, char(13 ^ p)) + QByteArray(1, p); // body, terminator
    QCOMPARE(after.mid(94).toHex(), (fields + char(0xEE)).toHex());

    const ExtractOutcome back = extractLines(path, QByteArray(1, p));
    QCOMPARE(back.result, CodecResult::Ok);
    QCOMPARE(back.lines, QList<QByteArray>{"A"});
    QCOMPARE(extractLines(path, "j").result, CodecResult::PasswordMismatch);
}

// An empty password is the built-in key byte before the record sees it, in the writer and the
// reader alike: the same bytes, and either one reads what the other wrote.
void TestRecord::emptyPasswordIsTheBuiltInKey() {
    const QByteArray builtIn(1, kDefaultKey);
    const QByteArray cover = Fixtures::noise(400, 9);
    const QString empty = filePath("empty-password.bmp");
    const QString key = filePath("built-in-key.bmp");
    QVERIFY(writeWhole(empty, cover));
    QVERIFY(writeWhole(key, cover));
    const QList<QByteArray> lines{"text", "under no password"};
    QCOMPARE(hideLines(empty, QByteArray(), lines).result, CodecResult::Ok);
    QCOMPARE(hideLines(key, builtIn, lines).result, CodecResult::Ok);
    QCOMPARE(readWhole(empty), readWhole(key));
    for (const QByteArray& password : {QByteArray(), builtIn}) {
        const ExtractOutcome back = extractLines(empty, password);
        QCOMPARE(back.result, CodecResult::Ok);
        QCOMPARE(back.lines, lines);
    }
}

// Records that the reader refuses before the text; the picture stays as it was.
void TestRecord::readFailures_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("storedLength");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("result");

    const int notRecord = int(CodecResult::NotARecord);
    const int mismatch = int(CodecResult::PasswordMismatch);
    QTest::newRow("depth byte 0") << QByteArray("QZMR") << 0 << -1 << QByteArray("pass")
                                  << notRecord;
    QTest::newRow("depth byte 9") << QByteArray("QZMR") << 9 << -1 << QByteArray("pass")
                                  << notRecord;
    QTest::newRow("depth byte 200")
        << QByteArray("QZMR") << 200 << -1 << QByteArray("pass") << notRecord;
    QTest::newRow("first signature character")
        << QByteArray("RZMR") << 2 << -1 << QByteArray("pass") << notRecord;
    QTest::newRow("last signature character")
        << QByteArray("QZMQ") << 2 << -1 << QByteArray("pass") << notRecord;
    QTest::newRow("signature in lower case")
        << QByteArray("qzmr") << 2 << -1 << QByteArray("pass") << notRecord;
    QTest::newRow("wrong password, same length")
        << QByteArray("QZMR") << 2 << -1 << QByteArray("pasS") << mismatch;
    QTest::newRow("character added")
        << QByteArray("QZMR") << 2 << -1 << QByteArray("passs") << mismatch;
    QTest::newRow("character removed")
        << QByteArray("QZMR") << 2 << -1 << QByteArray("pas") << mismatch;
    // Echo right, but the length byte says otherwise.
    QTest::newRow("stored length differs")
        << QByteArray("QZMR") << 2 << 5 << QByteArray("pass") << mismatch;
}

void TestRecord::readFailures() {
    QFETCH(QByteArray, signature);
    QFETCH(int, depth);
    QFETCH(int, storedLength);
    QFETCH(QByteArray, password);
    QFETCH(int, result);

    QByteArray pic = Fixtures::noise(2000, 3);
    Fixtures::refWrite(pic,
                       {signature, depth, "pass", storedLength, -1, Fixtures::bodyOf({"text"})});
    const QString path = filePath("bad.bmp");
    QVERIFY(writeWhole(path, pic));
    RecordReader reader;
    QCOMPARE(int(reader.open(path, password)), result);
    QByteArray line;
    QVERIFY(!reader.readLine(line)); // closed: nothing more to read
    QCOMPARE(readWhole(path), pic);
}

// Bodies that do not end on their count. The lines before the fault stay.
void TestRecord::lengthMismatch_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<QByteArray>>("lines");

    const int ok = int(CodecResult::Ok);
    const int bad = int(CodecResult::LengthMismatch);
    QTest::newRow("exact") << QByteArray("ab\rcd\r\0", 7) << qint64(7) << ok
                           << QList<QByteArray>{"ab", "cd"};
    QTest::newRow("13 inside a line makes two lines")
        << QByteArray("a\rb\r\0", 5) << qint64(5) << ok << QList<QByteArray>{"a", "b"};
    QTest::newRow("terminator before the count")
        << QByteArray("ab\r\0zz", 6) << qint64(6) << bad << QList<QByteArray>{"ab"};
    QTest::newRow("count used up inside a line: its characters dropped")
        << QByteArray("ab\rcdef\r\0", 9) << qint64(5) << bad << QList<QByteArray>{"ab"};
    QTest::newRow("count used up right after a line")
        << QByteArray("ab\rcd\r\0", 7) << qint64(6) << bad << QList<QByteArray>{"ab", "cd"};
    QTest::newRow("count 0") << QByteArray("ab\r\0", 4) << qint64(0) << bad << QList<QByteArray>{};
    QTest::newRow("terminator alone, count 1")
        << QByteArray("\0", 1) << qint64(1) << ok << QList<QByteArray>{};
}

void TestRecord::lengthMismatch() {
    QFETCH(QByteArray, body);
    QFETCH(qint64, count);
    QFETCH(int, result);
    QFETCH(QList<QByteArray>, lines);

    QByteArray pic = Fixtures::noise(3000, 11);
    Fixtures::refWrite(pic, {"QZMR", 3, "pw", -1, count, body});
    const QString path = filePath("length.bmp");
    QVERIFY(writeWhole(path, pic));
    const ExtractOutcome out = extractLines(path, "pw");
    QCOMPARE(int(out.result), result);
    QCOMPARE(out.lines, lines);
}

// The lines taken a block at a time are the lines one by one, each with CR LF after it, with
// the same outcome and the same values read: blocks of any size, lines across the stretches
// the reader reads ahead, and the endings above.
void TestRecord::linesInBlocks_data() {
    lengthMismatch_data();
    QRandomGenerator gen(7);
    QList<QByteArray> lines;
    QByteArray body;
    while (body.size() < 3 * 4096 + 100) {
        QByteArray line;
        for (int i = gen.bounded(0, 80); i > 0; --i)
            line += char(gen.bounded(14, 256));
        lines.append(line);
        body += line + '\r';
    }
    const int ok = int(CodecResult::Ok);
    const int bad = int(CodecResult::LengthMismatch);
    QTest::newRow("short lines over several stretches")
        << body + '\0' << qint64(body.size() + 1) << ok << lines;
    const qsizetype cut = body.size() - lines.last().size() - 3;
    QList<QByteArray> before;
    for (qsizetype at = 0, i = 0; (at += lines[i].size() + 1) <= cut; ++i)
        before.append(lines[i]);
    QTest::newRow("count used up inside a line of a later stretch")
        << body << qint64(cut) << bad << before;

    // Lines around the 16 values the block form looks at a time, ends at every place in them.
    const QList<QByteArray> around = {QByteArray(15, 'a'),
                                      QByteArray(16, 'b'),
                                      {},
                                      {},
                                      QByteArray(17, 'c'),
                                      QByteArray(31, 'd'),
                                      QByteArray(32, 'e'),
                                      "f",
                                      QByteArray(33, 'g')};
    const QByteArray aroundBody = around.join('\r') + '\r';
    QTest::newRow("lines of 15 to 33 characters and empty ones")
        << aroundBody + '\0' << qint64(aroundBody.size() + 1) << ok << around;
    const QByteArray early = QByteArray(20, 'h') + '\r' + QByteArray(10, 'i') + '\0';
    QTest::newRow("terminator inside a step, long before the count")
        << early + QByteArray(40, 'z') << qint64(early.size() + 40) << bad
        << QList<QByteArray>{QByteArray(20, 'h')};
    const QByteArray twoLong = QByteArray(50, 'j') + '\r' + QByteArray(50, 'k') + "\r\0";
    QTest::newRow("count used up inside a step")
        << twoLong << qint64(51 + 20) << bad << QList<QByteArray>{QByteArray(50, 'j')};
}

void TestRecord::linesInBlocks() {
    QFETCH(QByteArray, body);
    QFETCH(qint64, count);
    QFETCH(int, result);
    QFETCH(QList<QByteArray>, lines);

    QByteArray pic = Fixtures::noise(int(body.size()) * 8 + 3000, 11);
    Fixtures::refWrite(pic, {"QZMR", 1, "pw", -1, count, body});
    const QString path = filePath("blocks.bmp");
    QVERIFY(writeWhole(path, pic));

    RecordReader one;
    QCOMPARE(one.open(path, "pw"), CodecResult::Ok);
    QByteArray expected;
    QByteArray line;
    while (one.readLine(line))
        expected += line + "\r\n";
    QCOMPARE(int(one.outcome()), result);
    QCOMPARE(expected, lines.isEmpty() ? QByteArray() : lines.join("\r\n") + "\r\n");

    for (const qsizetype most : {qsizetype(1), qsizetype(7), qsizetype(4096), qsizetype(1) << 20}) {
        RecordReader blocks;
        QCOMPARE(blocks.open(path, "pw"), CodecResult::Ok);
        QByteArray got;
        QByteArray block;
        while (const qsizetype n = blocks.readLines(block, most)) {
            QCOMPARE(n, block.count('\n'));
            got += block;
            block.clear();
        }
        QVERIFY(block.isEmpty());
        QCOMPARE(blocks.readLines(block, most), qsizetype(0));
        QCOMPARE(got, expected);
        QCOMPARE(int(blocks.outcome()), result);
        QCOMPARE(blocks.bytesRead(), one.bytesRead());
        QCOMPARE(blocks.close(), CodecResult::Ok);
    }
    QCOMPARE(one.close(), CodecResult::Ok);
}

// A count of 2^32 - 1 over a body that never ends: the reader stops where the picture does,
// with the lines read so far, instead of building a line of four billion characters.
void TestRecord::hugeCountStaysBounded() {
    const int64_t size = 2 << 20;
    QByteArray body = Fixtures::noise(size, 4).replace('\0', 'a').replace('\r', 'b');
    body.prepend("first\r");
    QByteArray pic = Fixtures::noise(size, 8);
    // The body runs to the very end of the file: 94 + 1 + 4 + 2 bytes go before it.
    const int64_t end =
        Fixtures::refWrite(pic, {"QZMR", 8, "pw", -1, 0xFFFFFFFFll, body.left(size - 101)});
    QCOMPARE(end, size);
    const QString path = filePath("huge.bmp");
    QVERIFY(writeWhole(path, pic));

    RecordReader reader;
    QCOMPARE(reader.open(path, "pw"), CodecResult::Ok);
    QCOMPARE(reader.count(), 0xFFFFFFFFu);
    QByteArray line;
    QVERIFY(reader.readLine(line));
    QCOMPARE(line, QByteArray("first"));
    QVERIFY(!reader.readLine(line));
    QVERIFY(line.isEmpty());
    QCOMPARE(reader.outcome(), CodecResult::LengthMismatch);
    QVERIFY(reader.bytesRead() <= uint64_t(size - 94));
    QCOMPARE(reader.close(), CodecResult::Ok);

    // A record cut short by the end of its file ends the same way.
    QByteArray cut = pic.left(5000);
    QVERIFY(writeWhole(path, cut));
    const ExtractOutcome out = extractLines(path, "pw");
    QCOMPARE(out.result, CodecResult::LengthMismatch);
    QCOMPARE(out.lines, QList<QByteArray>{"first"});
}

void TestRecord::tooSmall_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("hide");
    QTest::addColumn<int>("extract");
    const int small = int(CodecResult::TooSmall);
    const int notRecord = int(CodecResult::NotARecord);
    QTest::newRow("0 bytes") << 0 << small << notRecord;
    QTest::newRow("53 bytes") << 53 << small << notRecord;
    QTest::newRow("54 bytes") << 54 << small << notRecord;
    QTest::newRow("93 bytes") << 93 << small << notRecord;
    QTest::newRow("94 bytes") << 94 << small << notRecord;
    // 95 bytes take a one-character text only at depth 9 and above.
    QTest::newRow("95 bytes") << 95 << small << notRecord;
}

void TestRecord::tooSmall() {
    QFETCH(int, size);
    QFETCH(int, hide);
    QFETCH(int, extract);
    const QString path = filePath("small.bmp");
    const QByteArray pic = Fixtures::noise(size, 2);
    QVERIFY(writeWhole(path, pic));
    QCOMPARE(int(hideLines(path, "p", {"a"}).result), hide);
    QCOMPARE(readWhole(path), pic);
    QCOMPARE(int(extractLines(path, "p").result), extract);
    QCOMPARE(readWhole(path), pic);
}

void TestRecord::openFailures() {
    const QString missing = filePath("missing.bmp");
    QCOMPARE(hideLines(missing, "p", {"a"}).result, CodecResult::OpenFailed);
    QVERIFY(!QFile::exists(missing)); // never created
    QCOMPARE(extractLines(missing, "p").result, CodecResult::OpenFailed);
    QCOMPARE(hideLines(dir_.path(), "p", {"a"}).result, CodecResult::NotRegular);
    QCOMPARE(extractLines(dir_.path(), "p").result, CodecResult::NotRegular);
}

// Reading needs no write access; hiding does.
void TestRecord::readOnlyPicture() {
    const QString path = filePath("readonly.bmp");
    QVERIFY(writeWhole(path, Fixtures::noise(4000, 6)));
    QCOMPARE(hideLines(path, "pw", {"kept"}).result, CodecResult::Ok);
    const QByteArray pic = readWhole(path);
    Fixtures::ReadOnlyFile ro(path);
    if (!ro.ok())
        QSKIP("cannot make a file read-only for the superuser on this file system");
    QCOMPARE(hideLines(path, "pw", {"lost"}).result, CodecResult::OpenFailed);
    const ExtractOutcome out = extractLines(path, "pw");
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.lines, QList<QByteArray>{"kept"});
    ro.undo();
    QCOMPARE(readWhole(path), pic);
}

void TestRecord::passwordLimit() {
    const QString path = filePath("limit.bmp");
    const QByteArray pic = Fixtures::noise(8000, 12);
    QVERIFY(writeWhole(path, pic));
    const QByteArray tooLong(256, 'x');
    QCOMPARE(hideLines(path, tooLong, {"a"}).result, CodecResult::PasswordTooLong);
    QCOMPARE(readWhole(path), pic);
    QCOMPARE(extractLines(path, tooLong).result, CodecResult::PasswordTooLong);
    // 256 and 0 share the length byte; the reader must not take one for the other.
    QCOMPARE(hideLines(path, QByteArray(255, 'x'), {"a"}).result, CodecResult::Ok);
    QCOMPARE(extractLines(path, QByteArray(255, 'x')).lines, QList<QByteArray>{"a"});
}

// A write that fails halfway: the run goes on to its end and then reports the system's text;
// what was written before the failure stays, and the length never changes.
void TestRecord::ioErrorMidHide() {
    QList<QByteArray> lines;
    for (int i = 0; i < 20000; ++i)
        lines << QByteArray("line number ") + QByteArray::number(i);
    const int64_t size = Fixtures::sizeForDepth(2, Fixtures::totalOf(lines), 1);
    const QString path = filePath("fail.bmp");
    const QByteArray pic = Fixtures::noise(size, 13);
    QVERIFY(writeWhole(path, pic));

    PictureFileSeam::setFaults(-1, 100000, QStringLiteral("No space left on device"));
    const HideOutcome out = hideLines(path, "pw", lines);
    PictureFileSeam::clear();
    QCOMPARE(out.result, CodecResult::IoError);
    QCOMPARE(out.error, QStringLiteral("No space left on device"));
    const QByteArray after = readWhole(path);
    QCOMPARE(after.size(), pic.size());
    QVERIFY(after != pic);                        // the first windows went out
    QCOMPARE(after.right(1000), pic.right(1000)); // the later ones did not

    // A read that fails: nothing of that window is written back.
    QVERIFY(writeWhole(path, pic));
    PictureFileSeam::setFaults(0, -1, QStringLiteral("Input/output error"));
    QCOMPARE(hideLines(path, "pw", {"a"}).result, CodecResult::IoError);
    PictureFileSeam::clear();
    QCOMPARE(readWhole(path), pic);
}

// A short text in a 3 GiB picture: depth 1, and a few KiB read and written, not gigabytes.
void TestRecord::bigSparsePictureTouchesFewBytes() {
    const QString path = filePath("big.bmp");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (!f.resize(qint64(3) << 30))
            QSKIP("no room for a sparse 3 GiB file here");
    }
    PictureFileSeam::setFaults(16 << 10, 16 << 10);
    const HideOutcome out = hideLines(path, "pw", {"short", "text"});
    QCOMPARE(out.result, CodecResult::Ok);
    QCOMPARE(out.depth, 1);
    const ExtractOutcome back = extractLines(path, "pw");
    PictureFileSeam::clear();
    QCOMPARE(back.result, CodecResult::Ok);
    QCOMPARE(back.lines, (QList<QByteArray>{"short", "text"}));
    QCOMPARE(QFileInfo(path).size(), qint64(3) << 30);
}

// The new record overwrites the old one's beginning; its later bits stay and reading stops
// at the new terminator.
void TestRecord::shortOverLongRecord() {
    const QString path = filePath("over.bmp");
    QVERIFY(writeWhole(path, Fixtures::noise(20000, 14)));
    QList<QByteArray> longText;
    for (int i = 0; i < 100; ++i)
        longText << QByteArray("old line ") + QByteArray::number(i);
    QCOMPARE(hideLines(path, "pw", longText).result, CodecResult::Ok);
    const QByteArray old = readWhole(path);
    QCOMPARE(hideLines(path, "pw", {"new"}).result, CodecResult::Ok);
    const QByteArray now = readWhole(path);
    QCOMPARE(now.mid(200), old.mid(200));
    QCOMPARE(extractLines(path, "pw").lines, QList<QByteArray>{"new"});
}

// The record keeps only the password's length and its characters combined with each other,
// and no checksum of the text: a wrong password that agrees with the right one in those
// combinations passes the check, and the text comes back garbled, read "in full". This is the
// format's own property, stated to the user; it must stay as it is for stored pictures.
void TestRecord::wrongPasswordsThatPass_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("wrong");
    QTest::addColumn<int>("depth");
    QTest::newRow("password, passwoXd") << QByteArray("password") << QByteArray("passwoXd") << 1;
    QTest::newRow("secret, secreX") << QByteArray("secret") << QByteArray("secreX") << 3;
    QTest::newRow("secret, secreX, depth 8") << QByteArray("secret") << QByteArray("secreX") << 8;
}

void TestRecord::wrongPasswordsThatPass() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, wrong);
    QFETCH(int, depth);
    const QList<QByteArray> lines = {"Hello, world", "meet me at noon"};
    const QString path = filePath("weak.bmp");
    QVERIFY(writeWhole(
        path, Fixtures::noise(Fixtures::sizeForDepth(8, Fixtures::totalOf(lines), depth), 41)));
    QCOMPARE(hideLines(path, password, lines).result, CodecResult::Ok);
    const ExtractOutcome out = extractLines(path, wrong);
    QCOMPARE(out.result, CodecResult::Ok); // "read in full"
    QVERIFY(out.lines != lines);
    // A password that differs elsewhere is caught.
    QByteArray other = password;
    other[0] = 'X';
    QCOMPARE(extractLines(path, other).result, CodecResult::PasswordMismatch);
}

QTEST_GUILESS_MAIN(TestRecord)
#include "test_record.moc"
