/*
 * Holds the fixed column tables of the three list modes and the current widths of their columns.
 * The view mode indexes kLayouts, m_widths and m_kept alike, and ListLayoutFor turns other modes
 * away before the public methods index anything. SetWidth and Load mark a column as kept, which
 * bars FitWidth from changing it afterwards. Save writes the width of every column, kept or not.
 */
#include "ui/lists/ListColumns.h"

#include "ui/app/AppSettings.h"

#include <QSettings>

namespace {

// A column's place in its table is also the number in its settings key, so inserting or reordering
// columns would give stored widths to the wrong ones.
constexpr ListColumn kReceiveColumns[] = {
    {"Type", 80}, {"From", 250}, {"Subject", 295}, {"Time", 120}};
constexpr ListColumn kSendColumns[] = {
    {"mha ref num", 85}, {"Type", 70}, {"To", 115}, {"Subject", 100},
    {"Time", 120}, {"Request Ack Level", 85}, {"Receive Ack Level", 80}, {"Error Code", 85}};
constexpr ListColumn kIbQueueColumns[] = {
    {"mha ref num", 80}, {"Type", 110}, {"To", 260}, {"Subject", 295}};

// In view mode order. The spans point into the constant tables above, which live as long as the
// program.
const ListLayout kLayouts[] = {
    {"View_RWidth", kReceiveColumns},
    {"View_SWidth", kSendColumns},
    {"View_IWidth", kIbQueueColumns},
};

} // namespace

const ListLayout* ListLayoutFor(int viewMode)
{
    if (viewMode < 0 || viewMode > 2)
        return nullptr;
    return &kLayouts[viewMode];
}

QStringList ColumnTitles(int viewMode)
{
    QStringList titles;
    if (const ListLayout* layout = ListLayoutFor(viewMode)) {
        for (const ListColumn& column : layout->columns)
            titles << QString::fromLatin1(column.title);
    }
    return titles;
}

CColumnWidths::CColumnWidths()
{
    for (int mode = 0; mode < 3; ++mode) {
        for (const ListColumn& column : kLayouts[mode].columns)
            m_widths[static_cast<size_t>(mode)].push_back(column.defaultWidth);
        // One flag per width, so an index valid in one vector is valid in the other.
        m_kept[static_cast<size_t>(mode)].assign(m_widths[static_cast<size_t>(mode)].size(), false);
    }
}

std::vector<int> CColumnWidths::Widths(int viewMode) const
{
    if (!ListLayoutFor(viewMode))
        return {};
    return m_widths[static_cast<size_t>(viewMode)];
}

void CColumnWidths::SetWidth(int viewMode, int column, int width)
{
    if (!ListLayoutFor(viewMode) || width < 0)
        return;
    std::vector<int>& widths = m_widths[static_cast<size_t>(viewMode)];
    // The sign is tested before the cast, since a negative column would become a huge size_t.
    if (column >= 0 && static_cast<size_t>(column) < widths.size()) {
        widths[static_cast<size_t>(column)] = width;
        m_kept[static_cast<size_t>(viewMode)][static_cast<size_t>(column)] = true;
    }
}

void CColumnWidths::FitWidth(int viewMode, int column, int width)
{
    // A width the user chose or the settings gave wins over a fitted one; a fitted width is not
    // marked, so a later fit may replace it.
    if (!ListLayoutFor(viewMode) || width < 0 || IsKept(viewMode, column))
        return;
    std::vector<int>& widths = m_widths[static_cast<size_t>(viewMode)];
    if (column >= 0 && static_cast<size_t>(column) < widths.size())
        widths[static_cast<size_t>(column)] = width;
}

bool CColumnWidths::IsKept(int viewMode, int column) const
{
    if (!ListLayoutFor(viewMode) || column < 0)
        return false;
    const std::vector<bool>& kept = m_kept[static_cast<size_t>(viewMode)];
    return static_cast<size_t>(column) < kept.size() && kept[static_cast<size_t>(column)];
}

void CColumnWidths::Load(QSettings& settings)
{
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<int>& widths = m_widths[static_cast<size_t>(mode)];
        for (size_t i = 0; i < widths.size(); ++i) {
            // Mode 1 and column 3 give "View_SWidth3".
            const QByteArray key = QByteArray(kLayouts[mode].widthPrefix) + QByteArray::number(static_cast<int>(i));
            // Asked first because a missing entry must leave the column unmarked, and the value
            // read with a default could not tell the two apart.
            if (!settings.contains(QStringLiteral("Settings/") + QString::fromLatin1(key)))
                continue;
            const int width = ReadSettingsInt(settings, key.constData(), widths[i]);
            if (width >= 0) {
                widths[i] = width;
                m_kept[static_cast<size_t>(mode)][i] = true;
            }
        }
    }
}

void CColumnWidths::Save(QSettings& settings) const
{
    for (int mode = 0; mode < 3; ++mode) {
        const std::vector<int>& widths = m_widths[static_cast<size_t>(mode)];
        for (size_t i = 0; i < widths.size(); ++i) {
            const QByteArray key = QByteArray(kLayouts[mode].widthPrefix) + QByteArray::number(static_cast<int>(i));
            WriteSettingsInt(settings, key.constData(), widths[i]);
        }
    }
}
