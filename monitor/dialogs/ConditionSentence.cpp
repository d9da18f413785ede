/*
 * Lays out texts and controls from left to right in a new row, which the caller must add to a
 * layout.
 */
#include "monitor/dialogs/ConditionSentence.h"

#include <QBoxLayout>
#include <QLabel>

QHBoxLayout* SentenceRow(QWidget* parent, const QList<SentencePart>& parts)
{
    auto* row = new QHBoxLayout;
    for (const SentencePart& part : parts) {
        if (!part.text.isEmpty()) {
            auto* label = new QLabel(part.text, parent);
            if (part.control)
                label->setBuddy(part.control);
            row->addWidget(label);
        }
        if (part.control)
            row->addWidget(part.control);
    }
    // Takes up the spare width, so the parts stay together at the left.
    row->addStretch(1);
    return row;
}
