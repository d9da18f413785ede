// corvane-screenshots: the desktop program against its built-in simulated SC,
// drawn off screen; a picture of each view mode and of the main dialogs is
// written into the folder named (docs/screenshots for `make screenshots`).
// A developer's tool: it is not installed.
//
//   corvane-screenshots DIR

#include "tools/screenshots/ScreenshotRun.h"
#include "ui/app/AppSettings.h"
#include "ui/app/PrintText.h"
#include "ui/app/VeltraxApp.h"

#include <QApplication>
#include <QCommandLineParser>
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

} // namespace

int main(int argc, char* argv[])
{
    QString directory;
    {
        QCoreApplication reader(argc, argv);
        QCommandLineParser parser;
        parser.setApplicationDescription(
            QStringLiteral("Draws the Corvane desktop program off screen against its built-in simulated SC and "
                           "writes a PNG of each view mode and of the main dialogs into DIR."));
        const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Show this help and end.")};
        const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the program's version and end.")};
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("DIR"),
                                     QStringLiteral("The folder to write the pictures to (made when missing)."));
        if (!parser.parse(QCoreApplication::arguments())) {
            PrintText(stderr, QStringLiteral("corvane-screenshots: %1\nTry 'corvane-screenshots --help'.\n")
                              .arg(parser.errorText()));
            return 2;
        }
        if (parser.isSet(help)) {
            PrintText(stdout, parser.helpText());
            return 0;
        }
        if (parser.isSet(version)) {
            PrintText(stdout, QStringLiteral("corvane-screenshots %1\n").arg(QStringLiteral(CORVANE_VERSION)));
            return 0;
        }
        const QStringList folders = parser.positionalArguments();
        if (folders.size() != 1 || folders.first().isEmpty()) {
            PrintText(stderr, QStringLiteral("corvane-screenshots: name the one folder to write the pictures to.\n"
                                         "Try 'corvane-screenshots --help'.\n"));
            return 2;
        }
        directory = folders.first();
    }

    // Off screen, whatever the desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietOffscreen);
    QApplication application(argc, argv);
    UseCNumericLocale();
    ApplyAppIdentity();

    if (!QDir().mkpath(directory)) {
        PrintText(stderr, QStringLiteral("corvane-screenshots: cannot make the folder %1\n").arg(directory));
        return 1;
    }
    // The run keeps its settings to itself and leaves the user's alone.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    CVeltraxApp app{CStartOptions{}};
    app.RunAlone(CScreenshotRun::SimulatorConfig());
    if (app.Start() != CVeltraxApp::StartResult::Running)
        return 1;
    CScreenshotRun screenshots(app, directory);
    screenshots.PrepareDocument();
    screenshots.Start([&](bool ok) {
        for (const QString& path : screenshots.Written())
            PrintText(stdout, path + QLatin1Char('\n'));
        if (!ok)
            PrintText(stderr, QStringLiteral("corvane-screenshots: %1\n").arg(screenshots.Error()));
        QApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
