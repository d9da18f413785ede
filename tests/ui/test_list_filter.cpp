// The filter field over the lists, the keys that go with it and copying, in
// the real main window on the real document with messages the simulated SC
// delivered.

#include "packets/PacketTypeTable.h"
#include "ui/frame/CommandTable.h"
#include "ui/lists/ListPane.h"
#include "ui/lists/ListView.h"
#include "ui/lists/MsgView.h"
#include "ui/lists/RowFilter.h"
#include "ui/terminal/TerminalView.h"

#include "FrameTestSupport.h"
#include "UiTestSupport.h"
#include "support/DocTestAccess.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// Three deliveries: the words are in the subjects (a column) and in the
// bodies (only in the decoded text).
struct FilterRig : FrameRig {
    bool Fill()
    {
        if (!Connect() || !Deliver("Alpha", "pump pressure low") || !Deliver("Beta", "all well") ||
            !Deliver("Gamma", "PUMP restarted") || !WaitQuiet())
            return false;
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    CListPane& Pane() { return *frame->ListPane(); }
    CVeltraxView& List() { return *frame->ListView(); }
    // The packet of the Receive Log at position i.
    const CPkt* Logged(size_t i) { return doc->GetLogs().List(kReceiveLog)[i].get(); }
    // The subjects of the rows shown.
    QStringList Shown()
    {
        QStringList subjects;
        for (int row = 0; row < List().model()->rowCount(); ++row)
            subjects << List().model()->index(row, 2).data().toString();
        return subjects;
    }
    void Type(const QString& text)
    {
        Pane().FilterField()->clear();
        QTest::keyClicks(Pane().FilterField(), text);
    }
};

} // namespace

class ListFilterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(m_dir); }
    void wordsMatchIgnoringCase_data();
    void wordsMatchIgnoringCase();
    void filterShowsMatchingRowsAndLeavesTheDocumentAlone();
    void selectionStaysThePacketTheUserSelected();
    void rowsComeIntoTheFilterWhenTheirTextsChange();
    void keysFindClearAndStepThroughTheMatches();
    void copyRowsAsTextAndAsHex();
    void detailCopiesItsSelectionOrAllOfIt();
    void terminalKeepsItsControlKeys();

private:
    QTemporaryDir m_dir;
};

void ListFilterTest::wordsMatchIgnoringCase_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("matches");
    // The row's texts: "Msg From Ops", "Überdruck".
    QTest::newRow("nothing typed") << "" << true;
    QTest::newRow("only spaces") << "   " << true;
    QTest::newRow("one word, other case") << "FROM" << true;
    QTest::newRow("words in different texts") << "ops  überdruck" << true;
    QTest::newRow("Latin-1 letters fold") << "ÜBERDRUCK" << true;
    QTest::newRow("one word missing") << "ops valve" << false;
    QTest::newRow("a character no text can hold") << "ops €" << false;
}

void ListFilterTest::wordsMatchIgnoringCase()
{
    QFETCH(QString, filter);
    QFETCH(bool, matches);
    CRowFilter rowFilter;
    rowFilter.SetText(filter.toStdU32String());
    const std::string a = CRowFilter::Fold("Msg From Ops");
    const std::string b = CRowFilter::Fold(QString("Überdruck").toLatin1().toStdString());
    QCOMPARE(rowFilter.Matches({a, b}), matches);
}

void ListFilterTest::filterShowsMatchingRowsAndLeavesTheDocumentAlone()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    const bool modified = rig.doc->IsModified();
    std::vector<const CPkt*> before;
    for (size_t i = 0; i < 3; ++i)
        before.push_back(rig.Logged(i));

    // Each letter filters at once: "p" is in all three decoded texts.
    QTest::keyClicks(rig.Pane().FilterField(), "p");
    QCOMPARE(rig.Shown().size(), 3);
    QTest::keyClicks(rig.Pane().FilterField(), "ump");
    QCOMPARE(rig.Shown(), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(rig.Pane().CountText(), QString("2 of 3"));
    rig.Type("pump LOW");
    QCOMPARE(rig.Shown(), (QStringList{"Alpha"}));
    rig.Type("beta");
    QCOMPARE(rig.Shown(), (QStringList{"Beta"}));

    // A delivery while filtering shows up when it matches.
    QVERIFY(rig.Deliver("Delta", "beta test"));
    QVERIFY(rig.Deliver("Epsilon", "nothing"));
    QCOMPARE(rig.Shown(), (QStringList{"Beta", "Delta"}));
    QCOMPARE(rig.Pane().CountText(), QString("2 of 5"));

    // The filter stays over the next list; no words show every row.
    rig.frame->OnCommand(cmd::kViewSendLog);
    QCOMPARE(rig.List().model()->rowCount(), 0);
    rig.frame->OnCommand(cmd::kViewReceiveLog);
    rig.Pane().FilterField()->clear();
    QCOMPARE(rig.Shown().size(), 5);
    QCOMPARE(rig.Pane().CountText(), QString());

    QCOMPARE(rig.doc->GetLogs().Count(kReceiveLog), size_t(5));
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(rig.Logged(i), before[i]);
    QCOMPARE(rig.doc->IsModified(), modified || rig.doc->GetLogs().Count(kReceiveLog) > 3);
}

