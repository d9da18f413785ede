#include "ui/ListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

CVeltraxView::CVeltraxView(CColumnWidths& widths, QWidget* parent)
    : QTreeView(parent)
    , m_widths(widths)
    , m_model(new CPacketListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { OnCurrentRowChanged(current); });
    connect(header(), &QHeaderView::sectionResized, this, &CVeltraxView::OnSectionResized);
}

void CVeltraxView::ShowList(int viewMode, const PacketList* list,
                            CPacketListModel::RowProvider provider)
{
    m_mode = viewMode;
    const bool hasList = ListLayoutFor(viewMode) != nullptr;
    {
        const QSignalBlocker block(selectionModel());
        m_model->SetList(hasList ? list : nullptr, ColumnTitles(viewMode),
                         hasList ? std::move(provider) : CPacketListModel::RowProvider());
    }
    ApplyWidths();
    if (m_onSelect)
        m_onSelect(-1);
}

void CVeltraxView::SyncList()
{
    bool kept = false;
    {
        const QSignalBlocker block(selectionModel());
        kept = m_model->Sync();
    }
    if (!kept) {
        ApplyWidths();
        if (m_onSelect)
            m_onSelect(-1);
    }
}

void CVeltraxView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    if (topLeft.isValid() && bottomRight.isValid() && topLeft.row() != bottomRight.row()) {
        viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void CVeltraxView::ApplyWidths()
{
    m_applyingWidths = true;
    const std::vector<int> widths = m_widths.Widths(m_mode);
    for (size_t i = 0; i < widths.size(); ++i)
        header()->resizeSection(static_cast<int>(i), widths[i]);
    m_applyingWidths = false;
}

void CVeltraxView::OnCurrentRowChanged(const QModelIndex& current)
{
    // No focused row leaves the document's selection as it is.
    if (!current.isValid() || !m_onSelect)
        return;
    const long long position = m_model->PositionOfRow(current.row());
    if (position >= 0)
        m_onSelect(position);
}

void CVeltraxView::OnSectionResized(int column, int, int newSize)
{
    if (!m_applyingWidths)
        m_widths.SetWidth(m_mode, column, newSize);
}
