/*
 * Shared helpers that create controls with their ids and turn edit or check box contents into
 * record fields. The readers write to the caller's value only after the check succeeds.
 */
#include "params/dialogs/ParamPageControls.h"

#include "ui/widgets/DialogChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    SetControlId(box, id);
    return box;
}

QComboBox* MakeList(QWidget* parent, int id)
{
    auto* list = new QComboBox(parent);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetControlId(list, id);
    return list;
}

QLineEdit* MakeNumberEdit(QWidget* parent, int id, int digits)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    // Measured in zeros with one to spare: two digits give the width of "000" plus 16 pixels. Only
    // the width is fixed; the length of the typed text is not limited.
    const int width = edit->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0')));
    edit->setFixedWidth(width + 16);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void LoadCheck(QAbstractButton* box, int value) { box->setChecked(value != 0); }

// A nonzero flag other than 1 survives an untouched box: seeded 5 with the box still ticked stays
// 5, and unticking it gives 0.
int ReadCheck(const QAbstractButton* box, int seeded)
{
    return FlagFromBox(seeded, seeded != 0, box->isChecked());
}

bool ReadByteField(QLineEdit* field, int min, int max, uint8_t& value)
{
    int read = 0;
    if (!ReadIntField(field, min, max, read))
        return false;
    // The cast loses nothing only while callers keep min and max within 0 to 255.
    value = static_cast<uint8_t>(read);
    return true;
}

bool ReadUintField(QLineEdit* field, int min, int max, uint32_t& value)
{
    int read = 0;
    if (!ReadIntField(field, min, max, read))
        return false;
    // min must not be negative, or the cast would turn a negative number into a huge one.
    value = static_cast<uint32_t>(read);
    return true;
}

QString FormatReal(double value) { return QString::number(value, 'g', 15); }
