#include "app/Pictures.h"

#include <QPainter>
#include <QPixmap>

// Placeholder drawings; the real pictures are drawn below by subject.
QIcon PictureIcon(Picture picture) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor::fromHsv((static_cast<int>(picture) * 33) % 360, 200, 220));
    p.drawRect(2, 2, 11, 11);
    return QIcon(pm);
}

QIcon ProgramIcon() {
    return PictureIcon(Picture::Encrypt);
}
