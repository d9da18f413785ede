#pragma once
// CLinkStatisticsView: the Link Statistics window (View > Link Statistics), a
// window of its own beside the main window that shows the document's
// CLinkStatistics: the totals, packets in and out by type, the
// acknowledgment codes received and sent, the delivery notifications, the
// submission times (median and worst) and a plot of each submission's times
// over the session. It follows the statistics about once a second while it
// is shown; "Reset" starts a new session.

#include <QWidget>

#include <cstdint>
#include <functional>

class CLinkStatistics;
class QChartView;
class QLabel;
class QPushButton;
class QScatterSeries;
class QTableWidget;
class QTimer;
class QValueAxis;

class CLinkStatisticsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    explicit CLinkStatisticsView(QWidget* parent = nullptr);

    // The statistics shown (nullptr: none); they must outlive their use.
    // "Reset" calls reset, which starts them afresh.
    void SetStatistics(const CLinkStatistics* statistics, std::function<void()> reset = {});
    // Shows the statistics as they are now.
    void Refresh();

    // The parts, for the tests.
    QLabel* Totals() const { return m_totals; }
    QTableWidget* TypeTable() const { return m_types; }
    QTableWidget* AckTable() const { return m_acks; }
    QTableWidget* NotificationTable() const { return m_notifications; }
    QTableWidget* TimingTable() const { return m_timings; }
    QScatterSeries* Series(int which) const { return m_series[which]; }
    QPushButton* ResetButton() const { return m_reset; }

    // "1.2 s"; "-" for none.
    static QString FormatDuration(uint64_t ms, bool any);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FollowStatistics();
    void ShowTotals();

    const CLinkStatistics* m_stats = nullptr;
    std::function<void()> m_resetStats;
    uint64_t m_shownGeneration = 0;
    QLabel* m_totals = nullptr;
    QTableWidget* m_types = nullptr;
    QTableWidget* m_acks = nullptr;
    QTableWidget* m_notifications = nullptr;
    QTableWidget* m_timings = nullptr;
    QChartView* m_chart = nullptr;
    QScatterSeries* m_series[3] = {};
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    QPushButton* m_reset = nullptr;
    QTimer* m_timer = nullptr;
};
