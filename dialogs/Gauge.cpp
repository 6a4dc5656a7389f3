#include "dialogs/Gauge.h"

#include <QPainter>
#include <algorithm>

namespace {
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kNavy(0x00, 0x00, 0x80);
} // namespace

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
    // Presses on the gauge are its own: they must not reach the panel and start a drag.
    setAttribute(Qt::WA_NoMousePropagation);
    setRange(0, 100);
    setValue(0); // the toolkit's bar starts below its range, showing nothing
}

void Gauge::setProgress(int percent) {
    // The toolkit's bar ignores a value outside its range; the gauge shows the nearest end.
    setValue(std::clamp(percent, 0, 100));
}

QString Gauge::text() const {
    return QString::number(value()) + QLatin1Char('%');
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(inner, kSilver);
    const int filled = inner.width() * value() / 100;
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
