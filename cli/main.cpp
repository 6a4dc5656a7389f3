#include "cli/Cli.h"
#include "common/EndingSignals.h"
#include "common/FileName.h"
#include "common/ProcessGuard.h"

int main(int argc, char** argv) {
    guardProcess();
    EndingSignals::ignoreFileSizeLimitSignal();
    EndingSignals::endAtOnce();
    // File names come as the bytes they were given; the keys are ASCII, which is the same.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fileNameFromBytes(QByteArray(argv[i]));
    return runCli(args);
}
