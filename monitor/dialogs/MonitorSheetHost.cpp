/*
 * Runs a tabbed dialog in which a page is loaded when first shown and must validate before it is
 * left. Tab clicks, SetActivePage and OK all pass through LeaveActivePage, which validates and
 * then stores. m_active, not the tab widget's own index, says which page is active, and
 * programmatic tab changes block signals so they don't come back through OnTabChanged.
 */
#include "monitor/dialogs/MonitorSheetHost.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

CMonitorSheetPage::CMonitorSheetPage(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
}

CMonitorSheetHost::CMonitorSheetHost(const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    m_tabs = new QTabWidget(this);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMonitorSheetHost::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CMonitorSheetHost::OnTabChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void CMonitorSheetHost::AddPage(CMonitorSheetPage* page)
{
    {
        // QTabWidget makes the first tab current by itself and would signal it; OnTabChanged must
        // not run while m_active is still -1.
        const QSignalBlocker block(m_tabs);
        m_tabs->addTab(page, page->Title());
    }
    // The first page is loaded right here, so its values must be set before it is added.
    if (m_active < 0)
        ShowTab(0);
}

int CMonitorSheetHost::PageCount() const
{
    return m_tabs->count();
}

CMonitorSheetPage* CMonitorSheetHost::GetPage(int index) const
{
    return qobject_cast<CMonitorSheetPage*>(m_tabs->widget(index));
}

bool CMonitorSheetHost::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return false;
    if (index == m_active)
        return true;
    if (!LeaveActivePage())
        return false;
    ShowTab(index);
    return true;
}

void CMonitorSheetHost::accept()
{
    // Pages left earlier were stored at that time, so the active one is the last to be read.
    if (LeaveActivePage())
        QDialog::accept();
}

// The tab bar has already switched; the page being left decides whether it
// may be left, in front again while it warns.
void CMonitorSheetHost::OnTabChanged(int index)
{
    const int wanted = index;
    {
        const QSignalBlocker block(m_tabs);
        // The old tab is put back first, so that a warning and the focus it sets appear on the
        // page they concern. If the page agrees, SetActivePage moves to the wanted tab.
        m_tabs->setCurrentIndex(m_active);
    }
    SetActivePage(wanted);
}

bool CMonitorSheetHost::LeaveActivePage()
{
    // With no pages m_active is -1 and the page is null, so nothing holds the dialog open.
    CMonitorSheetPage* page = GetPage(m_active);
    if (!page || !page->m_loaded)
        return true;
    if (!page->Validate())
        return false;
    page->Store();
    return true;
}

void CMonitorSheetHost::ShowTab(int index)
{
    m_active = index;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    CMonitorSheetPage* page = GetPage(index);
    // Loading just once keeps the user's edits when they return to a tab.
    if (page && !page->m_loaded) {
        page->Load();
        page->m_loaded = true;
    }
}
