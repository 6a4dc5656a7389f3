#pragma once

// What the fuzz targets share: a scratch directory of their own in memory (the code under test
// works on files), whole-file helpers, and a check that aborts with the broken property, so
// that libFuzzer keeps the input as a crasher.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace Fuzz {

// The directory that was current before enterScratchDir(), or -1.
inline int homeDir = -1;

// Back to the directory the fuzzer started in, so that it writes its crash file there.
inline void leaveScratchDir() {
    if (homeDir >= 0 && fchdir(homeDir) == 0) {
        close(homeDir);
        homeDir = -1;
    }
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "property broken: %s at %s:%d\n", what, file, line);
    leaveScratchDir();
    std::abort();
}

} // namespace Fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            Fuzz::Broken(#cond, __FILE__, __LINE__);                                               \
    } while (0)

namespace Fuzz {

// A fresh directory under /dev/shm (or the temporary directory when there is none), one a
// process, so that parallel jobs never share files; removed when the process ends.
inline const std::string& scratchDir() {
    static const std::string kDir = [] {
        std::string base = "/dev/shm";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path().string();
        std::string templ = base + "/zorvel-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return templ;
    }();
    // Registered after `dir` is built, so it runs before `dir` is destroyed.
    static const bool kCleanup = std::atexit([] {
                                     leaveScratchDir();
                                     std::error_code ignored;
                                     std::filesystem::remove_all(scratchDir(), ignored);
                                 }) == 0;
    (void)kCleanup;
    return kDir;
}

inline std::string scratchPath(const char* name) {
    return scratchDir() + "/" + name;
}

// Makes the scratch directory the current one, for code that works on relative names, until
// leaveScratchDir(). Only for the time of one input: libFuzzer itself reads its corpus and
// writes its crash files relative to the directory it was started in.
inline void enterScratchDir() {
    const std::string& dir = scratchDir();
    if (homeDir < 0)
        homeDir = open(".", O_RDONLY | O_DIRECTORY);
    if (homeDir < 0 || chdir(dir.c_str()) != 0) {
        std::perror("scratch directory");
        std::abort();
    }
}

// For one input: into the scratch directory, and back out at the end of the scope.
class InScratchDir {
public:
    InScratchDir() { enterScratchDir(); }
    ~InScratchDir() { leaveScratchDir(); }
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;
};

inline void writeFile(const std::string& path, const QByteArray& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FUZZ_CHECK(fd >= 0);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        FUZZ_CHECK(n > 0);
        done += n;
    }
    FUZZ_CHECK(close(fd) == 0);
}

// The file's bytes; a null array when it does not exist.
inline QByteArray readFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes("");
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        FUZZ_CHECK(n >= 0);
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    close(fd);
    return bytes;
}

inline bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

inline void remove(const std::string& path) {
    unlink(path.c_str());
}

inline QString qPath(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace Fuzz
