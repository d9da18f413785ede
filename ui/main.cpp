// The desktop program: one running copy per user; a second start ends at
// once without a word.

#include "ui/AboutDlg.h"
#include "ui/AppSettings.h"
#include "ui/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyAppIdentity();
    CSingleInstanceLock lock;
    if (!lock.TryAcquire())
        return 0;
    QApplication::setWindowIcon(ProgramIcon());
    CAboutDlg about;
    about.show();
    return QApplication::exec();
}
