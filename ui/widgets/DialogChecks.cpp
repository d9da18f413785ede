/*
 * Reads typed entries from dialog fields and reports the ones that do not fit. The Read functions
 * share one contract: on success they store the value and return true, otherwise they leave it
 * untouched and pass through RefuseField, which warns, returns the focus to the field and answers
 * false. Warnings go to the sink if one is set, else to a message box.
 */
#include "ui/widgets/DialogChecks.h"

#include "params/EntryChecks.h"

#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QWidget>

#include <cmath>

namespace {

DialogWarningSink& Sink()
{
    // Built on first use, so a sink can be set at any time, even during static initialisation.
    static DialogWarningSink sink;
    return sink;
}

} // namespace

void SetDialogWarningSink(DialogWarningSink sink) { Sink() = std::move(sink); }

void ShowDialogWarning(QWidget* parent, const QString& text)
{
    if (Sink()) {
        Sink()(parent, text);
        return;
    }
    QWidget* window = parent ? parent->window() : nullptr;
    QMessageBox::warning(window, window ? window->windowTitle() : QStringLiteral("Corvane"), text);
}

bool RefuseField(QWidget* field, const QString& text)
{
    ShowDialogWarning(field, text);
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    }
    return false;
}

QString IntegerRangeText(int min, int max)
{
    return QString::fromStdString(IntegerRangeMessage(min, max));
}

QString TextLimitText(int maxChars)
{
    return QString::fromStdString(TextLimitMessage(maxChars));
}

QString RealRangeText(double min, double max)
{
    return QString::fromStdString(RealRangeMessage(min, max));
}

bool ReadRealField(QLineEdit* field, double min, double max, double& value)
{
    bool ok = false;
    const double v = field ? field->text().trimmed().toDouble(&ok) : 0.0;
    // Written so that a NaN fails as well.
    if (!ok || !std::isfinite(v) || !(v >= min && v <= max)) {
        return RefuseField(field, RealRangeText(min, max));
    }
    value = v;
    return true;
}

std::optional<qlonglong> TypedInteger(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qlonglong>(v) : std::nullopt;
}

bool ReadIntText(QWidget* field, const QString& text, int min, int max, int& value)
{
    const std::optional<qlonglong> v = TypedInteger(text);
    // The comparison is made in 64 bits, before narrowing: 4294967297 is refused instead of
    // wrapping to 1.
    if (!v || *v < min || *v > max) {
        return RefuseField(field, IntegerRangeText(min, max));
    }
    value = static_cast<int>(*v);
    return true;
}

bool ReadIntField(QLineEdit* field, int min, int max, int& value)
{
    return ReadIntText(field, field ? field->text() : QString(), min, max, value);
}

bool ReadTextField(QLineEdit* field, int maxChars, QString& value)
{
    const QString text = field ? field->text() : QString();
    if (text.size() > maxChars) {
        return RefuseField(field, TextLimitText(maxChars));
    }
    value = text;
    return true;
}

void LimitTyping(QLineEdit* field, int maxChars)
{
    // setMaxLength also cuts a longer text already in the field.
    if (field)
        field->setMaxLength(maxChars);
}
