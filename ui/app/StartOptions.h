#pragma once
// The desktop program's command line:
//
//   corvane [--simulate] [--port-device N=PATH ...] [--quit-after-first-paint]
//           [document]
//
// A document named on the line is opened (as the desktop's file manager
// does with a .crv file), by the copy already running if there is one.
// --simulate starts a simulated SC inside the program and points the ports
// at it for this run, with a new document unless one is named; --port-device points COM N at
// another device for this run; --quit-after-first-paint, a measuring aid,
// prints one line once the window's list pane has been painted for the
// first time and ends with exit code 0, the port never opened.

#include <QString>
#include <QStringList>

#include <map>

struct CStartOptions {
    bool simulate = false;
    // COM port number (1..4) -> device path, for this run only.
    std::map<int, QString> portDevices;
    QString documentPath;
    bool quitAfterFirstPaint = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Parses the arguments (the program's name first). False, with the reason in
// error, when they cannot be understood.
bool ParseStartOptions(const QStringList& arguments, CStartOptions& options, QString& error);

// What --help prints.
QString StartOptionsHelp();
