/*
 * Repeats write() until the descriptor has taken the whole buffer or an error stops it.
 */
#include "common/WriteAll.h"

#include <cerrno>
#include <unistd.h>

int writeAll(int fd, const char* data, int64_t size, int64_t* done) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return sets no errno, so EIO stands in for it.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= n;
        if (done)
            *done += n;
    }
    return 0;
}
