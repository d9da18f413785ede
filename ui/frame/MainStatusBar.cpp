/*
 * Lays out the main window's status bar: an idle text on the left and permanent panes for lamp,
 * connection status, message count and view mode on the right. The main window pushes values in
 * through the setters, and the text panes are touched only when their text differs. Pane widths
 * are fixed from sample texts in the bar's font and measured again when font or style changes. A
 * temporary message too long for the space left hides the permanent panes until it ends or the bar
 * grows wide enough.
 */
#include "ui/frame/MainStatusBar.h"

#include "packets/Formatters.h"
#include "ui/frame/LampPane.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Room around a pane's text, so that the text of its sizing width fits
// within the label's margins and frame.
constexpr int kPanePadding = 8;

QLabel* MakePane(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this, QLabel would guess the format and could take text with angle brackets for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    m_idle = MakePane(this);
    m_idle->setText(QStringLiteral("Ready"));
    // Stretch 1 gives this pane the spare width. QStatusBar covers normal widgets during a
    // temporary message, but not permanent ones, hence MakeRoomForMessage.
    addWidget(m_idle, 1);

    m_lamp = new CLampPane(this);
    m_status = MakePane(this);
    m_count = MakePane(this);
    m_mode = MakePane(this);
    addPermanentWidget(m_lamp);
    addPermanentWidget(m_status);
    addPermanentWidget(m_count);
    addPermanentWidget(m_mode);
    SizePanes();
    // The signal also comes with an empty text when a message ends, which brings the panes back.
    connect(this, &QStatusBar::messageChanged, this, &CMainStatusBar::MakeRoomForMessage);
}

int CMainStatusBar::MessageRoom() const
{
    // The panes are tried from left to right, so the first visible one marks where the message
    // must stop. With all hidden, the message has the whole width.
    for (QWidget* pane : {static_cast<QWidget*>(m_lamp), static_cast<QWidget*>(m_status),
                          static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_mode)}) {
        if (pane->isVisible())
            return pane->x();
    }
    return width();
}

void CMainStatusBar::MakeRoomForMessage()
{
    const QString message = currentMessage();
    // The bar's own margins around the message, as it draws it.
    constexpr int kMessageMargins = 12;
    // With a bar of 800 and panes taking 500, 300 remain: a text of 288 plus 12 just fits, while
    // 289 hides the panes.
    const bool wide = !message.isEmpty()
                      && fontMetrics().horizontalAdvance(message) + kMessageMargins
                             > width() - PermanentPanesWidth();
    for (QWidget* pane : {static_cast<QWidget*>(m_lamp), static_cast<QWidget*>(m_status),
                          static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_mode)})
        pane->setVisible(!wide);
}

int CMainStatusBar::PermanentPanesWidth() const
{
    int total = 0;
    for (QWidget* pane : {static_cast<QWidget*>(m_lamp), static_cast<QWidget*>(m_status),
                          static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_mode)})
        total += pane->width() + 4;
    return total;
}

void CMainStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    // A new width can change whether the current message fits.
    MakeRoomForMessage();
}

const char* CMainStatusBar::SizingText(int indicatorId)
{
    switch (indicatorId) {
    case kIndicatorLamp:
        return "@";
    case kIndicatorScStatus:
        // The @ signs stand in for variable characters, being wide ones, so that real values fit
        // the fixed pane.
        return "Sat @@@      Gwy @@@,@@@,@@@,@@@      Status Receiving";
    case kIndicatorMsgCount:
        return "@@@ msgs";
    case kIndicatorViewMode:
        return "Receive Log";
    default:
        return "";
    }
}

QString CMainStatusBar::MessageCountText(bool terminalMode, size_t count)
{
    if (terminalMode)
        return {};
    if (count == 0)
        return QStringLiteral("No msg ");
    // Padded to line up with the plural form: 7 gives "  7 msgs". Counts above 999 are not cut,
    // they just make the text longer.
    if (count == 1)
        return QStringLiteral("  1 msg ");
    return QString::fromStdString(StrPrintf("%3zu msgs", count));
}

QString CMainStatusBar::ViewModeName(int viewMode)
{
    switch (viewMode) {
    case 0:
        return QStringLiteral("Receive Log");
    case 1:
        return QStringLiteral("Send Log");
    case 2:
        return QStringLiteral("IB Queue");
    case 3:
        return QStringLiteral("Terminal");
    default:
        return {};
    }
}

void CMainStatusBar::SetLampState(int carrierState)
{
    m_lamp->SetState(carrierState);
}

void CMainStatusBar::SetScStatusText(const QString& text)
{
    // RefreshUi runs after nearly every event, so an unchanged text is left alone to spare the
    // label needless updates.
    if (m_status->text() != text)
        m_status->setText(text);
}

void CMainStatusBar::SetMessageCount(bool terminalMode, size_t count)
{
    const QString text = MessageCountText(terminalMode, count);
    if (m_count->text() != text)
        m_count->setText(text);
}

void CMainStatusBar::SetViewMode(int viewMode)
{
    const QString text = ViewModeName(viewMode);
    if (m_mode->text() != text)
        m_mode->setText(text);
}

void CMainStatusBar::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    // The fixed widths were measured in the old font and would cut off or waste room in the new
    // one.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        SizePanes();
}

void CMainStatusBar::SizePanes()
{
    const QFontMetrics metrics(font());
    auto widthOf = [&](int id) {
        return metrics.horizontalAdvance(QString::fromLatin1(SizingText(id))) + kPanePadding;
    };
    // The lamp needs its own size plus an inset on both sides, even when the font is small; the
    // larger width wins.
    m_lamp->setFixedWidth(std::max(widthOf(kIndicatorLamp), kLampSize + 2 * kLampInset));
    m_status->setFixedWidth(widthOf(kIndicatorScStatus));
    m_count->setFixedWidth(widthOf(kIndicatorMsgCount));
    m_mode->setFixedWidth(widthOf(kIndicatorViewMode));
}
