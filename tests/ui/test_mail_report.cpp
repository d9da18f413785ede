// The Report dialog: the seeded fields, "Default" and its enabling rule,
// the To field beyond its arrows, OK's checks and Cancel.

#include "mail/ComposedMail.h"
#include "mail/dialogs/MailDialogs.h"
#include "mail/dialogs/ReportDlg.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include "MailDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// Checks the Report dialog against one seeded record. Seed gives fields and defaults different
// values (To 2 against 1, Gwy ID 7 against 5, service type 4 against 2, polled 1 against 0), so a
// value on screen tells where it came from. Most tests show the dialog through Fixture and click
// its controls directly; the last one first goes through RunReportDialog, with a CModalDriver
// armed before each call. Warnings gather in m_warnings, which init clears before each test and
// each data row.
ComposedReport Seed()
{
    ComposedReport r;
    r.servType = 4;
    r.defaultServType = 2;
    r.defaultPolled = 0;
    r.defaultOrInd = 1;
    r.defaultGwyId = 5;
    r.gwyId = 7;
    r.to = 2;
    r.polled = 1;
    r.shownRef = 42;
    return r;
}

// The user data fields have consecutive ids and byte counts from 0, so byte 3 is the field with
// the id kIdUserData1 + 3, the fourth one.
QLineEdit& UserData(const QWidget* dlg, int byte) { return Control<QLineEdit>(dlg, kIdUserData1 + byte); }

} // namespace

class MailReportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_warnings.texts.clear(); }

    void opensWithTheSeededRecord();
    void defaultPutsBackTheDefaultsAndKeepsTheUserData();
    void toTakesAnyByteBeyondItsArrows();
    void okRefusals_data();
    void okRefusals();
    void okReadsBackAndCancelLeavesTheRecord();

private:
    // Owns a dialog that is shown without a modal loop, so a test can click and compare in plain
    // sequence. The references from Get last no longer than the fixture.
    struct Fixture {
        std::unique_ptr<CReportDlg> dlg;
        explicit Fixture(const ComposedReport& seed = Seed()) : dlg(std::make_unique<CReportDlg>(seed))
        {
            dlg->show();
        }
        template <class T>
        T& Get(int id) const { return Control<T>(dlg.get(), id); }
    };

    CWarningLog m_warnings;
};

