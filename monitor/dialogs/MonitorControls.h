#pragma once
// Small pieces the monitor dialogs build their controls from.
//
// Every control carries its dialog id in its object name ("IDC_1160"), so
// tests find a control by the id the dialog gives it.
//
// Check boxes show flags the SC answered; a flag can hold values other than
// 0 and 1. Reading a box back keeps the stored value while the box still
// shows what it showed when loaded, so an untouched box never turns into a
// change that would be written to the SC.

#include "ui/ControlIds.h"
#include "ui/DialogChecks.h"
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;


// A line edit for a whole number: digits only, at most maxChars of them.
QLineEdit* MakeIntEdit(QWidget* parent, int id, int maxChars);
// A line edit for a real number: an optional sign, digits and one point.
QLineEdit* MakeRealEdit(QWidget* parent, int id, int maxChars);

// Shows text in the edit whole, even where it is longer than typing allows
// (a value out of range the SC answered), so that OK names it rather than
// reading a cut-off number.
void LoadEditText(QLineEdit* edit, const QString& text);

// The shortest text that reads back as exactly the same number.
QString RealText(double value);


// Radio buttons with the texts, the i-th having the group id i and the
// dialog id firstId + i. The caller lays the buttons out.
QButtonGroup* MakeRadioGroup(QWidget* parent, const QStringList& texts, int firstId);
// Checks the button of index; an index outside the group checks none.
void CheckRadio(QButtonGroup* group, int index);
// The checked index, or keep when no button is checked.
int CheckedRadio(const QButtonGroup* group, int keep);

// The value to store for a flag whose box now shows checked: stored itself
// when the box still shows what it showed for it (storedOn), else 1 or 0.
int32_t FlagFromBox(int32_t stored, bool storedOn, bool checked);
