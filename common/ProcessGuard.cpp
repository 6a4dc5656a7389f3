#include "common/ProcessGuard.h"

#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

bool guardProcess() {
    // Both limits at 0: nothing run later can raise them again, not even a helper that the
    // desktop starts in this process's name.
    const rlimit none{0, 0};
    bool ok = ::setrlimit(RLIMIT_CORE, &none) == 0;
#if defined(__linux__)
    // Not dumpable: the kernel writes no core, to a file or to a collector that the core
    // pattern pipes to (unless fs.suid_dumpable is 2, and then one that only root reads),
    // /proc/PID/mem and the like belong to root, and ptrace needs CAP_SYS_PTRACE.
    ok = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
}
