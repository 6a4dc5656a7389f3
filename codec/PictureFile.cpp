#include "codec/PictureFile.h"

#include "common/FileName.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {
int64_t seamReadBudget = -1;
int64_t seamWriteBudget = -1;
QString seamFaultText;
PictureFile::StepHook seamStepHook;
int seamWaitingCalls = -1;
constexpr int64_t kWritableStep = int64_t(1) << 20;

QString systemText(int error) {
    if (error == ENOENT)
        return QCoreApplication::translate("PictureFile", "файл не найден");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Through the writer's memory map, a page past the end of a file that another program cut
// short meanwhile faults with SIGBUS instead of growing the file; so does a store that needs a
// block the disk has no room for. The handler turns that fault, and only that one (in this
// thread, inside the bytes being changed in place), into a jump back to where the work began;
// any other SIGBUS goes where it went before.
struct BusGuard {
    sigjmp_buf jump;
    const uint8_t* from;
    const uint8_t* to;
};
thread_local BusGuard* busGuard = nullptr;
struct sigaction busBefore {};

void onBus(int signal, siginfo_t* info, void* context) {
    BusGuard* guard = busGuard;
    const auto* at = static_cast<const uint8_t*>(info->si_addr);
    if (guard && at >= guard->from && at < guard->to)
        siglongjmp(guard->jump, 1);
    if (busBefore.sa_flags & SA_SIGINFO) {
        busBefore.sa_sigaction(signal, info, context);
    } else if (busBefore.sa_handler != SIG_DFL && busBefore.sa_handler != SIG_IGN) {
        busBefore.sa_handler(signal);
    } else {
        // The fault comes again on return and ends the process, as it would have.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &plain, nullptr);
    }
}

// Installs the handler, and again where someone else has set one since: the one found is
// kept and goes on handling every other SIGBUS.
void catchBus() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    struct sigaction now {};
    if (sigaction(SIGBUS, nullptr, &now) != 0 ||
        ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == onBus))
        return;
    struct sigaction on {};
    on.sa_sigaction = onBus;
    // SA_NODEFER: the jump out of the handler leaves the signal mask as it was, so the
    // reading need not save the mask (a system call) each time it begins.
    on.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&on.sa_mask);
    sigaction(SIGBUS, &on, &busBefore);
}

// work(p, context) with the guard on over the mapped bytes [p, p + n); false when it faulted.
__attribute__((noinline)) bool guarded(uint8_t* p, int64_t n, void (*work)(uint8_t*, void*),
                                       void* context) {
    BusGuard guard;
    guard.from = p;
    guard.to = p + n;
    if (sigsetjmp(guard.jump, 0) != 0) {
        busGuard = nullptr;
        return false;
    }
    busGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(p, context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    busGuard = nullptr;
    return true;
}

// File systems that write every changed block to a new place (btrfs, bcachefs, ZFS).
bool copiesOnWrite(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    constexpr uint32_t kBtrfs = 0x9123683E;
    constexpr uint32_t kBcachefs = 0xCA451A4E;
    constexpr uint32_t kZfs = 0x2FC12FC1;
    const auto type = uint32_t(fs.f_type);
    return type == kBtrfs || type == kBcachefs || type == kZfs;
}

// The free bytes an ordinary user may take; -1 where the file system gives no figures (ramfs).
int64_t freeBytes(int fd) {
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) != 0 || vfs.f_blocks == 0)
        return -1;
    return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

// The bytes of [from, to) that lie in holes, from `hole`, the first of them, on.
int64_t holeBytes(int fd, int64_t hole, int64_t to) {
    int64_t total = 0;
    while (hole >= 0 && hole < to) {
        const off_t data = ::lseek(fd, off_t(hole), SEEK_DATA);
        const int64_t end = data < 0 ? to : std::min<int64_t>(data, to);
        total += end - hole;
        if (data < 0 || end >= to)
            break;
        hole = ::lseek(fd, data, SEEK_HOLE);
    }
    return total;
}

QString noMapText(int error) {
    return QCoreApplication::translate("PictureFile",
                                       "картинку нельзя отобразить в память для записи: %1")
        .arg(systemText(error));
}

QString readOnlyText() {
    return QCoreApplication::translate("PictureFile", "Картинка открыта только для чтения.");
}

} // namespace

