#pragma once
// The controls the three condition editors share: the group of data check
// boxes, the time-zone list, the detection-condition list and the O/R
// indicator; and what OK reads from the controls for the checks of
// monitor/ConditionChecks.h.

#include "monitor/ConditionChecks.h"
#include "params/TxDataSet.h"

#include <QGroupBox>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QDialog;
class QVBoxLayout;
class QSpinBox;
class QWidget;

// "Perform function and transmit data": one check box per data item 1 ... 8
// ("Position" 1165 ... "Analog Port" 1172). "Reserve" (item 6) is never
// shown but keeps the item's value.
class CTxDataChecks : public QGroupBox {
    Q_OBJECT
public:
    explicit CTxDataChecks(QWidget* parent = nullptr);

    void Load(const CTxDataSet& data);
    // The items as the boxes show them; an item whose box is unchanged keeps
    // its loaded value.
    CTxDataSet Read() const;

    // Item 1 ... 8, else null.
    QCheckBox* ItemBox(int item) const;

private:
    CTxDataSet m_loaded;
    std::array<QCheckBox*, CTxDataSet::kItemCount> m_boxes{};
};

// The 48 zone names (list 1101), each carrying its index, zone selected.
QComboBox* MakeZoneList(QWidget* parent, uint8_t zone);
// The 31 condition names (list 1162), each carrying its code, condition
// selected; enabled only when the SC has GPS, with the legend of the
// detections as its tool tip.
QComboBox* MakeConditionList(QWidget* parent, uint8_t condition, bool gpsPresent);
// The O/R indicator: the edit 1088, whose number OK checks against 1 ... 8
// with the usual range prompt, and its arrows 1089 (the same range), in one
// row.
struct OrIndicatorField {
    QLineEdit* edit = nullptr;
    QWidget* row = nullptr;
};
OrIndicatorField MakeOrIndicatorField(QWidget* parent, uint8_t to);

// The rows that end the appointed-time and interval editors: the event to
// observe, the O/R indicator and the data to transmit, then OK and Cancel;
// the dialog keeps its size.
void AddEventAndTransmitRows(QDialog* dialog, QVBoxLayout* layout, QComboBox* condition, QWidget* to,
                             CTxDataChecks* data);

// What OK reads for the checks: the number typed into an edit (nothing when
// its text is none) and the value of a list's chosen item (nothing when none
// is chosen).
std::optional<long long> TypedNumber(const QLineEdit* edit);
std::optional<long long> ChosenItem(const QComboBox* list);
// Shows a refused entry's text and puts the focus on control, the control of
// its field; false.
bool RefuseEntry(QWidget* control, const CConditionRefusal& refusal);
