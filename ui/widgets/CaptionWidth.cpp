#include "ui/widgets/CaptionWidth.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

// The window icon and the close, minimise and maximise buttons, with the
// margins between them, in typical title bars.
constexpr int kTitleBarRoom = 140;

} // namespace

int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) * 11 / 10 + kTitleBarRoom;
}
