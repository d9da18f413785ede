/*
 * Shows a session's link statistics in a window of its own: a totals line, four tables and a
 * scatter chart of submission times. The window reads a CLinkStatistics it does not own and
 * changes it only through the reset callback handed in with it. While it is visible a timer polls
 * the statistics: a new generation number leads to a full Refresh, otherwise only the totals line
 * is brought up to date. Without statistics, an empty static object stands in and the window shows
 * zeros.
 */
#include "ui/dialogs/LinkStatisticsView.h"

#include "document/LinkStatistics.h"
#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed like the timings and samples arrays in Refresh, as is kSeriesNames; the order of all of
// them must change together.
const char* const kTimingNames[3] = {"Submission to acceptance by the SC", "Submission to the gateway's Ack",
                                     "Submission to delivery (the recipient's Ack)"};
const char* const kSeriesNames[3] = {"Accepted", "Gateway Ack", "Delivered"};
// Indexed by the origin number that the notification counts use.
const char* const kOriginNames[4] = {"Satellite", "Gwy", "Recipient", "SC"};

// Starts without rows; the caller sets the row count before filling any. The first column takes up
// the spare width.
QTableWidget* MakeTable(const QStringList& headings, QWidget* parent)
{
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

// Updates cells in place. The row must already exist, since an item set outside the table is not
// taken in. Items are made the first time a cell is used and belong to the table from then on;
// later calls only change text that differs, which spares needless repaints at each refresh.
void SetRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        if (item->text() != cells[column])
            item->setText(cells[column]);
    }
}

QString Number(uint64_t n)
{
    // The cast settles on one overload of number(), whichever type uint64_t is on the platform.
    return QString::number(static_cast<qulonglong>(n));
}

} // namespace

// Qt::Window makes this a top-level window even with a parent, which still owns it. The timer is
// only set up here; showEvent starts it.
CLinkStatisticsView::CLinkStatisticsView(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Link Statistics"));
    setObjectName(QStringLiteral("linkStatistics"));
    resize(720, 560);

    m_totals = new QLabel(this);
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_types = MakeTable({"Packet type", "In", "Out", "Repeated"}, this);
    m_acks = MakeTable({"Acknowledgment", "Received", "Sent"}, this);
    m_notifications = MakeTable({"Delivery notification", "Ack", "Nack"}, this);
    m_timings = MakeTable({"Time", "Count", "Median", "Worst"}, this);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Each submission's times"));
    m_axisX = new QValueAxis(chart);
    m_axisX->setTitleText(QStringLiteral("Submitted (minutes into the session)"));
    m_axisX->setLabelFormat(QStringLiteral("%.1f"));
    m_axisY = new QValueAxis(chart);
    m_axisY->setTitleText(QStringLiteral("Seconds"));
    m_axisY->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    for (int i = 0; i < 3; ++i) {
        m_series[i] = new QScatterSeries(chart);
        m_series[i]->setName(QString::fromLatin1(kSeriesNames[i]));
        m_series[i]->setMarkerSize(7);
        // A series and its axes must belong to the chart before attachAxis can join them, hence
        // the order here.
        chart->addSeries(m_series[i]);
        m_series[i]->attachAxis(m_axisX);
        m_series[i]->attachAxis(m_axisY);
    }
    m_chart = new QChartView(chart, this);
    m_chart->setRenderHint(QPainter::Antialiasing);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(m_types, QStringLiteral("Packets"));
    tabs->addTab(m_acks, QStringLiteral("Acknowledgments"));
    tabs->addTab(m_notifications, QStringLiteral("Notifications"));
    auto* times = new QWidget(this);
    auto* timesLayout = new QVBoxLayout(times);
    timesLayout->setContentsMargins(0, 0, 0, 0);
    timesLayout->addWidget(m_timings, 0);
    timesLayout->addWidget(m_chart, 1);
    tabs->addTab(times, QStringLiteral("Submission Times"));

    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    m_reset->setToolTip(QStringLiteral("Start counting again from now"));
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so both are checked. The Refresh that
        // follows shows the new counts at once instead of at the next tick.
        if (m_stats && m_resetStats)
            m_resetStats();
        Refresh();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_reset);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_totals);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &CLinkStatisticsView::FollowStatistics);
    // Has to come last, because Refresh uses the label, tables, series, axes and button made
    // above.
    Refresh();
}

// The statistics must stay alive until this is called again with others or with nullptr, as the
// timer keeps reading them. Refreshing here is needed: another object may happen to carry the
// generation number already shown, and FollowStatistics would then not notice the change.
void CLinkStatisticsView::SetStatistics(const CLinkStatistics* statistics, std::function<void()> reset)
{
    m_stats = statistics;
    m_resetStats = std::move(reset);
    Refresh();
}

// Ticks stop while the window is hidden, so a full refresh catches up before the timer starts
// again.
void CLinkStatisticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
    m_timer->start();
}

void CLinkStatisticsView::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void CLinkStatisticsView::FollowStatistics()
{
    // The session's length changes every second; the rest only with the
    // statistics.
    if (m_stats && m_stats->Generation() != m_shownGeneration)
        Refresh();
    else
        ShowTotals();
}

