// corvane: the desktop program. See StartOptions.h for its command line.

#include "ui/app/AppSettings.h"
#include "ui/app/PrintText.h"
#include "ui/app/StartOptions.h"
#include "ui/app/VeltraxApp.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kNoDisplay[] =
    "corvane: there is no display to open the window on.\n"
    "Corvane is a desktop program and needs a display it can reach (DISPLAY or WAYLAND_DISPLAY).\n"
    "Without one, use corvane-cli, the command-line program, or run the window off screen with\n"
    "QT_QPA_PLATFORM=offscreen (for example for scripts and tests).\n";

// The platforms that need a display server, and whether the session names one.
bool DisplayMissing(int argc, char* argv[])
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    const bool needsServer = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return needsServer && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A display that is named but cannot be reached ends the toolkit's start
// with a fatal message: the program says what to do instead of aborting.
QtMessageHandler g_formerHandler = nullptr;
void NoDisplayIsNotACrash(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_formerHandler)
        g_formerHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line is read before the windowing system is needed, so
    // that --help works without a display.
    CStartOptions options;
    {
        QCoreApplication reader(argc, argv);
        QString error;
        if (!ParseStartOptions(QCoreApplication::arguments(), options, error)) {
            PrintText(stderr, QStringLiteral("corvane: %1\nTry 'corvane --help'.\n").arg(error));
            return 2;
        }
        if (options.showHelp) {
            PrintText(stdout, StartOptionsHelp());
            return 0;
        }
        if (options.showVersion) {
            PrintText(stdout, QStringLiteral("Corvane Version 0.10\n"));
            return 0;
        }
    }

    if (DisplayMissing(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    g_formerHandler = qInstallMessageHandler(NoDisplayIsNotACrash);
    QApplication application(argc, argv);
    qInstallMessageHandler(g_formerHandler);
    UseCNumericLocale();
    ApplyAppIdentity();

    CVeltraxApp app(options);
    switch (app.Start()) {
    case CVeltraxApp::StartResult::AlreadyRunning:
        PrintText(stderr, QStringLiteral("corvane: %1\n").arg(app.StartMessage()));
        return 0;
    case CVeltraxApp::StartResult::NotPassed:
        PrintText(stderr, QStringLiteral("corvane: %1\n").arg(app.StartMessage()));
        return 1;
    case CVeltraxApp::StartResult::Failed:
        return 1;
    case CVeltraxApp::StartResult::Running:
        break;
    }
    return app.Exec();
}
