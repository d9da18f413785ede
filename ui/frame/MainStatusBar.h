#pragma once
// CMainStatusBar: the main window's status bar, five panes from left to
// right: the message pane (command prompts, "Ready" when idle), the
// connection lamp, the SC status line, the number of packets in the current
// list and the view mode. Each of the four indicator panes is as wide as its
// sizing text in the bar's font; the sizing texts are never shown. The
// message pane takes the rest of the bar, and a prompt too long for it gets
// the whole bar while it shows.

#include <QStatusBar>
#include <QString>

#include <cstddef>

class CLampPane;
class QLabel;

// Indicator ids of the panes.
inline constexpr int kIndicatorLamp = 59143;
inline constexpr int kIndicatorScStatus = 59144;
inline constexpr int kIndicatorMsgCount = 59145;
inline constexpr int kIndicatorViewMode = 59142;

class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CMainStatusBar(QWidget* parent = nullptr);

    // The texts that set the indicator panes' widths.
    static const char* SizingText(int indicatorId);
    // "No msg " for 0, "  1 msg " for 1, "%3d msgs" otherwise; empty in
    // Terminal mode, which has no list.
    static QString MessageCountText(bool terminalMode, size_t count);
    // "Receive Log", "Send Log", "IB Queue", "Terminal"; empty for any other
    // mode.
    static QString ViewModeName(int viewMode);

    void SetLampState(int carrierState);
    void SetScStatusText(const QString& text);
    void SetMessageCount(bool terminalMode, size_t count);
    void SetViewMode(int viewMode);

    CLampPane* LampPane() const { return m_lamp; }
    QLabel* ScStatusPane() const { return m_status; }
    QLabel* MessageCountPane() const { return m_count; }
    QLabel* ViewModePane() const { return m_mode; }
    QLabel* IdlePane() const { return m_idle; }

    // The room a prompt has: from the left edge to the first indicator pane
    // shown (the whole bar while they make way).
    int MessageRoom() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizePanes();
    // A prompt wider than the room left of the indicator panes gets the
    // whole bar while it shows; the panes come back with "Ready".
    void MakeRoomForMessage();
    int PermanentPanesWidth() const;

    QLabel* m_idle = nullptr;
    CLampPane* m_lamp = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_mode = nullptr;
};
