#pragma once
// Small pieces the monitor dialogs build their controls from.
//
// Every control carries its dialog id in its object name ("IDC_1160"), so
// tests find a control by the id the dialog gives it. Radio groups and check
// boxes come from ui/widgets/ChoiceControls.h.

#include "ui/widgets/ChoiceControls.h"
#include "ui/widgets/ControlIds.h"
#include "ui/widgets/DialogChecks.h"
#include <QString>
#include <QWidget>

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

