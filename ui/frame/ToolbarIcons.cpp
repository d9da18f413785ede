/*
 * Paints a toolbar command's picture with plain QPainter calls and hands it out as an image or as
 * an icon. DrawToolbarImage clears an image to transparent and gives Draw a painter on it; Draw
 * picks the shapes by command id and calls the small helpers for parts such as sheets, trays and
 * arrows. Coordinates are pixels counted from the top left corner. A new painter is made for each
 * picture, so a case may leave pen, brush and render hints changed.
 */
#include "ui/frame/ToolbarIcons.h"

#include "ui/frame/CommandTable.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kFolder(230, 190, 60);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 70, 190);
const QColor kGreen(0, 140, 60);
const QColor kScreen(0, 60, 0);
const QColor kPhosphor(90, 255, 90);

// w and h include the outline: Page(p, 3, 1, 10, 13) covers columns 3 to 12 and rows 1 to 13. The
// fold starts at x + w - 4, so w must be above 4 for a top edge to remain. Pen and brush stay
// changed afterwards.
void Page(QPainter& p, int x, int y, int w, int h)
{
    // A sheet with a folded top-right corner.
    const QPolygon outline({QPoint(x, y), QPoint(x + w - 4, y), QPoint(x + w - 1, y + 3),
                            QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1)});
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    p.drawLine(x + w - 4, y, x + w - 4, y + 3);
    p.drawLine(x + w - 4, y + 3, x + w - 1, y + 3);
}

// Both ends count: TextLines(p, 3, 5, 6, 4) rules rows 5, 7, 9 and 11 from column 3 to column 8.
void TextLines(QPainter& p, int x, int y, int width, int count, int gap = 2)
{
    p.setPen(kGrey);
    for (int i = 0; i < count; ++i)
        p.drawLine(x, y + i * gap, x + width - 1, y + i * gap);
}

void Cross(QPainter& p, int x, int y, int size, const QColor& color)
{
    // The two pixel pen spills a little over the size x size square, so callers leave room around
    // it.
    p.setPen(QPen(color, 2));
    p.drawLine(x, y, x + size - 1, y + size - 1);
    p.drawLine(x + size - 1, y, x, y + size - 1);
}

void Tray(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kGrey);
    // With a pen set, drawRect covers one pixel more than the given width and height: this one
    // takes columns 1 to 14 and rows 10 to 13.
    p.drawRect(1, 10, 13, 3);
    p.setBrush(kPaper);
    p.drawRect(4, 10, 7, 1);
}

void Arrow(QPainter& p, bool down, const QColor& color)
{
    // Without a pen the shaft is exactly 4 x 4 pixels: rows 1 to 4 with the head below it, or rows
    // 4 to 7 with the head above. Either way the arrow ends above the tray, whose top row is 10.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(6, down ? 1 : 4, 4, 4);
    const QPolygon head = down ? QPolygon({QPoint(3, 5), QPoint(12, 5), QPoint(7, 9), QPoint(8, 9)})
                               : QPolygon({QPoint(3, 4), QPoint(12, 4), QPoint(8, 0), QPoint(7, 0)});
    p.drawPolygon(head);
}

