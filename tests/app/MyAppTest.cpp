#include "ui/osnova/DialogStack.h"
#include "ui/osnova/L10n.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "app/Startup.h"
#include "app/WindowGeometry.h"
#include "ui/osnova/ThemeTransition.h"
#include "dani/BooksRepository.h"
#include "ui/ekrany/ScreenServices.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// A page as the screens build theirs: table texts in labels and buttons, some state of its
// own, and a dialog that a C++ step waits for.
constexpr auto kPage = R"(
import QtQuick
import QtQuick.Controls
import Tovika
Page {
    objectName: "testPage"
    property int chosen: 0
    property alias dialog: dialog
    header: ToolBar { Label { anchors.centerIn: parent; text: L10n.settings; font.pixelSize: 20 } }
    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12
        Label { objectName: "themeHeading"; text: L10n.theme }
        Label { text: L10n.language }
        Label { text: L10n.volume }
        Button { objectName: "systemButton"; text: L10n.system }
    }
    AppDialog {
        id: dialog
        objectName: "testDialog"
        title: L10n.error
        Label { text: L10n.forgot }
        footer: DialogButtonBox {
            Button { text: L10n.support }
            Button { text: L10n.close; onClicked: dialog.finish("close") }
        }
    }
}
)";

// StackView's push and pop take their arguments the QML way; a script calls them for the test.
constexpr auto kNavigation = R"(
import QtQml
QtObject {
    function push(stack, page) { return stack.push(page) }
    function pop(stack) { return stack.pop() }
}
)";

// Every visible text of the window, pages and dialogs alike, by the item that shows it.
void visibleTexts(QQuickItem* item, QHash<QQuickItem*, QString>& out) {
    if (!item->isVisible() || item->opacity() == 0.0) return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty()) out.insert(item, text);
    }
    for (QQuickItem* child : item->childItems()) visibleTexts(child, out);
}

QColor pixel(const QImage& image, QPoint at) {
    return image.pixelColor(at * image.devicePixelRatio());
}

} // namespace

class TestMyApp : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QQmlApplicationEngine* engine_ = nullptr;
    std::unique_ptr<QObject> navigation_;

    QQuickWindow* window() const {
        return engine_->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    }
    template <typename T = QObject>
    T* find(const char* name) const {
        return window()->findChild<T*>(QString::fromLatin1(name));
    }
    QHash<QQuickItem*, QString> texts() const {
        QHash<QQuickItem*, QString> out;
        visibleTexts(window()->contentItem(), out);
        return out;
    }
    bool settled() const {
        return !find("navigator")->property("busy").toBool() && !find<ThemeTransition>("themeTransition")->running();
    }

    QQuickItem* pushTestPage() {
        QQmlComponent page(engine_);
        page.setData(kPage, QUrl("qrc:/test/TestPage.qml"));
        QVariant pushed;
        QMetaObject::invokeMethod(navigation_.get(), "push", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, QVariant::fromValue(find("navigator"))),
                                  Q_ARG(QVariant, QVariant::fromValue(&page)));
        return qvariant_cast<QQuickItem*>(pushed);
    }

