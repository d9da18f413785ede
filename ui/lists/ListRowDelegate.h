#pragma once
// CListRowDelegate: draws the cells of the packet lists. Each cell is one
// line of plain text, elided at the right, on the style's item panel (the
// selection's highlight, alternate rows); no focus frame of its own, since a
// whole row is selected.
//
// The text of a cell is laid out once for its width and font and kept
// (QStaticText): a refresh of the rows shown, or the paint after a packet
// arrived, draws the texts already laid out instead of shaping and eliding
// every cell again. The kept layouts are bounded and keyed by the text
// itself, so a changed row simply finds no layout and gets a new one.
// Sizes (column fitting) are the standard delegate's.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class CListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The layouts kept now (for tests).
    qsizetype KeptLayouts() const { return m_layouts.size(); }

private:
    struct Key {
        QString text;
        int width;
        QString font;
        bool operator==(const Key& other) const
        {
            return width == other.width && text == other.text && font == other.font;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.width, key.font); }

    const QStaticText& LayoutFor(const QString& text, int width, const QFont& font) const;

    // Enough for every cell of a tall window several times over.
    static constexpr qsizetype kMaxKept = 4096;
    mutable QHash<Key, QStaticText> m_layouts;
};
