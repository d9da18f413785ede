#pragma once
// CAboutDlg: "About Corvane", the program icon, the version line and OK.

#include <QDialog>
#include <QIcon>
#include <QString>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// "Corvane Version 0.10".
QString AboutVersionLine();
// The program's icon, drawn by the program: a satellite dish over a line.
QIcon ProgramIcon();
