/*
 * Holds the application's small building blocks to fixed results without opening the main window.
 * The settings are first led into a temporary folder, and the tests that store something go
 * through QSettings, so they check the key names in the store as well as the values loaded back.
 * That store is shared by the whole run and is not cleared between tests, so a test that needs a
 * key to be missing removes it itself. The lock test uses a folder of its own.
 */
#include "ui/dialogs/AboutDlg.h"
#include "ui/app/DocTemplate.h"
#include "ui/app/RecentFileList.h"
#include "ui/app/SingleInstance.h"
#include "ui/frame/WindowPlacement.h"

#include "UiTestSupport.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

class AppPiecesTest : public QObject {
    Q_OBJECT
private slots:
    // Has to come before the first QSettings object, because a default-constructed one takes the
    // application identity and paths in force at that moment.
    void initTestCase() { IsolateSettings(m_dir); }
    void settingsIdentity();
    void placement_data();
    void placement();
    void placementRoundTrip();
    void recentFilesKeepFourNewestFirst();
    void recentFilesRoundTrip();
    void lockKeepsASecondHolderOut();
    void templateTexts();
    void aboutBox();

private:
    QTemporaryDir m_dir;
};

void AppPiecesTest::settingsIdentity()
{
    const QSettings settings;
    QCOMPARE(settings.organizationName(), QString("NXL"));
    QCOMPARE(settings.applicationName(), QString("Corvane"));
}

void AppPiecesTest::placement_data()
{
    QTest::addColumn<QList<int>>("corners");
    QTest::addColumn<QRect>("rect");
    // 90 - 10 gives a width of 80, under the minimum of 100, so the default rectangle replaces the
    // whole placement, not just the width.
    QTest::newRow("too narrow") << QList<int>{10, 10, 90, 400} << QRect(0, 0, 760, 480);
    QTest::newRow("too low") << QList<int>{10, 10, 400, 109} << QRect(0, 0, 760, 480);
    // 110 - 10 and 120 - 20 both give 100, which is still accepted: the limit is inclusive.
    QTest::newRow("exactly 100") << QList<int>{10, 20, 110, 120} << QRect(10, 20, 100, 100);
    QTest::newRow("inverted") << QList<int>{500, 500, 100, 100} << QRect(0, 0, 760, 480);
    // The size, 600 by 400, would pass; the position near the top of the int range is what gives
    // the default.
    QTest::newRow("far away") << QList<int>{2147483000, 0, 2147483600, 400} << QRect(0, 0, 760, 480);
    // A slightly negative left edge is kept, and the width counts from it: 1000 - (-5) = 1005.
    QTest::newRow("ordinary") << QList<int>{-5, 40, 1000, 700} << QRect(-5, 40, 1005, 660);
}

void AppPiecesTest::placement()
{
    QFETCH(QList<int>, corners);
    QFETCH(QRect, rect);
    QCOMPARE(PlacementFromCorners(corners[0], corners[1], corners[2], corners[3]), rect);
}

void AppPiecesTest::placementRoundTrip()
{
    QSettings settings;
    settings.remove("Settings");
    QCOMPARE(LoadWindowPlacement(settings), QRect(0, 0, 760, 480));
    SaveWindowPlacement(settings, QRect(30, 40, 800, 600));
    // The stored edge is left plus width, 30 + 800 = 830, whereas QRect::right() would give 829.
    QCOMPARE(settings.value("Settings/Frame_right").toInt(), 830);
    QCOMPARE(settings.value("Settings/Frame_bottom").toInt(), 640);
    QCOMPARE(LoadWindowPlacement(settings), QRect(30, 40, 800, 600));
}

void AppPiecesTest::recentFilesKeepFourNewestFirst()
{
    CRecentFileList recent;
    for (const char* path : {"/d/a.crv", "/d/b.crv", "/d/c.crv", "/d/d.crv", "/d/e.crv"})
        recent.Add(path);
    QCOMPARE(recent.Files(), (QStringList{"/d/e.crv", "/d/d.crv", "/d/c.crv", "/d/b.crv"}));
    recent.Add("/d/../d/c.crv"); // the same file, written otherwise
    // Moved from third place to the front, not entered twice; the others keep their order.
    QCOMPARE(recent.Files(), (QStringList{"/d/c.crv", "/d/e.crv", "/d/d.crv", "/d/b.crv"}));
    recent.Remove(0);
    // An index past the end changes nothing.
    recent.Remove(7);
    QCOMPARE(recent.First(), QString("/d/e.crv"));
}

void AppPiecesTest::recentFilesRoundTrip()
{
    QSettings settings;
    CRecentFileList recent;
    for (const char* path : {"/d/a.crv", "/d/b.crv", "/d/c.crv"})
        recent.Add(path);
    recent.Save(settings);
    QCOMPARE(settings.value("Recent File List/File1").toString(), QString("/d/c.crv"));
    recent.Remove(0);
    recent.Remove(0);
    recent.Save(settings);
    // The first save wrote three entries and this one writes one, so the keys left over from the
    // longer list must be erased, or a load would bring them back.
    QVERIFY(!settings.contains("Recent File List/File2"));
    CRecentFileList loaded;
    loaded.Load(settings);
    QCOMPARE(loaded.Files(), QStringList{"/d/a.crv"});
}

void AppPiecesTest::lockKeepsASecondHolderOut()
{
    QTemporaryDir dir;
    CSingleInstanceLock first("Veltrax", dir.path());
    CSingleInstanceLock second("Veltrax", dir.path());
    QVERIFY(first.TryAcquire());
    // Asking again while already holding the lock succeeds.
    QVERIFY(first.TryAcquire());
    QVERIFY(!second.TryAcquire());
    first.Release();
    QVERIFY(second.TryAcquire());
    QVERIFY(!first.TryAcquire());
    QVERIFY(first.FilePath().endsWith("/Veltrax.lock"));
}

void AppPiecesTest::templateTexts()
{
    QCOMPARE(DocTemplateText(kDocWindowTitle), QString("Corvane for QZ-T100/200 Series"));
    QCOMPARE(DocTemplateText(kDocExtension), QString(".crv"));
    QCOMPARE(DocTemplateText(kDocTypeName), QString("Corv Document"));
    QCOMPARE(DocumentFileFilter(), QString("Corv Files (*.crv)"));
    QCOMPARE(MainWindowCaption(QString()), QString("Corvane for QZ-T100/200 Series - New Connection"));
    QCOMPARE(MainWindowCaption("/home/u/truck.crv"), QString("Corvane for QZ-T100/200 Series - truck.crv"));
}

void AppPiecesTest::aboutBox()
{
    CAboutDlg about;
    QCOMPARE(about.windowTitle(), QString("About Corvane"));
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains("Corvane Version 0.10"));
}

QTEST_MAIN(AppPiecesTest)
#include "test_app_pieces.moc"
