/*
 * Turns the command table into QAction objects and keeps them in step with the program's state.
 * The constructor makes one action per table entry and maps it by id; the menu bar and the toolbar
 * then share these same actions, so one change shows in both. Triggering an action emits
 * CommandTriggered with its id, leaving the work to the receiver. Apply sets the state of the
 * ordinary commands, while SetRecentFiles alone looks after the recent file items.
 */
#include "ui/frame/CommandActions.h"

#include "ui/frame/ToolbarIcons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

constexpr qsizetype kLongestRecentText = 48;

bool IsRecentFile(int id)
{
    return id >= cmd::kFileMru1 && id <= cmd::kFileMruLast;
}

} // namespace

CCommandActions::CCommandActions(QObject* parent)
    : QObject(parent)
{
    for (const CommandInfo& info : AllCommands()) {
        auto* action = new QAction(QString::fromLatin1(info.text), this);
        action->setData(info.id);
        action->setStatusTip(PromptOf(info));
        const QString tip = TooltipOf(info);
        if (!tip.isEmpty())
            action->setToolTip(tip);
        // Otherwise Qt may move an action into the macOS application menu, judging by its text.
        action->setMenuRole(QAction::NoRole);
        // The menus carry no pictures: beside a picture the style would show
        // a ticked item only by a faint frame instead of its check mark.
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, [this, id = info.id] { emit CommandTriggered(id); });
        m_actions.insert(info.id, action);
    }
    // The desktop's usual keys for the file commands. Terminal mode hands
    // Ctrl and a letter to the SC instead (see CVeltraxTerminalView).
    m_actions.value(cmd::kFileNew)->setShortcut(QKeySequence::New);
    m_actions.value(cmd::kFileOpen)->setShortcut(QKeySequence::Open);
    m_actions.value(cmd::kFileSave)->setShortcut(QKeySequence::Save);
    m_actions.value(cmd::kAppExit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (int id : ToolbarButtons()) {
        if (id != cmd::kSeparator)
            m_actions.value(id)->setIcon(ToolbarIcon(id));
    }
    SetRecentFiles({});
}

QString CCommandActions::PromptOf(const CommandInfo& info)
{
    if (!info.prompt)
        return {};
    return QString::fromLatin1(info.prompt).section(QLatin1Char('\n'), 0, 0);
}

QString CCommandActions::TooltipOf(const CommandInfo& info)
{
    if (!info.prompt)
        return {};
    const QString prompt = QString::fromLatin1(info.prompt);
    const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
    return newline < 0 ? QString() : prompt.mid(newline + 1);
}

QString CCommandActions::RecentFileText(int index, const QString& path)
{
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongestRecentText) {
        const QFileInfo file(path);
        const QString name = file.fileName();
        // The 4 covers the three dots and the separator. A 12-character name leaves 48 - 12 - 4 =
        // 32 characters of the path's start, 48 in total. A very long name still gets one
        // character of the path, and the text then exceeds the limit.
        const qsizetype room = std::max<qsizetype>(kLongestRecentText - name.size() - 4, 1);
        shown = shown.left(room) + QStringLiteral("...") + QDir::separator() + name;
    }
    // Done after shortening, so that doubled ampersands neither count towards the length nor get
    // cut apart.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The path goes in last, so a "%1" within it isn't taken for a place marker. Index 0 gives the
    // mnemonic "&1".
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

void CCommandActions::BuildMenuBar(QMenuBar* bar)
{
    for (const MenuDef& def : MainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(def.title));
        for (int id : def.items) {
            if (id == cmd::kSeparator) {
                menu->addSeparator();
            } else if (id == cmd::kFileMru1) {
                // One kFileMru1 entry in the layout stands for the whole range of recent file
                // items.
                for (int mru = cmd::kFileMru1; mru <= cmd::kFileMruLast; ++mru)
                    menu->addAction(m_actions.value(mru));
            } else {
                menu->addAction(m_actions.value(id));
            }
        }
    }
}

void CCommandActions::BuildToolBar(QToolBar* bar)
{
    bar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    for (int id : ToolbarButtons()) {
        if (id == cmd::kSeparator)
            bar->addSeparator();
        else
            bar->addAction(m_actions.value(id));
    }
}

void CCommandActions::Apply(const UiState& state)
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // SetRecentFiles owns the text and enabling of these items; the rules would overwrite
        // them.
        if (IsRecentFile(it.key()))
            continue;
        const CommandState cs = EvaluateCommand(it.key(), state);
        QAction* action = it.value();
        action->setEnabled(cs.enabled);
        // Must precede setChecked, which has no effect on an action that isn't checkable.
        // setChecked doesn't emit triggered, so no command is sent from here.
        action->setCheckable(cs.checkable);
        if (cs.checkable)
            action->setChecked(cs.checked);
        // An empty text means the table's own. FindCommand finds an entry because the keys came
        // from AllCommands.
        const QString text = cs.text.empty() ? QString::fromLatin1(FindCommand(it.key())->text)
                                             : QString::fromLatin1(cs.text.data(), qsizetype(cs.text.size()));
        if (action->text() != text)
            action->setText(text);
    }
}

void CCommandActions::SetRecentFiles(const QStringList& paths)
{
    m_recent = paths.mid(0, kRecentFileCount);
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_actions.value(cmd::kFileMru1 + i);
        if (i < m_recent.size()) {
            action->setText(RecentFileText(i, m_recent[i]));
            action->setEnabled(true);
            action->setVisible(true);
            action->setToolTip(m_recent[i]);
        } else if (i == 0 && m_recent.isEmpty()) {
            // With no paths the first item becomes a disabled placeholder and the others are
            // hidden.
            action->setText(QStringLiteral("Recent File"));
            action->setEnabled(false);
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}