private slots:
    void initTestCase() {
        QQuickStyle::setStyle("Material");
        // What an earlier run left in the secure store is what this start must find.
        QVERIFY(QCoro::waitFor(secureStore().write("results", "{445tt1: 4, 445tt2: 3, 445home2: 1}")));
        // The catalogue asks a service that is not there: it answers at once with the sign-in
        // and error dialogs, which are closed before the window's own checks.
        static BooksRepository nowhere(QStringLiteral("http://127.0.0.1:9"));
        ScreenServices::setRepository(&nowhere);
        engine_ = new QQmlApplicationEngine(this);
        QCoro::waitFor(startup(*engine_, dir_.filePath("opcii.conf")));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_COMPARE(DialogStack::instance().count(), 2);
        QTRY_VERIFY(!DialogStack::instance().closeTop() && DialogStack::instance().count() == 0);
        QQmlComponent navigation(engine_);
        navigation.setData(kNavigation, QUrl("qrc:/test/Navigation.qml"));
        navigation_.reset(navigation.create());
        QVERIFY(navigation_);
    }

    void testStartUpReadsTheResultsAndOpensTheCatalogue() {
        QCOMPARE(store().keys(), (QStringList{"445tt1", "445tt2", "445home2"}));
        QCOMPARE(opcii_getInt("445tt2"), 3);
        QVERIFY(opciiIsOpen());
        QVERIFY(domiky().domik && !domiky().domik->viewport().isEmpty());
        // The designed 1366 by 768, made to fit the screen it opens on.
        const QSize first = WindowGeometry::fitted({}, window()->screen()->availableGeometry());
        QCOMPARE(window()->size(), first);
        QCOMPARE(window()->title(), QStringLiteral("Tovika"));
        // The catalogue is the first page, under its logo.
        QCOMPARE(find<QQuickItem>("navigator")->property("depth").toInt(), 1);
        QVERIFY(find("ekranIgor"));
        QObject* logo = find("logo");
        QVERIFY(logo);
        QCOMPARE(logo->property("asset").toString(), QStringLiteral("assets/Tovika.svg"));
    }

    void testLanguageAndThemeChangeKeepPagesAndDialogs() {
        MovaTema::instance().zminytyMovu("uk");
        MovaTema::instance().zminytyTemu(1);
        QPointer<QObject> navigator = find("navigator");
        QPointer<QObject> catalogue = find("ekranIgor");
        QPointer<QQuickItem> page = pushTestPage();
        QVERIFY(page);
        page->setProperty("chosen", 2);
        QPointer<QObject> dialog = qvariant_cast<QObject*>(page->property("dialog"));
        QVERIFY(dialog);
        // The way a screen's C++ step waits for a dialog's answer.
        auto answer = DialogStack::instance().exec(dialog);
        QCOMPARE(DialogStack::instance().top(), dialog.data());
        QTRY_VERIFY(settled() && dialog->property("opened").toBool());

        const auto before = texts();
        QCOMPARE(before.size(), 9); // the page's five, the dialog's four; the catalogue is hidden
        QVERIFY(before.values().contains(QStringLiteral("Налаштування")));
        QVERIFY(before.values().contains(QStringLiteral("Забули пароль?")));
        const QColor headingBefore = find("themeHeading")->property("color").value<QColor>();

        MovaTema::instance().zminytyMovu("en");
        MovaTema::instance().zminytyTemu(2);
        QTRY_VERIFY(settled());

        // The same objects, with their state, and the dialog still open and still on top.
        QVERIFY(navigator && catalogue && page && dialog);
        QCOMPARE(find("navigator"), navigator.data());
        QCOMPARE(navigator->property("depth").toInt(), 2);
        QCOMPARE(navigator->property("currentItem").value<QObject*>(), page.data());
        QCOMPARE(page->property("chosen").toInt(), 2);
        QVERIFY(dialog->property("opened").toBool());
        QCOMPARE(DialogStack::instance().top(), dialog.data());
        QVERIFY(!answer.isReady());

        // Every visible text is still shown by the same item, and every one of them changed.
        const auto after = texts();
        QCOMPARE(QSet<QQuickItem*>(after.keyBegin(), after.keyEnd()),
                 QSet<QQuickItem*>(before.keyBegin(), before.keyEnd()));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) != it.value(), qPrintable(it.value()));
        QCOMPARE(find("themeHeading")->property("text").toString(), QStringLiteral("Theme"));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Error"));
        // Dark theme: the heading's ink turned light.
        const QColor headingAfter = find("themeHeading")->property("color").value<QColor>();
        QVERIFY2(headingAfter.lightness() > headingBefore.lightness() + 100,
                 qPrintable(headingBefore.name() + " -> " + headingAfter.name()));

        QVERIFY(DialogStack::instance().closeTop());
        QTRY_VERIFY(answer.isReady());
        QVERIFY(!QCoro::waitFor(answer).isValid());
        QCOMPARE(DialogStack::instance().count(), 0);
        QMetaObject::invokeMethod(navigation_.get(), "pop", Q_ARG(QVariant, QVariant::fromValue(navigator.data())));
        QTRY_VERIFY(page.isNull() && settled());
        QVERIFY(catalogue);
    }

    void testToolkitLocaleFollowsTheLanguage() {
        struct Case {
            const char* stored;
            const char* name;
            const char* uiLanguage;
            const char* settings;
        };
        const Case cases[] = {
            {"en", "en_GB", "en-GB", "Settings"},
            {"uk", "uk_UA", "uk", "Налаштування"},
        };
        for (const auto& c : cases) {
            MovaTema::instance().zminytyMovu(c.stored);
            QCOMPARE(QLocale().name(), QString::fromLatin1(c.name));
            QCOMPARE(engine_->uiLanguage(), QString::fromLatin1(c.uiLanguage));
            QCOMPARE(window()->property("locale").value<QLocale>().name(), QString::fromLatin1(c.name));
            // Controls inherit it from the window.
            QCOMPARE(find("ekranIgor")->property("locale").value<QLocale>().name(), QString::fromLatin1(c.name));
            QCOMPARE(L10n::instance().settings(), QString::fromUtf8(c.settings));
        }
        // Back to the system's choice: whatever it resolves to, all four agree again.
        MovaTema::instance().zminytyMovu("");
        const QLocale resolved = MovaTema::instance().locale();
        QCOMPARE(QLocale().name(), resolved.name());
        QCOMPARE(window()->property("locale").value<QLocale>().name(), resolved.name());
        QCOMPARE(engine_->uiLanguage(), resolved.bcp47Name());
        QCOMPARE(L10n::instance().mova(), MovaTema::instance().movaKod());
    }

    void testQmlTellsTheStoredLanguageStates() {
        // What the settings screen binds to: which row to mark, and the rows in order.
        QQmlComponent probe(engine_);
        probe.setData(R"(
            import QtQml
            import Tovika
            QtObject {
                property int choice: MovaTema.languageChoice
                property bool nothingStored: MovaTema.languageChoice === MovaTema.System
                property bool unknownStored: MovaTema.languageChoice === MovaTema.Unsupported
                property string chosen: MovaTema.vybranaMova
                property string rows: MovaTema.supportedLocales.map(l => l.language + "/" + l.country).join(" ")
            })",
                      QUrl("qrc:/test/Probe.qml"));
        std::unique_ptr<QObject> seen(probe.create());
        QVERIFY2(seen, qPrintable(probe.errorString()));
        QCOMPARE(seen->property("rows").toString(), QStringLiteral("uk/UA en/GB"));
        struct Case {
            std::optional<QString> stored;
            bool nothingStored;
            bool unknownStored;
            const char* chosen;
        };
        const Case cases[] = {
            {std::nullopt, true, false, ""},
            {QStringLiteral("de"), false, true, ""},
            {QStringLiteral("en"), false, false, "en"},
        };
        for (const auto& c : cases) {
            if (c.stored)
                opcii().setString("opcii_uiMova", *c.stored);
            else
                opcii().remove("opcii_uiMova");
            MovaTema::instance().notify();
            QCOMPARE(seen->property("nothingStored").toBool(), c.nothingStored);
            QCOMPARE(seen->property("unknownStored").toBool(), c.unknownStored);
            QCOMPARE(seen->property("chosen").toString(), QString::fromLatin1(c.chosen));
        }
    }

    void testThemeChangeFadesWhatThePupilSees() {
        MovaTema::instance().zminytyMovu("en");
        MovaTema::instance().zminytyTemu(1);
        auto* transition = find<ThemeTransition>("themeTransition");
        QCOMPARE(transition->duration(), 200);
        // A page with controls, and a dialog over it: all of it has to change together.
        QPointer<QQuickItem> page = pushTestPage();
        QVERIFY(page);
        QObject* dialog = qvariant_cast<QObject*>(page->property("dialog"));
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(settled() && dialog->property("opened").toBool());
        const auto dialogItem = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
        const QPoint onPage(40, 700);
        const QPoint onDialog = dialogItem->mapToScene(QPointF(2, 2)).toPoint();
        const QImage light = window()->grabWindow();

        MovaTema::instance().zminytyTemu(2);
        QVERIFY(transition->running());
        // Halfway, held still: the old look half faded over the new one.
        transition->fade().pause();
        transition->fade().setCurrentTime(100);
        const QImage midway = window()->grabWindow();
        transition->fade().setCurrentTime(200);
        QTRY_VERIFY(settled());
        QVERIFY(!transition->isVisible());
        const QImage dark = window()->grabWindow();

        const auto between = [](int a, int mid, int b) { return std::abs(mid - (a + b) / 2) <= 16; };
        for (const QPoint at : {onPage, onDialog}) {
            const QColor from = pixel(light, at), mid = pixel(midway, at), to = pixel(dark, at);
            const QString seen = from.name() + " " + mid.name() + " " + to.name();
            // (Under the dark theme's dimming the page even turns lighter: it only has to change.)
            QVERIFY2(std::abs(to.lightness() - from.lightness()) > 30, qPrintable(seen));
            QVERIFY2(between(from.red(), mid.red(), to.red()) && between(from.green(), mid.green(), to.green()) &&
                         between(from.blue(), mid.blue(), to.blue()),
                     qPrintable(seen));
        }

        // Pictures for people to look at, when asked for.
        const QString shots = qEnvironmentVariable("TOVIKA_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QVERIFY(light.save(shots + "/theme-change-0-before.png"));
            QVERIFY(midway.save(shots + "/theme-change-1-midway.png"));
            QVERIFY(dark.save(shots + "/theme-change-2-after.png"));
        }
        MovaTema::instance().zminytyTemu(1);
        DialogStack::instance().closeTop();
        QMetaObject::invokeMethod(navigation_.get(), "pop", Q_ARG(QVariant, QVariant::fromValue(find("navigator"))));
        QTRY_VERIFY(page.isNull() && settled());
    }

    void cleanupTestCase() {
        navigation_.reset();
        QCoro::waitFor(secureStore().eraseAll());
    }
};

QTEST_MAIN(TestMyApp)
#include "MyAppTest.moc"
