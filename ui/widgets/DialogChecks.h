#pragma once
// The standard entry checks of every dialog: a failed check shows its
// warning, puts the focus on the offending field and keeps the dialog open.

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// Where the warnings go: a modal exclamation box by default; tests install a
// sink that records them instead.
using DialogWarningSink = std::function<void(QWidget* parent, const QString& text)>;
void SetDialogWarningSink(DialogWarningSink sink);
void ShowDialogWarning(QWidget* parent, const QString& text);

// A refused entry: shows text as the dialog's warning, puts the focus on
// field (selecting its text when it is a line edit) and returns false, so
// that a check can end with `return RefuseField(field, text);`.
bool RefuseField(QWidget* field, const QString& text);

// "Please enter an integer between %1 and %2."
QString IntegerRangeText(int min, int max);
// "Please enter no more than %1 characters."
QString TextLimitText(int maxChars);
// "Please enter a number between %1 and %2.", the bounds in their shortest
// form.
QString RealRangeText(double min, double max);

// The whole decimal number a field's text holds (blanks around it
// allowed), as ReadIntText reads it; nothing when it holds none.
std::optional<qlonglong> TypedInteger(const QString& text);
// Reads text as an integer min..max (blanks around it allowed). On failure
// warns with IntegerRangeText, focuses field (selecting its text when it is
// a line edit) and returns false.
bool ReadIntText(QWidget* field, const QString& text, int min, int max, int& value);
// The same for a line edit's text.
bool ReadIntField(QLineEdit* field, int min, int max, int& value);
// Reads a finite real number min..max (blanks around it allowed); on failure
// warns with RealRangeText and focuses the field. "nan" and "inf" fail.
bool ReadRealField(QLineEdit* field, double min, double max, double& value);
// Reads a text of at most maxChars characters; on failure warns with
// TextLimitText and focuses the field.
bool ReadTextField(QLineEdit* field, int maxChars, QString& value);
// While typing, the field accepts no more than maxChars characters.
void LimitTyping(QLineEdit* field, int maxChars);
