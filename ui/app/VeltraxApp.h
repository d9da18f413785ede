#pragma once
// CVeltraxApp: the program's start and end.
//
// Start takes the single-instance lock "Veltrax", makes the main window and
// the document, opens the document named on the command line or else the
// most recent one that can still be read (a new document otherwise), shows
// the window and then, as a queued call once the window is up, has the
// document open its port (with --quit-after-first-paint it prints one line
// once the list pane has been painted and ends instead). With --simulate the simulated SC is started first
// and the ports lead to it, and the document is a new one unless one is
// named: simulated traffic never goes into the last document of a real run.
//
// A second start finds the lock held and hands its document (or just the
// request to come forward) to the running program, which opens it as
// File > Open does (see InstanceChannel.h); StartMessage() then says what
// happened. SIGTERM, SIGINT and SIGHUP end the program as File > Exit does
// with the disconnect answered yes, whatever box or dialog is open then,
// even one of the start (see CMainFrame::BeginEnding).
//
// The application owns the main window, the document and the simulated SC;
// the document goes first when it ends, then the window, then the SC, and
// the lock is released last.

#include "tools/scsim/SimulatedSc.h"
#include "ui/app/StartOptions.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class CEmbeddedSc;
class CExitSignals;
class CInstanceServer;
class CMainFrame;
class CSingleInstanceLock;
class CVeltraxDoc;

// Numbers are written for the SC and the files with printf: the C locale's
// decimal point, whatever the desktop's language. Call once the application
// object exists (it sets the locale from the environment).
void UseCNumericLocale();

class CVeltraxApp : public QObject {
    Q_OBJECT
public:
    enum class StartResult {
        Running,        // the window is up (or a signal came during the start); Exec
        AlreadyRunning, // another copy holds the lock and took the request
        NotPassed,      // another copy holds the lock but did not take it
        Failed,         // the named document could not be opened
    };

    explicit CVeltraxApp(CStartOptions options, QObject* parent = nullptr);
    ~CVeltraxApp() override;

    // For a program of its own built on this one (corvane-screenshots):
    // the run goes beside the user's copy (no single-instance lock, no
    // second start, no signal handling) and against a simulated SC of this
    // configuration, with a new document. Called before Start.
    void RunAlone(const CSimulatedSc::Config& simulator);

    StartResult Start();
    // After Running: the event loop until the program ends, then, when a
    // signal ended it, the document saved and what became of it on standard
    // error. The exit status.
    int Exec();
    // After AlreadyRunning or NotPassed: what the second start tells the
    // terminal.
    const QString& StartMessage() const { return m_startMessage; }
    // The program's answer to SIGTERM, SIGINT and SIGHUP: the open boxes
    // are closed and the event loops end; Exec saves the document.
    void OnExitSignal(int signalNumber);

    CMainFrame* Frame() const { return m_frame.get(); }
    CVeltraxDoc* Document() const { return m_doc.get(); }
    // The simulated SC; nullptr without --simulate.
    CEmbeddedSc* Simulator() const { return m_sim.get(); }
    const CStartOptions& Options() const { return m_options; }

private:
    void RouteDevices();
    // --quit-after-first-paint: watches the list pane for its first paint.
    void QuitAfterFirstPaint();
    bool OpenFirstDocument();
    StartResult PassToRunningCopy();
    // Where an untitled document goes when a signal ends the program.
    QString RecoveryPath() const;
    // The end after a signal, once no flow is under way any more.
    void EndOnSignal();

    CStartOptions m_options;
    // The simulated SC of a run alone (RunAlone); empty otherwise.
    std::optional<CSimulatedSc::Config> m_aloneSim;
    std::unique_ptr<CSingleInstanceLock> m_lock;
    std::unique_ptr<CInstanceServer> m_server;
    std::unique_ptr<CExitSignals> m_signals;
    QString m_startMessage;
    std::unique_ptr<CEmbeddedSc> m_sim;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CVeltraxDoc> m_doc;
    std::unique_ptr<QObject> m_firstPaintWatch;
    // The signal that is ending the program; 0 while none came.
    int m_exitSignal = 0;
};
