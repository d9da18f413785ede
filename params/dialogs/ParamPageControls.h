#pragma once
// The pieces every page of the parameter sheet is built from: controls that
// carry their dialog ids, the page base that keeps the page's values, and
// the reading of check boxes and number edits. Radio groups and check boxes
// give back the seeded value where the user left them as loaded (see
// ui/widgets/ChoiceControls.h).

#include "ui/widgets/ChoiceControls.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/PropertySheet.h"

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
