#pragma once
// CSpinButton: the up and down arrows beside a number edit. The arrows (and
// the Up and Down keys in the edit) step the edit's number within the range;
// typing stays free, so a value out of range reaches the dialog's own check
// with its message instead of being corrected silently.

#include <QWidget>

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

    // Adds steps to the edit's number and keeps the result in the range; an
    // edit that holds no number starts from the bottom of the range.
    void StepBy(int steps);

    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0;
    int m_max = 100;
};
