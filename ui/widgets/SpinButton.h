#pragma once
// CSpinButton: the up and down arrows beside a number edit (its buddy). The
// arrows step the edit's number within their range, and so do the Up and
// Down keys (one step), Page Up and Page Down (ten steps) and the mouse
// wheel over the edit or the arrows. Typing is the edit's own business: a
// value beyond the arrows' range can stand in the edit, and the dialog's
// check reports it with its message instead of it being corrected silently.
//
// An arrow that cannot move the number any further is disabled, and the
// arrows are enabled exactly while their buddy is, so that a dialog's
// enabling rule needs to name only the edit.

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

class CSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);

    // The edit whose number the arrows step.
    void SetBuddy(QLineEdit* edit);
    QLineEdit* Buddy() const { return m_buddy; }

    void SetRange(int min, int max);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }

    // Adds steps to the edit's number, a number beyond the range counting as
    // the nearer end of it, and keeps the result in the range. An edit that
    // holds no number starts from the bottom of the range.
    void StepBy(int steps);

    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateArrows();
    bool Wheel(QWheelEvent* event);

    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_wheelAngle = 0;  // what the wheel turned short of a whole step
};

// The edit with its arrows right against it, as one row for a layout.
QHBoxLayout* EditWithArrows(QLineEdit* edit, CSpinButton* arrows);
