/*
 * Turns the command line into a CStartOptions and produces the help text. Both public functions
 * build the same local Parser, so the help lists just the options that parsing accepts. Parsing
 * stops at the first problem, puts a message in error and returns false, leaving it to the caller
 * to print and to act on the help and version flags.
 */
#include "ui/app/StartOptions.h"

#include "ui/app/PortDeviceSettings.h"

#include <QCommandLineParser>

namespace {

// The options are members so that the code below can look them up by object instead of repeating
// their names. They are initialised before the constructor body runs, which is where they are
// registered.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Start a simulated SC inside the program and connect to it "
                                               "(for this run only; nothing is stored). Starts with a "
                                               "new document unless one is named.")};
    QCommandLineOption portDevice{QStringLiteral("port-device"),
                                  QStringLiteral("Open PATH as COM N in this run, for example "
                                                 "--port-device 1=/dev/ttyUSB0. May be given for each port."),
                                  QStringLiteral("N=PATH")};
    QCommandLineOption quitAfterFirstPaint{
        QStringLiteral("quit-after-first-paint"),
        QStringLiteral("A measuring aid: once the window's list pane has been painted for the first time, "
                       "print one line and end (exit code 0); the port is not opened.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and end.")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Corvane drives a satellite subscriber communicator (SC) over a serial line."));
        parser.addOption(simulate);
        parser.addOption(portDevice);
        parser.addOption(quitAfterFirstPaint);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("document"),
                                     QStringLiteral("A connection document (.crv) to open; when Corvane "
                                                    "is already running, it opens it."),
                                     QStringLiteral("[document]"));
    }
};

} // namespace

bool ParseStartOptions(const QStringList& arguments, CStartOptions& options, QString& error)
{
    Parser p;
    // Drops whatever the caller's struct held. After a false return it may be partly filled.
    options = CStartOptions{};
    // parse() only reports a failure, where process() would print and end the program itself. It
    // skips the first argument as the program's name.
    if (!p.parser.parse(arguments)) {
        error = p.parser.errorText();
        return false;
    }
    // A bad --port-device or a second document still returns false when --help is given too.
    options.showHelp = p.parser.isSet(p.help);
    options.showVersion = p.parser.isSet(p.version);
    options.simulate = p.parser.isSet(p.simulate);
    options.quitAfterFirstPaint = p.parser.isSet(p.quitAfterFirstPaint);
    for (const QString& mapping : p.parser.values(p.portDevice)) {
        // The first '=' splits the mapping, so a path may contain more of them. "1=/dev/ttyUSB0"
        // gives port 1 and "/dev/ttyUSB0"; "=/dev/ttyUSB0" has its '=' at 0, leaves numberOk false
        // and is refused below.
        const qsizetype equals = mapping.indexOf(QLatin1Char('='));
        bool numberOk = false;
        const int port = equals > 0 ? mapping.left(equals).trimmed().toInt(&numberOk) : 0;
        const QString path = equals > 0 ? mapping.mid(equals + 1).trimmed() : QString();
        if (!numberOk || port < 1 || port > CPortDeviceSettings::kPortCount) {
            error = QStringLiteral("--port-device %1: give a port number 1 to 4, '=' and a device path.")
                        .arg(mapping);
            return false;
        }
        if (!CPortDeviceSettings::IsValidDevicePath(path)) {
            error = QStringLiteral("--port-device %1: the device must be a full path, such as /dev/ttyUSB0.")
                        .arg(mapping);
            return false;
        }
        // A port named twice keeps the later path.
        options.portDevices[port] = path;
    }
    const QStringList documents = p.parser.positionalArguments();
    if (documents.size() > 1) {
        error = QStringLiteral("Only one document can be opened at a time.");
        return false;
    }
    // Empty when no document was named.
    options.documentPath = documents.value(0);
    return true;
}

// Needs an application object, from which the usage line takes the program's name.
QString StartOptionsHelp()
{
    Parser p;
    return p.parser.helpText();
}
