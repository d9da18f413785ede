#pragma once
// CCommandActions: one QAction for every command of the command table, with
// the command id as the action's data, the menu text, the status-bar prompt
// and the tooltip; builds the menu bar and the toolbar from the table's
// layout and applies the enabling and check rules to the actions.

#include "ui/frame/CommandTable.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

class CCommandActions : public QObject {
    Q_OBJECT
public:
    explicit CCommandActions(QObject* parent = nullptr);

    // The status-bar prompt (before the newline) and the tooltip (after it);
    // both empty without a prompt, the tooltip empty without a newline.
    static QString PromptOf(const CommandInfo& info);
    static QString TooltipOf(const CommandInfo& info);
    // "&1 name": the recent file's menu text for its position 0..3, its
    // ampersands doubled; a long path is shortened to its folder's start and
    // the file name.
    static QString RecentFileText(int index, const QString& path);

    QAction* Action(int id) const { return m_actions.value(id); }

    void BuildMenuBar(QMenuBar* bar);
    void BuildToolBar(QToolBar* bar);

    // Enables, ticks and renames every action from the rules.
    void Apply(const UiState& state);
    // The recent files, newest first; the four items show them, and with
    // none a single disabled "Recent File" item stands in their place.
    void SetRecentFiles(const QStringList& paths);

signals:
    // An action fired; id is its command id.
    void CommandTriggered(int id);

private:
    QMap<int, QAction*> m_actions;
    QStringList m_recent;
};
