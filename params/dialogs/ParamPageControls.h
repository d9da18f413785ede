#pragma once
// The pieces every page of the parameter sheet is built from: controls that
// carry their dialog ids, the page base that keeps the page's values, and
// the reading of radio groups, check boxes and number edits.
//
// Reading keeps what the user did not change: a radio group without a
// checked button, or a check box that still shows its value, gives back the
// seeded value, so that a value the SC reported outside the page's choices
// (a priority of 7, a flag of 2) is never rewritten behind the user's back.

#include "ui/DialogChecks.h"
#include "ui/PropertySheet.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// A page editing one group of the sheet's record. The page reads its
// controls into a copy (Validate) and hands the copy over (Store), so a
// refused page leaves the record as it was.
template <class Fields>
class CParamPage : public CPropertyPage {
public:
    CParamPage(const QString& title, Fields& fields, QWidget* parent)
        : CPropertyPage(title, parent)
        , m_fields(fields)
    {
    }

    void Store() override { m_fields = m_read; }

protected:
    Fields& m_fields;
    Fields m_read;
};

// Controls created with their dialog ids.
QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text);
QComboBox* MakeList(QWidget* parent, int id);
// A number edit wide enough for digits characters.
QLineEdit* MakeNumberEdit(QWidget* parent, int id, int digits);
// A label whose mnemonic moves the focus to buddy.
QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy);

// Radio buttons with the texts, ids firstId, firstId + 1, ..., stacked in
// the box; the group's button ids are their indexes 0, 1, ...
QButtonGroup* MakeRadioGroup(QGroupBox* box, const QStringList& texts, int firstId);

// Checks the button of the index; no button when the index has none.
void LoadRadio(QButtonGroup* group, int index);
// The checked button's index, or seeded when none is checked.
int ReadRadio(const QButtonGroup* group, int seeded);

void LoadCheck(QAbstractButton* box, int value);
// 0 or 1 as the box shows it; seeded when the box still shows seeded.
int ReadCheck(const QAbstractButton* box, int seeded);

// Number edits: the standard integer check with the range, into the field's
// own type.
bool ReadByteField(QLineEdit* field, int min, int max, uint8_t& value);
bool ReadUintField(QLineEdit* field, int min, int max, uint32_t& value);

// A real as the edit shows it: up to 15 significant digits, no exponent for
// the values a position takes.
QString FormatReal(double value);
