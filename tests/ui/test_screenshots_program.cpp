// corvane-screenshots, the developer's tool of `make screenshots`: run as a
// developer runs it, it draws the desktop program off screen and writes one
// picture per view mode, keeping its settings to itself.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(CORVANE_BIN_DIR "/corvane-screenshots");

} // namespace

class ScreenshotsProgramTest : public QObject {
    Q_OBJECT
private slots:
    void onePictureOfEachViewMode();
    void withoutOneFolderItSaysHowToRunIt();
};

void ScreenshotsProgramTest::onePictureOfEachViewMode()
{
    QTemporaryDir out;
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the desktop: the tool goes off screen itself.
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", config.path());
    program.setProcessEnvironment(env);
    program.start(kProgram, {out.path()});
    QVERIFY(program.waitForFinished(90000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    for (const char* name : {"receive-log.png", "send-log.png", "ib-queue.png", "terminal.png"}) {
        const QImage image(QDir(out.path()).filePath(name));
        QVERIFY2(!image.isNull(), name);
        QCOMPARE(image.size(), QSize(760, 480));
    }
    // Every picture written is named on standard output.
    const QStringList written =
        QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(written.size(), QDir(out.path()).entryList(QDir::Files).size());
    // The user's settings are left alone.
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void ScreenshotsProgramTest::withoutOneFolderItSaysHowToRunIt()
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b"}}) {
        QProcess program;
        program.start(kProgram, arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("corvane-screenshots --help"));
    }
}

QTEST_MAIN(ScreenshotsProgramTest)
#include "test_screenshots_program.moc"
