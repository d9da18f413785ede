#pragma once
// CScreenshotRun: the desktop program photographs itself (corvane-screenshots DIR).
//
// It runs against the simulated SC: two sample submissions are placed in the
// Send Log before the port opens, so that the connection set-up hands them
// to the SC again and their acceptance and delivery notifications come back.
// Once the SC has answered, each view mode is shown in turn and the window is
// written as a PNG: ib-queue.png (while the SC still holds the submissions),
// receive-log.png, send-log.png (once the notifications are in) and
// terminal.png; then the parameter sheet, the Monitor dialog and the Message
// dialog, seeded from what the SC answered (parameter-sheet.png, monitor.png,
// message.png). Then the program ends.

#include "tools/scsim/SimulatedSc.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class CVeltraxApp;
class QWidget;

class CScreenshotRun : public QObject {
    Q_OBJECT
public:
    // Gives up on a step that never comes true after this long.
    static constexpr int kStepTimeoutMs = 30000;

    CScreenshotRun(CVeltraxApp& app, QString directory, QObject* parent = nullptr);

    // The simulated SC of the run: the demonstration's, with its network
    // answering in fractions of a second so that the pictures come quickly.
    static CSimulatedSc::Config SimulatorConfig();

    // Before the port opens: the sample submissions.
    void PrepareDocument();
    // Runs the steps from the event loop; done(ok) when finished.
    void Start(std::function<void(bool ok)> done);

    const QStringList& Written() const { return m_written; }
    const QString& Error() const { return m_error; }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
        QString what;
    };
    void Next();
    bool Grab(const QString& name);
    bool GrabDialog(QWidget& dialog, const QString& name);
    bool Save(const QPixmap& picture, const QString& name);

    CVeltraxApp& m_app;
    QString m_dir;
    QList<Step> m_steps;
    int m_current = 0;
    qint64 m_stepStarted = 0;
    QStringList m_written;
    QString m_error;
    std::function<void(bool)> m_done;
};
