/*
 * Paints lines of text in a scroll area and lets the user select and copy them on a grid of equal
 * character cells. New text is cut into lines, and the scroll ranges follow from their number, the
 * longest line and the cell size measured from the font. Painting and mouse hits use the same cell
 * size, left margin and scroll values, and must go on doing so for the selection to fall under the
 * pointer. The selection is a pair of places, m_anchor where it began and m_cursor where it ends,
 * in either order; readers sort them first. A change of font, lines or viewport size must be
 * followed by UpdateScrollBars.
 */
#include "ui/lists/MsgView.h"

#include "ui/widgets/FixedPitchFont.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

CVeltraxMsgView::CVeltraxMsgView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(FixedPitchFont());
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_lines.lines.clear();
    // The cell size must be known before the scroll ranges are worked out from it.
    MeasureFont();
    UpdateScrollBars();
}

void CVeltraxMsgView::MeasureFont()
{
    const QFontMetrics metrics(font());
    // Both sizes are used as divisors later, so neither may be 0. The average width stands for
    // every character, which holds only in a fixed-pitch font.
    m_charWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height() + metrics.leading());
    m_ascent = metrics.ascent();
}

void CVeltraxMsgView::SetText(std::string_view text)
{
    m_lines = SplitDetailLines(text);
    // Places in the old text mean nothing in the new one, so the selection collapses to the start.
    m_anchor = m_cursor = TextPos{};
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

void CVeltraxMsgView::Clear()
{
    m_lines = DetailLines{};
    m_anchor = m_cursor = TextPos{};
    // Without lines both ranges become 0 to 0, which also pulls the scroll values back to 0.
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
    const int pageX = std::max(m_charWidth, view.width() / m_charWidth * m_charWidth);
    const int pageY = std::max(m_lineHeight, view.height() / m_lineHeight * m_lineHeight);
    // Scroll bars take int, so sizes are computed in long long and capped here before the cast.
    auto clampInt = [](long long v) { return static_cast<int>(std::min<long long>(v, 1 << 30)); };

    QScrollBar* h = horizontalScrollBar();
    // The width counts one cell more than the longest line, for the left margin. With a longest
    // line of 40 and cells of 8 it is 328, so a view of 200 scrolls as far as 128.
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
    // Places compare by line and then by column, following the order of the fields in TextPos.
    const TextPos from = std::min(m_anchor, m_cursor);
    const TextPos to = std::max(m_anchor, m_cursor);
    for (size_t i = static_cast<size_t>(first); i < m_lines.lines.size(); ++i) {
        const int top = static_cast<int>(i) * m_lineHeight - dy;
        // Lines below the view are not visited, so the cost follows the view's height and not the
        // length of the text.
        if (top > height)
            break;
        const std::string& line = m_lines.lines[i];
        // Latin-1 makes one character of each byte, so a column is also a byte offset into the
        // line.
        const QString shown = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
        painter.drawText(m_charWidth - dx, top + m_ascent, shown);
        if (from != to && i >= from.line && i <= to.line) {
            // The selection, to the end of each line it runs past, drawn
            // over the line in the selection's colours.
            const size_t start = i == from.line ? from.column : 0;
            // One cell past the end stands for the line feed, so even an empty line inside the
            // selection shows a mark.
            const size_t end = i == to.line ? to.column : line.size() + 1;
            if (end > start) {
                const QRect marked(m_charWidth - dx + static_cast<int>(start) * m_charWidth, top,
                                   static_cast<int>(end - start) * m_charWidth, m_lineHeight);
                // The whole line is drawn again, clipped to the mark, so its characters fall
                // exactly on those beneath. The restore takes the clip and pen off again for the
                // next line.
                painter.save();
                painter.setClipRect(marked);
                painter.fillRect(marked, palette().color(QPalette::Highlight));
                painter.setPen(palette().color(QPalette::HighlightedText));
                painter.drawText(m_charWidth - dx, top + m_ascent, shown);
                painter.restore();
            }
        }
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
    // The selection is held in lines and columns, not pixels, so a new font needs new measures but
    // leaves it alone.
    if (event->type() == QEvent::FontChange) {
        MeasureFont();
        UpdateScrollBars();
        viewport()->update();
    }
}

CVeltraxMsgView::TextPos CVeltraxMsgView::Clamp(TextPos pos) const
{
    if (m_lines.lines.empty())
        return {};
    // The line is limited first, since the column's limit is read from that line; the test above
    // keeps size() - 1 from wrapping round.
    pos.line = std::min(pos.line, m_lines.lines.size() - 1);
    pos.column = std::min(pos.column, m_lines.lines[pos.line].size());
    return pos;
}

CVeltraxMsgView::TextPos CVeltraxMsgView::PosAt(const QPoint& point) const
{
    const long long y = static_cast<long long>(point.y()) + verticalScrollBar()->value();
    // x counts from the first character, past the margin. With cells of 8 and no scrolling, point
    // 19 gives x 11 and column (11 + 4) / 8 = 1; point 20 gives x 12 and column 2.
    const long long x = static_cast<long long>(point.x()) + horizontalScrollBar()->value() - m_charWidth;
    TextPos pos;
    pos.line = y <= 0 ? 0 : static_cast<size_t>(y / m_lineHeight);
    // Nearer the right half of a character is after it.
    pos.column = x <= 0 ? 0 : static_cast<size_t>((x + m_charWidth / 2) / m_charWidth);
    // Below the last line means the end of the text; Clamp alone would keep the pointer's column
    // in that line.
    if (!m_lines.lines.empty() && pos.line >= m_lines.lines.size()) {
        pos.line = m_lines.lines.size() - 1;
        pos.column = m_lines.lines[pos.line].size();
    }
    return Clamp(pos);
}

void CVeltraxMsgView::Select(TextPos from, TextPos to)
{
    // The order is kept, not sorted: the anchor has to stay put while a drag passes over it to the
    // other side.
    m_anchor = Clamp(from);
    m_cursor = Clamp(to);
    viewport()->update();
}

void CVeltraxMsgView::SelectAll()
{
    if (m_lines.lines.empty())
        return;
    Select({}, {m_lines.lines.size() - 1, m_lines.lines.back().size()});
}

QString CVeltraxMsgView::TextBetween(TextPos from, TextPos to) const
{
    // The places must come sorted; equal or reversed ones give an empty string.
    if (m_lines.lines.empty() || !(from < to))
        return {};
    QString text;
    for (size_t i = from.line; i <= to.line && i < m_lines.lines.size(); ++i) {
        const std::string& line = m_lines.lines[i];
        const size_t start = i == from.line ? std::min(from.column, line.size()) : 0;
        const size_t end = i == to.line ? std::min(to.column, line.size()) : line.size();
        // The line feed goes before every line but the first, so none trails. For lines "ab", ""
        // and "cd", from {0, 1} to {2, 1} gives b, two line feeds and c.
        if (i != from.line)
            text += QLatin1Char('\n');
        if (end > start)
            text += QString::fromLatin1(line.data() + start, static_cast<qsizetype>(end - start));
    }
    return text;
}

QString CVeltraxMsgView::SelectedText() const
{
    return TextBetween(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

QString CVeltraxMsgView::AllText() const
{
    if (m_lines.lines.empty())
        return {};
    return TextBetween({}, {m_lines.lines.size() - 1, m_lines.lines.back().size()});
}

void CVeltraxMsgView::Copy()
{
    const QString text = HasSelection() ? SelectedText() : AllText();
    // An empty text leaves the clipboard's contents alone.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CVeltraxMsgView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A plain press collapses the selection to one place, which becomes the anchor of a drag;
        // Shift keeps the old anchor and extends from it.
        const TextPos pos = PosAt(event->position().toPoint());
        if (event->modifiers() & Qt::ShiftModifier)
            Select(m_anchor, pos);
        else
            Select(pos, pos);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CVeltraxMsgView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Select(m_anchor, PosAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CVeltraxMsgView::keyPressEvent(QKeyEvent* event)
{
    // matches follows the platform's own key bindings for copy and select all; other keys fall
    // through to the scroll area.
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CVeltraxMsgView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Copy"), this, &CVeltraxMsgView::Copy)->setEnabled(!m_lines.lines.empty());
    menu.addAction(QStringLiteral("Select &All"), this, &CVeltraxMsgView::SelectAll)
        ->setEnabled(!m_lines.lines.empty());
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}
