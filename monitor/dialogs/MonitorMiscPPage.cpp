/*
 * Shows the quick power down flag and the day flags as check boxes and turns the boxes back into
 * numbers. Load fills the boxes from the public members, Validate works out new numbers into
 * private copies, and Store moves those copies to the public members. Store therefore relies on a
 * Validate that has just run.
 */
#include "monitor/dialogs/MonitorMiscPPage.h"

#include "monitor/dialogs/MonitorControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const kDayTexts[CDaySet::kDayCount] = {"Sun.", "Mon.", "Tue.", "Wed.",
                                                   "Thu.", "Fri.", "Sat."};

// The two tests differ on purpose of display: a stored 2 ticks the quick box, but a day box is
// ticked for exactly 1.
bool IsQuickOn(int32_t v) { return v != 0; }
bool IsDayOn(int32_t v) { return v == 1; }

} // namespace

CMonitorMiscPPage::CMonitorMiscPPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Misc"), parent)
{
    auto* quick = new QGroupBox(QStringLiteral("Quick Power Down"), this);
    m_quick = new QCheckBox(QStringLiteral("Power down as soon as the sending data is success"), quick);
    SetControlId(m_quick, 1152);
    (new QVBoxLayout(quick))->addWidget(m_quick);

    auto* days = new QGroupBox(QStringLiteral("Appointed Day"), this);
    auto* dayRow = new QHBoxLayout(days);
    for (int i = 0; i < CDaySet::kDayCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kDayTexts[i]), days);
        // Control ids follow the day index, Sunday at 1153 and Saturday at 1159.
        SetControlId(box, 1153 + i);
        m_dayBoxes[static_cast<size_t>(i)] = box;
        dayRow->addWidget(box);
    }
    dayRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(quick);
    layout->addWidget(days);
    layout->addStretch(1);
}

void CMonitorMiscPPage::Load()
{
    m_quick->setChecked(IsQuickOn(m_quickPowerDown));
    for (size_t i = 0; i < m_dayBoxes.size(); ++i)
        m_dayBoxes[i]->setChecked(IsDayOn(m_days.m_days[i]));
}

bool CMonitorMiscPPage::Validate()
{
    // FlagFromBox gets the stored number, how Load displayed it and the box as it is now, because
    // a bare tick cannot tell one nonzero number from another.
    m_readQuick = FlagFromBox(m_quickPowerDown, IsQuickOn(m_quickPowerDown), m_quick->isChecked());
    m_readDays = m_days;
    for (size_t i = 0; i < m_dayBoxes.size(); ++i) {
        const int32_t stored = m_days.m_days[i];
        m_readDays.m_days[i] = FlagFromBox(stored, IsDayOn(stored), m_dayBoxes[i]->isChecked());
    }
    return true;
}

void CMonitorMiscPPage::Store()
{
    m_quickPowerDown = m_readQuick;
    m_days = m_readDays;
}
