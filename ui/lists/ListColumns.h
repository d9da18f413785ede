#pragma once
// The list view's columns for each log and their widths, which the user may
// change and which are kept in "Settings" under a prefix per log followed by
// the column index ("View_RWidth0" ... "View_RWidth3", "View_SWidth0" ...
// "View_SWidth7", "View_IWidth0" ... "View_IWidth3").

#include <QStringList>

#include <array>
#include <span>
#include <vector>

class QSettings;

struct ListColumn {
    const char* title;
    int defaultWidth;
};

struct ListLayout {
    const char* widthPrefix;
    std::span<const ListColumn> columns;
};

// The columns of view mode 0 (Receive Log), 1 (Send Log) or 2 (IB Queue);
// nullptr for Terminal mode and any other mode, which have no list.
const ListLayout* ListLayoutFor(int viewMode);
QStringList ColumnTitles(int viewMode);

class CColumnWidths {
public:
    // Every column at its default width.
    CColumnWidths();

    // Empty for a mode without a list.
    std::vector<int> Widths(int viewMode) const;
    // The user's width (kept from then on). Ignored outside the mode's
    // columns or for a width below 0.
    void SetWidth(int viewMode, int column, int width);
    // A width that fits the column's contents, for a column not kept.
    void FitWidth(int viewMode, int column, int width);
    // True once the user set the width or it was read from the settings.
    bool IsKept(int viewMode, int column) const;

    // Missing or unreadable entries keep their default (and are not kept).
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

private:
    std::array<std::vector<int>, 3> m_widths;
    std::array<std::vector<bool>, 3> m_kept;
};