namespace PictureFileSeam {

void setFaults(int64_t readBudget, int64_t writeBudget, const QString& text) {
    seamReadBudget = readBudget;
    seamWriteBudget = writeBudget;
    seamFaultText = text;
}

void setStepHook(PictureFile::StepHook hook) {
    seamStepHook = std::move(hook);
}

void setWaitingCalls(int calls) {
    seamWaitingCalls = calls;
}

void clear() {
    setFaults(-1, -1);
    seamStepHook = nullptr;
    seamWaitingCalls = -1;
}

} // namespace PictureFileSeam

PictureFile::~PictureFile() {
    if (isOpen())
        close();
}

bool PictureFile::refuse(Failure failure, const QString& reason) {
    failure_ = failure;
    openError_ = reason;
    return false;
}

PictureFile::Failure PictureFile::probe(const QString& path, QString* reason) {
    struct stat st {};
    if (::stat(fileNameBytes(path).constData(), &st) != 0) {
        *reason = systemText(errno);
        return Failure::CannotOpen;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = notRegularText(st.st_mode);
        return Failure::NotRegular;
    }
    reason->clear();
    return Failure::None;
}

bool PictureFile::open(const QString& path, Access access) {
    if (isOpen())
        close();
    error_.clear();
    failure_ = Failure::None;
    openError_.clear();
    readWrite_ = access == Access::ReadWrite;
    // Looked at before it is opened: opening a device or a FIFO can block or have effects of
    // its own.
    QString reason;
    const Failure probed = probe(path, &reason);
    if (probed != Failure::None)
        return refuse(probed, reason);
    const QByteArray name = fileNameBytes(path);
    struct stat st {};
    // No O_CREAT: a missing picture is never created; no O_TRUNC: it keeps its bytes.
    // O_NONBLOCK in case something else has taken the name meanwhile.
    const int flags = (readWrite_ ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    do
        fd = ::open(name.constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return refuse(errno == EISDIR ? Failure::NotRegular : Failure::CannotOpen,
                      errno == EISDIR ? notRegularText(S_IFDIR) : systemText(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString reason = notRegularText(st.st_mode);
        ::close(fd);
        return refuse(Failure::NotRegular, reason);
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (::flock(fd, (readWrite_ ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return refuse(Failure::Busy, systemText(EWOULDBLOCK));
    }
    // Any other lock failure (a file system without locks) leaves the picture usable.
    fd_ = fd;
    size_ = int64_t(st.st_size);
    wrote_ = false;
    start_ = 0;
    length_ = 0;
    writable_ = false;
    nextWindow_ = kFirstWindow;
    dirtyFrom_ = INT64_MAX;
    dirtyTo_ = 0;
    readBudget_ = seamReadBudget;
    writeBudget_ = seamWriteBudget;
    faultText_ = seamFaultText;
    noMap_ = false;
    runWindow_ = false;
    changeFrom_ = 0;
    changeTo_ = 0;
    // Writing goes only through the map: a file system that gives none is refused now, with
    // nothing written. Writing there with write() instead could grow a picture that another
    // program cuts short meanwhile back to its old length, and nothing could tell.
    if (readWrite_ && size_ > 0 && !map(0, std::min(size_, kFirstWindow))) {
        const int error = mapError_;
        ::close(fd_);
        fd_ = -1;
        return refuse(Failure::CannotOpen, noMapText(error));
    }
    return true;
}

void PictureFile::fail(const QString& text) {
    if (error_.isEmpty())
        error_ = text.isEmpty() ? QCoreApplication::translate("PictureFile", "Ошибка ввода-вывода")
                                : text;
}

void PictureFile::failShortened(int64_t needed) {
    struct stat st {};
    const int64_t now = ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
    QString text = QCoreApplication::translate(
        "PictureFile", "Файл картинки стал короче, пока с ним шла работа: ");
    text +=
        now >= 0
            ? QCoreApplication::translate("PictureFile", "%1 байт вместо %2").arg(now).arg(size_)
            : QCoreApplication::translate("PictureFile", "нужен байт %1 из %2")
                  .arg(needed)
                  .arg(size_);
    text += QCoreApplication::translate("PictureFile", "; его изменила другая программа.");
    // True as it stands: the picture is written only through its map, which cannot grow it.
    if (readWrite_)
        text += QCoreApplication::translate("PictureFile",
                                            " Запись прервана, длина файла не изменена.");
    fail(text);
}

void PictureFile::failFault(int64_t from, int64_t to) {
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && int64_t(st.st_size) < to) {
        failShortened(to);
        return;
    }
    int error = EIO;
    // The file is whole, so a store found no block to go to: a hole of a sparse picture or a
    // copy-on-write block on a full disk. Asking for the blocks tells which; it cannot change
    // the length either.
    if (readWrite_ && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        error = errno;
    fail(systemText(error));
}

bool PictureFile::lengthKept() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(systemText(errno));
        return false;
    }
    if (int64_t(st.st_size) < size_) {
        failShortened(size_);
        return false;
    }
    return true;
}

bool PictureFile::spend(int64_t& budget, int64_t n) {
    if (budget >= 0 && budget < n) {
        budget = 0;
        fail(faultText_);
        return false;
    }
    if (budget >= 0)
        budget -= n;
    return true;
}

bool PictureFile::readBlock(int64_t offset, int64_t n) {
    int64_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd_, buf_.data() + done, size_t(n - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(systemText(errno));
            return false;
        }
        if (got == 0) {
            failShortened(offset + n);
            return false;
        }
        done += got;
    }
    return true;
}

bool PictureFile::moveWindow(int64_t offset) {
    flush();
    length_ = 0;
    writable_ = false;
    runWindow_ = false;
    if (offset < 0 || offset >= size_)
        return false;
    // The window grows as the cursor moves on, so a short record reads a few KiB only.
    const int64_t want = std::min(nextWindow_, size_ - offset);
    nextWindow_ = std::min(nextWindow_ * 2, kMaxWindow);
    if (int64_t(buf_.size()) < want)
        buf_.resize(size_t(want));
    start_ = offset;
    length_ = want;
    // After a failure the run is lost anyway: nothing more is read for it.
    bool ok = !hasError();
    if (ok && seamStepHook)
        seamStepHook(Step::Read, offset, offset + want);
    if (ok && readBudget_ >= 0 && readBudget_ < want) {
        readBudget_ = 0;
        fail(faultText_);
        ok = false;
    } else if (ok) {
        if (readBudget_ >= 0)
            readBudget_ -= want;
        ok = readBlock(offset, want);
    }
    if (!ok) // never write back bytes that were not read
        std::fill(buf_.begin(), buf_.begin() + want, uint8_t(0));
    writable_ = ok && readWrite_;
    return true;
}

void PictureFile::flush() {
    if (dirtyFrom_ >= dirtyTo_)
        return;
    const int64_t from = start_ + dirtyFrom_;
    const int64_t n = dirtyTo_ - dirtyFrom_;
    const uint8_t* bytes = buf_.data() + dirtyFrom_;
    dirtyFrom_ = INT64_MAX;
    dirtyTo_ = 0;
    if (hasError()) // after the first failure nothing more goes to the file
        return;
    if (seamStepHook)
        seamStepHook(Step::Write, from, from + n);
    if (spend(writeBudget_, n))
        store(from, bytes, n);
}

bool PictureFile::store(int64_t offset, const uint8_t* bytes, int64_t n) {
    struct Copy {
        const uint8_t* bytes;
        int64_t n;
    } copy{bytes, n};
    return changeMapped(
        offset, n,
        [](uint8_t* p, void* c) {
            const auto* k = static_cast<const Copy*>(c);
            std::memcpy(p, k->bytes, size_t(k->n));
        },
        &copy);
}

bool PictureFile::changeMapped(int64_t offset, int64_t n, void (*work)(uint8_t*, void*),
                               void* context) {
    if (!map(offset, n)) {
        if (!hasError())
            fail(systemText(mapError_));
        return false;
    }
    if (offset + n > writableTo_) {
        // One call makes writable the pages that a store each would fault in one by one:
        // these bytes' and, of those announced, up to a step further.
        static const int64_t kPage = ::sysconf(_SC_PAGESIZE);
        const int64_t from = std::max(offset, writableTo_) / kPage * kPage;
        int64_t to = offset + n;
        if (offset >= changeFrom_ && offset < changeTo_)
            to = std::max(to, std::min(changeTo_, from + kWritableStep));
        to = std::min(mapStart_ + mapLength_, (to + kPage - 1) / kPage * kPage);
        ::madvise(map_ + (from - mapStart_), size_t(to - from), MADV_POPULATE_WRITE);
        writableTo_ = to;
    }
    if (!guarded(map_ + (offset - mapStart_), n, work, context)) {
        failFault(offset, offset + n);
        return false;
    }
    wrote_ = true;
    return true;
}

void PictureFile::sync(const std::function<void()>& whileWaiting) {
    flush();
    if (!isOpen() || hasError() || !wrote_)
        return;
    if (seamStepHook)
        seamStepHook(Step::Sync, -1, -1);
    // The stores through the map made their pages dirty in the page cache as they went in,
    // so the file's own sync takes them as it takes any other write.
    int error = 0;
    const auto sync = [this, &error] {
        int rc = 0;
        do
            rc = ::fdatasync(fd_);
        while (rc != 0 && errno == EINTR);
        error = rc != 0 ? errno : 0;
    };
    if (!whileWaiting) {
        sync();
    } else {
        // A large picture may take seconds to reach the disk.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread worker([&] {
            sync();
            const std::lock_guard<std::mutex> hold(m);
            done = true;
            cv.notify_one();
        });
        const int calls = seamWaitingCalls;
        for (int i = 0; i < calls; ++i)
            whileWaiting();
        std::unique_lock<std::mutex> hold(m);
        while (!cv.wait_for(hold, std::chrono::milliseconds(5), [&] { return done; })) {
            if (calls >= 0)
                continue;
            hold.unlock();
            whileWaiting();
            hold.lock();
        }
        hold.unlock();
        worker.join();
    }
    wrote_ = false;
    if (error != 0)
        fail(systemText(error));
    else
        lengthKept(); // a store past the new end that did not fault went nowhere
}

void PictureFile::commit(int64_t offset, uint8_t mask, uint8_t bits) {
    flush();
    if (!isOpen() || hasError())
        return;
    if (!readWrite_ || offset < 0 || offset >= size_) {
        fail(readWrite_
                 ? QCoreApplication::translate("PictureFile", "Запись не помещается в картинке.")
                 : readOnlyText());
        return;
    }
    if (seamStepHook)
        seamStepHook(Step::Write, offset, offset + 1);
    if (!spend(writeBudget_, 1))
        return;
    struct Swap {
        uint8_t mask;
        uint8_t bits;
        uint8_t before;
        uint8_t after;
    } swap{mask, bits, 0, 0};
    const auto exchange = [](uint8_t* p, void* c) {
        auto* s = static_cast<Swap*>(c);
        s->before = *p;
        s->after = uint8_t((s->before & ~s->mask) | (s->bits & s->mask));
        *p = s->after;
    };
    if (!changeMapped(offset, 1, exchange, &swap))
        return;
    const bool inWindow = uint64_t(offset - start_) < uint64_t(length_);
    if (inWindow)
        buf_[size_t(offset - start_)] = swap.after;
    sync();
    if (!hasError())
        return;
    // Put back where the map still has it; the failure stays the one to report.
    const uint8_t before = swap.before;
    swap = {0xFF, before, 0, 0};
    if (map_ && offset >= mapStart_ && offset < mapStart_ + mapLength_ &&
        guarded(map_ + (offset - mapStart_), 1, exchange, &swap)) {
        if (inWindow)
            buf_[size_t(offset - start_)] = before;
        ::fdatasync(fd_);
    }
}

uint8_t PictureFile::readSlow(int64_t offset) {
    if (offset < 0 || offset >= size_ || !isOpen())
        return 0;
    moveWindow(offset);
    return buf_[size_t(offset - start_)];
}

void PictureFile::writeSlow(int64_t offset, uint8_t value) {
    if (!isOpen())
        return;
    if (!readWrite_) {
        fail(readOnlyText());
        return;
    }
    if (offset < 0 || offset >= size_) {
        fail(QCoreApplication::translate("PictureFile", "Запись не помещается в картинке."));
        return;
    }
    const uint64_t rel = uint64_t(offset - start_);
    if (rel >= uint64_t(length_))
        moveWindow(offset);
    if (!writable_)
        return; // this window could not be read; its error is already kept
    buf_[size_t(offset - start_)] = value;
    markDirty(offset - start_, offset - start_ + 1);
}

void PictureFile::willChange(int64_t from, int64_t to) {
    changeFrom_ = std::max<int64_t>(from, 0);
    changeTo_ = std::min(to, size_);
}

PictureFile::Failure PictureFile::makeRoom(int64_t from, int64_t to) {
    const auto refused = [this](Failure failure, const QString& reason) {
        refuse(failure, reason);
        return failure;
    };
    if (!isOpen() || !readWrite_)
        return refused(Failure::CannotOpen, readOnlyText());
    // A store dirties a whole page, and the file system gives blocks to the whole page.
    static const int64_t kPage = ::sysconf(_SC_PAGESIZE);
    from = std::max<int64_t>(from, 0) / kPage * kPage;
    to = std::min(size_, (to + kPage - 1) / kPage * kPage);
    if (from >= to)
        return Failure::None;
    int64_t mustBeFree = 0;
    const off_t hole = ::lseek(fd_, off_t(from), SEEK_HOLE);
    if (hole >= 0 && int64_t(hole) < to) {
        // FALLOC_FL_KEEP_SIZE: even a picture that another program cut short meanwhile does not
        // grow back.
        int rc = 0;
        do
            rc = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, hole, off_t(to - hole));
        while (rc != 0 && errno == EINTR);
        const int error = rc == 0 ? 0 : errno;
        if (error == EOPNOTSUPP || error == ENOSYS)
            mustBeFree = holeBytes(fd_, hole, to);
        else if (error == ENOSPC || error == EDQUOT)
            return refused(Failure::NoSpace, systemText(error));
        else if (error != 0)
            return refused(Failure::CannotOpen, systemText(error));
    }
    if (copiesOnWrite(fd_))
        mustBeFree = to - from;
    const int64_t free = mustBeFree > 0 ? freeBytes(fd_) : -1;
    if (free >= 0 && free < mustBeFree)
        return refused(Failure::NoSpace, systemText(ENOSPC));
    return Failure::None;
}

