/*
 * Collects a folder's inotify events from construction on and lets a test wait for one of them at
 * a time. The object must exist before the writer starts, since earlier events are not reported.
 * waitFor reads the queue in batches and passes each entry's name to a test such as
 * isBeingWritten. What follows a match in the same batch is dropped, so a later call does not see
 * it.
 */
#include "tests/support/FolderWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(const QString& folder, uint32_t mask) {
    fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ >= 0)
        wd_ = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), mask);
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderWatch::waitFor(uint32_t mask, const std::function<bool(const QByteArray&)>& matches,
                          const std::function<bool()>& gaveUp, QByteArray* name) {
    QElapsedTimer waited;
    waited.start();
    alignas(inotify_event) char buf[64 * 1024];
    while (watching() && waited.elapsed() < 60000) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            // Asked only when a read brought no events, so those already queued are looked at
            // first.
            if (gaveUp && gaveUp())
                return false;
            struct pollfd p {
                fd_, POLLIN, 0
            };
            ::poll(&p, 1, 50); // wakes up now and then to see whether the writer is gone
            continue;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            // len counts the NULs that pad the name and is 0 for an event on the folder itself;
            // the copy ends at the first NUL.
            const QByteArray entry = e->len ? QByteArray(e->name) : QByteArray();
            if ((e->mask & mask) && matches(entry)) {
                if (name)
                    *name = entry;
                return true;
            }
        }
    }
    return false;
}

bool isTemporaryOf(const QByteArray& name, const QByteArray& target) {
    return name.startsWith("." + target + ".") && name.endsWith('~');
}

bool isUnnamedFile(const QByteArray& name) {
    if (name.size() < 2 || name[0] != '#')
        return false;
    for (qsizetype i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

bool isBeingWritten(const QByteArray& name, const QByteArray& target) {
    // An unnamed file's number says nothing of the target, so one made for another file in the
    // folder is taken too.
    return isUnnamedFile(name) || isTemporaryOf(name, target);
}
