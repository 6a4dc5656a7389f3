/*
 * Serves a one-file FUSE file system from a thread of this process. The constructor opens
 * /dev/fuse, mounts with that descriptor and starts serve(), which reads one request at a time and
 * hands it to handle(), and the answers go out through reply(). The file's bytes are shared
 * between that thread and callers of bytes(), so both sides take the lock. The destructor has to
 * unmount before it joins, because the unmount is what ends the thread's reading.
 */
#include "tests/support/NoMapDisk.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <mutex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Node numbers as they appear in requests: the root's is fixed by the protocol, the file's only
// has to differ from it.
constexpr uint64_t kRoot = FUSE_ROOT_ID;
constexpr uint64_t kFile = 2;
constexpr uint32_t kMaxWrite = 128 * 1024;
} // namespace

// Answers the kernel's requests one at a time, each with what the request needs and no more;
// whatever it does not know is answered "not implemented", which the kernel takes in stride.
struct NoMapDisk::Server {
    int fd = -1;
    QByteArray mountPoint;
    bool mounted = false;
    // Guards `bytes`. It is not recursive and attr() takes it, so attr() must not be called with
    // it held.
    mutable std::mutex lock;
    QByteArray bytes;
    std::thread thread;

    fuse_attr attr(uint64_t node) const {
        fuse_attr a{};
        a.ino = node;
        a.nlink = node == kRoot ? 2 : 1;
        a.mode = node == kRoot ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        a.blksize = 4096;
        if (node == kFile) {
            const std::lock_guard<std::mutex> hold(lock);
            a.size = uint64_t(bytes.size());
            // Counted in units of 512 bytes, rounded up: 1000 bytes make 2 blocks.
            a.blocks = (a.size + 511) / 512;
        }
        return a;
    }

    void reply(const fuse_in_header& in, int error, const void* data = nullptr, size_t n = 0) {
        fuse_out_header out{};
        out.unique = in.unique;
        // Callers pass a positive errno, and the protocol wants it negated. An error goes out as
        // the header alone.
        out.error = -error;
        out.len = uint32_t(sizeof out + (error == 0 ? n : 0));
        // Header and data must reach the kernel in a single write, hence writev().
        iovec parts[2] = {{&out, sizeof out}, {const_cast<void*>(data), error == 0 ? n : 0}};
        // A request the kernel gave up on (interrupted) cannot be answered: nothing to do.
        (void)::writev(fd, parts, parts[1].iov_len > 0 ? 2 : 1);
    }

    void handle(const fuse_in_header& in, const char* arg) {
        switch (in.opcode) {
        case FUSE_INIT: {
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = FUSE_KERNEL_MINOR_VERSION;
            // Bounds the data of one write request; the buffer in serve() is sized from the same
            // constant.
            out.max_write = kMaxWrite;
            out.time_gran = 1;
            reply(in, 0, &out, sizeof out);
            return;
        }
        case FUSE_LOOKUP: {
            if (in.nodeid != kRoot || std::strcmp(arg, NoMapDisk::kFileName) != 0)
                return reply(in, ENOENT);
            // The validity times stay zero, so the kernel does not rely on cached attributes and
            // asks again, which keeps the size right after a write.
            fuse_entry_out out{};
            out.nodeid = kFile;
            out.attr = attr(kFile);
            return reply(in, 0, &out, sizeof out);
        }
        case FUSE_GETATTR: {
            if (in.nodeid != kRoot && in.nodeid != kFile)
                return reply(in, ENOENT);
            fuse_attr_out out{};
            out.attr = attr(in.nodeid);
            return reply(in, 0, &out, sizeof out);
        }
        case FUSE_OPEN: {
            // With direct I/O reads and writes come here without passing through the page cache,
            // so bytes() shows a write once it has been answered.
            fuse_open_out out{};
            out.open_flags = FOPEN_DIRECT_IO; // and so no memory map of it
            return reply(in, 0, &out, sizeof out);
        }
        case FUSE_READ: {
            const auto* r = reinterpret_cast<const fuse_read_in*>(arg);
            const std::lock_guard<std::mutex> hold(lock);
            // Clamped to the content: of 100 bytes, offset 90 and size 50 give 10 bytes, and
            // offset 200 gives none, which reads as end of file. The lock is held through the
            // reply, which sends straight from `bytes`.
            const int64_t from = std::min<int64_t>(int64_t(r->offset), bytes.size());
            const int64_t n = std::min<int64_t>(int64_t(r->size), bytes.size() - from);
            return reply(in, 0, bytes.constData() + from, size_t(n));
        }
        case FUSE_WRITE: {
            const auto* w = reinterpret_cast<const fuse_write_in*>(arg);
            const char* data = arg + sizeof(fuse_write_in);
            {
                const std::lock_guard<std::mutex> hold(lock);
                // A write past the end fills the gap with zeros: 10 bytes at offset 120 of a
                // 100-byte file make it 130 long, with 100 to 119 zero.
                const int64_t end = int64_t(w->offset) + int64_t(w->size);
                if (end > bytes.size())
                    bytes.resize(qsizetype(end), '\0');
                std::memcpy(bytes.data() + w->offset, data, w->size);
            }
            fuse_write_out out{};
            out.size = w->size;
            return reply(in, 0, &out, sizeof out);
        }
        case FUSE_STATFS: {
            fuse_statfs_out out{};
            out.st.bsize = 4096;
            out.st.frsize = 4096;
            out.st.namelen = 255;
            return reply(in, 0, &out, sizeof out);
        }
        // No state is kept for an open file or folder, so success is all there is to answer.
        case FUSE_OPENDIR:
        case FUSE_FLUSH:
        case FUSE_RELEASE:
        case FUSE_RELEASEDIR:
        case FUSE_FSYNC:
        case FUSE_ACCESS:
            return reply(in, 0);
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return; // no answer is awaited
        // Attribute changes land here too, so truncating the file or changing its mode through the
        // mount fails.
        default:
            return reply(in, ENOSYS);
        }
    }

