// corvane: the desktop program. See StartOptions.h for its command line.

#include "ui/AppSettings.h"
#include "ui/ScreenshotRun.h"
#include "ui/StartOptions.h"
#include "ui/VeltraxApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Off screen, the platform complains of what it cannot do for a window;
// nobody is there to care.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    qt_message_output(type, context, message);
}

void Print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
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
            Print(stderr, QStringLiteral("corvane: %1\nTry 'corvane --help'.\n").arg(error));
            return 2;
        }
        if (options.showHelp) {
            Print(stdout, StartOptionsHelp());
            return 0;
        }
        if (options.showVersion) {
            Print(stdout, QStringLiteral("Corvane Version 0.10\n"));
            return 0;
        }
    }

    // The screenshot run draws off screen, whatever the desktop.
    if (!options.screenshotDir.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietOffscreen);
    }
    QApplication application(argc, argv);
    UseCNumericLocale();
    ApplyAppIdentity();

    // The screenshot run keeps its settings to itself and leaves the user's
    // alone.
    QTemporaryDir screenshotSettings;
    if (!options.screenshotDir.isEmpty()) {
        if (!QDir().mkpath(options.screenshotDir)) {
            Print(stderr, QStringLiteral("corvane: cannot make the folder %1\n").arg(options.screenshotDir));
            return 1;
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, screenshotSettings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, screenshotSettings.path());
    }

    CVeltraxApp app(options);
    CScreenshotRun screenshots(app, options.screenshotDir);
    switch (app.Start()) {
    case CVeltraxApp::StartResult::AlreadyRunning:
        return 0;
    case CVeltraxApp::StartResult::Failed:
        return 1;
    case CVeltraxApp::StartResult::Running:
        break;
    }
    if (!options.screenshotDir.isEmpty()) {
        screenshots.PrepareDocument();
        screenshots.Start([&](bool ok) {
            for (const QString& path : screenshots.Written())
                Print(stdout, path + QLatin1Char('\n'));
            if (!ok)
                Print(stderr, QStringLiteral("corvane: %1\n").arg(screenshots.Error()));
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
