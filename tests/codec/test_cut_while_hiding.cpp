// A real zorvel-cli hide while a second process cuts its picture short. The hide is stopped
// (SIGSTOP) at a moment it has reached, the picture cut to some length, the hide let go on:
// whatever the moment and the length, the picture is never longer than it was cut to, a hide
// that still held the picture when it was cut reports that it was cut (with the length kept
// as the cut left it, which the message says), and one cut before its record was valid leaves
// no record.

#include "codec/Record.h"
#include "common/Password.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int64_t kSize = int64_t(16) << 20;
constexpr int kLineChars = 79;

// A text that fills the picture at depth 1 with the built-in key: lines of 79 characters.
QByteArray fillingText() {
    const int64_t chars = (kSize - 95) / 8 - 1 - 5 - 1;
    const int64_t lines = (chars - 1) / (kLineChars + 1);
    QByteArray text;
    text.reserve(lines * (kLineChars + 2));
    QRandomGenerator gen(71);
    for (int64_t l = 0; l < lines; ++l) {
        for (int i = 0; i < kLineChars; ++i)
            text += char(0x21 + gen.bounded(94));
        text += "\r\n";
    }
    return text;
}

int64_t sizeOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// Bytes of the picture as they are now, read past the hide's lock.
QByteArray bytesAt(int fd, int64_t offset, int64_t n) {
    QByteArray b(qsizetype(n), '\0');
    const ssize_t got = ::pread(fd, b.data(), size_t(n), off_t(offset));
    b.resize(got > 0 ? qsizetype(got) : 0);
    return b;
}

// Whether a lock could be had on the picture this moment (the hide has let it go).
bool busy(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

} // namespace

class TestCutWhileHiding : public QObject {
    Q_OBJECT

private slots:
    void cutAtAnyMoment() {
        QTemporaryDir dir;
        const QByteArray picture = QFile::encodeName(dir.filePath("cut.bmp"));
        const QByteArray textFile = QFile::encodeName(dir.filePath("text.txt"));
        const QByteArray messages = QFile::encodeName(dir.filePath("messages.txt"));
        QVERIFY(writeWhole(QFile::decodeName(textFile), fillingText()));
        QByteArray original = Fixtures::noiseBmp(kSize, 72);
        original[54] = char(original[54] | 1); // bit 0 as a finished record has it ('Q')
        const int64_t page = ::sysconf(_SC_PAGESIZE);

        QRandomGenerator gen(73);
        int runs = 0;
        int cutUnfinished = 0; // cut while the record was not yet valid
        int cutLocked = 0;     // cut while the hide still held the picture
        int cutAfter = 0;      // cut once the hide had let the picture go
        for (int moment = 0; moment < 9; ++moment) {
            for (int repeat = 0; repeat < 12; ++repeat, ++runs) {
                const QByteArray context = "run " + QByteArray::number(runs);
                QVERIFY(writeWhole(QFile::decodeName(picture), original));
                // Its messages and output in one file, with no terminal to ask on.
                ProgramRun hide(
                    QStringLiteral(ZORVEL_CLI),
                    {"hide", QFile::decodeName(picture), QFile::decodeName(textFile),
                     "--no-password", "--yes"},
                    {.stdoutFile = QFile::decodeName(messages), .errorsWithOutput = true});
                QVERIFY(hide.started());
                const int fd = ::open(picture.constData(), O_RDONLY | O_CLOEXEC);
                QVERIFY(fd >= 0);
                // 0: as the unfinished header is out; 1 to 7: once the record's bits have
                // passed that seventh of the picture; 8: at a random time after the header.
                const auto headerOut = [&] {
                    const QByteArray b = bytesAt(fd, 54, 1);
                    return b.size() == 1 && (uint8_t(b[0]) & 1) == 0;
                };
                while (!headerOut() && !hide.ended()) {
                }
                if (moment >= 1 && moment <= 7) {
                    const int64_t at =
                        94 + (kSize - 94 - 512) * moment / 8 + gen.bounded(int(page));
                    const QByteArray before = original.mid(at, 256);
                    while (bytesAt(fd, at, 256) == before && !hide.ended()) {
                    }
                } else if (moment == 8) {
                    QElapsedTimer waited;
                    waited.start();
                    const qint64 ns = gen.bounded(30000000);
                    while (waited.nsecsElapsed() < ns && !hide.ended()) {
                    }
                }
                const bool stopped = hide.stop();
                const bool unfinished = stopped && headerOut();
                const int kind = gen.bounded(4);
                const int64_t cut = kind == 0   ? gen.bounded(94)
                                    : kind == 1 ? gen.bounded(int(kSize / page)) * page
                                                : gen.bounded(int(kSize));
                QVERIFY(::truncate(picture.constData(), cut) == 0);
                const bool locked = busy(picture);
                if (stopped)
                    hide.resume();
                const int status = hide.wait();
                ::close(fd);
                QVERIFY2(WIFEXITED(status), context);
                const int code = WEXITSTATUS(status);
                const QString said = QString::fromUtf8(readWhole(QFile::decodeName(messages)));
                const QByteArray where = context + ", cut to " + QByteArray::number(cut) +
                                         (unfinished ? ", unfinished" : "") +
                                         (locked ? ", locked" : "") + ": exit " +
                                         QByteArray::number(code) + ", " + said.toUtf8();

                QVERIFY2(sizeOf(picture) == cut, where);
                QVERIFY2(code == 0 || code == 3, where);
                if (code == 3)
                    QVERIFY2(said.contains(QStringLiteral("стал короче")) &&
                                 said.contains(QStringLiteral("длина файла не изменена")),
                             where);
                if (locked || unfinished)
                    QVERIFY2(code == 3, where);
                if (unfinished)
                    QVERIFY2(extractLines(QFile::decodeName(picture), QByteArray(1, kDefaultKey))
                                     .result == CodecResult::NotARecord,
                             where);
                cutUnfinished += unfinished ? 1 : 0;
                cutLocked += locked && !unfinished ? 1 : 0;
                cutAfter += locked ? 0 : 1;
            }
        }
        qInfo("%d hides cut: %d before the record was valid, %d after that with the picture "
              "still held, %d once it was let go",
              runs, cutUnfinished, cutLocked, cutAfter);
    }
};

QTEST_GUILESS_MAIN(TestCutWhileHiding)
#include "test_cut_while_hiding.moc"