bool PictureFile::writeInPlace(int64_t offset, int64_t n, void (*change)(uint8_t*, void*),
                               void* context) {
    if (!isOpen() || hasError())
        return false;
    if (!readWrite_) {
        fail(readOnlyText());
        return false;
    }
    if (offset < 0 || n <= 0 || n > kMaxWindow || n > size_ - offset) {
        fail(QCoreApplication::translate("PictureFile", "Запись не помещается в картинке."));
        return false;
    }
    // What the window holds goes first, and a window over these bytes would write back what
    // they were before.
    flush();
    if (hasError())
        return false;
    if (offset < start_ + length_ && start_ < offset + n) {
        length_ = 0;
        writable_ = false;
    }
    if (seamStepHook)
        seamStepHook(Step::Write, offset, offset + n);
    if (!spend(readBudget_, n) || !spend(writeBudget_, n))
        return false;
    return changeMapped(offset, n, change, context);
}

bool PictureFile::readInPlace(int64_t offset, int64_t n, void (*use)(const uint8_t*, void*),
                              void* context) {
    if (!isOpen() || hasError() || offset < 0 || n <= 0 || n > kMaxWindow || n > size_ - offset)
        return false;
    // A picture open for reading gives its runs straight from its map, with no copy of them.
    if (!readWrite_ && !noMap_) {
        if (seamStepHook)
            seamStepHook(Step::Read, offset, offset + n);
        if (!spend(readBudget_, n))
            return false;
        if (readMapped(offset, n, use, context))
            return true;
        if (hasError())
            return false;
        // no map of this file to be had: the window, as on any file system
    }
    // A reading takes its runs from the file as it is now, never from what a single byte left
    // in the window before, so that a picture cut short after its header was read is seen as
    // cut. A picture open for writing keeps its window: it holds what is not yet written back.
    if (offset < start_ || offset + n > start_ + length_ || (!readWrite_ && !runWindow_)) {
        // The window, with room for the whole stretch.
        nextWindow_ = std::max(nextWindow_, n);
        moveWindow(offset);
        runWindow_ = true;
    }
    if (hasError())
        return false;
    use(buf_.data() + (offset - start_), context);
    return true;
}

