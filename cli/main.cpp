#include "cli/Cli.h"
#include "common/EndingSignals.h"

int main(int argc, char** argv) {
    EndingSignals::IgnoreFileSizeLimitSignal();
    EndingSignals::EndAtOnce();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return RunCli(args);
}
