// The Message and Message Detail dialogs: the recipient entry and its
// enabling rules, "Default", text against file, the field limits, OK's
// checks and what it hands back, Cancel.

#include "mail/ComposedMail.h"
#include "mail/dialogs/MailDialogs.h"
#include "mail/dialogs/MessageDetailDlg.h"
#include "mail/dialogs/MessageDlg.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include "MailDialogTestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace {

// Drives the mail dialogs through their own controls, the way a user would, and checks both what
// is shown and the record that comes out. Most tests start from the Seed record, show the dialog
// without exec() through Fixture and read its state between clicks. The tests of the returned
// record and of Cancel call RunMessageDialog, which blocks, so a CModalDriver armed beforehand
// does the clicking. Complaints arrive by two channels: field warnings in m_warnings, which is
// emptied before each test, and message boxes in the test's CMailTestUi.
ComposedMessage Seed()
{
    ComposedMessage m;
    m.bodyType = 0x50;
    m.defaultBodyType = 0x50;
    m.polled = 0;
    m.priority = 1;
    m.ackLevel = 2;
    m.gwyId = 7;
    m.defaultOrInd = 3;
    m.shownRef = 42;
    return m;
}

// Compares field by field, so a field added to ComposedMessage goes unnoticed by the tests for an
// unchanged record until it is added here. The body and the recipients are compared as whole
// containers, not just up to their lengths, so stray bytes behind the end count as a difference
// too.
bool SameRecord(const ComposedMessage& a, const ComposedMessage& b)
{
    return a.bodyType == b.bodyType && a.defaultBodyType == b.defaultBodyType && a.bodyLength == b.bodyLength &&
           a.body == b.body && a.recipientLength == b.recipientLength && a.recipients == b.recipients &&
           a.priority == b.priority && a.polled == b.polled && a.ackLevel == b.ackLevel && a.gwyId == b.gwyId &&
           a.defaultOrInd == b.defaultOrInd && a.recipientCount == b.recipientCount &&
           a.useDefaults == b.useDefaults && a.shownRef == b.shownRef && a.subject == b.subject;
}

// One row of the list as "Identify|Indicator|Address".
QStringList ListRows(const QWidget* dlg)
{
    // Both separators are written even when a column is empty, so an indicator row such as
    // "Blind|5|" cannot be mistaken for an address row such as "Copied||ops@base".
    const auto& list = Control<QTreeWidget>(dlg, kIdRecipients);
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
    }
    return rows;
}

// Enters one recipient as a user would: kind, value, class, Add.
void AddRecipient(QWidget* dlg, const QString& indicatorOrAddress, bool byAddress, int classId)
{
    // The kind comes first because it decides which of the two fields is enabled, and a disabled
    // widget ignores key events.
    Control<QRadioButton>(dlg, byAddress ? kIdAddressKind : kIdIndicatorKind).click();
    if (byAddress) {
        // No clearing is needed here: a successful Add empties the address field.
        QTest::keyClicks(&Control<QLineEdit>(dlg, kIdAddress), indicatorOrAddress);
    } else {
        QLineEdit* edit = &Control<QLineEdit>(dlg, kIdIndicator);
        // The indicator field keeps its value, unlike the address. It opens with the seed's 3, so
        // typing "5" without clearing would give "35". An empty argument leaves the field empty,
        // which the check on Add relies on.
        edit->clear();
        QTest::keyClicks(edit, indicatorOrAddress);
    }
    // Chosen for each recipient anew, since Add puts the class back to Primary.
    Control<QRadioButton>(dlg, classId).click();
    // click() does nothing on a disabled button, so a caller must look at the rows to know whether
    // the recipient went in.
    Control<QPushButton>(dlg, kIdAdd).click();
}

