// The tabbed dialogs: pages load when first shown, are checked when left or
// on OK, and a refusal keeps the page in front with the focus on its control.

#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/PropertySheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A page with one number field 0 ... 9 that counts its calls.
class NumberPage : public CPropertyPage {
public:
    // Builds the page around a starting number that reaches the edit only through Load, so a page
    // that was never shown still has an empty field and an untouched value.
    NumberPage(const QString& title, int value)
        : CPropertyPage(title)
        , value(value)
    {
        edit = new QLineEdit(this);
        // The id 1000 is what controlsAreFoundByTheirIds later passes to FindControl to get this
        // edit back.
        SetControlId(edit, 1000);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this)); // something else to hold the focus
        layout->addWidget(edit);
    }
    void Load() override
    {
        ++loads;
        edit->setText(QString::number(value));
    }
    // Parses the edit without touching value: a good number is parked in read until Store copies
    // it. "12" parses but fails v > 9, while "x" already fails the parse; both end in Refuse,
    // whose result is returned as the answer.
    bool Validate() override
    {
        ++validations;
        bool ok = false;
        const int v = edit->text().toInt(&ok);
        if (!ok || v < 0 || v > 9)
            return Refuse(edit, QStringLiteral("Digit, please"));
        read = v;
        return true;
    }
    // Relies on a preceding successful Validate; without one, read is still 0 and would overwrite
    // value.
    void Store() override { value = read; }

    QLineEdit* edit = nullptr;
    int value = 0;
    int read = 0;
    int loads = 0;
    int validations = 0;
};

} // namespace

class PropertySheetTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_warnings.clear();
        // Collects warnings in a list instead of letting them appear, so a refusal can be compared
        // as text. window() climbs from the given widget to its top-level window, which is why the
        // expected texts start with the sheet's title.
        SetDialogWarningSink([this](QWidget* parent, const QString& text) {
            m_warnings << parent->window()->windowTitle() + ": " + text;
        });
    }
    // The sink captures this test object, so it is taken out again after each test function.
    void cleanup() { SetDialogWarningSink(nullptr); }

    void pagesLoadOnceWhenFirstShown()
    {
        CPropertySheet sheet("Sheet");
        auto* a = new NumberPage("&Alpha", 1);
        auto* b = new NumberPage("&Beta", 2);
        auto* c = new NumberPage("&Gamma", 3);
        sheet.AddPage(a);
        sheet.AddPage(b);
        sheet.AddPage(c);
        QCOMPARE(sheet.PageCount(), 3);
        QCOMPARE(sheet.TabWidget()->tabText(1), QString("&Beta"));
        QCOMPARE(sheet.GetActiveIndex(), 0);
        // Adding pages makes the first one active but loads nothing; loading waits for show().
        QCOMPARE(a->loads, 0);

        sheet.show();
        QCOMPARE(a->loads, 1);
        sheet.TabWidget()->tabBar()->setCurrentIndex(1); // what a click does
        QCOMPARE(sheet.GetActivePage(), b);
        QCOMPARE(b->loads, 1);
        QVERIFY(sheet.SetActivePage(0));
        QVERIFY(sheet.SetActivePage(1));
        QCOMPARE(a->loads, 1);
        QCOMPARE(b->loads, 1);
        // Alpha was left by the tab change and by SetActivePage(1), Beta only by SetActivePage(0).
        // Coming back to a page validates the page being left and loads nothing again.
        QCOMPARE(a->validations, 2); // left twice
        QCOMPARE(b->validations, 1);

        sheet.accept();
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(c->loads, 0); // never opened: never read either
        QCOMPARE(c->validations, 0);
        QCOMPARE(c->value, 3);
        QVERIFY(m_warnings.isEmpty());
    }

    void refusalKeepsThePageInFront()
    {
        CPropertySheet sheet("Sheet");
        auto* a = new NumberPage("Alpha", 1);
        auto* b = new NumberPage("Beta", 2);
        sheet.AddPage(a);
        sheet.AddPage(b);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // A number that parses but lies outside 0 to 9, so the range check is what refuses it.
        a->edit->setText("12");

        sheet.TabWidget()->tabBar()->setCurrentIndex(1);
        QCOMPARE(m_warnings, QStringList{"Sheet: Digit, please"});
        QCOMPARE(sheet.TabWidget()->currentIndex(), 0);
        QCOMPARE(sheet.GetActivePage(), a);
        QCOMPARE(b->loads, 0);
        // Focus may only settle once events have been handled, hence the retrying check; the
        // selection shows that typing would replace the refused text.
        QTRY_VERIFY(a->edit->hasFocus());
        QCOMPARE(a->edit->selectedText(), QString("12"));
        QCOMPARE(a->value, 1);

        QVERIFY(!sheet.SetActivePage(1));
        sheet.accept();
        QVERIFY(sheet.isVisible());
        // One warning for each refused attempt: the tab change, SetActivePage(1) and accept().
        QCOMPARE(m_warnings.size(), 3);

        a->edit->setText("7");
        QVERIFY(sheet.SetActivePage(1));
        QCOMPARE(a->value, 7); // stored when left
        b->edit->setText("x");
        sheet.accept();
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.GetActivePage(), b);
        b->edit->setText("5");
        sheet.accept();
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(b->value, 5);
    }

    void cancelChecksNothing()
    {
        CPropertySheet sheet("Sheet");
        auto* a = new NumberPage("Alpha", 1);
        sheet.AddPage(a);
        // exec() blocks until the dialog closes, so the edit and the click are queued beforehand
        // and run inside its modal loop.
        QTimer::singleShot(0, &sheet, [&] {
            a->edit->setText("bad");
            sheet.CancelButton()->click();
        });
        QCOMPARE(sheet.exec(), int(QDialog::Rejected));
        // The bad text is never looked at: Cancel neither validates nor stores, so value keeps its
        // 1.
        QCOMPARE(a->validations, 0);
        QCOMPARE(a->value, 1);
        QVERIFY(m_warnings.isEmpty());
    }

    void controlsAreFoundByTheirIds()
    {
        NumberPage page("Alpha", 0);
        QCOMPARE(ControlName(1029), QString("IDC_1029"));
        QCOMPARE(FindControl<QLineEdit>(&page, 1000), page.edit);
        // An unknown id and a known id asked for with the wrong widget type both give null, so
        // callers have to check the result.
        QCOMPARE(FindControl<QLineEdit>(&page, 1001), nullptr);
        QCOMPARE(FindControl<QPushButton>(&page, 1000), nullptr);
    }

private:
    QStringList m_warnings;
};

QTEST_MAIN(PropertySheetTest)
#include "test_property_sheet.moc"
