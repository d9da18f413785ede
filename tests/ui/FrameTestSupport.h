#pragma once
// Shared by the main window tests: the real main window on the real
// document, its ports leading to a simulated SC inside the test, and a way to
// answer the modal windows the program opens.
//
// A modal window runs its own loop, so a test arranges its answer before the
// call that opens it: Answer<QMessageBox>(...) looks for the window from a
// timer, which that loop keeps running. A watchdog closes any modal window
// left unanswered, so that a test fails instead of hanging.

#include "document/VeltraxDoc.h"
#include "ui/app/EmbeddedSc.h"
#include "ui/frame/MainFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs act on the next modal window of type W that opens within timeoutMs
// and that no earlier Answer has taken. The flag it returns tells whether
// the window came.
template <class W>
std::shared_ptr<bool> Answer(std::function<void(W*)> act, int timeoutMs = 10000)
{
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, act, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        W* window = qobject_cast<W*>(modal);
        if (window && window->isVisible() && !window->property("answered").toBool()) {
            window->setProperty("answered", true);
            timer->stop();
            timer->deleteLater();
            *seen = true;
            act(window);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return seen;
}

// Presses the message box's button and records its text.
inline std::shared_ptr<bool> AnswerBox(QMessageBox::StandardButton button, QString* text = nullptr,
                                       QMessageBox::Icon* icon = nullptr)
{
    return Answer<QMessageBox>([button, text, icon](QMessageBox* box) {
        if (text)
            *text = box->text();
        if (icon)
            *icon = box->icon();
        box->button(button)->click();
    });
}

// Closes modal windows nobody answered within graceMs and remembers them.
class CModalWatchdog : public QObject {
public:
    explicit CModalWatchdog(int graceMs = 15000)
        : m_graceMs(graceMs)
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }
    // The titles and texts of the windows it had to close; empties the list.
    QStringList TakeClosed()
    {
        QStringList closed;
        closed.swap(m_closed);
        return closed;
    }

private:
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_since.start();
            return;
        }
        if (!modal || m_since.elapsed() < m_graceMs)
            return;
        QString what = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            what += QStringLiteral(": ") + box->text();
        m_closed << what;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        m_seen = nullptr;
    }

    int m_graceMs;
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
    QStringList m_closed;
};

// The main window and its document; every COM port leads to a simulated SC
// (without the scenario of deliveries, which the tests make themselves), on
// a line in memory unless the test asks for a pseudo-terminal.
struct FrameRig {
    CEmbeddedSc sc;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CVeltraxDoc> doc;
    // Everything the program wrote to the line.
    QByteArray written;

    explicit FrameRig(const CSimulatedSc::Config& config = CEmbeddedSc::DemoConfig(),
                      CEmbeddedSc::Line line = CEmbeddedSc::Line::Memory)
        : sc(config, line)
    {
        sc.SetScenarioEnabled(false);
        sc.SetDteTap([this](const uint8_t* bytes, size_t count) {
            written.append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count));
        });
        sc.Start();
        frame = std::make_unique<CMainFrame>();
        for (uint8_t port = 1; port <= 4; ++port) {
            if (sc.GetLine() == CEmbeddedSc::Line::PseudoTerminal)
                frame->Routing().SetRunDevice(port, sc.DevicePath());
            else
                frame->Routing().SetRunFactory(port, sc.MakeFactory(port), CEmbeddedSc::MemoryLineName());
        }
        doc = std::make_unique<CVeltraxDoc>(*frame);
        frame->AttachDocument(*doc);
        frame->show();
    }
    ~FrameRig()
    {
        frame->DetachDocument();
        doc.reset();
        frame.reset();
    }

    // WM_OPEN_PORT; true once the connection set-up is through and the SC's
    // Status has arrived.
    bool Connect()
    {
        frame->OnOpenPort();
        return QTest::qWaitFor([this] { return doc->GetPort().IsOpen() && doc->GetScStatus().IsValid(); }, 5000);
    }

    // The SC delivers a message and the program fetches it at once (as the
    // next status poll would).
    bool Deliver(const char* subject, const char* body)
    {
        ScObMessage message;
        message.subject = subject;
        message.body = body;
        const size_t before = doc->GetLogs().Count(kReceiveLog);
        sc.Sc().DeliverMessage(message);
        doc->OnPollTimer();
        return QTest::qWaitFor([this, before] { return doc->GetLogs().Count(kReceiveLog) > before; }, 5000);
    }

    // Waits until the program has sent nothing for a while and the SC has
    // nothing left to send: the line is quiet.
    bool WaitQuiet()
    {
        return QTest::qWaitFor(
            [this] { return doc->GetSendQueue().empty() && sc.Sc().PendingTransmitCount() == 0; }, 5000);
    }
};
