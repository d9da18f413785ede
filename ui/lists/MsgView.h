#pragma once
// CVeltraxMsgView: the detail pane under the list. It shows the selected
// packet's rendering line by line in a fixed-pitch font, scrolling by whole
// characters and whole lines; without a packet it is blank and does not
// scroll.
//
// The mouse selects text (press and drag; Ctrl+A all of it); Ctrl+C and the
// context menu's "&Copy" put the selected text, or all of it when nothing
// is selected, on the clipboard.

#include "ui/lists/DetailLines.h"

#include <QAbstractScrollArea>
#include <QString>

#include <string_view>

class CVeltraxMsgView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CVeltraxMsgView(QWidget* parent = nullptr);

    // Shows a rendering (cut into lines) from its top.
    void SetText(std::string_view text);
    // Blank: no lines.
    void Clear();

    const DetailLines& Lines() const { return m_lines; }
    size_t LineCount() const { return m_lines.lines.size(); }
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

    // A place in the text: a line and a character position in it (0 before
    // its first character, its length after the last).
    struct TextPos {
        size_t line = 0;
        size_t column = 0;
        auto operator<=>(const TextPos&) const = default;
    };
    // The place nearest to a point of the viewport.
    TextPos PosAt(const QPoint& point) const;
    // From one place to another, in either order.
    void Select(TextPos from, TextPos to);
    void SelectAll();
    bool HasSelection() const { return m_anchor != m_cursor; }
    // The lines selected joined by line feeds; empty without a selection.
    QString SelectedText() const;
    // Every line, joined by line feeds.
    QString AllText() const;
    // The selected text, or all of it without a selection.
    void Copy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void MeasureFont();
    void UpdateScrollBars();
    QString TextBetween(TextPos from, TextPos to) const;
    TextPos Clamp(TextPos pos) const;

    DetailLines m_lines;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    TextPos m_anchor;
    TextPos m_cursor;
};
