/*
 * Checks what the user typed into dialog fields and, when it is refused, shows a warning and puts
 * the focus back on the field. The readers return false in that case and leave the caller's value
 * untouched, so a dialog can stay open. Warnings go through one process-wide sink if set,
 * otherwise to a message box.
 */
#include "ui/DialogChecks.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace {

DialogWarningSink& Sink()
{
    static DialogWarningSink sink;
    return sink;
}

void Focus(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

} // namespace

void SetDialogWarningSink(DialogWarningSink sink) { Sink() = std::move(sink); }

void ShowDialogWarning(QWidget* parent, const QString& text)
{
    if (Sink()) {
        Sink()(parent, text);
        return;
    }
    // Titled after the window that holds the field, or with the program name when there is no
    // parent.
    QWidget* window = parent ? parent->window() : nullptr;
    QMessageBox::warning(window, window ? window->windowTitle() : QStringLiteral("Corvane"), text);
}

QString IntegerRangeText(int min, int max)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

QString TextLimitText(int maxChars)
{
    return QStringLiteral("Please enter no more than %1 characters.").arg(maxChars);
}

bool ReadIntText(QWidget* field, const QString& text, int min, int max, int& value)
{
    bool ok = false;
    // Parsed as 64 bits, so 3000000000 reaches the range check intact; the cast below is then safe
    // within min and max.
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max) {
        ShowDialogWarning(field, IntegerRangeText(min, max));
        Focus(field);
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool ReadIntField(QLineEdit* field, int min, int max, int& value)
{
    // A null field reads as empty text, which is refused as not a number.
    return ReadIntText(field, field ? field->text() : QString(), min, max, value);
}

bool ReadTextField(QLineEdit* field, int maxChars, QString& value)
{
    const QString text = field ? field->text() : QString();
    if (text.size() > maxChars) {
        ShowDialogWarning(field, TextLimitText(maxChars));
        Focus(field);
        return false;
    }
    value = text;
    return true;
}

void LimitTyping(QLineEdit* field, int maxChars)
{
    if (field)
        field->setMaxLength(maxChars);
}
