/*
 * Starts the whole application once and runs its tests against that one window and engine. Results
 * are put into the secure store before the start, so the first test can follow them into the
 * results table. The second test changes language and theme and expects a new navigator object
 * after each change. State carries over from test to test, and the last step empties the store.
 */
#include "app/L10n.h"
#include "app/MovaTema.h"
#include "app/Opcii.h"
#include "app/ResultsTable.h"
#include "app/SecureStore.h"
#include "app/Startup.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

class TestMyApp : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QQmlApplicationEngine* engine_ = nullptr;

    QQuickWindow* window() const {
        return engine_->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    }
    // Needs a window: initTestCase checks for one before any test calls this.
    QObject* find(const char* name) const { return window()->findChild<QObject*>(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        // The style has to be set before the engine loads QML that uses Qt Quick Controls; later
        // it would have no effect.
        QQuickStyle::setStyle("Material");
        // What an earlier run left in the secure store is what this start must find.
        QVERIFY(QCoro::waitFor(secureStore().write("results", "{445tt1: 4, 445tt2: 3, 445home2: 1}")));
        engine_ = new QQmlApplicationEngine(this);
        QCoro::waitFor(startup(*engine_, dir_.filePath("opcii.conf")));
        QVERIFY(window());
    }

    void testStartUpReadsTheResultsAndOpensTheCatalogue() {
        // The keys come in the order of the stored text, not sorted: 445home2 stays last.
        QCOMPARE(store().keys(), (QStringList{"445tt1", "445tt2", "445home2"}));
        QCOMPARE(opcii_getInt("445tt2"), 3);
        QVERIFY(opciiIsOpen());
        QVERIFY(domiky().domik && !domiky().domik->viewport().isEmpty());
        QCOMPARE(window()->width(), 1366);
        QCOMPARE(window()->height(), 768);
        QCOMPARE(window()->title(), QStringLiteral("Tovika"));
        QObject* title = find("titleLabel");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Tovika"));
    }

    void testLanguageOrThemeChangeRebuildsTheRoot() {
        // The QPointer turns null when the navigator is destroyed, which proves a rebuild where
        // comparing addresses could not, as memory may be reused. It must be taken again before
        // each change.
        QPointer<QObject> before = find("navigator");
        QVERIFY(before);
        MovaTema::instance().zminytyMovu("en");
        QTRY_VERIFY(before.isNull());
        QVERIFY(find("navigator"));
        QCOMPARE(L10n::instance().settings(), QStringLiteral("Settings"));

        before = find("navigator");
        MovaTema::instance().zminytyMovu("uk");
        QTRY_VERIFY(before.isNull());
        QCOMPARE(L10n::instance().settings(), QStringLiteral("Налаштування"));
        QCOMPARE(L10n::instance().theme(), QStringLiteral("Оформлення"));

        before = find("navigator");
        MovaTema::instance().zminytyTemu(2);
        QTRY_VERIFY(before.isNull());
        QCOMPARE(opcii().getInt("opcii_uiTema"), 2);
    }

    void cleanupTestCase() { QCoro::waitFor(secureStore().eraseAll()); }
};

QTEST_MAIN(TestMyApp)
#include "test_myapp.moc"