bool PictureFile::readMapped(int64_t offset, int64_t n, void (*use)(const uint8_t*, void*),
                             void* context) {
    // Through a map, the page that holds the new end of a picture cut short meanwhile reads as
    // zeros past that end, where a read() would have come up short; every page after it faults.
    // So the bytes are taken, then the first byte of the page after theirs is read too: where
    // that one is there, so were they. The file's last page has no page after it, and its
    // length is looked at instead.
    static const int64_t kPage = ::sysconf(_SC_PAGESIZE);
    const int64_t probe = (offset + n - 1) / kPage * kPage + kPage;
    const bool lastPage = probe >= size_;
    if (!map(offset, (lastPage ? offset + n : probe + 1) - offset))
        return false;
    struct Read {
        void (*use)(const uint8_t*, void*);
        void* context;
        const uint8_t* probe;
    } read{use, context, lastPage ? nullptr : map_ + (probe - mapStart_)};
    const auto take = [](uint8_t* p, void* r) {
        const auto* k = static_cast<const Read*>(r);
        k->use(p, k->context);
        if (k->probe)
            (void)*static_cast<const volatile uint8_t*>(k->probe);
    };
    const int64_t to = lastPage ? offset + n : probe + 1;
    if (!guarded(map_ + (offset - mapStart_), to - offset, take, &read)) {
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && int64_t(st.st_size) < to) {
            failShortened(to);
            return false;
        }
        // The file is whole, and a page of it could not be had through the map: a hole of a
        // sparse picture on a full tmpfs, which gives a read() its zeros. From here on the
        // window reads them.
        dropMap();
        noMap_ = true;
        return false;
    }
    if (!lastPage)
        return true;
    const off_t length = ::lseek(fd_, 0, SEEK_END);
    if (length < 0)
        fail(systemText(errno));
    else if (length < off_t(offset + n))
        failShortened(offset + n);
    return !hasError();
}

