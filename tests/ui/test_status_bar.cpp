/*
 * Checks the status bar's lamp, its message-count wording and the way its panes share the width
 * with a prompt. The drawing, centring and text helpers are fed from tables: Qt Test runs the
 * _data function first, then the test of the same name once per row. The remaining tests work on
 * real widgets, reading back texts, widths, tooltips and grabbed pixels. The lamp state runs
 * through both halves: 0 is carrier off, 1 carrier on and 2 port closed, for the image helper as
 * for the pane.
 */
#include "ui/frame/LampPane.h"
#include "ui/frame/MainStatusBar.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void lampPictures_data();
    void lampPictures();
    void centringShrinksByHalfTheDifference_data();
    void centringShrinksByHalfTheDifference();
    void lampPaneDrawsTheLampInsetAndCentred();
    void messageCountTexts_data();
    void messageCountTexts();
    void panesShowTheirTexts();
    void panesAreAsWideAsTheirSizingTexts();
    void aLongPromptGetsTheWholeBar();
    void theLampSaysWhatItsColoursMean();
};

void StatusBarTest::lampPictures_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("centre"); // invalid: nothing drawn
    QTest::newRow("carrier off") << 0 << QColor(128, 0, 0);
    QTest::newRow("carrier on") << 1 << QColor(255, 0, 0);
    // A default QColor is invalid, which lampPictures takes as the sign to expect a fully
    // transparent picture.
    QTest::newRow("port closed") << 2 << QColor();
}

void StatusBarTest::lampPictures()
{
    QFETCH(int, state);
    QFETCH(QColor, centre);
    const QImage image = MakeLampImage(state);
    QCOMPARE(image.size(), QSize(12, 12));
    if (!centre.isValid()) {
        // The picture keeps its 12 x 12 size even when nothing is drawn, so each pixel's alpha is
        // checked rather than the size.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        return;
    }
    QCOMPARE(QColor(image.pixel(7, 8)), centre);
    // Round: the corners stay clear.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(11, 11)), 0);
}

void StatusBarTest::centringShrinksByHalfTheDifference_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    // Half the spare room is added to the area's corner: 16 - 12 leaves 4, so 10 + 2 and 4 + 2
    // give (12, 6).
    QTest::newRow("even room") << QRect(10, 4, 16, 16) << QPoint(12, 6);
    // The spare room is 5 across and 3 down; halves are cut to 2 and 1.
    QTest::newRow("odd room rounds down") << QRect(0, 0, 17, 15) << QPoint(2, 1);
    QTest::newRow("no room") << QRect(5, 5, 12, 12) << QPoint(5, 5);
    // An area narrower than the lamp gives a negative offset, (8 - 12) / 2 = -2, so the lamp
    // sticks out evenly on both sides instead of being clamped.
    QTest::newRow("too small") << QRect(0, 0, 8, 12) << QPoint(-2, 0);
}

void StatusBarTest::centringShrinksByHalfTheDifference()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredRect(area, QSize(12, 12)).topLeft(), topLeft);
}

void StatusBarTest::lampPaneDrawsTheLampInsetAndCentred()
{
    CLampPane pane;
    pane.resize(20, 22);
    pane.SetState(1);
    const QImage shot = pane.grab().toImage();
    // Area (2, 2, 16 x 18); the lamp at (4, 5); its centre pixel there + (7, 8).
    QCOMPARE(QColor(shot.pixel(4 + 7, 5 + 8)), QColor(255, 0, 0));
    pane.SetState(2);
    const QImage blank = pane.grab().toImage();
    // With the port closed, the pixel that was red must match one near the pane's corner, so only
    // background is left there.
    QCOMPARE(blank.pixel(11, 13), blank.pixel(1, 1));
}

void StatusBarTest::messageCountTexts_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Counts are padded to three places, and the singular ends in a blank where the plural has its
    // s, so "  1 msg " and "  2 msgs" are both eight characters long. A larger number such as
    // 65535 is not cut; it just makes the text longer.
    QTest::newRow("none") << false << 0 << "No msg ";
    QTest::newRow("one") << false << 1 << "  1 msg ";
    QTest::newRow("two") << false << 2 << "  2 msgs";
    QTest::newRow("twelve") << false << 12 << " 12 msgs";
    QTest::newRow("over 999") << false << 65535 << "65535 msgs";
    // In the terminal the text is empty although the count is 5: the flag wins over the number.
    QTest::newRow("terminal") << true << 5 << "";
}

