/*
 * Drains waiting events, then runs the one hook that PumpSeam holds.
 */
#include "common/Pump.h"

#include <QCoreApplication>

namespace {
std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}
} // namespace

void pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Calling an empty std::function would throw.
    if (hook())
        hook()();
}

namespace PumpSeam {

void setHook(std::function<void()> h) {
    hook() = std::move(h);
}

void clear() {
    hook() = nullptr;
}

} // namespace PumpSeam
