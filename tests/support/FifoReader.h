#pragma once

// Reads a FIFO in the background from before its writer comes until the writer has closed
// it, so that a writer of any size never waits on a full pipe.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

class FifoReader {
public:
    explicit FifoReader(const QString& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool opened() const { return fd_ >= 0; }
    // Everything read, once the writer has closed (or 20 s have passed).
    QByteArray take();

private:
    void run();
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    QByteArray data_;
    std::thread thread_;
};
