/*
 * Steps a short number with arrows. Nothing is stored but the arrows' range: the value lives in
 * the editor's text, which stepBy and stepEnabled parse afresh on each call. validate limits only
 * the characters and the length, so the text can be empty or beyond that range.
 */
#include "mail/dialogs/UpDownEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

constexpr int kMaxDigits = 3;

} // namespace

CUpDownEdit::CUpDownEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setMaxLength(kMaxDigits);
    setAccelerated(false);
    setWrapping(false);
    // Which arrows are enabled depends on the text, so a changed text needs a repaint.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { update(); });
}

void CUpDownEdit::SetStepRange(int min, int max)
{
    m_min = min;
    // std::clamp in stepBy needs min <= max; a range given as 5, 2 becomes 5 ... 5.
    m_max = std::max(min, max);
    update();
}

void CUpDownEdit::SetValue(int value) { lineEdit()->setText(QString::number(value)); }

void CUpDownEdit::stepBy(int steps)
{
    bool ok = false;
    const int shown = text().trimmed().toInt(&ok);
    // A field that holds no number starts the arrows from the bottom of
    // their range; one beyond the range comes back into it.
    const int next = ok ? std::clamp(shown + steps, m_min, m_max) : m_min;
    SetValue(next);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CUpDownEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    bool ok = false;
    const int shown = text().trimmed().toInt(&ok);
    if (!ok)
        return StepUpEnabled | StepDownEnabled;
    // With a range of 0 ... 3 and 200 typed, only the down arrow is enabled, and one step down
    // gives 3.
    StepEnabled enabled = StepNone;
    if (shown < m_max)
        enabled |= StepUpEnabled;
    if (shown > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State CUpDownEdit::validate(QString& input, int&) const
{
    if (input.size() > kMaxDigits)
        return QValidator::Invalid;
    for (const QChar c : input) {
        if (c < u'0' || c > u'9')
            return QValidator::Invalid;
    }
    // An empty field passes too, since the loop finds nothing to refuse.
    return QValidator::Acceptable;
}

QSize CUpDownEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(fontMetrics());
    const QSize text(fm.horizontalAdvance(QStringLiteral("0000")) + 4, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QSize CUpDownEdit::minimumSizeHint() const { return sizeHint(); }
