#include "dialogs/ProgressWindow.h"

#include "common/ErrorReport.h"

#include <QMouseEvent>

ProgressWindow* progressWindow = nullptr;

ProgressWindow::ProgressWindow(QWidget* parent) : ShowHandler(parent) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setupUi(this);
    // Never drawn, since the window has no frame, but task switchers and screen readers name
    // the window by it; without one the toolkit would give it the program's id.
    setWindowTitle(applicationTitle());
    applyFormFont(this);
    setFixedSize(size()); // from ProgressWindow.ui
    panel->installEventFilter(this);
    new FirstShowCentring(this);
}

void ProgressWindow::setProgress(int percent) {
    gauge->setProgress(percent);
}

void ProgressWindow::onShow() {
    gauge->setProgress(0);
    dragActive = false;
}

void ProgressWindow::panelMousePress(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    dragActive = true;
    dragStartX = x;
    dragStartY = y;
}

void ProgressWindow::panelMouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (!dragActive)
        return;
    move(this->x() + x - dragStartX, this->y() + y - dragStartY);
}

void ProgressWindow::panelMouseRelease(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    dragActive = false;
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    // The panel sits at the window's origin. The position is taken from the pointer's screen
    // position and the window's own idea of where it is, not from the event's local position:
    // a window manager may apply a move later than the next mouse event arrives, and a local
    // position measured against the old place would make the window jump.
    const QPoint local = m->globalPosition().toPoint() - geometry().topLeft();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        panelMousePress(m->button(), m->modifiers(), local.x(), local.y());
        break;
    case QEvent::MouseMove:
        panelMouseMove(m->modifiers(), local.x(), local.y());
        break;
    default:
        panelMouseRelease(m->button(), m->modifiers(), local.x(), local.y());
        break;
    }
    return true;
}