void MailReportTest::opensWithTheSeededRecord()
{
    Fixture f;
    QCOMPARE(f.dlg->windowTitle(), QString("Report"));
    QVERIFY(!f.Get<QCheckBox>(kIdDefault).isChecked());
    QCOMPARE(f.Get<QLineEdit>(kIdIndicator).text(), QString("2"));
    for (int i = 0; i < kUserDataBytes; ++i)
        QCOMPARE(UserData(f.dlg.get(), i).text(), QString("0"));
    QVERIFY(f.Get<QRadioButton>(kIdPolledQueued).isChecked());
    QCOMPARE(f.Get<QLineEdit>(kIdGwyId).text(), QString("7"));
    QCOMPARE(f.Get<QLineEdit>(kIdRefNum).text(), QString("42"));
    QVERIFY(f.Get<QLineEdit>(kIdRefNum).isReadOnly());
    // It looks read-only: on the window's face, unlike the fields that take typing.
    QCOMPARE(f.Get<QLineEdit>(kIdRefNum).palette().color(QPalette::Base),
             f.Get<QLineEdit>(kIdRefNum).palette().color(QPalette::Window));
    QVERIFY(f.Get<QLineEdit>(kIdGwyId).palette().color(QPalette::Base)
            != f.Get<QLineEdit>(kIdRefNum).palette().color(QPalette::Base));

    // Each entry is joined as text=data, so a single comparison covers the number of entries,
    // their order, their texts and the values behind them.
    auto& servType = f.Get<QComboBox>(kIdServType);
    QStringList items;
    for (int i = 0; i < servType.count(); ++i)
        items << servType.itemText(i) + "=" + servType.itemData(i).toString();
    QCOMPARE(items, (QStringList{" 0: Normal priority, no ack expected=0", " 2: Normal priority, ack delivery to Gwy=2",
                                 " 4: Normal priority, ack deliver to recipient=4",
                                 "10: Special delivery priority, no ack expected=10"}));
    QCOMPARE(servType.currentData().toInt(), 4);
    for (int id : {kIdIndicator, kIdIndicatorArrows, kIdServType, kIdGwyId, kIdPolledImmediately, kIdPolledQueued,
                   kIdOk})
        QVERIFY2(f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
}

void MailReportTest::defaultPutsBackTheDefaultsAndKeepsTheUserData()
{
    Fixture f;
    auto& to = f.Get<QLineEdit>(kIdIndicator);
    // To, Gwy ID and service type are moved away from the seed as well as from the defaults. A
    // Default that did nothing, or that put the seed back, would be noticed: To would read 9 or 2
    // instead of 1.
    to.setText("9");
    f.Get<QLineEdit>(kIdGwyId).setText("200");
    f.Get<QComboBox>(kIdServType).setCurrentIndex(3);
    UserData(f.dlg.get(), 0).setText("17");
    UserData(f.dlg.get(), 5).setText("255");

    auto& def = f.Get<QCheckBox>(kIdDefault);
    def.click();
    QCOMPARE(to.text(), QString("1"));
    QCOMPARE(f.Get<QLineEdit>(kIdGwyId).text(), QString("5"));
    QVERIFY(f.Get<QRadioButton>(kIdPolledImmediately).isChecked());
    QCOMPARE(f.Get<QComboBox>(kIdServType).currentData().toInt(), 2);
    // User data has no default, so what was typed stays and the fields remain open to typing.
    QCOMPARE(UserData(f.dlg.get(), 0).text(), QString("17"));
    QCOMPARE(UserData(f.dlg.get(), 5).text(), QString("255"));
    for (int id : {kIdIndicator, kIdIndicatorArrows, kIdServType, kIdGwyId, kIdPolledImmediately, kIdPolledQueued})
        QVERIFY2(!f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
    for (int i = 0; i < kUserDataBytes; ++i)
        QVERIFY(UserData(f.dlg.get(), i).isEnabled());
    QVERIFY(f.Get<QPushButton>(kIdOk).isEnabled());

    // Clearing it changes no value.
    def.click();
    QCOMPARE(to.text(), QString("1"));
    QCOMPARE(f.Get<QComboBox>(kIdServType).currentData().toInt(), 2);
    for (int id : {kIdIndicator, kIdIndicatorArrows, kIdServType, kIdGwyId, kIdPolledImmediately, kIdPolledQueued})
        QVERIFY2(f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
}

void MailReportTest::toTakesAnyByteBeyondItsArrows()
{
    Fixture f;
    auto& to = f.Get<QLineEdit>(kIdIndicator);
    auto& arrows = f.Get<CSpinButton>(kIdIndicatorArrows);
    // From 2, five steps would give 7, but the arrows stop at 3. The step down then gives 2, so
    // the surplus steps are not remembered.
    arrows.StepBy(5);
    QCOMPARE(to.text(), QString("3"));
    arrows.StepBy(-1);
    QCOMPARE(to.text(), QString("2"));

    to.clear();
    // The limit of 3 belongs to the arrows alone: a typed 200 passes OK and is read back
    // unchanged.
    QTest::keyClicks(&to, "200");
    QCOMPARE(to.text(), QString("200"));
    f.Get<QPushButton>(kIdOk).click();
    QVERIFY(m_warnings.texts.isEmpty());
    QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
    QCOMPARE(f.dlg->Report().to, uint8_t{200});
}

void MailReportTest::okRefusals_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    const QString byteRange = "Please enter an integer between 0 and 255.";
    QTest::newRow("To above a byte") << int(kIdIndicator) << "256" << byteRange;
    // The row names count the user data fields from 1 and the ids from 0: field 4 is kIdUserData1
    // + 3, field 6 is kIdUserData1 + 5.
    QTest::newRow("user data 4 above a byte") << int(kIdUserData1 + 3) << "256" << byteRange;
    QTest::newRow("user data 6 empty") << int(kIdUserData1 + 5) << "" << byteRange;
    QTest::newRow("Gwy ID above a byte") << int(kIdGwyId) << "999" << byteRange;
}

void MailReportTest::okRefusals()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    Fixture f;
    // A window that is not yet on screen cannot give a field the focus, so the focus check at the
    // end depends on this wait.
    QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
    QLineEdit* edit = &f.Get<QLineEdit>(field);
    edit->setText(text);
    f.Get<QPushButton>(kIdOk).click();
    // The list must hold exactly one text: a single bad field gives a single warning.
    QCOMPARE(m_warnings.texts, QStringList{warning});
    QVERIFY(f.dlg->isVisible());
    // The refused field gets the focus so that the user can correct it. The change may need the
    // event loop, hence the retry.
    QTRY_VERIFY(edit->hasFocus());
}

void MailReportTest::okReadsBackAndCancelLeavesTheRecord()
{
    ComposedReport report = Seed();
    CModalDriver user;
    user.Arm<CReportDlg>([](CReportDlg* dlg) {
        for (int i = 0; i < kUserDataBytes; ++i)
            UserData(dlg, i).setText(QString::number(10 * i + 1));
        // Ticking Default sets To to 1 in the dialog. The record must still say 2 after Cancel,
        // with useDefaults off.
        Control<QCheckBox>(dlg, kIdDefault).click();
        Control<QPushButton>(dlg, kIdCancel).click();
    });
    QVERIFY(!RunReportDialog(nullptr, report));
    QVERIFY(user.Closed());
    QCOMPARE(report.userData, Seed().userData);
    QVERIFY(!report.useDefaults);
    QCOMPARE(report.to, uint8_t{2});

    user.Arm<CReportDlg>([](CReportDlg* dlg) {
        // The six fields get 10 * i + 1, that is 1, 11, 21, 31, 41 and 51, so two swapped bytes
        // would show.
        for (int i = 0; i < kUserDataBytes; ++i)
            UserData(dlg, i).setText(QString::number(10 * i + 1));
        // Index 3 is the last entry of the list, the one whose value is 10.
        Control<QComboBox>(dlg, kIdServType).setCurrentIndex(3);
        Control<QRadioButton>(dlg, kIdPolledImmediately).click();
        Control<QLineEdit>(dlg, kIdGwyId).setText("250");
        Control<QPushButton>(dlg, kIdOk).click();
    });
    QVERIFY(RunReportDialog(nullptr, report));
    QCOMPARE(report.userData, (std::array<uint8_t, kUserDataBytes>{1, 11, 21, 31, 41, 51}));
    QCOMPARE(report.servType, uint8_t{10});
    QCOMPARE(report.polled, 0);
    QCOMPARE(report.gwyId, uint8_t{250});
    // To was not touched in this run and comes back as seeded.
    QCOMPARE(report.to, uint8_t{2});
    QVERIFY(!report.useDefaults);
    QCOMPARE(report.shownRef, uint8_t{42});

    // Values the lists and buttons do not offer: no service type stops OK,
    // no Polled button reads back as -1.
    ComposedReport odd = Seed();
    odd.polled = 5;
    {
        Fixture f(odd);
        QVERIFY(!f.Get<QRadioButton>(kIdPolledImmediately).isChecked());
        QVERIFY(!f.Get<QRadioButton>(kIdPolledQueued).isChecked());
        f.Get<QPushButton>(kIdOk).click();
        QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
        QCOMPARE(f.dlg->Report().polled, -1);
    }
    // polled is still 5 here. The block above has shown that this does not stop OK, so the refusal
    // below is due to the service type.
    odd.servType = 3;
    {
        Fixture f(odd);
        // The list offers 0, 2, 4 and 10; a seeded 3 matches none of them and leaves the list
        // without a current entry.
        QCOMPARE(f.Get<QComboBox>(kIdServType).currentIndex(), -1);
        f.Get<QPushButton>(kIdOk).click();
        // Nothing clears the log inside a test, so a single text here also proves that the earlier
        // OK calls gave no warning.
        QCOMPARE(m_warnings.texts, QStringList{"Can't read Serv Type"});
        QVERIFY(f.dlg->isVisible());
    }
}

QTEST_MAIN(MailReportTest)
#include "test_mail_report.moc"
