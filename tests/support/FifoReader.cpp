#include "tests/support/FifoReader.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

FifoReader::FifoReader(const QString& path) {
    // Opened without waiting, so that the writer finds a reader there already.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0)
        thread_ = std::thread([this] { run(); });
}

FifoReader::~FifoReader() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void FifoReader::run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool writerSeen = false;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 20);
        char buf[65536];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            data_.append(buf, n);
            writerSeen = true;
        } else if (n < 0) {
            writerSeen = true; // EAGAIN: a writer holds it open, with nothing to read yet
        } else if (writerSeen) {
            return; // no writer any more
        } else {
            ::usleep(5000);
        }
    }
}

QByteArray FifoReader::take() {
    if (thread_.joinable())
        thread_.join();
    return data_;
}
