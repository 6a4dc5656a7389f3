#pragma once

// The picture as a plain sequence of bytes. Only an existing regular file is opened; it is
// never created, truncated or extended. Single bytes are read through a window of up to 1 MiB;
// long runs are changed in place through a memory map, and read there too while the picture
// is open for reading only. The first input/output error is kept until
// close() reports it, so the bit writer and reader never test for errors byte by byte. After
// that first error nothing more is written.
//
// A picture open for writing is written only through a shared memory map of it, never with
// write(): a store past the end of a file that another program cut short meanwhile faults
// instead of growing the file back, and the fault becomes the error that says so. A file
// system that cannot map the file is refused when the picture is opened, before anything is
// written.
//
// An open picture carries an advisory lock for as long as it is open: exclusive when it is
// open for writing, shared when for reading, so that two hides, or a hide and a reading,
// never work on one picture at once.

#include "common/ReadBuffer.h"
#include "common/SeamGuard.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class PictureFile {
public:
    enum class Access { ReadOnly, ReadWrite };
    enum class Failure {
        None,
        CannotOpen, // missing, no permission, ...: openError() says why
        NotRegular, // a folder, a device, a FIFO, a socket
        Busy,       // another hide or reading holds the picture
        NoSpace,    // the disk has no room for the blocks a change needs: openError() says so
    };

    PictureFile() = default;
    ~PictureFile(); // closes; an error not yet fetched is dropped
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // False with openFailure() and openError() set when the picture cannot be had with this
    // access. Never blocks: a FIFO without a writer is refused as not a regular file, and a
    // picture that is locked elsewhere is refused as busy.
    bool open(const QString& path, Access access);
    // What open() would say of the path itself, without opening anything: None for an
    // existing regular file, else the failure with its reason in *reason.
    static Failure probe(const QString& path, QString* reason);
    Failure openFailure() const { return failure_; }
    const QString& openError() const { return openError_; }
    bool isOpen() const { return fd_ >= 0; }
    int64_t size() const { return size_; }

    // A byte past the end reads as 0. A write past the end is refused and counts as an
    // input/output error: the file never grows.
    uint8_t read(int64_t offset) {
        const uint64_t rel = uint64_t(offset - start_);
        if (rel < uint64_t(length_))
            return buf_[rel];
        return readSlow(offset);
    }
    void write(int64_t offset, uint8_t value) {
        const uint64_t rel = uint64_t(offset - start_);
        if (rel < uint64_t(length_) && writable_) {
            buf_[rel] = value;
            markDirty(int64_t(rel), int64_t(rel) + 1);
            return;
        }
        writeSlow(offset, value);
    }

    // Bulk reading: calls use(p) with p pointing at the file's bytes [offset, offset + n),
    // which must lie inside size(), n at most kMaxWindow: for a picture open for reading in
    // its memory map where it has one, else read into the window (for a picture open for
    // writing, with the bytes not yet written back). False, with the error kept, where the
    // bytes could not be had: a failed read, or a picture that another program cut short
    // meanwhile. `use` may then have been stopped anywhere, or have seen bytes that are not
    // the file's, so it must only work on the bytes and on plain memory, and what it made is
    // to be dropped.
    template <class Use> bool readInPlace(int64_t offset, int64_t n, Use&& use) {
        return readInPlace(
            offset, n,
            [](const uint8_t* p, void* u) { (*static_cast<std::remove_reference_t<Use>*>(u))(p); },
            const_cast<void*>(static_cast<const void*>(std::addressof(use))));
    }
    bool readInPlace(int64_t offset, int64_t n, void (*use)(const uint8_t* p, void* context),
                     void* context);

    // Bulk writing in place: calls change(p) with p pointing at the file's bytes [offset,
    // offset + n), which must lie inside size(), n at most kMaxWindow, to be read and changed
    // there. False, with the error kept, where they could not be had or changed: a picture
    // that another program cut short meanwhile (a store past its new end faults, and `change`
    // is stopped where it was), a disk with no room for a block the file did not have yet.
    // `change` may be stopped anywhere by that fault, so it must only work on the bytes and on
    // plain memory, with nothing of its own to free or destroy.
    template <class Change> bool writeInPlace(int64_t offset, int64_t n, Change&& change) {
        return writeInPlace(
            offset, n,
            [](uint8_t* p, void* c) { (*static_cast<std::remove_reference_t<Change>*>(c))(p); },
            static_cast<void*>(std::addressof(change)));
    }
    bool writeInPlace(int64_t offset, int64_t n, void (*change)(uint8_t* p, void* context),
                      void* context);
    // The bytes [from, to) are about to be changed from their start on: their pages are made
    // writable ahead of the stores, in large steps, and no page outside them is (a sparse
    // picture gets no block it would not have got anyway).
    void willChange(int64_t from, int64_t to);

    // Writes back what is pending and waits until it is on the disk, so that whatever is
    // written afterwards cannot reach the disk before it; then makes sure the picture was not
    // cut short meanwhile. Where `whileWaiting` is given, the wait happens on a thread of its
    // own and `whileWaiting` is called every few milliseconds meanwhile (a window goes on
    // handling its events); it must not touch this file.
    void sync(const std::function<void()>& whileWaiting = {});

    // The change that makes what was written valid, made last: the bits `mask` of the byte
    // at `offset` become those of `bits`, and the byte goes to the disk at once. Where that
    // wait fails or the picture turns out cut short meanwhile, the byte is put back as it
    // was, so that a picture reported as failed does not hold the change. Nothing is written
    // after an earlier failure.
    void commit(int64_t offset, uint8_t mask, uint8_t bits);

    // Makes sure the disk has the blocks that changing the bytes [from, to) in place needs,
    // before any of them is changed: the holes of a sparse picture get theirs now (the length
    // stays as it is), and on a copy-on-write file system, where each changed block goes to a
    // new place that cannot be asked for ahead, the free space must hold them all. None; or
    // NoSpace, or CannotOpen for another failure, with openError() set and nothing changed.
    // A picture with no hole there on a file system that writes in place is not touched.
    Failure makeRoom(int64_t from, int64_t to);

    bool hasError() const { return !error_.isEmpty(); }
    // Writes back what is pending, waits for the disk if anything was written, and closes.
    // A picture open for writing is let go (its lock) before a last look at its length, so
    // that one cut short at any moment while the lock was held is reported. Returns the text
    // of the first input/output error of the whole session, or an empty string.
    QString close();

    // What a test seam may watch: right before each block is read from or written to a
    // picture, and before each wait for the disk (`from` == `to` == -1).
    enum class Step { Read, Write, Sync };
    using StepHook = std::function<void(Step step, int64_t from, int64_t to)>;

    static constexpr int64_t kMaxWindow = int64_t(1) << 20;
    static constexpr int64_t kFirstWindow = int64_t(4) << 10;
    static constexpr int64_t kMapWindow = int64_t(8) << 20; // mapped at a time
    static constexpr int64_t kMapAlign = int64_t(2) << 20;  // where a map may begin

