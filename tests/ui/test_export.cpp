// File > Export in the real main window: the list shown as CSV read back by
// Python's csv module, the two logs as a capture read back through libpcap,
// the errors a failed export reports; and the Link Statistics window.

#include "document/LinkStatistics.h"
#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "ui/frame/CommandTable.h"
#include "ui/dialogs/LinkStatisticsView.h"
#include "ui/lists/ListView.h"

#include "FrameTestSupport.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <pcap/pcap.h>

namespace {

constexpr uint8_t kStatus = CStatusPkt::kType;

// Answers the next save dialog with path (an empty path cancels it).
std::shared_ptr<bool> ChooseFile(const QString& path, QString* suffix = nullptr, QString* proposed = nullptr)
{
    // Has to be set up before the command that opens the dialog. The tests read the returned flag
    // as soon as OnCommand is back, to prove that the dialog did appear and was answered.
    return Answer<QFileDialog>([path, suffix, proposed](QFileDialog* dialog) {
        if (suffix)
            *suffix = dialog->defaultSuffix();
        // Read before selectFile below replaces the name the program proposed.
        if (proposed && !dialog->selectedFiles().isEmpty())
            *proposed = dialog->selectedFiles().first();
        if (path.isEmpty()) {
            // Invoked by name through the meta-object, which also reaches slots that are protected
            // in QFileDialog, as accept is.
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The rows of a CSV file as Python's csv module reads them.
QList<QStringList> ReadCsv(const QString& path, QString* error)
{
    QProcess python;
    // The script prints all rows as one JSON array of arrays, which carries commas, quotes and
    // line breaks inside cells over unharmed. newline='' leaves line ends to the csv module, and
    // the strict settings turn malformed quoting or invalid UTF-8 into an exception and so a
    // nonzero exit code.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8', errors='strict') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    QList<QStringList> rows;
    // A timeout or a failed script gives no rows, and whatever Python wrote to its error output
    // goes to the caller for the failure message.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return rows;
    }
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A connected main window with known log contents: two received messages and one sent packet. The
// exports go into its own temporary folder, which is removed with the rig.
struct ExportRig : FrameRig {
    bool Fill()
    {
        // The first subject holds a comma and double quotes, the characters a CSV cell must quote
        // and double to survive.
        if (!Connect() || !Deliver("Alpha, \"quoted\"", "one") || !Deliver("Beta", "two") || !WaitQuiet())
            return false;
        // A submission in the Send Log, as the mail command files it.
        const uint8_t bytes[] = {0x85, 0x03, 0x0D, 0x00, 0x00, 0x12, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        auto packet = CreatePacket(sizeof bytes, bytes, bytes[1]);
        // Done before the packet is moved into the log, since the capture test later compares the
        // exported bytes with the logged ones.
        packet->SetChecksum();
        doc->SeedSendLog(std::move(packet), CSendLog(5, 2));
        return true;
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so that it comes ahead of every main window built here.
    void initTestCase() { IsolateSettings(m_dir); }
    void listAsCsvReadsBackAsShown();
    void logsAsCaptureReadBackThroughLibpcap();
    void failedOrCancelledExportsWriteNothing();
    void statisticsWindowFollowsTheLink();

private:
    QTemporaryDir m_dir;
};

void ExportTest::listAsCsvReadsBackAsShown()
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is not installed: the CSV cannot be read back by its csv module");
    ExportRig rig;
    QVERIFY(rig.Fill());
    const QString path = rig.Path("receive.csv");
    QString suffix, proposed;
    auto chosen = ChooseFile(path, &suffix, &proposed);
    rig.frame->OnCommand(cmd::kFileExportList);
    QVERIFY(*chosen);
    QCOMPARE(suffix, QString("csv"));
    QVERIFY(proposed.endsWith("New Connection - Receive Log.csv"));

    QString error;
    const QList<QStringList> rows = ReadCsv(path, &error);
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    QCOMPARE(rows[0], (QStringList{"Type", "From", "Subject", "Time", "Time (UTC)", "Hex"}));
    // The header and the two messages that Fill delivered.
    QCOMPARE(rows.size(), 3);
    QAbstractItemModel* shown = rig.frame->ListView()->model();
    const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    // Row 0 of the file is the header, so row r of the list is row r + 1 of the file. The first
    // four cells must equal what the view shows; the fifth is the time in UTC and the sixth the
    // packet's hex dump, neither of which is a column of this list.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column)
            QCOMPARE(rows[row + 1][column], shown->index(row, column).data().toString());
        QVERIFY2(iso.match(rows[row + 1][4]).hasMatch(), qPrintable(rows[row + 1][4]));
        QCOMPARE(rows[row + 1][5],
                 QString::fromStdString(rig.doc->GetLogs().List(kReceiveLog)[size_t(row)]->HexDump()).trimmed());
    }
    QCOMPARE(rows[1][2], QString("Alpha, \"quoted\""));

    // The Send Log, its eight columns.
    rig.frame->OnCommand(cmd::kViewSendLog);
    auto again = ChooseFile(rig.Path("send.csv"));
    rig.frame->OnCommand(cmd::kFileExportList);
    QVERIFY(*again);
    const QList<QStringList> sent = ReadCsv(rig.Path("send.csv"), &error);
    QCOMPARE(sent.size(), 2);
    // The eight columns shown and two more, just as the Receive Log's four become six.
    QCOMPARE(sent[0].size(), 10);
    for (int column = 0; column < 8; ++column)
        QCOMPARE(sent[1][column], rig.frame->ListView()->model()->index(0, column).data().toString());
}

void ExportTest::logsAsCaptureReadBackThroughLibpcap()
{
    ExportRig rig;
    QVERIFY(rig.Fill());
    const QString path = rig.Path("logs.pcap");
    QString suffix;
    auto chosen = ChooseFile(path, &suffix);
    rig.frame->OnCommand(cmd::kFileExportCapture);
    QVERIFY(*chosen);
    QCOMPARE(suffix, QString("pcap"));

    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_t* capture = pcap_open_offline(QFile::encodeName(path).constData(), errbuf);
    QVERIFY2(capture, errbuf);
    QCOMPARE(pcap_datalink(capture), 147);
    QList<QByteArray> fromSc, toSc;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    // pcap_next_ex returns 1 for each packet read and another value at the end of the file or on
    // an error, which ends the loop. The data it points to is valid only until the next call, so
    // each packet is copied into a QByteArray.
    while (pcap_next_ex(capture, &header, &data) == 1) {
        // Every record carries one byte ahead of the packet, so it cannot be empty; with a caplen
        // of 0 the unsigned subtraction below would wrap. Equal lengths mean that nothing was cut
        // off.
        QVERIFY(header->caplen >= 1 && header->caplen == header->len);
        const QByteArray packet(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(header->caplen - 1));
        (data[0] == 0 ? fromSc : toSc) << packet;
        // The leading byte gives the direction, 0 for received and 1 for sent. The line above
        // files any other value under sent, so it is ruled out here.
        QCOMPARE(data[0] <= 1, true);
    }
    pcap_close(capture);
    QCOMPARE(fromSc.size(), 2);
    QCOMPARE(toSc.size(), 1);
    // Within one direction the capture keeps the order of the log, so packets are compared
    // position by position and byte for byte.
    for (int i = 0; i < 2; ++i) {
        const CPkt& p = *rig.doc->GetLogs().List(kReceiveLog)[size_t(i)];
        QCOMPARE(fromSc[i], QByteArray(reinterpret_cast<const char*>(p.GetData(0)), p.GetLength()));
    }
    const CPkt& s = *rig.doc->GetLogs().List(kSendLog)[0];
    QCOMPARE(toSc[0], QByteArray(reinterpret_cast<const char*>(s.GetData(0)), s.GetLength()));
}

void ExportTest::failedOrCancelledExportsWriteNothing()
{
    ExportRig rig;
    QVERIFY(rig.Fill());
    // A folder that is not there: the box names the file and why.
    const QString missing = rig.Path("no such folder/list.csv");
    auto chosen = ChooseFile(missing);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set up together with the file dialog, because the error box opens within the same OnCommand
    // call, after the file has been chosen.
    auto box = AnswerBox(QMessageBox::Ok, &text, &icon);
    rig.frame->OnCommand(cmd::kFileExportList);
    QVERIFY(*chosen);
    QVERIFY(*box);
    QCOMPARE(icon, QMessageBox::Warning);
    // The reason is the system's own wording for a missing path.
    QVERIFY2(text.contains(missing) && text.contains("No such file or directory"), qPrintable(text));
    QVERIFY(!QFile::exists(missing));

    auto captureChosen = ChooseFile(rig.Path("no such folder/logs.pcap"));
    auto captureBox = AnswerBox(QMessageBox::Ok, &text);
    rig.frame->OnCommand(cmd::kFileExportCapture);
    QVERIFY(*captureChosen && *captureBox);
    QVERIFY2(text.contains(rig.Path("no such folder/logs.pcap")), qPrintable(text));

    // Cancelled: nothing is written and nothing said.
    CModalWatchdog watchdog(3000);
    // An empty path makes ChooseFile reject the dialog.
    auto cancelled = ChooseFile(QString());
    rig.frame->OnCommand(cmd::kFileExportCapture);
    QVERIFY(*cancelled);
    // Whatever the command posted has been handled once a timer started
    // after it has fired.
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    QTRY_VERIFY(handled);
    QVERIFY(watchdog.TakeClosed().isEmpty());
    // Looks at the whole folder, so it also catches a stray file left there by the two failed
    // exports above.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files), QStringList());
}

void ExportTest::statisticsWindowFollowsTheLink()
{
    ExportRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.WaitQuiet());
    rig.frame->OnCommand(cmd::kViewLinkStatistics);
    CLinkStatisticsView* view = rig.frame->StatisticsView();
    QVERIFY(view && view->isVisible());
    const CLinkStatistics& stats = rig.doc->GetLinkStats();
    QVERIFY(stats.PacketsIn() > 0);

    // The Status the set-up asked for, in and acknowledged.
    const auto rowOf = [view](const QString& start) {
        // Searches by the start of the label each time it is called, because a row may have moved
        // when the table was refreshed. Gives -1 when no row matches.
        for (int row = 0; row < view->TypeTable()->rowCount(); ++row) {
            if (view->TypeTable()->item(row, 0)->text().startsWith(start))
                return row;
        }
        return -1;
    };
    const QString status = QString::fromStdString(GetPacketTypeName(kStatus)).trimmed();
    // The label is the type's name and its code as two upper-case hex digits: a code of 10 would
    // read (0x0A). Only the digits go through toUpper, so the x stays small.
    const int statusRow = rowOf(status + " (0x" + QString::number(kStatus, 16).rightJustified(2, '0').toUpper() + ")");
    QVERIFY2(statusRow >= 0, qPrintable(status));
    QCOMPARE(view->TypeTable()->item(statusRow, 1)->text().toULongLong(), stats.ByType()[kStatus].in);
    QCOMPARE(view->AckTable()->item(0, 0)->text(), QString("0 No error"));
    // Row 0 stands for acknowledgement level 0, and its third column counts those sent.
    QCOMPARE(view->AckTable()->item(0, 2)->text().toULongLong(), stats.AcksSent()[0]);
    QVERIFY(stats.AcksSent()[0] > 0);

    // More traffic shows within the window's refresh.
    const uint64_t before = stats.ByType()[kStatus].in;
    // Polls by hand instead of waiting for the timer, then waits until the reply has raised the
    // count above the value noted before.
    rig.doc->OnPollTimer();
    QVERIFY(QTest::qWaitFor([&] { return stats.ByType()[kStatus].in > before; }, 5000));
    // Both sides are evaluated again on each try, so the table may lag behind a count that is
    // still rising as long as it catches up within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(view->TypeTable()->item(rowOf(status), 1)->text().toULongLong(),
                              stats.ByType()[kStatus].in, 5000);

    // Reset: a new session from nothing.
    QVERIFY(rig.WaitQuiet());
    // The link has to be quiet first, or a packet arriving after the click would make the zero
    // checks fail.
    view->ResetButton()->click();
    // stats is the reference taken before the reset, so the document's own object must have been
    // cleared in place.
    QCOMPARE(stats.PacketsIn(), uint64_t(0));
    QCOMPARE(view->TypeTable()->rowCount(), 0);
    QVERIFY(view->Totals()->text().contains("Packets in: 0 "));
    QCOMPARE(view->Series(0)->count(), 0);

    // A new document keeps the window; a detached one shows nothing.
    rig.frame->DetachDocument();
    // The same view pointer is used before, during and after the detach: the window outlives the
    // document's attachment, and only its Reset button goes off and on.
    QVERIFY(!view->ResetButton()->isEnabled());
    rig.frame->AttachDocument(*rig.doc);
    QVERIFY(view->ResetButton()->isEnabled());
}

QTEST_MAIN(ExportTest)
#include "test_export.moc"
