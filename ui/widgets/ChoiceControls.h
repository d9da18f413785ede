#pragma once
// Radio groups and check boxes that show values the SC reported.
//
// Reading one back keeps what the user did not change: a radio group with
// no button checked, or a check box that still shows what it showed for the
// stored value, gives back the stored value itself. A value outside a
// group's choices (a priority of 7) or a flag other than 0 and 1 (a flag of
// 2) is so never rewritten behind the user's back.

#include <QStringList>

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QWidget;

// Radio buttons with the texts, the i-th having the group id i and the
// dialog id firstId + i. The caller lays the buttons out.
QButtonGroup* MakeRadioGroup(QWidget* parent, const QStringList& texts, int firstId);
// The same, stacked in the box one under the other.
QButtonGroup* MakeRadioColumn(QGroupBox* box, const QStringList& texts, int firstId);

// Checks the button of the index; an index without a button checks none.
void LoadRadio(QButtonGroup* group, int index);
// The checked button's index, or seeded when none is checked.
int ReadRadio(const QButtonGroup* group, int seeded);

// The value to store for a flag whose box is now checked or not: stored
// itself while the box shows what it showed for it (storedOn), else 1 or 0.
int32_t FlagFromBox(int32_t stored, bool storedOn, bool checked);