    void serve() {
        // Room for the largest write and its headers; the kernel refuses to deliver a request into
        // a buffer that is too small.
        std::vector<char> buf(kMaxWrite + 64 * 1024);
        for (;;) {
            const ssize_t got = ::read(fd, buf.data(), buf.size());
            if (got < 0 && (errno == EINTR || errno == ENOENT))
                continue; // ENOENT: a request withdrawn before it was read
            if (got < ssize_t(sizeof(fuse_in_header)))
                return; // ENODEV once unmounted
            const auto* in = reinterpret_cast<const fuse_in_header*>(buf.data());
            handle(*in, buf.data() + sizeof(fuse_in_header));
        }
    }
};

// Mounting needs root here. On any early return `mounted` stays false and no thread runs.
NoMapDisk::NoMapDisk(const QByteArray& bytes) : server_(std::make_unique<Server>()) {
    if (!dir_.isValid() || geteuid() != 0)
        return;
    // Set without the lock, as the thread does not exist yet.
    server_->bytes = bytes;
    server_->mountPoint = QFile::encodeName(dir_.path());
    server_->fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (server_->fd < 0)
        return;
    // rootmode is octal and says that the root is a directory.
    const QByteArray options =
        "fd=" + QByteArray::number(server_->fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("zorvel-nomap", server_->mountPoint.constData(), "fuse", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        ::close(server_->fd);
        server_->fd = -1;
        return;
    }
    server_->mounted = true;
    // The thread holds a plain pointer to the Server, which stays valid because the destructor
    // joins before server_ is freed.
    server_->thread = std::thread([s = server_.get()] { s->serve(); });
}

NoMapDisk::~NoMapDisk() {
    // A plain unmount ends the connection, and with it the server's reading; a file still
    // open there keeps it until it is closed.
    if (server_->mounted && ::umount2(server_->mountPoint.constData(), 0) != 0)
        ::umount2(server_->mountPoint.constData(), MNT_DETACH);
    // Joined before the close, so that the descriptor is not closed under a thread still reading
    // from it.
    if (server_->thread.joinable())
        server_->thread.join();
    if (server_->fd >= 0)
        ::close(server_->fd);
}

bool NoMapDisk::mounted() const {
    return server_->mounted;
}

QString NoMapDisk::path() const {
    return dir_.filePath(QString::fromLatin1(kFileName));
}

QByteArray NoMapDisk::bytes() const {
    // The copy is made under the lock. It shares its data only until the next write, which
    // detaches, so the caller's bytes do not change later.
    const std::lock_guard<std::mutex> hold(server_->lock);
    return server_->bytes;
}
