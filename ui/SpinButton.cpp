/*
 * Steps the number in a line edit from two arrow buttons or from the Up and Down keys, which an
 * event filter catches in the edit. Both ways meet in StepBy, which reads the edit's text afresh
 * each time, so the edit itself is the only store of the value.
 */
#include "ui/SpinButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType type)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus in the edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    return button;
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
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = edit;
    if (m_buddy) {
        m_buddy->installEventFilter(this);
        setFixedHeight(m_buddy->sizeHint().height());
    }
}

void CSpinButton::SetRange(int min, int max)
{
    // Bounds given the wrong way round are swapped, because std::clamp needs the lower one first.
    m_min = std::min(min, max);
    m_max = std::max(min, max);
}

void CSpinButton::StepBy(int steps)
{
    if (!m_buddy || !isEnabled())
        return;
    bool ok = false;
    const qlonglong shown = m_buddy->text().trimmed().toLongLong(&ok, 10);
    // The shown number is brought into range before the step: with 0 to 100, 250 stepped down
    // gives 99. Text that is no number, or too large for 64 bits, counts as the minimum, so one
    // step up from an empty edit gives 1.
    const qlonglong start = ok ? std::clamp<qlonglong>(shown, m_min, m_max) : m_min;
    const qlonglong next = std::clamp<qlonglong>(start + steps, m_min, m_max);
    const QString text = QString::number(next);
    // At the end of the range nothing changes, so the edit keeps its cursor and sends no change
    // signal.
    if (text != m_buddy->text()) {
        m_buddy->setText(text);
        m_buddy->selectAll();
    }
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // The key is used up here and does not reach the edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
