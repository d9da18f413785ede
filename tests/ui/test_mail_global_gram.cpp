// The Global Gram dialog and the limited text field it shares with the
// Message dialog: To's range, text against file, the 229-byte limit while
// typing and when a file is longer, OK and Cancel.

#include "mail/ComposedMail.h"
#include "mail/dialogs/GlobalGramDlg.h"
#include "mail/dialogs/LimitedTextEdit.h"
#include "mail/dialogs/MailDialogs.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include "MailDialogTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTextCursor>

#include <cstring>
#include <memory>

namespace {

// Every value differs from the others and from zero, so a field bound to the wrong member shows up
// in the comparison. The body stays empty, which later tests rely on when they expect a bodyLength
// of 0 after a refused or cancelled dialog.
ComposedGlobalGram Seed()
{
    ComposedGlobalGram g;
    g.gwyId = 7;
    g.to = 4;
    g.shownRef = 42;
    return g;
}

} // namespace

class MailGlobalGramTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row, so a warning from one
    // row cannot count for the next.
    void init() { m_warnings.texts.clear(); }

    void opensWithTheSeededRecord();
    void fieldsAreCheckedOnOk_data();
    void fieldsAreCheckedOnOk();
    void textKeepsToItsLimit_data();
    void textKeepsToItsLimit();
    void theUsersPasteAndKeysStopAtTheLimit();
    void textAndFileExcludeEachOther();
    void aLongerFileIsCutWhenTheUserAgrees();
    void okLoadsTheTextAndCancelLeavesTheRecord();

private:
    // The dialog is shown with show(), not run modally, so the test keeps control and can still
    // read result() and GlobalGram() after OK. ui is declared before dlg because members are
    // destroyed in reverse order: the dialog must go before the ui it was built with.
    struct Fixture {
        CMailTestUi ui;
        std::unique_ptr<CGlobalGramDlg> dlg;
        explicit Fixture(const ComposedGlobalGram& seed = Seed())
            : dlg(std::make_unique<CGlobalGramDlg>(seed, ui))
        {
            dlg->show();
        }
        template <class T>
        T& Get(int id) const { return Control<T>(dlg.get(), id); }
    };

    CWarningLog m_warnings;
};

void MailGlobalGramTest::opensWithTheSeededRecord()
{
    Fixture f;
    QCOMPARE(f.dlg->windowTitle(), QString("Global Gram"));
    auto& to = f.Get<QLineEdit>(kIdIndicator);
    QCOMPARE(to.text(), QString("4"));
    QCOMPARE(f.Get<QLineEdit>(kIdGwyId).text(), QString("7"));
    QCOMPARE(f.Get<QLineEdit>(kIdRefNum).text(), QString("42"));
    QVERIFY(f.Get<QLineEdit>(kIdRefNum).isReadOnly());
    QCOMPARE(f.Get<CLimitedTextEdit>(kIdGlobalGramText).Limit(), 229);
    // 4 + 20 would be 24; the arrows stop at the top of the range.
    f.Get<CSpinButton>(kIdIndicatorArrows).StepBy(20);
    QCOMPARE(to.text(), QString("15"));
}

void MailGlobalGramTest::fieldsAreCheckedOnOk_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");   // empty: accepted
    // The casts give the value the column's declared type, which QtTest matches exactly. Each
    // range is tried on both sides of its upper end.
    QTest::newRow("To 15") << int(kIdIndicator) << "15" << "";
    QTest::newRow("To 16") << int(kIdIndicator) << "16" << "Please enter an integer between 0 and 15.";
    QTest::newRow("To empty") << int(kIdIndicator) << "" << "Please enter an integer between 0 and 15.";
    QTest::newRow("Gwy ID 255") << int(kIdGwyId) << "255" << "";
    QTest::newRow("Gwy ID 256") << int(kIdGwyId) << "256" << "Please enter an integer between 0 and 255.";
}