void ListFilterTest::selectionStaysThePacketTheUserSelected()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    rig.Type("pump");
    // The second row shown is the third packet of the list.
    rig.List().setCurrentIndex(rig.List().model()->index(1, 0));
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(2));
    QVERIFY(rig.frame->DetailView()->LineCount() > 0);

    // Rows above it go: it stays selected, and the document's selection
    // with it.
    rig.Type("restarted");
    QCOMPARE(rig.Shown(), (QStringList{"Gamma"}));
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(2));
    QCOMPARE(rig.List().SelectedShownRows().size(), 1);
    QCOMPARE(rig.List().SelectedShownRows().first().row(), 0);
    rig.Pane().FilterField()->clear();
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(2));
    QCOMPARE(rig.List().SelectedShownRows().first().row(), 2);

    // Its own row hidden: nothing is selected, not a neighbour.
    rig.Type("beta");
    QVERIFY(!rig.doc->GetSelection());
    QVERIFY(rig.List().SelectedShownRows().isEmpty());
    QCOMPARE(rig.frame->DetailView()->LineCount(), size_t(0));

    // Edit > Delete on a filtered row deletes that packet.
    rig.List().setCurrentIndex(rig.List().model()->index(0, 0));
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(1));
    const CPkt* third = rig.Logged(2);
    rig.frame->OnCommand(cmd::kEditDelete);
    QCOMPARE(rig.doc->GetLogs().Count(kReceiveLog), size_t(2));
    QCOMPARE(rig.Logged(1), third);
}

void ListFilterTest::rowsComeIntoTheFilterWhenTheirTextsChange()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    // A submission in the Send Log, as the mail command files it.
    const uint8_t bytes[] = {0x85, 0x03, 0x0D, 0x00, 0x00, 0x12, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // It asks for the recipient's Ack.
    const uint64_t id = rig.doc->SeedSendLog(CreatePacket(sizeof bytes, bytes, bytes[1]), CSendLog(5, 4));
    rig.frame->OnCommand(cmd::kViewSendLog);
    rig.Type("nack");
    QCOMPARE(rig.List().model()->rowCount(), 0);

    // The gateway's refusal arrives: the Receive Ack Level column now holds
    // the word.
    CSendLog& record = *CDocTestAccess::Logs(*rig.doc).FindSendRecord(id);
    record.m_notified = true;
    record.m_origin = 1;
    record.m_status = 1;
    CDocTestAccess::Logs(*rig.doc).TellRowChanged(kSendLog, 0);
    rig.frame->UpdateAllViews(kHintListContents);
    QCOMPARE(rig.List().model()->rowCount(), 1);
    QCOMPARE(rig.List().model()->index(0, 6).data().toString(), QString("Gwy Nack"));
    // The next window starts in the mode this one ends in.
    rig.frame->OnCommand(cmd::kViewReceiveLog);
}

void ListFilterTest::keysFindClearAndStepThroughTheMatches()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    CVeltraxView& list = rig.List();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(rig.Pane().FilterField()->hasFocus());
    QTest::keyClicks(rig.Pane().FilterField(), "pump");

    // F3 from the field: the first match, the next, round to the first;
    // Shift+F3 back.
    QTest::keyClick(rig.Pane().FilterField(), Qt::Key_F3);
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(0));
    QTest::keyClick(&list, Qt::Key_F3);
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(2));
    QTest::keyClick(&list, Qt::Key_F3);
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(0));
    QTest::keyClick(&list, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(2));
    // From the detail pane too.
    QTest::keyClick(rig.frame->DetailView(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(0));

    // Escape in the field clears it; the list has the focus back.
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(rig.Pane().FilterField(), Qt::Key_Escape);
    QVERIFY(rig.Pane().FilterField()->text().isEmpty());
    QCOMPARE(rig.Shown().size(), 3);
    QVERIFY(list.hasFocus());
    QCOMPARE(rig.doc->GetSelection(), rig.Logged(0));
}

