/*
 * Builds radio groups and moves values in and out of them and of check boxes. A button's index in
 * its texts is also its group id, so LoadRadio and ReadRadio work on plain indexes; the caller
 * keeps the stored value and passes it back when reading.
 */
#include "ui/widgets/ChoiceControls.h"

#include "ui/widgets/ControlIds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QButtonGroup* MakeRadioGroup(QWidget* parent, const QStringList& texts, int firstId)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], parent);
        SetControlId(button, firstId + i);
        group->addButton(button, i);
    }
    return group;
}

QButtonGroup* MakeRadioColumn(QGroupBox* box, const QStringList& texts, int firstId)
{
    QButtonGroup* group = MakeRadioGroup(box, texts, firstId);
    auto* layout = new QVBoxLayout(box);
    for (QAbstractButton* button : group->buttons())
        layout->addWidget(button);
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
    // checkedId is -1 when no button is checked.
    return checked >= 0 ? checked : seeded;
}

int32_t FlagFromBox(int32_t stored, bool storedOn, bool checked)
{
    // With stored 2 shown as on, a box still checked returns 2, and an unchecked one 0.
    if (checked == storedOn)
        return stored;
    return checked ? 1 : 0;
}
