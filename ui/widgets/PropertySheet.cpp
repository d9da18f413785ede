/*
 * Moves a tabbed dialog from page to page, storing the one being left before another comes
 * forward. A click arrives through OnTabChanged after the tab widget has already switched, so
 * SetActivePage first turns back to m_active and goes on only once that page agrees. m_switching
 * marks the sheet's own tab changes, which would otherwise re-enter this path.
 */
#include "ui/widgets/PropertySheet.h"

#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);

    m_tabs = new QTabWidget(this);
    QDialogButtonBox* buttons = MakeOkCancelRow(this, &m_ok, &m_cancel);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // Adding the first tab emits currentChanged; unguarded, that would load the page before the
    // sheet is shown.
    m_switching = true;
    m_tabs->addTab(page, page->Title());
    m_switching = false;
    if (m_active < 0)
        m_active = m_tabs->currentIndex();
}

int CPropertySheet::PageCount() const { return m_tabs->count(); }

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return qobject_cast<CPropertyPage*>(m_tabs->widget(index));
}

void CPropertySheet::EnsureLoaded(CPropertyPage* page)
{
    if (page && !page->m_loaded) {
        page->m_loaded = true;
        page->Load();
    }
}

void CPropertySheet::ShowTab(int index)
{
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
}

bool CPropertySheet::LeaveActivePage()
{
    CPropertyPage* page = GetActivePage();
    // Controls that were never loaded don't hold the page's values, so storing them would
    // overwrite good data.
    if (!page || !page->m_loaded)
        return true;
    if (!page->Validate())
        return false;
    page->Store();
    return true;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return false;
    if (index == m_active) {
        EnsureLoaded(GetPage(index));
        return true;
    }
    // The page being left must be in front while it is checked, so that a
    // refusal can put the focus on its control.
    ShowTab(m_active);
    if (!LeaveActivePage())
        return false;
    m_active = index;
    ShowTab(index);
    EnsureLoaded(GetPage(index));
    return true;
}

void CPropertySheet::OnTabChanged(int index)
{
    if (m_switching || index < 0)
        return;
    SetActivePage(index);
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    EnsureLoaded(GetActivePage());
    QDialog::showEvent(event);
}

void CPropertySheet::accept()
{
    // The other opened pages were stored when they were left, so the active one alone remains.
    if (!LeaveActivePage())
        return;
    QDialog::accept();
}

