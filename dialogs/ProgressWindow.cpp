#include "dialogs/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include "common/ErrorReport.h"

#include <QMouseEvent>

ProgressWindow::~ProgressWindow() = default;

ProgressWindow::ProgressWindow(QWidget* parent)
    : ShowHandler(parent), ui_(std::make_unique<Ui::ProgressWindow>()) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    ui_->setupUi(this);
    // Never drawn, since the window has no frame, but task switchers and screen readers name
    // the window by it; without one the toolkit would give it the program's id.
    setWindowTitle(applicationTitle());
    applyFormFont(this);
    setFixedSize(size()); // from ProgressWindow.ui
    ui_->panel->installEventFilter(this);
    new FirstShowCentring(this);
}

void ProgressWindow::setProgress(int percent) {
    ui_->gauge->setProgress(percent);
}

void ProgressWindow::onShow() {
    ui_->gauge->setProgress(0);
    dragging_ = false;
}

void ProgressWindow::panelMousePress(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    dragging_ = true;
    dragStart_ = QPoint(x, y);
}

void ProgressWindow::panelMouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (!dragging_)
        return;
    move(this->x() + x - dragStart_.x(), this->y() + y - dragStart_.y());
}

void ProgressWindow::panelMouseRelease(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    dragging_ = false;
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->panel)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    // The ui_->panel sits at the window's origin. The position is taken from the pointer's screen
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
