/*
 * Draws a block of text, cut into lines, on the viewport of a scroll area. SetText swaps in new
 * lines and returns to the top, UpdateScrollBars turns their number and the longest one into pixel
 * ranges, and paintEvent uses the bar values as offsets into the text. All of this rests on the
 * sizes MeasureFont takes, so it has to run before the bars are set or anything is painted in a
 * new font.
 */
#include "ui/MsgView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

CVeltraxMsgView::CVeltraxMsgView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_lines.lines.clear();
    MeasureFont();
    UpdateScrollBars();
}

void CVeltraxMsgView::MeasureFont()
{
    const QFontMetrics metrics(font());
    // Both sizes are divisors in UpdateScrollBars, and the line height also in paintEvent; a
    // minimum of 1 rules out a division by zero.
    m_charWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height() + metrics.leading());
    m_ascent = metrics.ascent();
}

void CVeltraxMsgView::SetText(std::string_view text)
{
    m_lines = SplitDetailLines(text);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

void CVeltraxMsgView::Clear()
{
    m_lines = DetailLines{};
    UpdateScrollBars();
    viewport()->update();
}

void CVeltraxMsgView::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    // One unit is one pixel; a page is the view rounded down to whole
    // characters and lines.
    const long long width = static_cast<long long>(m_charWidth) * (static_cast<long long>(m_lines.longest) + 1);
    const long long height = static_cast<long long>(m_lineHeight) * static_cast<long long>(m_lines.lines.size());
    // Example: 8 pixel characters in a view 645 wide give 645 / 8 = 80 whole characters, a page of
    // 640. A view narrower than one character still pages by one.
    const int pageX = std::max(m_charWidth, view.width() / m_charWidth * m_charWidth);
    const int pageY = std::max(m_lineHeight, view.height() / m_lineHeight * m_lineHeight);
    auto clampInt = [](long long v) { return static_cast<int>(std::min<long long>(v, 1 << 30)); };

    QScrollBar* h = horizontalScrollBar();
    // The range is only what does not fit: 100 lines of 16 pixels in a view 400 high scroll from 0
    // to 1200. The extra character in the width pays for the left margin paintEvent leaves.
    h->setRange(0, m_lines.lines.empty() ? 0 : clampInt(std::max(0LL, width - view.width())));
    h->setSingleStep(m_charWidth);
    h->setPageStep(pageX);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, m_lines.lines.empty() ? 0 : clampInt(std::max(0LL, height - view.height())));
    v->setSingleStep(m_lineHeight);
    v->setPageStep(pageY);
}

void CVeltraxMsgView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int first = dy / m_lineHeight;
    const int height = viewport()->height();
    for (size_t i = static_cast<size_t>(first); i < m_lines.lines.size(); ++i) {
        const int top = static_cast<int>(i) * m_lineHeight - dy;
        if (top > height)
            break;
        const std::string& line = m_lines.lines[i];
        // drawText takes the baseline, not the top of the line, hence the ascent.
        painter.drawText(m_charWidth - dx, top + m_ascent,
                         QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    }
}

void CVeltraxMsgView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CVeltraxMsgView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        MeasureFont();
        UpdateScrollBars();
        viewport()->update();
    }
}
