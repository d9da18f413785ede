// The up-down arrows of a number edit: where a step goes from what the edit
// holds, the keys and the wheel, the arrows that cannot move any further,
// and the arrows following their edit's enabling.

#include "ui/widgets/SpinButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

// An edit with its arrows in a window, as a dialog has them.
struct Field {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    CSpinButton* arrows = new CSpinButton(&window);

    Field(int min, int max, const QString& text)
    {
        arrows->SetBuddy(edit);
        arrows->SetRange(min, max);
        edit->setText(text);
        window.setLayout(EditWithArrows(edit, arrows));
    }
};

void Wheel(QWidget* target, int angle)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class SpinButtonTest : public QObject {
    Q_OBJECT

private slots:
    void stepsFromWhatTheEditHolds_data();
    void stepsFromWhatTheEditHolds();
    void keysAndWheelStep();
    void anArrowThatCannotMoveIsDisabled();
    void arrowsFollowTheirEditsEnabling();
};

void SpinButtonTest::stepsFromWhatTheEditHolds_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one up") << 3 << "2" << 1 << "3";
    QTest::newRow("stops at the top") << 3 << "2" << 5 << "3";
    QTest::newRow("stops at the bottom") << 15 << "1" << -10 << "0";
    QTest::newRow("blanks around the number") << 15 << " 7 " << 1 << "8";
    QTest::newRow("above the range counts as the top") << 15 << "40" << -1 << "14";
    QTest::newRow("below the range counts as the bottom") << 15 << "-5" << 1 << "1";
    QTest::newRow("no number starts at the bottom") << 15 << "x" << 1 << "1";
    QTest::newRow("empty, down") << 3 << "" << -1 << "0";
}

void SpinButtonTest::stepsFromWhatTheEditHolds()
{
    QFETCH(int, max);
    QFETCH(QString, shown);
    QFETCH(int, steps);
    QFETCH(QString, expected);
    Field f(0, max, shown);
    f.arrows->StepBy(steps);
    QCOMPARE(f.edit->text(), expected);
}

void SpinButtonTest::keysAndWheelStep()
{
    Field f(0, 255, "100");
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_Up, "101"}, {Qt::Key_Down, "100"}, {Qt::Key_PageUp, "110"}, {Qt::Key_PageDown, "100"},
    };
    for (const auto& [key, expected] : keys) {
        QTest::keyClick(f.edit, key);
        QCOMPARE(f.edit->text(), QString(expected));
    }
    // A notch is a step; a finer wheel steps once its turns add up to one.
    Wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QString("101"));
    Wheel(f.arrows, -60);
    QCOMPARE(f.edit->text(), QString("101"));
    Wheel(f.arrows, -60);
    QCOMPARE(f.edit->text(), QString("100"));
}

void SpinButtonTest::anArrowThatCannotMoveIsDisabled()
{
    Field f(0, 3, "3");
    auto arrows = [&f] {
        return QString(f.arrows->UpArrow()->isEnabled() ? "1" : "0")
            + (f.arrows->DownArrow()->isEnabled() ? "1" : "0");
    };
    QCOMPARE(arrows(), QString("01"));
    f.arrows->DownArrow()->click();
    QCOMPARE(arrows(), QString("11"));
    f.edit->setText("0");
    QCOMPARE(arrows(), QString("10"));
    f.edit->setText("9");  // typed beyond the range: down brings it back
    QCOMPARE(arrows(), QString("01"));
    f.edit->clear();
    QCOMPARE(arrows(), QString("11"));
    f.edit->setText("3");
    f.arrows->SetRange(0, 15);
    QCOMPARE(arrows(), QString("11"));
}

void SpinButtonTest::arrowsFollowTheirEditsEnabling()
{
    Field f(0, 15, "4");
    f.edit->setEnabled(false);
    QVERIFY(!f.arrows->isEnabled());
    f.arrows->UpArrow()->click();
    QTest::keyClick(f.edit, Qt::Key_Up);
    QCOMPARE(f.edit->text(), QString("4"));

    // Disabling the whole window and enabling it again leaves the edit's own
    // state in charge.
    f.window.setEnabled(false);
    f.window.setEnabled(true);
    QVERIFY(!f.arrows->isEnabled());
    f.edit->setEnabled(true);
    QVERIFY(f.arrows->isEnabled());
    f.window.setEnabled(false);
    f.window.setEnabled(true);
    QVERIFY(f.arrows->isEnabled());

    // An edit disabled before the arrows are attached.
    QLineEdit edit;
    edit.setEnabled(false);
    CSpinButton late;
    late.SetBuddy(&edit);
    QVERIFY(!late.isEnabled());
}

QTEST_MAIN(SpinButtonTest)
#include "test_spin_button.moc"