// Types characters keyClicks cannot (beyond ASCII), one key event each.
void TypeText(QWidget* widget, const QString& text)
{
    // The events are sent synchronously, so the widget has dealt with them all when this returns.
    // The field takes its input from the event's text, not from the key code. The loop goes by
    // UTF-16 units, so a character outside the basic plane would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Qt Test runs the private slots on a single object, so what one test leaves in a member is there
// for the next. A slot ending in _data supplies the rows for the slot of the same name and must
// keep that name.
class MailMessageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Without it the row "a byte" would find the
    // warning of "one too many" still in the list, and the comparison with a single text would
    // fail.
    void init() { m_warnings.texts.clear(); }

    void opensWithTheSeededRecord();
    void addPutsTheRowAndResetsTheEntry();
    void sevenRowsDisableTheRecipientEntry();
    void addressTextDisablesIndicatorAndGatesAdd();
    void deleteRemovesTheSelectedRow();
    void defaultClearsTheRecipientsAndEnablesOk();
    void textAndFileExcludeEachOther();
    void indicatorIsCheckedOnAdd_data();
    void indicatorIsCheckedOnAdd();
    void typingStopsAtTheLimits();
    void okHandsBackTheCompleteRecord();
    void okWithDefaultTakesTheBodyOnly();
    void okRefusals();
    void cancelLeavesTheRecordUnchanged();
    void detailShowsAndReadsItsGroups();

private:
    // A dialog on screen together with the ui it was given. The order of the members matters: ui
    // is built before the dialog that receives it and destroyed after it.
    struct Fixture {
        CMailTestUi ui;
        std::unique_ptr<CMessageDlg> dlg;
        explicit Fixture(const ComposedMessage& seed = Seed())
            : dlg(std::make_unique<CMessageDlg>(seed, ui))
        {
            // show() returns at once, where exec() would block the test. After accept() or
            // reject() the dialog is merely hidden, so its result and message can still be read.
            dlg->show();
        }
        template <class T>
        T& Get(int id) const { return Control<T>(dlg.get(), id); }
    };

    // Keeps the warning sink installed for the whole run. A second CWarningLog inside a test would
    // take the sink over, and its destructor sets it to null rather than back to this one, so
    // later warnings would no longer be recorded here.
    CWarningLog m_warnings;
};

void MailMessageTest::opensWithTheSeededRecord()
{
    Fixture f;
    QCOMPARE(f.dlg->windowTitle(), QString("Message"));
    QVERIFY(!f.Get<QCheckBox>(kIdDefault).isChecked());
    QVERIFY(f.Get<QLineEdit>(kIdSubject).text().isEmpty());
    QVERIFY(f.Get<QRadioButton>(kIdIndicatorKind).isChecked());
    QVERIFY(f.Get<QRadioButton>(kIdPrimary).isChecked());
    // The seed's defaultOrInd; the reference number below is its shownRef.
    QCOMPARE(f.Get<QLineEdit>(kIdIndicator).text(), QString("3"));
    auto& ref = f.Get<QLineEdit>(kIdRefNum);
    QCOMPARE(ref.text(), QString("42"));
    QVERIFY(ref.isReadOnly());

    auto& bodyType = f.Get<QComboBox>(kIdBodyType);
    QStringList items;
    for (int i = 0; i < bodyType.count(); ++i)
        items << bodyType.itemText(i) + "=" + bodyType.itemData(i).toString();
    // The item data reads in decimal: 80 is 0x50, the seed's body type, and 32 is 0x20. Other
    // tests pick the ita2 entry by its index 1, so they depend on this order.
    QCOMPARE(items, (QStringList{"IA5TEXT ia5=80", "IA5TEXT ita2=32", "Bilaterally Defined(binary data)=14"}));
    QCOMPARE(bodyType.currentData().toInt(), 0x50);

    auto& list = f.Get<QTreeWidget>(kIdRecipients);
    QCOMPARE(list.headerItem()->text(0), QString("Identify"));
    QCOMPARE(list.headerItem()->text(1), QString("Indicator"));
    QCOMPARE(list.headerItem()->text(2), QString("Address"));
    QCOMPARE(list.columnWidth(0), 80);
    QCOMPARE(list.columnWidth(1), 80);
    QCOMPARE(list.columnWidth(2), 250);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!list.header()->sectionsClickable());

    // No recipient yet: nothing to delete, nothing to send; the next one can
    // be added at once.
    QVERIFY(!f.Get<QPushButton>(kIdOk).isEnabled());
    QVERIFY(!f.Get<QPushButton>(kIdDelete).isEnabled());
    QVERIFY(f.Get<QPushButton>(kIdAdd).isEnabled());
    QVERIFY(f.Get<QLineEdit>(kIdIndicator).isEnabled());
    QVERIFY(!f.Get<QLineEdit>(kIdAddress).isEnabled());
}