void StatusBarTest::messageCountTexts()
{
    QFETCH(bool, terminal);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(CMainStatusBar::MessageCountText(terminal, static_cast<size_t>(count)), text);
}

void StatusBarTest::panesShowTheirTexts()
{
    CMainStatusBar bar;
    QCOMPARE(bar.IdlePane()->text(), QString("Ready"));
    bar.SetScStatusText("Disconnect");
    bar.SetMessageCount(false, 12);
    bar.SetLampState(0);
    const QStringList modes = {"Receive Log", "Send Log", "IB Queue", "Terminal"};
    for (int mode = 0; mode < 4; ++mode) {
        // The mode number is the index into the names above, so their order has to match the bar's
        // view modes 0 to 3.
        bar.SetViewMode(mode);
        QCOMPARE(bar.ViewModePane()->text(), modes[mode]);
    }
    QCOMPARE(bar.ScStatusPane()->text(), QString("Disconnect"));
    QCOMPARE(bar.MessageCountPane()->text(), QString(" 12 msgs"));
    QCOMPARE(bar.LampPane()->GetState(), 0);
}

void StatusBarTest::panesAreAsWideAsTheirSizingTexts()
{
    CMainStatusBar bar;
    const QFontMetrics metrics(bar.font());
    // Measures with the bar's own font, so the limits below hold whatever font the machine
    // provides.
    auto textWidth = [&](int id) { return metrics.horizontalAdvance(CMainStatusBar::SizingText(id)); };
    for (auto [pane, id] : {std::pair<QWidget*, int>{bar.ScStatusPane(), kIndicatorScStatus},
                            {bar.MessageCountPane(), kIndicatorMsgCount},
                            {bar.ViewModePane(), kIndicatorViewMode}}) {
        QVERIFY(pane->maximumWidth() >= textWidth(id));
        // Allows at most 12 pixels beyond the sizing text, so a pane can neither cut its widest
        // text nor waste the room prompts need.
        QVERIFY(pane->maximumWidth() <= textWidth(id) + 12);
    }
    QVERIFY(bar.ScStatusPane()->maximumWidth() > bar.ViewModePane()->maximumWidth());
    QVERIFY(bar.LampPane()->maximumWidth() >= 16);
}

void StatusBarTest::aLongPromptGetsTheWholeBar()
{
    QWidget window;
    auto* bar = new CMainStatusBar(&window);
    bar->setGeometry(0, 0, 760, 24);
    window.resize(760, 24);
    window.show();
    // The visibility checks below depend on the window being shown: a child of a hidden window
    // never counts as visible.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int room = bar->MessageRoom();
    QVERIFY(room < 760);
    // A short prompt fits beside the panes.
    bar->showMessage(QStringLiteral("Open"));
    QCOMPARE(bar->MessageRoom(), room);
    QVERIFY(bar->ScStatusPane()->isVisible());
    // One longer than the room left: the panes make way while it shows.
    const QString prompt = QStringLiteral("Quit the application; prompts to save documents").repeated(3);
    // Makes sure the prompt really is too long in this font; otherwise the panes would rightly
    // stay and the next checks would mean nothing.
    QVERIFY(bar->fontMetrics().horizontalAdvance(prompt) > room);
    bar->showMessage(prompt);
    QVERIFY(!bar->ScStatusPane()->isVisible());
    QCOMPARE(bar->MessageRoom(), bar->width());
    bar->clearMessage();
    QVERIFY(bar->ScStatusPane()->isVisible());
    // The panes are visible again at once, but their widths may only be laid out when later events
    // are handled, so this check retries.
    QTRY_COMPARE(bar->MessageRoom(), room);
}

void StatusBarTest::theLampSaysWhatItsColoursMean()
{
    CLampPane lamp;
    // A new pane reports the closed port before any SetState call.
    QVERIFY(lamp.toolTip().startsWith("The port is closed."));
    // The legend of all three lamp looks is part of the tooltip, not just the line for the current
    // state.
    for (const char* colour : {"bright red", "dark red", "no lamp"})
        QVERIFY2(lamp.toolTip().contains(colour), colour);
    lamp.SetState(kLampCarrierOn);
    QVERIFY(lamp.toolTip().startsWith("The port is open; the SC's carrier detect is on."));
    lamp.SetState(kLampCarrierOff);
    QVERIFY(lamp.toolTip().startsWith("The port is open; the SC's carrier detect is off."));
}

QTEST_MAIN(StatusBarTest)
#include "test_status_bar.moc"
