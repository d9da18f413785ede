/*
 * Builds the controls that the condition editors share and turns their state back into values for
 * the checks. The Make functions create controls already holding the condition's values, while
 * CTxDataChecks is filled by a separate Load, which has to precede Read because Read starts from
 * the loaded set. TypedNumber and ChosenItem give an empty optional where there is no value,
 * leaving the refusal to the checks. RefuseEntry then reports that refusal at a control.
 */
#include "monitor/dialogs/ConditionEditorParts.h"

#include "monitor/dialogs/ConditionSentence.h"
#include "monitor/dialogs/MonitorControls.h"
#include "params/SettingNames.h"
#include "params/TimeZone.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kFirstItemId = 1165;
// Counted from 1 like the data items, so it is compared with i + 1.
constexpr int kReserveItem = 6;

// In item order: entry 0 is item 1, and its position also decides the control id.
const char* const kItemTexts[CTxDataSet::kItemCount] = {
    "Position",    "Digital Port", "Fixed Message",    "Poll to NCC",
    "Poll to DTE", "Reserve",      "Application Mode", "Analog Port",
};

// Only 1 shows as checked; a stored 2, for example, shows as unchecked just like 0.
bool IsOn(int32_t item) { return item == 1; }

} // namespace

CTxDataChecks::CTxDataChecks(QWidget* parent)
    : QGroupBox(QStringLiteral("Perform function and transmit data"), parent)
{
    auto* grid = new QGridLayout(this);
    int shown = 0;
    for (int i = 0; i < CTxDataSet::kItemCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kItemTexts[i]), this);
        SetControlId(box, kFirstItemId + i);
        m_boxes[static_cast<size_t>(i)] = box;
        // The hidden box still gets its id and its place in m_boxes, so the later items keep
        // theirs. It skips the grid and the count, which leaves no gap.
        if (i + 1 == kReserveItem) {
            box->hide();
            continue;
        }
        // Two columns, filled down the first, then the second.
        grid->addWidget(box, shown % 4, shown / 4);
        ++shown;
    }
}

void CTxDataChecks::Load(const CTxDataSet& data)
{
    // Kept whole because a check box cannot represent a stored value other than on or off.
    m_loaded = data;
    for (int item = 1; item <= CTxDataSet::kItemCount; ++item)
        ItemBox(item)->setChecked(IsOn(data.Item(item)));
}

CTxDataSet CTxDataChecks::Read() const
{
    CTxDataSet out = m_loaded;
    for (int item = 1; item <= CTxDataSet::kItemCount; ++item) {
        const int32_t stored = m_loaded.Item(item);
        // The second argument is the state Load gave the box, so a change by the user can be told
        // from a value that merely looks off. A stored 2 whose box stays unchecked remains 2.
        out.SetItem(item, FlagFromBox(stored, IsOn(stored), ItemBox(item)->isChecked()));
    }
    return out;
}

QCheckBox* CTxDataChecks::ItemBox(int item) const
{
    return item >= 1 && item <= CTxDataSet::kItemCount ? m_boxes[static_cast<size_t>(item - 1)]
                                                       : nullptr;
}

QComboBox* MakeZoneList(QWidget* parent, uint8_t zone)
{
    auto* list = new QComboBox(parent);
    SetControlId(list, 1101);
    ComboAddStringRange(
        list, 0, kLastZoneIndex,
        [](int index) { return QString::fromStdString(TimeZoneName(static_cast<uint8_t>(index))); }, 0,
        zone);
    return list;
}

QComboBox* MakeConditionList(QWidget* parent, uint8_t condition, bool gpsPresent)
{
    auto* list = new QComboBox(parent);
    SetControlId(list, 1162);
    // The upper bound is inclusive, hence the - 1: 31 codes run from 0 to 30.
    ComboAddStringRange(
        list, 0, kConditionCodeCount - 1,
        [](int code) { return QString::fromLatin1(ConditionName(code)); }, 0, condition);
    // The editors read this state back with isEnabled when OK is pressed, to set conditionFixed.
    list->setEnabled(gpsPresent);
    list->setToolTip(QString::fromLatin1(kDetectionLegendText));
    return list;
}

OrIndicatorField MakeOrIndicatorField(QWidget* parent, uint8_t to)
{
    OrIndicatorField field;
    field.row = new QWidget(parent);
    // The edit and arrows are children of the row widget, so they move and are destroyed with it.
    field.edit = MakeIntEdit(field.row, 1088, 3);
    LoadEditText(field.edit, QString::number(to));
    auto* arrows = new CSpinButton(field.row);
    SetControlId(arrows, 1089);
    // Asked of ConditionFieldRange instead of written here, so the arrows follow any change to
    // that range.
    const ConditionRange range = ConditionFieldRange(ConditionField::OrIndicator);
    arrows->SetRange(range.min, range.max);
    arrows->SetBuddy(field.edit);
    QHBoxLayout* row = EditWithArrows(field.edit, arrows);
    // Without this the row's own margins would push the edit out of line with the words beside it.
    row->setContentsMargins(0, 0, 0, 0);
    field.row->setLayout(row);
    return field;
}

std::optional<long long> TypedNumber(const QLineEdit* edit)
{
    return TypedInteger(edit->text());
}

std::optional<long long> ChosenItem(const QComboBox* list)
{
    int value = 0;
    // Index 0 is a valid choice, so a missing one is reported as an empty optional and not as 0.
    return ComboGetValue(list, value) ? std::optional<long long>(value) : std::nullopt;
}

bool RefuseEntry(QWidget* control, const CConditionRefusal& refusal)
{
    return RefuseField(control, QString::fromStdString(refusal.text));
}

void AddEventAndTransmitRows(QDialog* dialog, QVBoxLayout* layout, QComboBox* condition, QWidget* to,
                             CTxDataChecks* data)
{
    layout->addLayout(SentenceRow(dialog, {{QStringLiteral("and observe event "), condition}}));
    layout->addSpacing(6);
    layout->addWidget(new QLabel(
        QStringLiteral("When specified event occurs, the SC will perform function and transmit data to"),
        dialog));
    layout->addLayout(SentenceRow(dialog, {{QStringLiteral("O/R Indicator"), to},
                                           {QStringLiteral("as follow."), nullptr}}));
    layout->addWidget(data);
    layout->addWidget(MakeOkCancelRow(dialog));
    // Works on the dialog's size only because the callers pass the dialog's own top-level layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
