#pragma once
// CSendingDlg: the modal progress dialog shown while the SC acknowledges a
// batch of queued packets ("Reading SC Status", "Reading Parameter", ...).
//
// RunProgress runs a modal event loop, so received data, acknowledgments and
// timers go on being handled while it is open; the link calls StepProgress
// once for each acknowledgment, and the dialog closes with OK when the steps
// reach the total. The document owns one instance and reuses it.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

class CSendingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSendingDlg(QWidget* parent = nullptr);

    // Sets the caption and the total, resets the steps taken and runs the
    // dialog modally. True when it closed with OK, false on Cancel. A total
    // of 0 or less has nothing to wait for and answers OK at once; a call
    // while a run is open is refused with false.
    bool RunProgress(const QString& caption, int total);
    // Advances the bar by one step; at the total the dialog closes with OK.
    // Ignored while no run is open.
    void StepProgress();
    // What the dialog waits for, under the bar: for the run that is open, or
    // else the next one. A run that ends forgets it.
    void SetDetail(const QString& text);
    QString GetDetail() const;

    bool IsRunning() const { return m_running; }
    int GetTotal() const { return m_total; }
    int GetStepsTaken() const { return m_stepsTaken; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QPushButton* GetCancelButton() const { return m_cancel; }

private:
    QString m_caption;
    int m_total = 0;
    int m_stepsTaken = 0;
    bool m_running = false;
    QProgressBar* m_progress = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_cancel = nullptr;
};