// Adds one recipient of each kind, neither of the primary class, so that the return to an
// indicator and to Primary afterwards is a visible change.
void MailMessageTest::addPutsTheRowAndResetsTheEntry()
{
    Fixture f;
    AddRecipient(f.dlg.get(), "5", false, kIdBlind);
    AddRecipient(f.dlg.get(), "ops@base", true, kIdCopied);
    // Rows appear in the order they were added, not grouped by class or kind.
    QCOMPARE(ListRows(f.dlg.get()), (QStringList{"Blind|5|", "Copied||ops@base"}));
    QVERIFY(m_warnings.texts.isEmpty());

    // Back to an indicator of the primary class; the indicator value stays.
    QVERIFY(f.Get<QRadioButton>(kIdIndicatorKind).isChecked());
    QVERIFY(f.Get<QRadioButton>(kIdPrimary).isChecked());
    QVERIFY(f.Get<QLineEdit>(kIdAddress).text().isEmpty());
    QCOMPARE(f.Get<QLineEdit>(kIdIndicator).text(), QString("5"));
    QVERIFY(f.Get<QTreeWidget>(kIdRecipients).selectedItems().isEmpty());
    QVERIFY(f.Get<QPushButton>(kIdOk).isEnabled());

    // Enter in the address field adds the address (and does not send).
    f.Get<QRadioButton>(kIdAddressKind).click();
    QTest::keyClicks(&f.Get<QLineEdit>(kIdAddress), "x1");
    QTest::keyClick(&f.Get<QLineEdit>(kIdAddress), Qt::Key_Return);
    QVERIFY(f.dlg->isVisible());
    QCOMPARE(ListRows(f.dlg.get()).last(), QString("Primary||x1"));
    // Checks the values behind the displayed texts: the indicator as a number, the class as an
    // enum, in the same order as the list.
    QCOMPARE(f.dlg->Rows().size(), size_t{3});
    QCOMPARE(f.dlg->Rows()[0].indicator, uint8_t{5});
    QCOMPARE(f.dlg->Rows()[0].recipientClass, RecipientClass::Blind);
    QCOMPARE(f.dlg->Rows()[1].address, std::string("ops@base"));
}