private:
    uint8_t readSlow(int64_t offset);
    void writeSlow(int64_t offset, uint8_t value);
    bool moveWindow(int64_t offset);
    bool readBlock(int64_t offset, int64_t n);
    void flush();
    bool store(int64_t offset, const uint8_t* bytes, int64_t n);
    bool changeMapped(int64_t offset, int64_t n, void (*work)(uint8_t*, void*), void* context);
    bool readMapped(int64_t offset, int64_t n, void (*use)(const uint8_t*, void*), void* context);
    bool spend(int64_t& budget, int64_t n);
    void fail(const QString& text);
    void failShortened(int64_t needed);
    void failFault(int64_t from, int64_t to);
    bool lengthKept();
    bool refuse(Failure failure, const QString& reason);
    bool map(int64_t offset, int64_t n);
    void dropMap();
    void markDirty(int64_t from, int64_t to) {
        if (from < dirtyFrom_)
            dirtyFrom_ = from;
        if (to > dirtyTo_)
            dirtyTo_ = to;
    }

    int fd_ = -1;
    bool readWrite_ = false;
    bool wrote_ = false; // something went to the file since the last wait for the disk
    int64_t size_ = 0;
    ReadBuffer<uint8_t> buf_;
    int64_t start_ = 0;     // file offset of buf_[0]
    int64_t length_ = 0;    // valid bytes in buf_
    bool writable_ = false; // the window was read whole, so it may be written back
    int64_t nextWindow_ = kFirstWindow;
    int64_t dirtyFrom_ = INT64_MAX; // relative to start_
    int64_t dirtyTo_ = 0;
    bool runWindow_ = false; // the window was read for readInPlace(), not for a single byte
    uint8_t* map_ = nullptr; // a picture open for writing only
    int64_t mapStart_ = 0;
    int64_t mapLength_ = 0;
    bool noMap_ = false;     // the file system gave no map
    int mapError_ = 0;       // why
    int64_t writableTo_ = 0; // the map's pages before this file offset are writable already
    int64_t changeFrom_ = 0; // what willChange() announced
    int64_t changeTo_ = 0;
    QString error_;
    Failure failure_ = Failure::None;
    QString openError_;
    int64_t readBudget_ = -1;
    int64_t writeBudget_ = -1;
    QString faultText_;
};

// Test seam for every picture opened afterwards.
namespace PictureFileSeam {
// Reads (writes) fail once that many bytes have been read (written) through the picture; a
// negative budget never fails.
void setFaults(int64_t readBudget, int64_t writeBudget,
               const QString& text = QStringLiteral("Injected input/output error"));
// Called at each step, so that a test can see the order of the work and change the file in
// between.
void setStepHook(PictureFile::StepHook hook);
// A wait for the disk with something to do meanwhile does it exactly `calls` times, however
// fast or slow the disk is, so that what a test sees of the wait is the same on every run; a
// negative number: as often as the disk's own time asks for (the default).
void setWaitingCalls(int calls);
void clear(); // no faults, no hook, the disk's own time

struct Guard : SeamGuard<clear> {
    Guard() = default;
    explicit Guard(PictureFile::StepHook hook) { setStepHook(std::move(hook)); }
};
} // namespace PictureFileSeam
