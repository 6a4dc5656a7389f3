#pragma once

// Running part of a test in a child process under limits that must not touch the test itself:
// a file-size limit (SIGXFSZ ignored, so a write past it fails with EFBIG as on any limit the
// caller meets), a data-size limit (an allocation past it fails as on a machine short of
// memory) or an ordinary user's permissions.

#include <QByteArray>
#include <functional>

struct ChildLimits {
    qint64 fileSize = -1;  // RLIMIT_FSIZE in bytes; -1 for none
    bool asNobody = false; // drop to the user and group kNobody (tests/support/Files.h)
    qint64 dataSize = -1;  // RLIMIT_DATA in bytes, anonymous mappings included; -1 for none
};

// For a child about to run a program (QProcess::setChildProcessModifier): only calls that are
// safe between fork and exec. False when a limit could not be set.
bool ApplyChildLimits(const ChildLimits& limits);

struct ChildOutcome {
    bool ran = false;  // the child ran `body` to its end
    QByteArray report; // what `body` returned
};

// Runs `body` in a fork()ed copy of this process under `limits` and hands back what it
// returned. QTest checks inside `body` reach nobody: let it return what it saw.
ChildOutcome RunInChild(const ChildLimits& limits, const std::function<QByteArray()>& body);
