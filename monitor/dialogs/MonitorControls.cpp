#include "monitor/dialogs/MonitorControls.h"

#include "ui/DialogChecks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {

QLineEdit* MakePatternEdit(QWidget* parent, int id, int maxChars, const QString& pattern)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    LimitTyping(edit, maxChars);
    // Wide enough for the longest entry and a little room.
    const int chars = qMax(maxChars, 2);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(chars + 1, QLatin1Char('0')))
                          + 16);
    return edit;
}

} // namespace

QLineEdit* MakeIntEdit(QWidget* parent, int id, int maxChars)
{
    return MakePatternEdit(parent, id, maxChars, QStringLiteral("\\d*"));
}

QLineEdit* MakeRealEdit(QWidget* parent, int id, int maxChars)
{
    return MakePatternEdit(parent, id, maxChars, QStringLiteral("[-+]?\\d*\\.?\\d*"));
}

void LoadEditText(QLineEdit* edit, const QString& text)
{
    if (text.size() > edit->maxLength())
        edit->setMaxLength(static_cast<int>(text.size()));
    edit->setText(text);
}

QString RealText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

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

void CheckRadio(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button on its own.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

int CheckedRadio(const QButtonGroup* group, int keep)
{
    const int id = group->checkedId();
    return id >= 0 ? id : keep;
}

int32_t FlagFromBox(int32_t stored, bool storedOn, bool checked)
{
    if (checked == storedOn)
        return stored;
    return checked ? 1 : 0;
}
