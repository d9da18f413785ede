/*
 * Makes number edits that restrict what can be typed, and fills edits with text without cutting
 * it. The patterns limit characters only; ranges are left to the code that reads the fields.
 */
#include "monitor/dialogs/MonitorControls.h"

#include "ui/widgets/DialogChecks.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

QLineEdit* MakePatternEdit(QWidget* parent, int id, int maxChars, const QString& pattern)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    LimitTyping(edit, maxChars);
    // Wide enough for the longest entry and a little room.
    const int chars = qMax(maxChars, 2);
    // With maxChars 3 this gives the width of four zeros plus 16 pixels; limits below 2 are sized
    // as 2.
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
    // QLineEdit cuts text to its maximum length, so the limit is raised first. It is not lowered
    // again afterwards.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(static_cast<int>(text.size()));
    edit->setText(text);
}

QString RealText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