void MailGlobalGramTest::fieldsAreCheckedOnOk()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    Fixture f;
    // Refused rows check the keyboard focus below, and a field cannot have it before its window is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
    QLineEdit* edit = &f.Get<QLineEdit>(field);
    // Typing would otherwise append to the seeded value, "4" becoming "415". With an empty text no
    // key is sent, and the field stays empty.
    edit->clear();
    QTest::keyClicks(edit, text);
    f.Get<QPushButton>(kIdOk).click();
    if (warning.isEmpty()) {
        QVERIFY(m_warnings.texts.isEmpty());
        QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
        const ComposedGlobalGram& g = f.dlg->GlobalGram();
        QCOMPARE(int(field == kIdIndicator ? g.to : g.gwyId), text.toInt());
    } else {
        QCOMPARE(m_warnings.texts, QStringList{warning});
        QVERIFY(f.dlg->isVisible());
        // Retried, since the focus may change only once the event loop has run.
        QTRY_VERIFY(edit->hasFocus());
    }
}

void MailGlobalGramTest::textKeepsToItsLimit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    const QString a228(228, 'a');
    // 228 + 1 = 229 bytes, exactly the limit.
    QTest::newRow("the last byte") << a228 << 228 << "b" << a228 + "b";
    QTest::newRow("one too many") << a228 + "b" << 229 << "c" << a228 + "b";
    // 4 + 220 + 4 = 228 bytes leave room for one, so only "1" goes in. The cut falls on the
    // inserted text, never on the "tail" behind it.
    QTest::newRow("a paste cut to fit, the rest kept")
        << "head" + QString(220, 'x') + "tail" << 4 << "123" << "head1" + QString(220, 'x') + "tail";
    // A line break is sent as CR LF: 228 + 2 = 230 is refused whole, while 227 + 2 = 229 fits and
    // leaves no room for the "b" of the next row.
    QTest::newRow("a line break is two bytes") << a228 << 228 << "\n" << a228;
    QTest::newRow("a line break that fits") << QString(227, 'a') << 227 << "\nb" << QString(227, 'a') + "\n";
}

void MailGlobalGramTest::textKeepsToItsLimit()
{
    QFETCH(QString, start);
    QFETCH(int, at);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    Fixture f;
    auto& text = f.Get<CLimitedTextEdit>(kIdGlobalGramText);
    text.setPlainText(start);
    // setPlainText leaves the cursor at the start, so it has to be moved before the insertion.
    QTextCursor cursor = text.textCursor();
    cursor.setPosition(at);
    text.setTextCursor(cursor);
    text.insertPlainText(inserted);
    QCOMPARE(text.toPlainText(), expected);
    // The character count alone would not show the limit is kept, because each "\n" counts twice
    // in SentLength.
    QVERIFY(CLimitedTextEdit::SentLength(text.toPlainText()) <= 229);
}

void MailGlobalGramTest::theUsersPasteAndKeysStopAtTheLimit()
{
    Fixture f;
    auto& text = f.Get<CLimitedTextEdit>(kIdGlobalGramText);
    // 225 bytes leave room for four. The paste at the start therefore takes "0123" and stops
    // before the line break, which needs two.
    QTest::keyClicks(&text, QString(225, 'k'));
    QTest::keyClick(&text, Qt::Key_Home, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText("0123\r\n456789");
    QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text.toPlainText(), "0123" + QString(225, 'k'));
    // One undo step takes the whole paste back.
    text.undo();
    QCOMPARE(text.toPlainText(), QString(225, 'k'));

    // A paste over a selection has the selection's room as well.
    text.selectAll();
    // Replacing the 225 selected bytes frees them, so with the four still open 229 of the 300
    // characters go in.
    QGuiApplication::clipboard()->setText(QString(300, 'p'));
    QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text.toPlainText(), QString(229, 'p'));

    text.clear();
    QTest::keyClicks(&text, QString(226, 'k'));
    QTest::keyClick(&text, Qt::Key_Return);   // 228 bytes
    QTest::keyClick(&text, Qt::Key_Return);   // would be 230
    // At 228 bytes one is left after the refused second Return: "x" fills it and "y" is dropped.
    QTest::keyClicks(&text, "xy");
    QCOMPARE(text.toPlainText(), QString(226, 'k') + "\nx");
    // The first Backspace removes "x", the second the line break with both its bytes. That brings
    // the text back to 226, so Return fits again.
    QTest::keyClick(&text, Qt::Key_Backspace);
    QTest::keyClick(&text, Qt::Key_Backspace);
    QTest::keyClick(&text, Qt::Key_Return);
    QCOMPARE(text.toPlainText(), QString(226, 'k') + "\n");
}

