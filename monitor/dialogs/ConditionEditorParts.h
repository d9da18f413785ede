#pragma once
// The controls the three condition editors share: the group of data check
// boxes, the time-zone list, the detection-condition list and the O/R
// indicator.

#include "params/TxDataSet.h"

#include <QGroupBox>

#include <array>
#include <cstdint>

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
// with the usual range prompt, and its arrows 1089 (range 1 ... 8), in one
// row.
struct OrIndicatorField {
    QLineEdit* edit = nullptr;
    QWidget* row = nullptr;
};
OrIndicatorField MakeOrIndicatorField(QWidget* parent, uint8_t to);
// Reads the O/R indicator; false (after the range prompt) outside 1 ... 8.
bool ReadOrIndicator(QLineEdit* edit, uint8_t& to);

// The rows that end the appointed-time and interval editors: the event to
// observe, the O/R indicator and the data to transmit, then OK and Cancel;
// the dialog keeps its size.
void AddEventAndTransmitRows(QDialog* dialog, QVBoxLayout* layout, QComboBox* condition, QWidget* to,
                             CTxDataChecks* data);

// The condition chosen in the list. A list disabled for want of GPS that
// has nothing selected (a code the list does not know) cannot be changed by
// the user, so the code stands as it is; only an enabled list without a
// selection fails.
bool ReadConditionList(const QComboBox* list, uint8_t& condition);
