// The Setting Mha_ref_num dialog: 0 ... 254 taken, 255 refused, Cancel.

#include "mail/dialogs/MailDialogs.h"
#include "mail/dialogs/MhaRefNumDlg.h"
#include "ui/widgets/DialogChecks.h"

#include "MailDialogTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Checks the reference number dialog in two ways: as a bare CMhaRefNumDlg whose controls are read
// directly, and through RunMhaRefNumDialog, which works on the caller's byte. The second way needs
// a CModalDriver armed beforehand, because the call does not return until the dialog has ended.
// m_warnings gathers the warning texts, and init empties it so that one data row is not judged by
// another's warnings.
class MailRefNumTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_warnings.texts.clear(); }

    void opensWithTheCounter();
    void okTakesOnlyWhatTheCounterCanHold_data();
    void okTakesOnlyWhatTheCounterCanHold();
    void cancelLeavesTheValue();

private:
    CWarningLog m_warnings;
};

void MailRefNumTest::opensWithTheCounter()
{
    CMhaRefNumDlg dlg(17);
    QCOMPARE(dlg.windowTitle(), QString("Setting Mha_ref_num"));
    QCOMPARE(dlg.findChild<QLabel*>()->text().remove('&'), QString("Mha_ref_num: "));
    auto& edit = Control<QLineEdit>(&dlg, kIdRefNum);
    QCOMPARE(edit.text(), QString("17"));
    QVERIFY(!edit.isReadOnly());
    edit.clear();
    // Of the keys in "2-5x61" the field keeps 2, 5 and 6: the minus, the x and a fourth digit are
    // refused. 256 can still be typed, so the range has to be checked at OK.
    QTest::keyClicks(&edit, "2-5x61");
    QCOMPARE(edit.text(), QString("256"));
}

void MailRefNumTest::okTakesOnlyWhatTheCounterCanHold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("254") << "254" << true;
    QTest::newRow("255") << "255" << false;
    QTest::newRow("empty") << "" << false;
}

void MailRefNumTest::okTakesOnlyWhatTheCounterCanHold()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    uint8_t value = 17;
    CModalDriver user;
    user.Arm<CMhaRefNumDlg>([&](CMhaRefNumDlg* dlg) {
        auto& edit = Control<QLineEdit>(dlg, kIdRefNum);
        edit.clear();
        QTest::keyClicks(&edit, typed);
        Control<QPushButton>(dlg, kIdOk).click();
    });
    QCOMPARE(RunMhaRefNumDialog(nullptr, value), accepted);
    // A refused OK keeps the dialog up, so LeftOpen is the opposite of accepted.
    QCOMPARE(user.LeftOpen(), !accepted);
    if (accepted) {
        QCOMPARE(int(value), typed.toInt());
        QVERIFY(m_warnings.texts.isEmpty());
    } else {
        QCOMPARE(value, uint8_t{17});
        QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 0 and 254."});
    }
}

void MailRefNumTest::cancelLeavesTheValue()
{
    uint8_t value = 200;
    CModalDriver user;
    user.Arm<CMhaRefNumDlg>([](CMhaRefNumDlg* dlg) {
        // 5 would be a valid entry, so 200 can survive only if Cancel discards it.
        Control<QLineEdit>(dlg, kIdRefNum).setText("5");
        Control<QPushButton>(dlg, kIdCancel).click();
    });
    QVERIFY(!RunMhaRefNumDialog(nullptr, value));
    QVERIFY(user.Closed());
    QCOMPARE(value, uint8_t{200});
}

QTEST_MAIN(MailRefNumTest)
#include "test_mail_ref_num.moc"