void MailGlobalGramTest::textAndFileExcludeEachOther()
{
    Fixture f;
    auto& text = f.Get<CLimitedTextEdit>(kIdGlobalGramText);
    auto& file = f.Get<QLineEdit>(kIdFile);
    auto& browse = f.Get<QPushButton>(kIdBrowse);
    QTest::keyClicks(&text, "x");
    QVERIFY(!file.isEnabled());
    QVERIFY(!browse.isEnabled());
    QTest::keyClick(&text, Qt::Key_Backspace);
    QVERIFY(file.isEnabled());
    // The test ui answers the file chooser with this path. OK is not pressed here; only the
    // enabling is checked.
    f.ui.bodyPath = "/srv/gram.txt";
    browse.click();
    QCOMPARE(file.text(), QString("/srv/gram.txt"));
    QVERIFY(!text.isEnabled());
}

void MailGlobalGramTest::aLongerFileIsCutWhenTheUserAgrees()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The values run from 0 to 255 and start again at 256, so the first 229 bytes hold a zero, a
    // CR and an LF. A body handled as text would be altered or cut short.
    QByteArray bytes(300, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    file.write(bytes);
    // Closing writes the bytes out so that the dialog can read them; the file itself stays until
    // the QTemporaryFile is destroyed.
    file.close();
    const QString question = QString("Send first 229 bytes of %1").arg(file.fileName());

    Fixture f;
    f.ui.bodyPath = ToLocalPath(file.fileName());
    f.Get<QPushButton>(kIdBrowse).click();
    // One scripted answer, used up by the first question. The second OK below asks again and gets
    // the ui's own answer.
    f.ui.answers = {MsgAnswer::Cancel};
    f.Get<QPushButton>(kIdOk).click();
    QCOMPARE(f.ui.BoxTexts(), QStringList{question});
    QVERIFY(f.dlg->isVisible());
    // Refusing the cut must leave the record without a partly loaded body.
    QCOMPARE(f.dlg->GlobalGram().bodyLength, 0u);

    f.Get<QPushButton>(kIdOk).click();   // OK this time
    QCOMPARE(f.ui.BoxTexts(), (QStringList{question, question}));
    QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
    QCOMPARE(f.dlg->GlobalGram().bodyLength, 229u);
    QVERIFY(std::memcmp(f.dlg->GlobalGram().body.data(), bytes.constData(), 229) == 0);
}

void MailGlobalGramTest::okLoadsTheTextAndCancelLeavesTheRecord()
{
    CMailTestUi ui;
    ComposedGlobalGram gram = Seed();
    CModalDriver user;
    // RunGlobalGramDialog does not return until the dialog is closed, so the user's steps have to
    // be armed before the call.
    user.Arm<CGlobalGramDlg>([](CGlobalGramDlg* dlg) {
        QTest::keyClicks(&Control<CLimitedTextEdit>(dlg, kIdGlobalGramText), "lost");
        Control<QLineEdit>(dlg, kIdIndicator).setText("9");
        Control<QPushButton>(dlg, kIdCancel).click();
    });
    QVERIFY(!RunGlobalGramDialog(nullptr, gram, ui));
    QVERIFY(user.Closed());
    QCOMPARE(gram.bodyLength, 0u);
    QCOMPARE(gram.to, uint8_t{4});

    // The same record goes in again: had the cancelled run left "lost" or the 9 behind, it would
    // show in the results below.
    user.Arm<CGlobalGramDlg>([](CGlobalGramDlg* dlg) {
        auto& text = Control<CLimitedTextEdit>(dlg, kIdGlobalGramText);
        QTest::keyClicks(&text, "AB");
        QTest::keyClick(&text, Qt::Key_Return);
        QTest::keyClicks(&text, "C");
        Control<QLineEdit>(dlg, kIdIndicator).setText("12");
        Control<QPushButton>(dlg, kIdOk).click();
    });
    QVERIFY(RunGlobalGramDialog(nullptr, gram, ui));
    // "A", "B", CR, LF and "C" make five bytes; the break typed with Return is stored as two.
    QCOMPARE(gram.bodyLength, 5u);
    QVERIFY(std::memcmp(gram.body.data(), "AB\r\nC", 5) == 0);
    QCOMPARE(gram.to, uint8_t{12});
    QCOMPARE(gram.gwyId, uint8_t{7});
    QVERIFY(ui.boxes.empty());
}

// QTEST_MAIN supplies the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MailGlobalGramTest)
#include "test_mail_global_gram.moc"
