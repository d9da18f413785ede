/*
 * Paints a list cell in two steps: the style draws the panel, then the text is drawn on it from a
 * prepared QStaticText. LayoutFor keeps these layouts by text, width and font, so repainting an
 * unchanged cell needs no new eliding or layout.
 */
#include "ui/lists/ListRowDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

void CListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The panel: background, alternate row, the selection's highlight.
    const QString text = opt.text;
    opt.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (text.isEmpty())
        return;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
    // A column narrower than its two margins shows the panel alone.
    if (area.width() <= 0)
        return;
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)  ? QPalette::Normal
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;

    const QStaticText& layout = LayoutFor(text, area.width(), opt.font);
    // Centres the line: a 20 pixel row with a 14 pixel font puts the text 3 pixels down.
    const int top = area.top() + (area.height() - QFontMetrics(opt.font).height()) / 2;
    // The view uses the same painter for other cells, so clip, font and pen must be put back.
    painter->save();
    painter->setClipRect(area);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawStaticText(QPoint(area.left(), top), layout);
    painter->restore();
}

// The reference points into the store and may dangle after the next call, which can clear it; draw
// with it first.
const QStaticText& CListRowDelegate::LayoutFor(const QString& text, int width, const QFont& font) const
{
    Key key{text, width, font.key()};
    auto found = m_layouts.constFind(key);
    if (found != m_layouts.constEnd())
        return *found;
    // A full store is emptied at once, which bounds its size without tracking which layouts are in
    // use.
    if (m_layouts.size() >= kMaxKept)
        m_layouts.clear();
    const QFontMetrics metrics(font);
    QStaticText layout(metrics.elidedText(text, Qt::ElideRight, width));
    layout.setTextFormat(Qt::PlainText);
    layout.setPerformanceHint(QStaticText::AggressiveCaching);
    layout.prepare(QTransform(), font);
    return *m_layouts.insert(std::move(key), std::move(layout));
}
