#include "codec/PictureFile.h"

#include <algorithm>

namespace {
int64_t g_readBudget = -1;
int64_t g_writeBudget = -1;
QString g_faultText;
} // namespace

void PictureFile::InjectFaults(int64_t readBudget, int64_t writeBudget, const QString& text) {
    g_readBudget = readBudget;
    g_writeBudget = writeBudget;
    g_faultText = text;
}

PictureFile::~PictureFile() {
    if (IsOpen())
        Close();
}

bool PictureFile::Open(const QString& path, Access access) {
    if (IsOpen())
        Close();
    error_.clear();
    readWrite_ = access == Access::ReadWrite;
    file_.setFileName(path);
    // ExistingOnly: a missing picture must not be created; no Truncate: it keeps its bytes.
    QIODevice::OpenMode mode = QIODevice::ExistingOnly | QIODevice::Unbuffered;
    mode |= readWrite_ ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!file_.open(mode))
        return false;
    size_ = file_.size();
    start_ = 0;
    length_ = 0;
    writable_ = false;
    nextWindow_ = kFirstWindow;
    dirtyFrom_ = INT64_MAX;
    dirtyTo_ = 0;
    readBudget_ = g_readBudget;
    writeBudget_ = g_writeBudget;
    faultText_ = g_faultText;
    return true;
}

void PictureFile::Fail(const QString& text) {
    if (error_.isEmpty())
        error_ = text.isEmpty() ? QStringLiteral("Input/output error") : text;
}

bool PictureFile::MoveWindow(int64_t offset) {
    Flush();
    length_ = 0;
    writable_ = false;
    if (offset < 0 || offset >= size_)
        return false;
    // The window grows as the cursor moves on, so a short record reads a few KiB only.
    const int64_t want = std::min(nextWindow_, size_ - offset);
    nextWindow_ = std::min(nextWindow_ * 2, kMaxWindow);
    if (int64_t(buf_.size()) < want)
        buf_.resize(size_t(want));
    start_ = offset;
    length_ = want;
    bool ok = true;
    if (readBudget_ >= 0 && readBudget_ < want) {
        readBudget_ = 0;
        Fail(faultText_);
        ok = false;
    } else {
        if (readBudget_ >= 0)
            readBudget_ -= want;
        ok = file_.seek(offset) && file_.read(reinterpret_cast<char*>(buf_.data()), want) == want;
        if (!ok)
            Fail(file_.errorString());
    }
    if (!ok) // never write back bytes that were not read
        std::fill(buf_.begin(), buf_.begin() + want, uint8_t(0));
    writable_ = ok && readWrite_;
    return true;
}

void PictureFile::Flush() {
    if (dirtyFrom_ >= dirtyTo_)
        return;
    const int64_t from = dirtyFrom_;
    const int64_t n = dirtyTo_ - dirtyFrom_;
    dirtyFrom_ = INT64_MAX;
    dirtyTo_ = 0;
    if (writeBudget_ >= 0 && writeBudget_ < n) {
        writeBudget_ = 0;
        Fail(faultText_);
        return;
    }
    if (writeBudget_ >= 0)
        writeBudget_ -= n;
    if (!file_.seek(start_ + from) ||
        file_.write(reinterpret_cast<const char*>(buf_.data() + from), n) != n)
        Fail(file_.errorString());
}

uint8_t PictureFile::ReadSlow(int64_t offset) {
    if (offset < 0 || offset >= size_ || !IsOpen())
        return 0;
    MoveWindow(offset);
    return buf_[size_t(offset - start_)];
}

void PictureFile::WriteSlow(int64_t offset, uint8_t value) {
    if (!IsOpen())
        return;
    if (!readWrite_) {
        Fail(QStringLiteral("The picture is open for reading only"));
        return;
    }
    if (offset < 0 || offset >= size_) {
        Fail(QStringLiteral("The record does not fit in the picture"));
        return;
    }
    const uint64_t rel = uint64_t(offset - start_);
    if (rel >= uint64_t(length_))
        MoveWindow(offset);
    if (!writable_)
        return; // this window could not be read; its error is already kept
    buf_[size_t(offset - start_)] = value;
    MarkDirty(offset - start_, offset - start_ + 1);
}

uint8_t* PictureFile::Window(int64_t offset, int64_t* available) {
    *available = 0;
    if (!IsOpen() || offset < 0 || offset >= size_)
        return nullptr;
    if (uint64_t(offset - start_) >= uint64_t(length_))
        MoveWindow(offset);
    *available = start_ + length_ - offset;
    return buf_.data() + (offset - start_);
}

void PictureFile::Touched(int64_t from, int64_t to) {
    if (!writable_) {
        if (!readWrite_)
            Fail(QStringLiteral("The picture is open for reading only"));
        return;
    }
    MarkDirty(from - start_, to - start_);
}

QString PictureFile::Close() {
    if (!IsOpen())
        return error_;
    Flush();
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        Fail(file_.errorString());
    buf_.clear();
    buf_.shrink_to_fit();
    length_ = 0;
    size_ = 0;
    return error_;
}
