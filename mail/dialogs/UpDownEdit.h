#pragma once
// CUpDownEdit: a number field with up and down arrows. The arrows (and the
// Up, Down, Page Up and Page Down keys and the wheel) step the shown number
// within their own range, while the field itself takes any number of up to
// three digits: the dialog checks the range it needs when it reads the field
// back, so a number beyond the arrows' range can still be typed.

#include <QAbstractSpinBox>

class QLineEdit;

class CUpDownEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CUpDownEdit(QWidget* parent = nullptr);

    // The range the arrows step within.
    void SetStepRange(int min, int max);
    // Shows the number.
    void SetValue(int value);
    // The editor inside, to read and check with the standard entry checks.
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_min = 0;
    int m_max = 0;
};
