/*
 * Draws the program's icon in code and builds the small About dialog around it and the version
 * line. ProgramIcon renders the same drawing at three sizes, and the dialog takes its 32-pixel
 * picture from that icon. The pictures are pixmaps, so a GUI application object must exist first.
 */
#include "ui/dialogs/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QString AboutVersionLine()
{
    return QStringLiteral("Corvane Version 0.10");
}

// All coordinates below lie on a 32 by 32 grid that the painter scales to the asked size: at 48
// the factor is 1.5, so a pen 2 wide comes out 3 pixels wide.
static QPixmap DrawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // An orbit, the satellite on it and the communicator's mast below.
    p.setPen(QPen(QColor(0, 70, 190), 2.0));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(QColor(0, 70, 190), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse.
    p.drawArc(QRectF(6, 8, 20, 12), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(20, 7, 5, 3));
    p.setPen(QPen(QColor(40, 40, 40), 2.0));
    p.drawLine(QPointF(16, 16), QPointF(16, 26));
    p.drawLine(QPointF(11, 26), QPointF(21, 26));
    QPainterPath wave;
    wave.moveTo(12, 15);
    wave.quadTo(16, 11, 20, 15);
    // Without this the red brush would fill the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.end();
    return QPixmap::fromImage(image);
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(DrawProgramIcon(size));
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Corvane"));
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* line = new QLabel(AboutVersionLine(), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(line, 1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
}
