/*
 * Checks the command table, the rules that enable and tick commands, and the QAction objects that
 * carry them into the menu bar and toolbar. A UiState goes into EvaluateCommand for a bare answer,
 * or into CCommandActions::Apply, which brings the actions in line with it. Triggering an action
 * comes back out as one signal with the command id. Each test makes its own CCommandActions, so a
 * state applied in one cannot affect another.
 */
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandTable.h"
#include "ui/frame/ToolbarIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

using namespace cmd;

// Lets a UiState be stored in a QVariant, which is how the data table hands its rows to
// enablingRules. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(UiState)

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void menuBarLayout();
    void toolbarLayoutAndPictures();
    void actionsCarryIdPromptAndTooltip();
    void enablingRules_data();
    void enablingRules();
    void checkMarks();
    void portToggleNamesWhatItWillDo();
    void recentFiles();
    void triggeringReportsTheId();
};

// Reduces a menu to its visible entries: the command id kept in the action's data, or "|" for a
// separator. Hidden actions are skipped because QMenu::actions() still lists them, though the user
// does not see them.
static QStringList MenuShape(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        items << (action->isSeparator() ? QString("|") : action->data().toString());
    }
    return items;
}

void CommandsTest::menuBarLayout()
{
    CCommandActions actions;
    QMenuBar bar;
    actions.BuildMenuBar(&bar);
    QStringList titles;
    for (QAction* menu : bar.actions())
        titles << menu->text();
    QCOMPARE(titles.join(','), QString("&File,&Edit,&Port,&Tool,&Mail,&View,&Log,&Help"));

    // The index is the position in the menu bar, so 0 is File and 7 is Help. Moving a menu shifts
    // the expectations below.
    auto shape = [&](int i) { return MenuShape(bar.actions()[i]->menu()).join(' '); };
    QCOMPARE(shape(0), QString("57600 57601 57603 57604 | 32800 32801 | 57616 | 57665"));
    QCOMPARE(shape(1), QString("32779 32780"));
    QCOMPARE(shape(2), QString("32771 32772"));
    QCOMPARE(shape(3), QString("32773 32774 32788"));
    QCOMPARE(shape(4), QString("32776 32777 32778"));
    QCOMPARE(shape(5), QString("59392 59393 | 32781 32782 32783 32784 | 32786 32787 | 32802"));
    QCOMPARE(shape(6), QString("32791 32792"));
    QCOMPARE(shape(7), QString("57664"));
    QCOMPARE(actions.Action(kLogOpen)->text(), QString("&Open Log File"));
    QCOMPARE(actions.Action(kAppAbout)->text(), QString("&About Corvane..."));
    QCOMPARE(actions.Action(kViewIbQueue)->text(), QString("Inbound Queue"));
    // The desktop's keys for New, Open, Save and Exit, and no others.
    const QMap<int, QString> keys{{kFileNew, "Ctrl+N"}, {kFileOpen, "Ctrl+O"}, {kFileSave, "Ctrl+S"},
                                  {kAppExit, "Ctrl+Q"}};
    // A command missing from the map yields an empty string, so this also fails when a command
    // gains a shortcut that is not listed above.
    for (const CommandInfo& info : AllCommands())
        QCOMPARE(actions.Action(info.id)->shortcut().toString(), keys.value(info.id));
    QCOMPARE(actions.Action(kFileSave)->text(), QString("&Save"));
}

