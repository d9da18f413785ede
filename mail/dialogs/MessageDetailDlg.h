#pragma once
// CMessageDetailDlg: "Message Detail", the delivery settings of a message
// (gateway, polled, priority, acknowledgment level), opened from the Message
// dialog's "Detail".

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QLineEdit;

struct MessageDetail {
    uint8_t gwyId = 0;
    uint8_t polled = 0;     // 0 transfer immediately, 1 queued in the SC to be polled
    uint8_t priority = 0;   // 0 non-urgent ... 3 special delivery
    uint8_t ackLevel = 0;   // 0 ... 4
};

class CMessageDetailDlg : public QDialog {
    Q_OBJECT
public:
    // The groups show the values; a value a group has no button for selects
    // none.
    explicit CMessageDetailDlg(const MessageDetail& values, QWidget* parent = nullptr);

    // The values as OK read them back (before OK, as opened).
    const MessageDetail& Values() const { return m_values; }

    QLineEdit* GwyIdEdit() const { return m_gwyId; }
    QButtonGroup* PolledGroup() const { return m_polled; }
    QButtonGroup* PriorityGroup() const { return m_priority; }
    QButtonGroup* AckLevelGroup() const { return m_ackLevel; }

public slots:
    // Reads the gateway id (0 ... 255) and the groups; a group left without
    // a selection keeps the value it was opened with.
    void accept() override;

private:
    MessageDetail m_values;
    QLineEdit* m_gwyId = nullptr;
    QButtonGroup* m_polled = nullptr;
    QButtonGroup* m_priority = nullptr;
    QButtonGroup* m_ackLevel = nullptr;
};