bool PictureFile::map(int64_t offset, int64_t n) {
    if (map_ && offset >= mapStart_ && offset + n <= mapStart_ + mapLength_)
        return true;
    if (noMap_ || hasError())
        return false;
    dropMap();
    // A picture written in large pieces sits in the page cache in folios of up to 2 MiB, and a
    // map that begins inside one makes every page of it fault on its own, each fault walking
    // all the folio's blocks: several times the work of a map that begins on a folio's edge.
    const int64_t start = offset / kMapAlign * kMapAlign;
    const int64_t length = std::min(std::max(kMapWindow, offset + n - start), size_ - start);
    void* p = ::mmap(nullptr, size_t(length), readWrite_ ? PROT_READ | PROT_WRITE : PROT_READ,
                     MAP_SHARED, fd_, off_t(start));
    if (p == MAP_FAILED) {
        mapError_ = errno;
        noMap_ = true;
        return false;
    }
    catchBus();
    map_ = static_cast<uint8_t*>(p);
    mapStart_ = start;
    mapLength_ = length;
    writableTo_ = start;
    return true;
}

void PictureFile::dropMap() {
    // What was changed through the map starts on its way to the disk while the rest is being
    // changed; the wait for the disk that must come before the record is made valid is the
    // shorter for it, and pages on their way out are let go of more cheaply than dirty ones.
    if (map_ && readWrite_ && writableTo_ > mapStart_)
        ::sync_file_range(fd_, off_t(mapStart_), off_t(writableTo_ - mapStart_),
                          SYNC_FILE_RANGE_WRITE);
    if (map_)
        ::munmap(map_, size_t(mapLength_));
    map_ = nullptr;
    mapStart_ = 0;
    mapLength_ = 0;
}

QString PictureFile::close() {
    if (!isOpen())
        return error_;
    if (readWrite_) {
        sync();
        // Let go first and look then: a cut made at any moment while the lock was held is
        // seen, so that a hide reported done never had its picture cut under it.
        ::flock(fd_, LOCK_UN);
        if (!hasError())
            lengthKept();
    } else {
        flush();
    }
    dropMap();
    if (::close(fd_) != 0) // releases a reader's lock as well
        fail(systemText(errno));
    fd_ = -1;
    buf_.clear();
    buf_.shrink_to_fit();
    start_ = 0;
    length_ = 0;
    writable_ = false;
    size_ = 0;
    return error_;
}
