#pragma once
// The condition editors read as sentences: a row of words with the controls
// in between. These build such rows and the editors' common lower half.

#include <QList>
#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLabel;
class QWidget;

// One row of texts and controls in turn, left aligned. A text followed by a
// control becomes that control's label (its buddy), so the control is named
// by the words before it.
struct SentencePart {
    QString text;                // may be empty
    QWidget* control = nullptr;  // may be null
};
QHBoxLayout* SentenceRow(QWidget* parent, const QList<SentencePart>& parts);

// Adds OK and Cancel under the dialog's layout, wired to accept and reject.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout);