void CommandsTest::toolbarLayoutAndPictures()
{
    CCommandActions actions;
    QToolBar bar;
    actions.BuildToolBar(&bar);
    QStringList shape;
    // Hidden actions are not filtered out here, unlike in MenuShape, so each action on the toolbar
    // counts.
    for (QAction* action : bar.actions())
        shape << (action->isSeparator() ? QString("|") : action->data().toString());
    QCOMPARE(shape.join(' '), QString("57600 57601 | 32779 32780 | 32771 | 32776 32777 32778 | "
                                      "32781 32782 32783 32784 | 32786 32787 | 57664"));
    QCOMPARE(bar.iconSize(), QSize(16, 15));

    // Every button has a picture of its own.
    QSet<QByteArray> seen;
    // The button list also holds separators, which have no picture to draw.
    for (int id : ToolbarButtons()) {
        if (id == kSeparator)
            continue;
        const QImage image = DrawToolbarImage(id);
        QCOMPARE(image.size(), QSize(16, 15));
        // This constructor copies the pixels, so the set stays valid after the image is gone.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // At least one byte must be nonzero, so an image left entirely at zero fails. The id is
        // printed to show which button it was.
        QVERIFY2(bytes.count('\0') < bytes.size(), qPrintable(QString::number(id)));
        // Pictures count as the same only if every byte agrees; one differing pixel is enough to
        // pass.
        QVERIFY2(!seen.contains(bytes), qPrintable(QString::number(id)));
        seen.insert(bytes);
    }
}

void CommandsTest::actionsCarryIdPromptAndTooltip()
{
    CCommandActions actions;
    QAction* del = actions.Action(kEditDeleteAll);
    QCOMPARE(del->data().toInt(), kEditDeleteAll);
    QCOMPARE(del->statusTip(), QString("Delete All Mail in this Queue"));
    QCOMPARE(del->toolTip(), QString("Delete All"));
    QCOMPARE(actions.Action(kViewReceiveLog)->toolTip(), QString("Recieve Log"));
    QCOMPARE(actions.Action(kFileMru1)->statusTip(), QString("Open this document"));
    QCOMPARE(actions.Action(kToolMonitor)->statusTip(), QString());
    // Addresses are compared, not contents: the lookup must return the very entry that
    // AllCommands() holds, not a copy. Two entries sharing an id would fail too, since a lookup by
    // id can return only one of them.
    for (const CommandInfo& info : AllCommands())
        QCOMPARE(FindCommand(info.id), &info);
    // An unknown id gives a null pointer, so callers with ids from elsewhere have to test the
    // result.
    QVERIFY(!FindCommand(12345));
}

