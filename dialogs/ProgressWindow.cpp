#include "dialogs/ProgressWindow.h"

#include <QMouseEvent>

ProgressWindow* progressWindow = nullptr;

ProgressWindow::ProgressWindow(QWidget* parent) : ShowHandler(parent) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setupUi(this);
    ApplyFormFont(this);
    setFixedSize(size()); // from ProgressWindow.ui
    Panel1->installEventFilter(this);
    new FirstShowCentring(this);
}

void ProgressWindow::SetProgress(int percent) {
    Gauge1->SetProgress(percent);
}

void ProgressWindow::FormShow() {
    Gauge1->SetProgress(0);
    DragActive = false;
}

void ProgressWindow::Panel1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    DragActive = true;
    DragStartX = x;
    DragStartY = y;
}

void ProgressWindow::Panel1MouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (!DragActive)
        return;
    move(this->x() + x - DragStartX, this->y() + y - DragStartY);
}

void ProgressWindow::Panel1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    DragActive = false;
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Panel1)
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
        Panel1MouseDown(m->button(), m->modifiers(), local.x(), local.y());
        break;
    case QEvent::MouseMove:
        Panel1MouseMove(m->modifiers(), local.x(), local.y());
        break;
    default:
        Panel1MouseUp(m->button(), m->modifiers(), local.x(), local.y());
        break;
    }
    return true;
}
