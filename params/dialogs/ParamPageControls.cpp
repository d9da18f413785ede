#include "params/dialogs/ParamPageControls.h"

#include "ui/DialogChecks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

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

QButtonGroup* MakeRadioGroup(QGroupBox* box, const QStringList& texts, int firstId)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], box);
        SetControlId(button, firstId + i);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

void LoadRadio(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that while clearing.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

int ReadRadio(const QButtonGroup* group, int seeded)
{
    const int checked = group->checkedId();
    return checked >= 0 ? checked : seeded;
}

void LoadCheck(QAbstractButton* box, int value) { box->setChecked(value != 0); }

int ReadCheck(const QAbstractButton* box, int seeded)
{
    if (box->isChecked() == (seeded != 0))
        return seeded;
    return box->isChecked() ? 1 : 0;
}

bool ReadByteField(QLineEdit* field, int min, int max, uint8_t& value)
{
    int read = 0;
    if (!ReadIntField(field, min, max, read))
        return false;
    value = static_cast<uint8_t>(read);
    return true;
}

bool ReadUintField(QLineEdit* field, int min, int max, uint32_t& value)
{
    int read = 0;
    if (!ReadIntField(field, min, max, read))
        return false;
    value = static_cast<uint32_t>(read);
    return true;
}

QString FormatReal(double value) { return QString::number(value, 'g', 15); }