// Builds the rows for enablingRules. Values are streamed in the order of the columns, and their
// types must match exactly, both here and in the QFETCH calls.
void CommandsTest::enablingRules_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<UiState>("state");
    QTest::addColumn<bool>("enabled");

    // The rules are the document's (tests/document/test_doc_command_states):
    // here each command follows its own answer and no other.
    UiState none; // every answer no
    // Only these answers are cleared; the others rely on their defaults. A new answer that starts
    // out true has to be cleared here as well, or the "always" rows prove less than they claim.
    none.doc.canChangePortSettings = false;
    none.doc.canExportList = false;
    none.doc.canOpenLogFile = false;
    // Takes a pointer to member, copies the all-no state and turns on that single answer. A
    // command enabled by such a state must therefore depend on that answer or on none.
    auto only = [&](bool CDocCommandStates::*answer) {
        UiState state = none;
        state.doc.*answer = true;
        return state;
    };
    UiState allButConnection; // every answer yes but one
    // canUseConnection is the one left out. A new answer has to join this list, or the refused
    // rows no longer show that it has no influence on the connection commands.
    for (bool CDocCommandStates::*answer :
         {&CDocCommandStates::canChangePortSettings, &CDocCommandStates::canDeleteSelection,
          &CDocCommandStates::canDeleteAll, &CDocCommandStates::canToggleDisplay, &CDocCommandStates::canExportList,
          &CDocCommandStates::canOpenLogFile, &CDocCommandStates::canCloseLogFile})
        allButConnection.doc.*answer = true;

    QTest::newRow("settings allowed") << kPortSettings << only(&CDocCommandStates::canChangePortSettings) << true;
    QTest::newRow("settings refused") << kPortSettings << none << false;
    // With every answer no, an enabled command shows that it depends on none of them.
    QTest::newRow("toggle always") << kPortToggle << none << true;
    QTest::newRow("message refused") << kMailMessage << none << false;
    QTest::newRow("message") << kMailMessage << only(&CDocCommandStates::canUseConnection) << true;
    QTest::newRow("message by no other answer") << kMailMessage << allButConnection << false;
    QTest::newRow("report") << kMailReport << only(&CDocCommandStates::canUseConnection) << true;
    QTest::newRow("gram refused") << kMailGlobalGram << allButConnection << false;
    QTest::newRow("parameters") << kToolParameter << only(&CDocCommandStates::canUseConnection) << true;
    QTest::newRow("monitor refused") << kToolMonitor << allButConnection << false;
    QTest::newRow("mha always") << kToolMhaRefNum << none << true;
    QTest::newRow("delete") << kEditDelete << only(&CDocCommandStates::canDeleteSelection) << true;
    // Delete and Delete All are each given the other's answer, so swapping the two rules would
    // fail even though the plain rows look alike.
    QTest::newRow("delete refused") << kEditDelete << only(&CDocCommandStates::canDeleteAll) << false;
    QTest::newRow("delete all") << kEditDeleteAll << only(&CDocCommandStates::canDeleteAll) << true;
    QTest::newRow("delete all refused") << kEditDeleteAll << only(&CDocCommandStates::canDeleteSelection) << false;
    QTest::newRow("all content") << kViewAllContent << only(&CDocCommandStates::canToggleDisplay) << true;
    QTest::newRow("hex") << kViewHex << only(&CDocCommandStates::canToggleDisplay) << true;
    QTest::newRow("hex refused") << kViewHex << none << false;
    QTest::newRow("open log") << kLogOpen << only(&CDocCommandStates::canOpenLogFile) << true;
    // The same cross-check for the log: being able to close a file must not enable opening one.
    QTest::newRow("open log refused") << kLogOpen << only(&CDocCommandStates::canCloseLogFile) << false;
    QTest::newRow("close log") << kLogClose << only(&CDocCommandStates::canCloseLogFile) << true;
    QTest::newRow("close log refused") << kLogClose << only(&CDocCommandStates::canOpenLogFile) << false;
    QTest::newRow("terminal view always") << kViewTerminal << none << true;
    QTest::newRow("new always") << kFileNew << none << true;
    QTest::newRow("save always") << kFileSave << none << true;
    QTest::newRow("export list") << kFileExportList << only(&CDocCommandStates::canExportList) << true;
    QTest::newRow("export list refused") << kFileExportList << none << false;
    QTest::newRow("export the logs always") << kFileExportCapture << none << true;
    QTest::newRow("statistics always") << kViewLinkStatistics << none << true;
}

// Runs once per row and checks the rule twice: straight from EvaluateCommand, then on the action
// after Apply. A failure in the second check alone points at the step that carries the answer to
// the action.
void CommandsTest::enablingRules()
{
    QFETCH(int, id);
    QFETCH(UiState, state);
    QFETCH(bool, enabled);
    QCOMPARE(EvaluateCommand(id, state).enabled, enabled);

    CCommandActions actions;
    actions.Apply(state);
    QCOMPARE(actions.Action(id)->isEnabled(), enabled);
}

void CommandsTest::checkMarks()
{
    CCommandActions actions;
    UiState state;
    // shownView decides which view is ticked: 2 ticks the inbound queue, and 3, further down, the
    // terminal. The hex and all-content ticks follow flags of their own.
    state.doc.shownView = 2;
    state.doc.isDisplayingHex = true;
    state.toolbarVisible = false;
    actions.Apply(state);
    QVERIFY(!actions.Action(kViewReceiveLog)->isChecked());
    QVERIFY(actions.Action(kViewIbQueue)->isChecked());
    QVERIFY(actions.Action(kViewHex)->isChecked());
    QVERIFY(!actions.Action(kViewAllContent)->isChecked());
    QVERIFY(!actions.Action(kViewToolbar)->isChecked());
    // The state's status bar setting was not touched, so this tick comes from its default.
    QVERIFY(actions.Action(kViewStatusBar)->isChecked());
    QVERIFY(!actions.Action(kMailMessage)->isCheckable());
    state.doc.shownView = 3;
    state.doc.isDisplayingHex = false;
    state.doc.isDisplayingAllContent = true;
    // Applied to the same actions on purpose: the second state must also remove the ticks left by
    // the first, not just add new ones.
    actions.Apply(state);
    QVERIFY(actions.Action(kViewTerminal)->isChecked());
    QVERIFY(!actions.Action(kViewIbQueue)->isChecked());
    QVERIFY(!actions.Action(kViewHex)->isChecked());
    QVERIFY(actions.Action(kViewAllContent)->isChecked());
    // In the menu a ticked item shows its check mark, not its toolbar picture
    // (beside which the tick is only a faint frame).
    for (int id : {kViewReceiveLog, kViewSendLog, kViewIbQueue, kViewTerminal, kViewAllContent, kViewHex}) {
        // The icon must still exist, because only its display in menus is switched off.
        QVERIFY(!actions.Action(id)->icon().isNull());
        QVERIFY(!actions.Action(id)->isIconVisibleInMenu());
    }
}

