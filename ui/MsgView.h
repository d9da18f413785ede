#pragma once
// CVeltraxMsgView: the detail pane under the list. It shows the selected
// packet's rendering line by line in a fixed-pitch font, scrolling by whole
// characters and whole lines; without a packet it is blank and does not
// scroll.

#include "ui/DetailLines.h"

#include <QAbstractScrollArea>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureFont();
    void UpdateScrollBars();

    DetailLines m_lines;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
};
