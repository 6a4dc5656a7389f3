#include "dialogs/Gauge.h"

#include <QPainter>
#include <algorithm>

namespace {
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kNavy(0x00, 0x00, 0x80);
} // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    // Presses on the gauge are its own: they must not reach the panel and start a drag.
    setAttribute(Qt::WA_NoMousePropagation);
}

void Gauge::setProgress(int percent) {
    const int p = std::clamp(percent, 0, 100);
    if (p == progress_)
        return;
    progress_ = p;
    // A screen reader reads the figure the bar shows.
    setAccessibleDescription(text());
    update();
}

QString Gauge::text() const {
    return QString::number(progress_) + QLatin1Char('%');
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(inner, kSilver);
    const int filled = inner.width() * progress_ / 100;
    const QRect bar(inner.left(), inner.top(), filled, inner.height());
    p.fillRect(bar, kNavy);

    // The text takes the opposite colour where the bar lies under it, so it reads on both.
    const QString shown = text();
    p.setFont(font());
    p.setClipRect(inner);
    p.setPen(kNavy);
    p.drawText(inner, Qt::AlignCenter, shown);
    p.setClipRect(bar);
    p.setPen(kSilver);
    p.drawText(inner, Qt::AlignCenter, shown);
}
