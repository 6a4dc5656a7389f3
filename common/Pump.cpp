#include "common/Pump.h"

#include <QCoreApplication>

namespace {
std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}
} // namespace

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (hook())
        hook()();
}

void SetPumpHook(std::function<void()> h) {
    hook() = std::move(h);
}