void CommandsTest::portToggleNamesWhatItWillDo()
{
    CCommandActions actions;
    UiState state;
    // A default state already supplies the "&Port Open" text.
    actions.Apply(state);
    QCOMPARE(actions.Action(kPortToggle)->text(), QString("&Port Open"));
    state.doc.portToggleText = "&Port Close";
    actions.Apply(state);
    QCOMPARE(actions.Action(kPortToggle)->text(), QString("&Port Close"));
    // The document's text, whatever the other answers.
    state.doc.canChangePortSettings = true;
    actions.Apply(state);
    QCOMPARE(actions.Action(kPortToggle)->text(), QString("&Port Close"));
    QVERIFY(actions.Action(kPortSettings)->isEnabled());
}

void CommandsTest::recentFiles()
{
    CCommandActions actions;
    QAction* first = actions.Action(kFileMru1);
    QCOMPARE(first->text(), QString("Recent File"));
    // Before a list is set, the first slot is a disabled placeholder and the second is hidden.
    QVERIFY(!first->isEnabled());
    QVERIFY(!actions.Action(kFileMru1 + 1)->isVisible());

    // Slots have consecutive ids from kFileMru1, so two paths fill the first two and leave the
    // third hidden.
    actions.SetRecentFiles({"/home/a/R&D.crv", "/home/a/b.crv"});
    // A single & in action text marks the access key, as in "&1". The one in the file name is
    // doubled so that it shows as a plain character.
    QCOMPARE(first->text(), QString("&1 /home/a/R&&D.crv"));
    QVERIFY(first->isEnabled());
    QCOMPARE(actions.Action(kFileMru1 + 1)->text(), QString("&2 /home/a/b.crv"));
    QVERIFY(!actions.Action(kFileMru1 + 2)->isVisible());
    // Applying the rules leaves the recent files alone.
    actions.Apply(UiState{});
    QCOMPARE(first->text(), QString("&1 /home/a/R&&D.crv"));

    const QString longPath = "/home/someone/projects/field-trials/2026/vehicles/truck-17/connection.crv";
    // The index counts from zero, so 2 is labelled 3. A long path keeps its beginning and its file
    // name, and the cut has to save more than the three characters that "&3 " adds.
    const QString text = CCommandActions::RecentFileText(2, longPath);
    QVERIFY(text.startsWith("&3 /home/"));
    QVERIFY(text.endsWith("/connection.crv"));
    QVERIFY(text.size() < longPath.size());
}

void CommandsTest::triggeringReportsTheId()
{
    CCommandActions actions;
    QSignalSpy spy(&actions, &CCommandActions::CommandTriggered);
    // No state is applied first. QAction::trigger() does nothing on a disabled action, so the two
    // signals also show that both actions start out enabled.
    actions.Action(kViewSendLog)->trigger();
    actions.Action(kLogClose)->trigger();
    QCOMPARE(spy.size(), 2);
    // The first index is the emission and the second the argument, so this also checks that
    // signals arrive in the order of the triggers.
    QCOMPARE(spy[0][0].toInt(), kViewSendLog);
    QCOMPARE(spy[1][0].toInt(), kLogClose);
}

QTEST_MAIN(CommandsTest)
#include "test_commands.moc"
