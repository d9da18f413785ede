/*
 * Paints each condition image with vector shapes on a transparent pixmap and packs two pixel sizes
 * of it into one QIcon, so Qt can pick the closer fit for the list.
 */
#include "monitor/dialogs/MonitorImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Draw(bool active, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out in 16 units whatever the size: at 32 pixels the factor is 2,
    // so the disc from 1.5 to 14.5 covers pixels 3 to 29.
    p.scale(size / 16.0, size / 16.0);
    if (active) {
        p.setPen(QPen(QColor(0x1e, 0x6e, 0x2a), 1.0));
        p.setBrush(QColor(0x2e, 0xa0, 0x43));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QPainterPath tick;
        tick.moveTo(4.5, 8.2);
        tick.lineTo(7.0, 10.8);
        tick.lineTo(11.6, 5.4);
        p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    }
    return pixmap;
}

} // namespace

QIcon MonitorConditionImage(bool active)
{
    QIcon icon;
    icon.addPixmap(Draw(active, 16));
    icon.addPixmap(Draw(active, 32));
    return icon;
}
