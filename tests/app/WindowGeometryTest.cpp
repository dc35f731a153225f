// The first window fits its screen; its size and full screen are kept from run to run.
#include "core/Opcii.h"
#include "app/WindowGeometry.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

// Checks the size calculation on plain numbers first, then saving and restoring with real windows.
// Both windows share the process-wide settings, opened on a file in dir_; the folder is a member
// so that it outlives every test.
class TestWindowGeometry : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { openOpcii(dir_.filePath(QStringLiteral("opcii.ini"))); }

    void testTheFirstSizeFitsTheScreen_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("full HD, first run") << QSize() << QRect(0, 0, 1920, 1040) << QSize(1366, 768);
        // The result is the available area less 24 across and 48 down: 1024 - 24 = 1000 and 576 -
        // 48 = 528.
        QTest::newRow("netbook, first run") << QSize() << QRect(0, 0, 1024, 576) << QSize(1000, 528);
        QTest::newRow("stored size kept") << QSize(1600, 900) << QRect(0, 0, 1920, 1040) << QSize(1600, 900);
        QTest::newRow("stored on a bigger screen") << QSize(1900, 1000) << QRect(0, 0, 1366, 728) << QSize(1342, 680);
        // The margins would leave 576 by 272, so the minimum of 640 by 360 wins, although it is
        // larger than the available area itself.
        QTest::newRow("never below the minimum") << QSize(300, 200) << QRect(0, 0, 600, 320) << QSize(640, 360);
    }
    void testTheFirstSizeFitsTheScreen() {
        QFETCH(QSize, stored);
        QFETCH(QRect, available);
        QFETCH(QSize, expected);
        QCOMPARE(WindowGeometry::fitted(stored, available), expected);
    }

    void testSizeAndFullScreenAreKept() {
        // Without stored values the first window starts as on a first run.
        opcii().clear();
        {
            QQuickWindow window;
            WindowGeometry::restoreAndShow(&window);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(700, 400);
            QTRY_COMPARE(opcii().getInt(QStringLiteral("windowWidth")).value_or(0), 700);
            window.showFullScreen();
            QTRY_COMPARE(opcii().getInt(QStringLiteral("windowFullScreen")).value_or(0), 1);
        }
        // The next run opens in full screen, and leaving it gives back the windowed size.
        QQuickWindow again;
        WindowGeometry::restoreAndShow(&again);
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.visibility(), QWindow::FullScreen);
        // Going to full screen must not overwrite the windowed size: 700 by 400 is what the window
        // returns to later.
        QCOMPARE(opcii().getInt(QStringLiteral("windowWidth")).value_or(0), 700);
        QCOMPARE(opcii().getInt(QStringLiteral("windowHeight")).value_or(0), 400);
        again.showNormal();
        // The fallback is 1 here, so that a missing value cannot pass for the expected 0.
        QTRY_COMPARE(opcii().getInt(QStringLiteral("windowFullScreen")).value_or(1), 0);
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "WindowGeometryTest.moc"