// Fills the list to its limit with the indicators 0 to 6, all within the valid range, so that only
// the number of rows can disable the entry.
void MailMessageTest::sevenRowsDisableTheRecipientEntry()
{
    Fixture f;
    for (int i = 0; i < kMaxRecipients; ++i)
        AddRecipient(f.dlg.get(), QString::number(i), false, kIdPrimary);
    QCOMPARE(f.dlg->Rows().size(), size_t{7});

    const int entry[] = {kIdAdd,   kIdIndicatorKind, kIdAddressKind,     kIdPrimary, kIdCopied,
                         kIdBlind, kIdIndicator,     kIdIndicatorArrows, kIdAddress};
    // The ids belong to different kinds of control, hence the lookup as plain QWidget; the message
    // names the control that failed.
    for (int id : entry)
        QVERIFY2(!f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
    QVERIFY(f.Get<QTreeWidget>(kIdRecipients).isEnabled());
    // A full list can still be sent; only adding is blocked.
    QVERIFY(f.Get<QPushButton>(kIdOk).isEnabled());

    auto& list = f.Get<QTreeWidget>(kIdRecipients);
    // Delete needs a selected row. One deletion takes the list from seven to six, which is enough
    // to open the entry again.
    list.setCurrentItem(list.topLevelItem(2));
    f.Get<QPushButton>(kIdDelete).click();
    QCOMPARE(f.dlg->Rows().size(), size_t{6});
    for (int id : entry) {
        if (id != kIdAddress)   // the address only for kind Address
            QVERIFY2(f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
    }
}

// The address text controls two things in opposite directions: the way back to the indicator kind
// is open only while the field is empty, and Add only while it is not. One key in and one key out
// checks both at each change.
void MailMessageTest::addressTextDisablesIndicatorAndGatesAdd()
{
    Fixture f;
    f.Get<QRadioButton>(kIdAddressKind).click();
    auto& address = f.Get<QLineEdit>(kIdAddress);
    QVERIFY(address.isEnabled());
    QVERIFY(!f.Get<QLineEdit>(kIdIndicator).isEnabled());
    QVERIFY(!f.Get<QPushButton>(kIdAdd).isEnabled());   // nothing to add yet
    QVERIFY(f.Get<QRadioButton>(kIdIndicatorKind).isEnabled());

    QTest::keyClick(&address, Qt::Key_A);
    QVERIFY(!f.Get<QRadioButton>(kIdIndicatorKind).isEnabled());
    QVERIFY(f.Get<QPushButton>(kIdAdd).isEnabled());
    QTest::keyClick(&address, Qt::Key_Backspace);
    QVERIFY(f.Get<QRadioButton>(kIdIndicatorKind).isEnabled());
    QVERIFY(!f.Get<QPushButton>(kIdAdd).isEnabled());
}

// Deletes the middle of three rows. A deletion that took the wrong row, or took different rows
// from the list and from Rows(), would show up in what remains.
void MailMessageTest::deleteRemovesTheSelectedRow()
{
    Fixture f;
    AddRecipient(f.dlg.get(), "1", false, kIdPrimary);
    AddRecipient(f.dlg.get(), "b@x", true, kIdBlind);
    AddRecipient(f.dlg.get(), "3", false, kIdCopied);
    auto& del = f.Get<QPushButton>(kIdDelete);
    // Adding a row does not select it, so there is nothing to delete yet.
    QVERIFY(!del.isEnabled());
    auto& list = f.Get<QTreeWidget>(kIdRecipients);
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the tree widget itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
    QVERIFY(del.isEnabled());
    del.click();
    QCOMPARE(ListRows(f.dlg.get()), (QStringList{"Primary|1|", "Copied|3|"}));
    QCOMPARE(f.dlg->Rows().size(), size_t{2});
    QCOMPARE(f.dlg->Rows()[1].indicator, uint8_t{3});
    // Nothing stays selected: a second click cannot delete another row.
    QVERIFY(list.selectedItems().isEmpty());
    QVERIFY(!del.isEnabled());
}

void MailMessageTest::defaultClearsTheRecipientsAndEnablesOk()
{
    Fixture f;
    QTest::keyClicks(&f.Get<QLineEdit>(kIdSubject), "status");
    AddRecipient(f.dlg.get(), "9", false, kIdPrimary);
    AddRecipient(f.dlg.get(), "a@b", true, kIdPrimary);
    // Moves away from the seed's 0x50, so that its return after the click on Default proves a
    // reset.
    f.Get<QComboBox>(kIdBodyType).setCurrentIndex(1);   // ita2
    f.Get<QRadioButton>(kIdAddressKind).click();
    // Leaves an address typed but not added. This text also disables the indicator kind, which
    // Default has to select again all the same.
    QTest::keyClicks(&f.Get<QLineEdit>(kIdAddress), "half");

    auto& def = f.Get<QCheckBox>(kIdDefault);
    def.click();
    QVERIFY(ListRows(f.dlg.get()).isEmpty());
    QVERIFY(f.dlg->Rows().empty());
    QVERIFY(f.Get<QLineEdit>(kIdSubject).text().isEmpty());
    QVERIFY(f.Get<QLineEdit>(kIdAddress).text().isEmpty());
    QVERIFY(f.Get<QRadioButton>(kIdIndicatorKind).isChecked());
    // The default indicator from the seed, not the 9 that was entered last.
    QCOMPARE(f.Get<QLineEdit>(kIdIndicator).text(), QString("3"));
    QCOMPARE(f.Get<QComboBox>(kIdBodyType).currentData().toInt(), 0x50);
    // The list is empty, yet OK is enabled: with Default on, no recipient is required.
    QVERIFY(f.Get<QPushButton>(kIdOk).isEnabled());
    for (int id : {kIdSubject, kIdBodyType, kIdDetail, kIdRecipients, kIdAdd, kIdIndicatorKind, kIdAddressKind,
                   kIdPrimary, kIdIndicator, kIdIndicatorArrows})
        QVERIFY2(!f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
    // The body is still the user's to enter, as text or as a file.
    QVERIFY(f.Get<QPlainTextEdit>(kIdMessageText).isEnabled());
    QVERIFY(f.Get<QLineEdit>(kIdFile).isEnabled());

    // Clearing it again brings no recipient back: OK waits for one. The
    // indicator returns to the default this way too.
    f.Get<QLineEdit>(kIdIndicator).setText("8");
    // setText reaches the field even though it is disabled now, which typed keys would not. The 8
    // makes sure that the 3 found afterwards comes from this click and is not left over from the
    // first one.
    def.click();
    QVERIFY(ListRows(f.dlg.get()).isEmpty());
    QVERIFY(!f.Get<QPushButton>(kIdOk).isEnabled());
    QCOMPARE(f.Get<QLineEdit>(kIdIndicator).text(), QString("3"));
    for (int id : {kIdSubject, kIdBodyType, kIdDetail, kIdRecipients, kIdAdd, kIdIndicatorKind, kIdIndicator,
                   kIdIndicatorArrows})
        QVERIFY2(f.Get<QWidget>(id).isEnabled(), qPrintable(ControlName(id)));
}

void MailMessageTest::textAndFileExcludeEachOther()
{
    Fixture f;
    auto& text = f.Get<QPlainTextEdit>(kIdMessageText);
    auto& file = f.Get<QLineEdit>(kIdFile);
    auto& browse = f.Get<QPushButton>(kIdBrowse);
    // Text in one of the two disables the other, and emptying it gives the other back; the second
    // half checks the same with a path.
    QTest::keyClicks(&text, "hi");
    QVERIFY(!file.isEnabled());
    QVERIFY(!browse.isEnabled());
    text.clear();
    QVERIFY(file.isEnabled());
    QVERIFY(browse.isEnabled());

    // A chooser that is cancelled leaves the field as it was.
    browse.click();
    // The count shows that the chooser was really asked, so the empty field is not just the result
    // of a click that did nothing.
    QCOMPARE(f.ui.pathRequests, 1);
    QVERIFY(file.text().isEmpty());
    QVERIFY(text.isEnabled());

    f.ui.bodyPath = "/var/tmp/body text.bin";
    browse.click();
    QCOMPARE(file.text(), QString("/var/tmp/body text.bin"));
    QVERIFY(!text.isEnabled());
    file.clear();
    QVERIFY(text.isEnabled());
}

void MailMessageTest::indicatorIsCheckedOnAdd_data()
{
    // The rows sit on the borders of the range 0 to 15. 255 still fits the uint8_t that a row
    // stores, so only the range check can refuse it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    QTest::newRow("highest") << "15" << true;
    QTest::newRow("lowest") << "0" << true;
    QTest::newRow("one too many") << "16" << false;
    QTest::newRow("a byte") << "255" << false;
    QTest::newRow("empty") << "" << false;
}

void MailMessageTest::indicatorIsCheckedOnAdd()
{
    QFETCH(QString, typed);
    QFETCH(bool, added);
    Fixture f;
    // The focus check below needs the window on screen: a widget reports hasFocus() only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
    AddRecipient(f.dlg.get(), typed, false, kIdPrimary);
    QCOMPARE(f.dlg->Rows().size(), size_t{added ? 1u : 0u});
    if (added) {
        QCOMPARE(f.dlg->Rows()[0].indicator, static_cast<uint8_t>(typed.toInt()));
        QVERIFY(m_warnings.texts.isEmpty());
    } else {
        // Comparing the whole list also makes sure that the user is warned once, not twice.
        QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 0 and 15."});
        // Activation and focus may arrive through the event loop, so this retries instead of
        // looking once.
        QTRY_VERIFY(f.Get<QLineEdit>(kIdIndicator).hasFocus());
    }
}

void MailMessageTest::typingStopsAtTheLimits()
{
    Fixture f;
    auto& subject = f.Get<QLineEdit>(kIdSubject);
    // One character over the limit; the last is dropped.
    QTest::keyClicks(&subject, QString(81, 's'));
    QCOMPARE(subject.text(), QString(80, 's'));

    // The arrows of the indicator stop at 15; three digits at most.
    auto& indicator = f.Get<QLineEdit>(kIdIndicator);
    indicator.setText("14");
    // 14 and five steps would make 19; the arrows stop at 15.
    f.Get<CSpinButton>(kIdIndicatorArrows).StepBy(5);
    QCOMPARE(indicator.text(), QString("15"));
    indicator.clear();
    // The x is refused, 1, 2 and 3 fill the field and the 4 no longer fits. The result 123 is
    // above 15: typing limits only the kind and number of characters, and the range is checked on
    // Add.
    QTest::keyClicks(&indicator, "1x234");
    QCOMPARE(indicator.text(), QString("123"));

    f.Get<QRadioButton>(kIdAddressKind).click();
    auto& address = f.Get<QLineEdit>(kIdAddress);
    QTest::keyClicks(&address, QString(80, 'a'));
    QCOMPARE(address.text().size(), 79);
    // Nothing an address cannot carry: a byte above 0x7E could end it early.
    address.clear();
    // The three characters between b and c all lie above 0x7E. 0x90 is the byte that ends an
    // address in the packed recipients, as okHandsBackTheCompleteRecord shows.
    TypeText(&address, QString::fromUtf8("b\u00e9\u0080\u0090c"));
    QCOMPARE(address.text(), QString("bc"));

    auto& text = f.Get<QPlainTextEdit>(kIdMessageText);
    // Set in one go rather than typed, so the limit has to hold for text that does not come key by
    // key.
    text.setPlainText(QString(7001, 'm'));
    QCOMPARE(text.toPlainText(), QString(7000, 'm'));
}

void MailMessageTest::okHandsBackTheCompleteRecord()
{
    CMailTestUi ui;
    ComposedMessage message = Seed();
    // RunMessageDialog writes into message, so the values that must survive are compared with this
    // copy.
    const ComposedMessage seeded = message;
    CModalDriver user;
    // Has to be armed before RunMessageDialog, which returns only when the dialog has closed; the
    // lambda runs inside that call.
    user.Arm<CMessageDlg>([&](CMessageDlg* dlg) {
        AddRecipient(dlg, "3", false, kIdPrimary);
        AddRecipient(dlg, "abc", true, kIdCopied);
        QTest::keyClicks(&Control<QLineEdit>(dlg, kIdSubject), "Hi there");
        auto& text = Control<QPlainTextEdit>(dlg, kIdMessageText);
        QTest::keyClicks(&text, "line1");
        QTest::keyClick(&text, Qt::Key_Return);
        QTest::keyClicks(&text, "line2");
        Control<QComboBox>(dlg, kIdBodyType).setCurrentIndex(1);

        // Detail: a cancelled edit changes nothing, an accepted one does.
        CModalDriver detail;
        // Armed before the click for the same reason: click() returns only after the detail dialog
        // is closed.
        detail.Arm<CMessageDetailDlg>([](CMessageDetailDlg* d) {
            QTest::keyClicks(&Control<QLineEdit>(d, kIdGwyId), "9");
            d->reject();
        });
        Control<QPushButton>(dlg, kIdDetail).click();
        // A failed check leaves only the lambda. The message dialog is then still open, the outer
        // driver rejects it, and RunMessageDialog returns false, so the test ends there too.
        QVERIFY(detail.Closed());
        // Arming again resets the driver's flags, so the next Closed() speaks of the second round
        // only.
        detail.Arm<CMessageDetailDlg>([](CMessageDetailDlg* d) {
            d->GwyIdEdit()->setText("200");
            // The button ids are the values themselves: polled 1, priority 3 and acknowledgment
            // level 4 are what the record must hold below.
            d->PolledGroup()->button(1)->click();
            d->PriorityGroup()->button(3)->click();
            d->AckLevelGroup()->button(4)->click();
            Control<QPushButton>(d, kIdOk).click();
        });
        Control<QPushButton>(dlg, kIdDetail).click();
        QVERIFY(detail.Closed());
        Control<QPushButton>(dlg, kIdOk).click();
    });
    QVERIFY(RunMessageDialog(nullptr, message, ui));

    QCOMPARE(message.recipientCount, uint8_t{2});
    // One byte for the indicator 3, three for "abc" and the 0x90 that ends the address make 5. The
    // zero after them is compared as well but not counted.
    QCOMPARE(message.recipientLength, 5u);
    const uint8_t recipients[] = {0x03, 'a', 'b', 'c', 0x90, 0x00};
    QVERIFY(std::memcmp(message.recipients.data(), recipients, sizeof recipients) == 0);
    QCOMPARE(message.subject, std::string("Hi there"));
    // The line break is stored as CR LF: 5 + 2 + 5 = 12. The zero behind the body is not counted
    // either.
    QCOMPARE(message.bodyLength, 12u);
    QVERIFY(std::memcmp(message.body.data(), "line1\r\nline2", 12) == 0);
    QCOMPARE(message.body[12], uint8_t{0});
    QCOMPARE(message.bodyType, uint8_t{0x20});
    QVERIFY(!message.useDefaults);
    QCOMPARE(message.gwyId, uint8_t{200});
    QCOMPARE(message.polled, uint8_t{1});
    QCOMPARE(message.priority, uint8_t{3});
    QCOMPARE(message.ackLevel, uint8_t{4});
    // The dialog has no way to edit these two, so they must come back as they went in.
    QCOMPARE(message.shownRef, seeded.shownRef);
    QCOMPARE(message.defaultOrInd, seeded.defaultOrInd);
    QVERIFY(ui.boxes.empty());
    QVERIFY(m_warnings.texts.isEmpty());
}

void MailMessageTest::okWithDefaultTakesTheBodyOnly()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The length is given because the data holds a zero byte; taken as a C string it would end
    // after two bytes.
    file.write(QByteArray("\x01\x02\x00\xff", 4));
    // Closing writes the buffered bytes out for the dialog to read. The file itself stays until
    // the object is destroyed.
    file.close();

    Fixture f;
    // Entered before Default is switched on, so the zero count below shows that it was dropped.
    AddRecipient(f.dlg.get(), "4", false, kIdPrimary);
    f.Get<QCheckBox>(kIdDefault).click();
    f.ui.bodyPath = ToLocalPath(file.fileName());
    f.Get<QPushButton>(kIdBrowse).click();
    f.Get<QPushButton>(kIdOk).click();
    QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
    const ComposedMessage& m = f.dlg->Message();
    QVERIFY(m.useDefaults);
    QCOMPARE(m.recipientCount, uint8_t{0});
    QCOMPARE(m.recipientLength, 0u);
    QVERIFY(m.subject.empty());
    QCOMPARE(m.bodyLength, 4u);
    // The bytes arrive as they are in the file: the zero does not end the body and 0xff is not
    // converted.
    QVERIFY(std::memcmp(m.body.data(), "\x01\x02\x00\xff", 4) == 0);
}

void MailMessageTest::okRefusals()
{
    // A body type the list does not offer.
    {
        ComposedMessage seed = Seed();
        // The list offers 0x50, 0x20 and 14, so no entry matches and none is selected.
        seed.bodyType = 0x33;
        Fixture f(seed);
        QCOMPARE(f.Get<QComboBox>(kIdBodyType).currentIndex(), -1);
        AddRecipient(f.dlg.get(), "1", false, kIdPrimary);
        QCOMPARE(m_warnings.texts, QStringList{"Can't read Message Body Type"});   // Add reads every field
        QVERIFY(f.dlg->Rows().empty());
        // The same text is expected again, so the list must be empty for the next comparison to
        // prove that accept() warned by itself.
        m_warnings.texts.clear();
        f.dlg->accept();   // OK itself is disabled without a row
        QCOMPARE(m_warnings.texts, QStringList{"Can't read Message Body Type"});
        QVERIFY(f.dlg->isVisible());
    }
    // A body file that cannot be read keeps the dialog open and the record
    // as it was.
    {
        Fixture f;
        AddRecipient(f.dlg.get(), "1", false, kIdPrimary);
        f.Get<QLineEdit>(kIdFile).setText("/nonexistent/corvane-body");
        // The path is tried only now; setting it in the field raised no complaint.
        f.Get<QPushButton>(kIdOk).click();
        QCOMPARE(f.ui.BoxTexts(), QStringList{"Can't Open /nonexistent/corvane-body (No such file or directory)"});
        QVERIFY(f.dlg->isVisible());
        // A recipient was added before, but the dialog's message takes over nothing from the
        // controls when OK fails.
        QVERIFY(SameRecord(f.dlg->Message(), Seed()));
    }
    // No recipient: OK is disabled, and refuses if reached all the same.
    {
        Fixture f;
        f.dlg->accept();
        // This refusal is a message box through the ui, not a field warning, so it is looked for
        // in f.ui.
        QCOMPARE(f.ui.BoxTexts(), QStringList{"Please Input Recipient Indicator/Address"});
        QCOMPARE(f.ui.boxes[0].icon, MsgIcon::Information);
        QVERIFY(f.dlg->isVisible());
    }
}

void MailMessageTest::cancelLeavesTheRecordUnchanged()
{
    CMailTestUi ui;
    ComposedMessage message = Seed();
    CModalDriver user;
    user.Arm<CMessageDlg>([&](CMessageDlg* dlg) {
        AddRecipient(dlg, "abc", true, kIdBlind);
        QTest::keyClicks(&Control<QLineEdit>(dlg, kIdSubject), "never sent");
        QTest::keyClicks(&Control<QPlainTextEdit>(dlg, kIdMessageText), "body");
        CModalDriver detail;
        // The detail edit is accepted here, yet the Cancel that follows must discard it too: gwyId
        // stays 7 and does not become 99.
        detail.Arm<CMessageDetailDlg>([](CMessageDetailDlg* d) {
            Control<QLineEdit>(d, kIdGwyId).setText("99");
            Control<QPushButton>(d, kIdOk).click();
        });
        Control<QPushButton>(dlg, kIdDetail).click();
        QVERIFY(detail.Closed());
        Control<QPushButton>(dlg, kIdCancel).click();
    });
    QVERIFY(!RunMessageDialog(nullptr, message, ui));
    // Tells a real click on Cancel from the driver's own rejection or a timeout, which would make
    // RunMessageDialog return false just as well.
    QVERIFY(user.Closed());
    QVERIFY(SameRecord(message, Seed()));
}

void MailMessageTest::detailShowsAndReadsItsGroups()
{
    // A value a group has no button for shows none and is kept.
    CMessageDetailDlg dlg(MessageDetail{12, 1, 7, 4});
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QString("Message Detail"));
    QCOMPARE(dlg.GwyIdEdit()->text(), QString("12"));
    QCOMPARE(dlg.PolledGroup()->checkedId(), 1);
    // No button stands for priority 7, so none is checked and the group reports -1.
    QCOMPARE(dlg.PriorityGroup()->checkedId(), -1);
    QCOMPARE(dlg.AckLevelGroup()->checkedId(), 4);
    QStringList texts;
    for (QAbstractButton* button : dlg.AckLevelGroup()->buttons())
        texts << button->text();
    QCOMPARE(texts, (QStringList{"No Acknowledgment expected", "Only non-delivery to Gwy acknowledgment",
                                 "Delivery to Gwy acknowledged", "Only non-delivery to recipient acknowledged",
                                 "Delivery to recipient acknowledged"}));

    // One more than a uint8_t can hold; the dialog has to refuse it before it is stored. It stays
    // open, and the same dialog is then accepted with 255.
    dlg.GwyIdEdit()->setText("256");
    dlg.accept();
    QCOMPARE(m_warnings.texts, QStringList{"Please enter an integer between 0 and 255."});
    QVERIFY(dlg.isVisible());

    dlg.GwyIdEdit()->setText("255");
    dlg.PolledGroup()->button(0)->click();
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Values().gwyId, uint8_t{255});
    QCOMPARE(dlg.Values().polled, uint8_t{0});
    // No priority button was clicked, so the 7 is handed back rather than the group's -1.
    QCOMPARE(dlg.Values().priority, uint8_t{7});
    QCOMPARE(dlg.Values().ackLevel, uint8_t{4});
}

// Creates the application object the widgets need and runs the tests. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MailMessageTest)
#include "test_mail_message.moc"
