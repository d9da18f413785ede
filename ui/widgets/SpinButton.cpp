/*
 * Steps the integer in a line edit by arrow clicks, keys and the wheel, which all end in StepBy.
 * The edit's keys, wheel turns and enabled changes are caught by an event filter, and its text
 * changes, typed or stepped, lead to UpdateArrows through textChanged. The range limits the steps,
 * not the typing.
 */
#include "ui/widgets/SpinButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPageSteps = 10;
// One notch of a wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType type)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setAutoRepeat(true);
    // Clicking an arrow leaves the focus where it was, and Tab skips the arrows.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    return button;
}

// The edit's number, or false when it holds none.
bool ShownNumber(const QLineEdit* edit, qlonglong& number)
{
    bool ok = false;
    number = edit->text().trimmed().toLongLong(&ok, 10);
    return ok;
}

} // namespace

CSpinButton::CSpinButton(QWidget* parent)
    : QWidget(parent)
{
    m_up = MakeArrow(this, Qt::UpArrow);
    m_down = MakeArrow(this, Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void CSpinButton::SetBuddy(QLineEdit* edit)
{
    // Unless it is released, the former edit would go on triggering UpdateArrows and sending its
    // events through this filter.
    if (m_buddy) {
        m_buddy->removeEventFilter(this);
        disconnect(m_buddy, nullptr, this, nullptr);
    }
    m_buddy = edit;
    if (m_buddy) {
        m_buddy->installEventFilter(this);
        connect(m_buddy, &QLineEdit::textChanged, this, &CSpinButton::UpdateArrows);
        setFixedHeight(m_buddy->sizeHint().height());
        // This attribute is set when the edit itself was disabled, not when just a parent is, so a
        // disabled parent doesn't leave a disabling of their own on the arrows.
        setEnabled(!m_buddy->testAttribute(Qt::WA_ForceDisabled));
    }
    UpdateArrows();
}

void CSpinButton::SetRange(int min, int max)
{
    // Bounds given in reverse are swapped, so std::clamp gets a valid pair. The edit's text stays
    // as it is, even outside the new range.
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    UpdateArrows();
}

void CSpinButton::StepBy(int steps)
{
    if (!m_buddy || !isEnabled())
        return;
    qlonglong shown = 0;
    // The number is clamped before the step as well as after it: in 0 to 100, a typed 250 steps
    // down to 99, not to 100. An empty edit counts as the minimum, so one step up gives 1. The
    // wide type keeps the sum from overflowing near the ends of int.
    const qlonglong start = ShownNumber(m_buddy, shown) ? std::clamp<qlonglong>(shown, m_min, m_max)
                                                        : m_min;
    const qlonglong next = std::clamp<qlonglong>(start + steps, m_min, m_max);
    const QString text = QString::number(next);
    if (text != m_buddy->text()) {
        m_buddy->setText(text);
        m_buddy->selectAll();
    }
}

// An edit without a number can always be stepped into the range.
void CSpinButton::UpdateArrows()
{
    qlonglong shown = 0;
    const bool number = m_buddy && ShownNumber(m_buddy, shown);
    // A number beyond the range disables just the arrow leading further away: 250 in 0 to 100
    // leaves the down arrow usable.
    m_up->setEnabled(!number || shown < m_max);
    m_down->setEnabled(!number || shown > m_min);
}

bool CSpinButton::Wheel(QWheelEvent* event)
{
    if (!isEnabled())
        return false;
    // Fine wheels report less than a notch at a time, so the rest is carried over: three turns of
    // 50 add up to 150, giving one step and leaving 30. Division truncates toward zero, so
    // downward turns work alike.
    m_wheelAngle += event->angleDelta().y();
    const int steps = m_wheelAngle / kWheelNotch;
    m_wheelAngle -= steps * kWheelNotch;
    if (steps)
        StepBy(steps);
    // Accepted even when no full step was reached, so that a surrounding scroll area doesn't move
    // meanwhile.
    event->accept();
    return true;
}

void CSpinButton::wheelEvent(QWheelEvent* event)
{
    if (!Wheel(event))
        QWidget::wheelEvent(event);
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int steps = key == Qt::Key_Up         ? 1
                            : key == Qt::Key_Down       ? -1
                            : key == Qt::Key_PageUp     ? kPageSteps
                            : key == Qt::Key_PageDown   ? -kPageSteps
                                                        : 0;
            if (steps) {
                StepBy(steps);
                // The edit never sees a stepping key, even at the end of the range.
                return true;
            }
            break;
        }
        case QEvent::Wheel:
            if (Wheel(static_cast<QWheelEvent*>(event)))
                return true;
            break;
        case QEvent::EnabledChange:
            setEnabled(!m_buddy->testAttribute(Qt::WA_ForceDisabled));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* EditWithArrows(QLineEdit* edit, CSpinButton* arrows)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(arrows);
    return row;
}