void Draw(QPainter& p, int id)
{
    switch (id) {
    case cmd::kFileNew:
        Page(p, 3, 1, 10, 13);
        break;
    case cmd::kFileOpen:
        p.setPen(kInk);
        p.setBrush(kFolder);
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(13, 4),
                                QPoint(13, 12), QPoint(1, 12)}));
        p.setBrush(QColor(250, 220, 110));
        // The front flap overlaps the back of the folder, so it has to be drawn second.
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 12), QPoint(1, 12)}));
        break;
    case cmd::kEditDelete:
        Cross(p, 4, 3, 9, kRed);
        break;
    case cmd::kEditDeleteAll:
        p.setPen(kInk);
        p.setBrush(kGrey);
        p.drawRect(3, 4, 9, 10);
        p.drawRect(2, 2, 11, 2);
        p.drawRect(6, 1, 3, 1);
        p.setPen(kPaper);
        for (int x = 5; x <= 10; x += 2)
            p.drawLine(x, 6, x, 12);
        break;
    case cmd::kPortToggle:
        // A nine-pin connector shell with its two screws.
        p.setPen(kInk);
        p.setBrush(kGrey);
        p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(14, 4), QPoint(12, 10), QPoint(3, 10)}));
        p.setPen(kPaper);
        // Five pins at x 3, 5, 7, 9 and 11, then four in the gaps at 4, 6, 8 and 10.
        for (int x = 3; x <= 11; x += 2)
            p.drawPoint(x, 6);
        for (int x = 4; x <= 10; x += 2)
            p.drawPoint(x, 8);
        p.setPen(kInk);
        p.drawLine(7, 10, 7, 14);
        p.drawLine(8, 10, 8, 14);
        break;
    case cmd::kMailMessage:
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(1, 3, 13, 9);
        p.drawLine(1, 3, 7, 8);
        p.drawLine(8, 8, 14, 3);
        break;
    case cmd::kMailReport:
        Page(p, 3, 1, 10, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // y plus height is 12 for all three bars, so they stand on one base line.
        p.drawRect(5, 9, 1, 3);
        p.drawRect(7, 7, 1, 5);
        p.drawRect(9, 5, 1, 7);
        break;
    case cmd::kMailGlobalGram: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kBlue, 1));
        p.setBrush(QColor(170, 210, 255));
        p.drawEllipse(QRectF(1.5, 1.0, 12.0, 12.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5.0, 1.0, 5.0, 12.0));
        p.drawLine(QPointF(1.5, 7.0), QPointF(13.5, 7.0));
        p.drawLine(QPointF(7.5, 1.0), QPointF(7.5, 13.0));
        break;
    }
    case cmd::kViewReceiveLog:
        Tray(p);
        Arrow(p, true, kGreen);
        break;
    case cmd::kViewSendLog:
        Tray(p);
        Arrow(p, false, kBlue);
        break;
    case cmd::kViewIbQueue:
        p.setPen(kInk);
        // The bars start at (2, 2), (3, 6) and (4, 10); the first alone is coloured.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 0 ? QColor(250, 220, 110) : kPaper);
            p.drawRect(2 + i, 2 + i * 4, 11, 2);
        }
        break;
    case cmd::kViewTerminal:
        p.setPen(kInk);
        p.setBrush(kScreen);
        p.drawRect(1, 1, 13, 10);
        p.setPen(kPhosphor);
        p.drawLine(3, 4, 5, 6);
        p.drawLine(5, 6, 3, 8);
        p.drawLine(7, 8, 10, 8);
        p.setPen(kInk);
        p.setBrush(kGrey);
        p.drawRect(4, 12, 7, 2);
        break;
    case cmd::kViewAllContent:
        Page(p, 1, 1, 10, 13);
        TextLines(p, 3, 5, 6, 4);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.5));
        // An alpha of 200 lets the text lines show faintly through the lens, which is why page and
        // text are drawn first.
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QRectF(7.5, 5.5, 5.0, 5.0));
        p.drawLine(QPointF(12.0, 10.0), QPointF(14.5, 13.5));
        break;
    case cmd::kViewHex: {
        // "01" in block digits over a byte frame.
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(0, 2, 15, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(3, 4, 4, 1);
        p.drawRect(3, 9, 4, 1);
        p.drawRect(3, 4, 1, 6);
        p.drawRect(6, 4, 1, 6);
        p.drawRect(10, 4, 1, 6);
        p.drawRect(9, 5, 1, 1);
        p.drawRect(9, 9, 3, 1);
        break;
    }
    case cmd::kAppAbout: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kBlue, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1.5, 1.0, 12.0, 12.0));
        QPainterPath mark;
        mark.moveTo(5.5, 5.5);
        // Qt counts angles counterclockwise from three o'clock: the arc starts at 180 degrees, the
        // point (5.5, 5.5) of the moveTo, runs clockwise over the top and ends below the centre at
        // (7.5, 7.5), where the stem goes on.
        mark.arcTo(QRectF(5.5, 3.5, 4.0, 4.0), 180.0, -270.0);
        mark.lineTo(7.5, 8.5);
        p.setPen(QPen(kPaper, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.drawPoint(QPointF(7.5, 10.5));
        break;
    }
    default:
        break;
    }
}

} // namespace

QImage DrawToolbarImage(int commandId)
{
    QImage image(kToolbarImageWidth, kToolbarImageHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the ground must be filled before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Draw(painter, commandId);
    // The painter would otherwise still be active on the image while it is being returned.
    painter.end();
    return image;
}

QIcon ToolbarIcon(int commandId)
{
    // QPixmap needs a QGuiApplication, so icons cannot be made before the application object
    // exists.
    return QIcon(QPixmap::fromImage(DrawToolbarImage(commandId)));
}
