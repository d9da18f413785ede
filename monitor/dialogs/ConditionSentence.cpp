#include "monitor/dialogs/ConditionSentence.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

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
    row->addStretch(1);
    return row;
}

void AddOkCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}