void ListFilterTest::copyRowsAsTextAndAsHex()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    CVeltraxView& list = rig.List();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");

    // Nothing selected: nothing copied, and the menu's items are off.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString("before"));
    QMenu menu;
    rig.Pane().FillContextMenu(menu);
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions()[1]->text(), QString("Copy as hex"));
    QVERIFY(!menu.actions()[0]->isEnabled() && !menu.actions()[1]->isEnabled());

    rig.Type("gamma");
    list.setCurrentIndex(list.model()->index(0, 0));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = clipboard->text().split('\n');
    QCOMPARE(lines.size(), 3); // the header, the row, the final line feed
    QCOMPARE(lines[0], QString("Type\tFrom\tSubject\tTime"));
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << list.model()->index(0, column).data().toString();
    QCOMPARE(lines[1].split('\t'), cells);
    QCOMPARE(cells[2], QString("Gamma"));
    QCOMPARE(lines[2], QString());

    QMenu selected;
    rig.Pane().FillContextMenu(selected);
    QVERIFY(selected.actions()[1]->isEnabled());
    selected.actions()[1]->trigger();
    QCOMPARE(clipboard->text(), QString::fromStdString(rig.Logged(2)->HexDump()).trimmed() + "\n");
    QVERIFY(clipboard->text().startsWith("05 "));
}

void ListFilterTest::detailCopiesItsSelectionOrAllOfIt()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    rig.List().setCurrentIndex(rig.List().model()->index(2, 0));
    CVeltraxMsgView* detail = rig.frame->DetailView();
    QVERIFY(detail->LineCount() > 2);
    QClipboard* clipboard = QGuiApplication::clipboard();
    detail->setFocus();

    // Nothing selected: all of it, line by line.
    QTest::keyClick(detail, Qt::Key_C, Qt::ControlModifier);
    QStringList all;
    for (const std::string& line : detail->Lines().lines)
        all << QString::fromLatin1(line.c_str());
    QCOMPARE(clipboard->text(), all.join('\n'));
    QVERIFY(clipboard->text().contains("PUMP restarted"));

    // A selection dragged with the mouse from the second character of the
    // first line to the third of the second.
    const int x0 = detail->CharWidth() + detail->CharWidth() + 1;
    const int x1 = detail->CharWidth() + 3 * detail->CharWidth() + 1;
    const int y0 = detail->LineHeight() / 2;
    const int y1 = detail->LineHeight() + detail->LineHeight() / 2;
    QTest::mousePress(detail->viewport(), Qt::LeftButton, {}, QPoint(x0, y0));
    QMouseEvent move(QEvent::MouseMove, QPointF(x1, y1), detail->viewport()->mapToGlobal(QPointF(x1, y1)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(detail->viewport(), &move);
    QTest::mouseRelease(detail->viewport(), Qt::LeftButton, {}, QPoint(x1, y1));
    QVERIFY(detail->HasSelection());
    const QString expected = all[0].mid(1) + "\n" + all[1].left(3);
    QCOMPARE(detail->SelectedText(), expected);
    QTest::keyClick(detail, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), expected);

    // Ctrl+A takes everything; another packet starts unselected.
    QTest::keyClick(detail, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(detail->SelectedText(), all.join('\n'));
    rig.List().setCurrentIndex(rig.List().model()->index(0, 0));
    QVERIFY(!detail->HasSelection());
}

void ListFilterTest::terminalKeepsItsControlKeys()
{
    FilterRig rig;
    QVERIFY(rig.Fill());
    rig.frame->OnCommand(cmd::kViewTerminal);
    QVERIFY(rig.frame->TerminalView() && !rig.frame->ListPane());
    rig.written.clear();
    // With the characters a keyboard gives them.
    QWidget* terminal = rig.frame->TerminalView();
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_F, QString(QChar(6)), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_Escape, QString(QChar(0x1b)), Qt::NoModifier);
    QVERIFY(QTest::qWaitFor([&] { return rig.written.size() >= 3; }, 5000));
    QCOMPARE(rig.written.left(3), QByteArray("\x03\x06\x1b"));
}

QTEST_MAIN(ListFilterTest)
#include "test_list_filter.moc"
