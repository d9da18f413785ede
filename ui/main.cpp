// The desktop program: one running copy per user; a second start ends at
// once without a word.
//
// Until the main frame joins the connection document, the program puts up
// the frame's menus, toolbar and status bar at the stored placement.

#include "ui/AboutDlg.h"
#include "ui/AppSettings.h"
#include "ui/CommandActions.h"
#include "ui/DocTemplate.h"
#include "ui/MainStatusBar.h"
#include "ui/RecentFileList.h"
#include "ui/SingleInstance.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyAppIdentity();
    CSingleInstanceLock lock;
    if (!lock.TryAcquire())
        return 0;
    QApplication::setWindowIcon(ProgramIcon());

    QSettings settings;
    CRecentFileList recent;
    recent.Load(settings);

    QMainWindow frame;
    frame.setWindowTitle(MainWindowCaption(QString()));
    CCommandActions actions(&frame);
    actions.BuildMenuBar(frame.menuBar());
    auto* toolbar = new QToolBar(&frame);
    toolbar->setAllowedAreas(Qt::TopToolBarArea);
    actions.BuildToolBar(toolbar);
    frame.addToolBar(Qt::TopToolBarArea, toolbar);
    auto* status = new CMainStatusBar(&frame);
    frame.setStatusBar(status);
    status->SetScStatusText(QStringLiteral("Disconnect"));
    status->SetViewMode(0);
    status->SetMessageCount(false, 0);
    actions.SetRecentFiles(recent.Files());
    actions.Apply(UiState{});
    QObject::connect(&actions, &CCommandActions::CommandTriggered, &frame, [&](int id) {
        if (id == cmd::kAppExit)
            frame.close();
        else if (id == cmd::kAppAbout)
            CAboutDlg(&frame).exec();
    });
    frame.setGeometry(LoadWindowPlacement(settings));
    frame.show();
    const int result = QApplication::exec();
    SaveWindowPlacement(settings, frame.normalGeometry());
    return result;
}