// Cheap enough for every tick, as it touches one label. Whole seconds are shown, cut off rather
// than rounded: 61999 ms reads 61 s.
void CLinkStatisticsView::ShowTotals()
{
    static const CLinkStatistics kNone;
    const CLinkStatistics& s = m_stats ? *m_stats : kNone;
    const QString text =
        QStringLiteral("Session: %1 s\n"
                       "Packets in: %2    out: %3    repeated: %4    held (Buffer unavailable): %5    "
                       "dropped after the last transmission: %6    submissions: %7")
            .arg(Number(m_stats ? s.SessionMs() / 1000 : 0), Number(s.PacketsIn()), Number(s.PacketsOut()),
                 Number(s.Retransmissions()), Number(s.Holds()), Number(s.DropsAfterRetries()),
                 Number(s.Submissions()));
    // Setting the text drops a selection made with the mouse, so unchanged text is left alone.
    if (m_totals->text() != text)
        m_totals->setText(text);
}

// A dash tells "nothing measured" from a measured zero: 0 ms gives "0.0 s" when any is true and
// "-" when it is false; 1340 ms gives "1.3 s".
QString CLinkStatisticsView::FormatDuration(uint64_t ms, bool any)
{
    if (!any)
        return QStringLiteral("-");
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

void CLinkStatisticsView::Refresh()
{
    static const CLinkStatistics kNone;
    const CLinkStatistics& s = m_stats ? *m_stats : kNone;
    // Remembered so that FollowStatistics can skip the full refresh until the number changes.
    m_shownGeneration = s.Generation();
    m_reset->setEnabled(m_stats != nullptr);
    ShowTotals();

    // The types seen, by type code.
    int rows = 0;
    for (int type = 0; type < 256; ++type) {
        const CLinkStatistics::TypeCounts& c = s.ByType()[static_cast<size_t>(type)];
        if (c.in + c.out + c.retransmitted == 0)
            continue;
        // Grows the table only as needed, so rows from the last refresh keep their items. The
        // setRowCount after the loop cuts off those left over, for instance after a reset.
        if (m_types->rowCount() <= rows)
            m_types->setRowCount(rows + 1);
        const QString name = QString::fromLatin1(GetPacketTypeName(static_cast<uint8_t>(type))).trimmed();
        // The code is shown as two upper-case hex digits: type 10 becomes "a", then "0a", then
        // 0x0A.
        SetRow(m_types, rows++,
               {QStringLiteral("%1 (0x%2)").arg(name, QString::number(type, 16).rightJustified(2, '0').toUpper()),
                Number(c.in), Number(c.out), Number(c.retransmitted)});
    }
    m_types->setRowCount(rows);

    m_acks->setRowCount(static_cast<int>(CLinkStatistics::kOtherCode) + 1);
    // The slot at kOtherCode collects the codes without a row of their own, so the loop includes
    // it and the table has kOtherCode + 1 rows.
    for (size_t code = 0; code <= CLinkStatistics::kOtherCode; ++code) {
        const QString text = code < CLinkStatistics::kOtherCode
                                 ? QStringLiteral("%1 %2").arg(code).arg(
                                       QString::fromLatin1(LinkAckStatusText(static_cast<uint8_t>(code))))
                                 : QStringLiteral("Any other code");
        SetRow(m_acks, static_cast<int>(code), {text, Number(s.AcksReceived()[code]), Number(s.AcksSent()[code])});
    }

    m_notifications->setRowCount(4);
    for (int origin = 0; origin < 4; ++origin)
        SetRow(m_notifications, origin,
               {QString::fromLatin1(kOriginNames[origin]), Number(s.NotificationAcks()[static_cast<size_t>(origin)]),
                Number(s.NotificationNacks()[static_cast<size_t>(origin)])});

    const CLinkStatistics::Timing timings[3] = {s.Acceptance(), s.GatewayAck(), s.Delivery()};
    const std::vector<CLinkStatistics::Sample>* samples[3] = {&s.AcceptanceSamples(), &s.GatewayAckSamples(),
                                                              &s.DeliverySamples()};
    m_timings->setRowCount(3);
    // Starting at 1 keeps the axes from shrinking to nothing when there are no samples, or only
    // tiny ones. The maxima run over all three series, which share the axes.
    double maxX = 1.0;
    double maxY = 1.0;
    for (int i = 0; i < 3; ++i) {
        const CLinkStatistics::Timing& t = timings[i];
        SetRow(m_timings, i,
               {QString::fromLatin1(kTimingNames[i]), Number(t.count), FormatDuration(t.medianMs, t.count > 0),
                FormatDuration(t.worstMs, t.count > 0)});
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(samples[i]->size()));
        for (const CLinkStatistics::Sample& sample : *samples[i]) {
            // Milliseconds become minutes across and seconds up: a submission at 90000 ms that
            // took 2500 ms is drawn at (1.5, 2.5).
            const QPointF p(static_cast<double>(sample.submittedMs) / 60000.0,
                            static_cast<double>(sample.durationMs) / 1000.0);
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
            points << p;
        }
        // Replaces all points in one step, so the chart is not updated for each point.
        m_series[i]->replace(points);
    }
    // Leaves a margin beyond the furthest point: with maxima of 1.5 and 2.5 the axes end at 1.575
    // and 2.75.
    m_axisX->setRange(0.0, maxX * 1.05);
    m_axisY->setRange(0.0, maxY * 1.1);
    m_timings->resizeRowsToContents();
    // Fits the table to its header, three rows and both frame edges, leaving the rest of the tab
    // to the chart. The rows are resized first because the height of row 0 is taken for all three.
    const int height = m_timings->horizontalHeader()->height() + 3 * m_timings->rowHeight(0) +
                       2 * m_timings->frameWidth();
    m_timings->setFixedHeight(height);
}
