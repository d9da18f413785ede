#pragma once
// CMhaRefNumDlg: "Setting Mha_ref_num", the message reference number the
// next submission will carry. The counter skips 255, so the dialog takes
// 0 ... 254 only.

#include <QDialog>

#include <cstdint>

class QLineEdit;

class CMhaRefNumDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMhaRefNumDlg(uint8_t value, QWidget* parent = nullptr);

    // As opened until OK reads the field.
    uint8_t Value() const { return m_value; }

public slots:
    void accept() override;

private:
    uint8_t m_value = 0;
    QLineEdit* m_edit = nullptr;
};
