#include "common/TextFile.h"

#include "common/Estimate.h"
#include "common/SafeWrite.h"
#include "common/Texts.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Lines as the document takes them, each its own array.
class ListSink : public LineSink {
public:
    QList<QByteArray> lines;
    void Chars(const char* data, qsizetype n) override { current_.append(data, n); }
    void LineEnd() override {
        // A line that came in several blocks may have grown more room than it needs.
        if (current_.capacity() - current_.size() > 4096)
            current_.squeeze();
        lines.append(std::move(current_));
        current_ = QByteArray();
    }

private:
    QByteArray current_;
};

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString TextTooLargeMessage() {
    return QStringLiteral("Текст слишком большой: больше %1 символов.")
        .arg(GroupDigits(kMaxTextChars));
}

bool LineSplitter::Feed(const char* data, qsizetype n) {
    if (ended_)
        return false;
    qsizetype i = 0;
    if (afterCr_ && n > 0) {
        afterCr_ = false;
        if (data[0] == '\n')
            i = 1;
    }
    qsizetype start = i;
    for (; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n' && c != '\0')
            continue;
        if (i > start) {
            sink_.Chars(data + start, i - start);
            chars_ += i - start;
            open_ = true;
        }
        if (c == '\0') {
            ended_ = true;
            return false;
        }
        sink_.LineEnd();
        ++lines_;
        open_ = false;
        if (c == '\r') {
            if (i + 1 == n)
                afterCr_ = true;
            else if (data[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    if (n > start) {
        sink_.Chars(data + start, n - start);
        chars_ += n - start;
        open_ = true;
    }
    return true;
}

bool LineSplitter::Finish() {
    if (open_) {
        sink_.LineEnd();
        ++lines_;
        open_ = false;
        return false;
    }
    return lines_ > 0;
}

TextRead ReadTextBlocks(int fd, LineSplitter& splitter, QString* reason, int64_t maxBytes,
                        int64_t maxChars) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > maxBytes)
        return TextRead::TooLarge;
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    std::vector<char> block(kBlock);
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), size_t(kBlock));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) { // a descriptor left non-blocking
                struct pollfd p {
                    fd, POLLIN, 0
                };
                ::poll(&p, 1, -1);
                continue;
            }
            *reason = SystemText(errno);
            return TextRead::Failed;
        }
        if (n == 0)
            break;
        const bool more = splitter.Feed(block.data(), qsizetype(n));
        if (splitter.TotalChars() > maxChars)
            return TextRead::TooLarge;
        if (!more || splitter.Sink().Stopped())
            break;
    }
    return TextRead::Ok;
}

TextContent ParseText(const QByteArray& bytes) {
    TextContent text;
    ListSink sink;
    LineSplitter splitter(sink);
    splitter.Feed(bytes.constData(), bytes.size());
    text.endsWithBreak = splitter.Finish();
    text.lines = std::move(sink.lines);
    return text;
}

QByteArray FormatText(const TextContent& text) {
    qsizetype size = 0;
    for (const QByteArray& l : text.lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += text.lines[i];
    }
    if (text.endsWithBreak && !text.lines.isEmpty())
        out += "\r\n";
    return out;
}

bool LoadTextFile(const QString& path, TextContent* text, QString* error) {
    // O_NONBLOCK: a FIFO nobody writes into must not hang the window at the open.
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, SystemText(errno));
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ListSink sink;
    LineSplitter splitter(sink);
    QString reason;
    const TextRead read = ReadTextBlocks(fd, splitter, &reason);
    ::close(fd);
    if (read == TextRead::Failed) {
        *error = QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(path, reason);
        return false;
    }
    if (read == TextRead::TooLarge) {
        *error = QStringLiteral("Файл \"%1\" не открыт. ").arg(path) + TextTooLargeMessage();
        return false;
    }
    text->endsWithBreak = splitter.Finish();
    text->lines = std::move(sink.lines);
    return true;
}

bool SaveTextFile(const QString& path, const TextContent& text, QString* error) {
    SafeFile file(path);
    file.setNoWait(true); // a FIFO nobody reads fails the save instead of freezing the window
    if (!file.open()) {
        *error = Texts::CannotCreateFile(path, file.errorString());
        return false;
    }
    // Line by line: a large text is not copied whole once more.
    bool ok = true;
    for (qsizetype i = 0; ok && i < text.lines.size(); ++i)
        ok = (i == 0 || file.write("\r\n", 2)) && file.write(text.lines[i]);
    if (ok && text.endsWithBreak && !text.lines.isEmpty())
        ok = file.write("\r\n", 2);
    if (!ok || !file.commit()) {
        *error = QStringLiteral("Ошибка записи файла \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
