/*
 * Paints a small lamp widget from one stored integer state. SetState records a new state, rewrites
 * the tool tip and requests a repaint; paintEvent then builds the picture afresh from m_state and
 * centres it in the pane less its inset. No picture is kept between repaints. At the hinted size
 * of 12 + 2 * 2 = 16 pixels the inner area is exactly 12, so the centring offset is 0.
 */
#include "ui/frame/LampPane.h"

#include <QPainter>

QImage MakeLampImage(int state)
{
    QImage image(kLampSize, kLampSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (state != kLampCarrierOff && state != kLampCarrierOn)
        return image;

    const bool on = state == kLampCarrierOn;
    const QColor body = on ? QColor(255, 0, 0) : QColor(128, 0, 0);
    const QColor rim = on ? QColor(160, 0, 0) : QColor(64, 0, 0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rim, 1.0));
    painter.setBrush(body);
    // The 1-pixel pen straddles the path, so the half-pixel inset keeps the rim within 0 .. 12 and
    // nothing is clipped at the image's edge.
    painter.drawEllipse(QRectF(0.5, 0.5, kLampSize - 1.0, kLampSize - 1.0));
    // A small highlight so that the lamp reads as a lamp and not a dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(255, 200, 200) : QColor(190, 90, 90));
    painter.drawEllipse(QRectF(3.0, 2.5, 3.0, 2.5));
    return image;
}

QRect CentredRect(const QRect& area, const QSize& picture)
{
    // An area 9 wide with a picture 12 wide gives -3 / 2 = -1, so the picture starts one pixel
    // left of the area.
    const int dx = (area.width() - picture.width()) / 2;
    const int dy = (area.height() - picture.height()) / 2;
    return area.adjusted(dx, dy, -dx, -dy);
}

void DrawBitmapCentred(QPainter& painter, const QImage& picture, const QRect& area)
{
    painter.drawImage(CentredRect(area, picture.size()).topLeft(), picture);
}

CLampPane::CLampPane(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    SetState(kLampPortClosed);
}

QString CLampPane::StateText(int state)
{
    switch (state) {
    case kLampCarrierOff: return QStringLiteral("The port is open; the SC's carrier detect is off.");
    case kLampCarrierOn: return QStringLiteral("The port is open; the SC's carrier detect is on.");
    case kLampPortClosed: return QStringLiteral("The port is closed.");
    default: return {};
    }
}

void CLampPane::SetState(int state)
{
    // The constructor passes the state m_state already holds; the empty tool tip lets that first
    // call through.
    if (state == m_state && !toolTip().isEmpty())
        return;
    m_state = state;
    setToolTip(StateText(state)
               + QStringLiteral("\n\nConnection lamp:\n"
                                "bright red: port open, the SC's carrier detect on (the SC is connected)\n"
                                "dark red: port open, carrier detect off (no SC answering on the line)\n"
                                "no lamp: port closed"));
    update();
}

QSize CLampPane::sizeHint() const
{
    return {kLampSize + 2 * kLampInset, kLampSize + 2 * kLampInset};
}

void CLampPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(kLampInset, kLampInset, -kLampInset, -kLampInset);
    DrawBitmapCentred(painter, MakeLampImage(m_state), area);
}
