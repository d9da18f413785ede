#pragma once
// The condition editors read as sentences: a row of words with the controls
// in between. These build such rows.

#include <QList>
#include <QString>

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
