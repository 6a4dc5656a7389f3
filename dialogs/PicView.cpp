#include "dialogs/PicView.h"

#include "dialogs/FormKit.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>

TForm4* Form4 = nullptr;

namespace {
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kNavy(0x00, 0x00, 0x80);
} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    // Presses on the gauge are its own: they must not reach the panel and start a drag.
    setAttribute(Qt::WA_NoMousePropagation);
}

void TGauge::SetProgress(int percent) {
    const int p = std::clamp(percent, 0, 100);
    if (p == progress_)
        return;
    progress_ = p;
    update();
}

QString TGauge::Text() const {
    return QString::number(progress_) + QLatin1Char('%');
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(inner, kSilver);
    const int filled = inner.width() * progress_ / 100;
    const QRect bar(inner.left(), inner.top(), filled, inner.height());
    p.fillRect(bar, kNavy);

    // The text takes the opposite colour where the bar lies under it, so it reads on both.
    const QString text = Text();
    p.setFont(font());
    p.setClipRect(inner);
    p.setPen(kNavy);
    p.drawText(inner, Qt::AlignCenter, text);
    p.setClipRect(bar);
    p.setPen(kSilver);
    p.drawText(inner, Qt::AlignCenter, text);
}

TForm4::TForm4(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    ApplyFormFont(this, false);
    setFixedSize(505, 41);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, 0, 505, 41);
    Panel1->setMouseTracking(true);
    Panel1->installEventFilter(this);

    Gauge1 = new TGauge(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(3, 11, 500, 20);

    new FirstShowCentring(this);
}

void TForm4::SetProgress(int percent) {
    Gauge1->SetProgress(percent);
}

void TForm4::FormShow() {
    Gauge1->SetProgress(0);
    DragActive = false;
}

void TForm4::Panel1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    DragActive = true;
    DragStartX = x;
    DragStartY = y;
}

void TForm4::Panel1MouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (!DragActive)
        return;
    move(this->x() + x - DragStartX, this->y() + y - DragStartY);
}

void TForm4::Panel1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    DragActive = false;
}

void TForm4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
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
