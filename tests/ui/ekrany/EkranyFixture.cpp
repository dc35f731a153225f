/*
 * Runs the real QML pages inside the test process, against a demo service in a child process.
 * SetUp wipes the stored state and registers one account; a test then calls startService, hands
 * the returned address to openApp, and works the window through find, click, type and key, with
 * waitUntil for whatever happens later. TearDown closes the application before the service it
 * talks to. Items and objects returned by the lookups belong to engine_, so such pointers must not
 * be used after closeApp.
 */
#include "EkranyFixture.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "app/Startup.h"
#include "dani/Shov.h"
#include "ui/ekrany/ScreenServices.h"
#include "ustanovka/Installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Walks the tree parent first and drops the whole branch below a hidden or fully transparent item.
// An item's opacity property does not include its parents', so testing it on the way down is what
// hides the texts inside a faded-out container.
void collect(QQuickItem* item, QStringList& out) {
    if (!item->isVisible() || item->opacity() == 0.0) return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty()) out.append(text);
    }
    for (QQuickItem* child : item->childItems()) collect(child, out);
}

// Depth first, the starting item included; the first match in child order wins. Unlike collect it
// ignores opacity, so an item that is still fading in from zero is already found.
QQuickItem* search(QQuickItem* item, const QString& name) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = search(child, name)) return found;
    return nullptr;
}

// Runs one service command to its end. The first argument must be the command name, because the
// data directory is put right behind it: {add-account, --login, x} becomes {add-account,
// --data-dir, dir, --login, x}. A crash gives -1.
int runService(const QString& dataDir, QStringList args, const QByteArray& input) {
    args.insert(1, QStringLiteral("--data-dir"));
    args.insert(2, dataDir);
    QProcess p;
    p.start(QStringLiteral(TOVIKA_DEMO_SERVICE_EXE), args);
    p.write(input);
    // Closing the channel lets the child see the end of its input once the bytes are written.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

void EkranyFixture::SetUp() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tovika"));
    // Named after the test program: two programs on this fixture run side by side under one
    // test world, and the name keeps their secure stores and caches apart.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The options file lies in data_, and googletest builds a new fixture for each test, so the
    // file starts out fresh.
    openOpcii(data_.filePath(QStringLiteral("opcii.ini")));
    // A device on first start: nothing stored, cached or installed.
    QCoro::waitFor(secureStore().eraseAll());
    store().clear();
    Shov::zabuty();
    QDir(Shov::katalog()).removeRecursively();
    QDir(katalogIgor()).removeRecursively();
    opcii().clear();
    // Set after clear(), so that they remain. All three are below waitUntil's default of 15000 ms.
    opcii().setInt(QStringLiteral("merezha_termin_ms"), 4000);
    opcii().setInt(QStringLiteral("merezha_tysha_ms"), 3000);
    opcii().setInt(QStringLiteral("zavantazhennya_termin_ms"), 8000);
    // MovaTema is one instance for the whole process, so a language or theme chosen by an earlier
    // test would otherwise carry over. The tests compare Ukrainian texts.
    MovaTema::instance().zminytyMovu(QStringLiteral("uk"));
    MovaTema::instance().zminytyTemu(1);
    // Uses the same "service" directory that startService passes later, which is how the running
    // service knows the account. The password goes through standard input, ended by a newline.
    ASSERT_EQ(runService(data_.filePath(QStringLiteral("service")),
                         {QStringLiteral("add-account"), QStringLiteral("--login"), kLogin,
                          QStringLiteral("--collections"), QStringLiteral("101,9001")},
                         kParol.toUtf8() + "\n"),
              0);
}

// Closing and stopping do nothing when already done, so a test may do either itself. closeApp
// destroys the repository, so the raw pointer that openApp registered is cleared here.
void EkranyFixture::TearDown() {
    closeApp();
    stopService();
    ScreenServices::setRepository(nullptr);
}

QString EkranyFixture::startService(bool extra, int port) {
    // The content directory must stay at index 4: the `extra` branch replaces it by position.
    QStringList args{
        QStringLiteral("serve"),     QStringLiteral("--data-dir"),       data_.filePath(QStringLiteral("service")),
        QStringLiteral("--content"), QStringLiteral(TOVIKA_CONTENT_DIR), QStringLiteral("--port"),
        QString::number(port)};
    if (extra) {
        const QString content = data_.filePath(QStringLiteral("content"));
        const QString catalog = data_.filePath(QStringLiteral("catalog"));
        QDir().mkpath(content + QStringLiteral("/covers"));
        QDir().mkpath(catalog);
        const QString built = QStringLiteral(TOVIKA_CONTENT_DIR);
        const QString data = QStringLiteral(TOVIKA_SOURCE_DIR "/tools/demo_service/data");
        QFile::copy(data + QStringLiteral("/accounts.json"), catalog + QStringLiteral("/accounts.json"));
        // code, subject, class, name
        const QList<std::tuple<int, const char*, int, const char*>> more{
            {102, "12", 3, "Світ навколо, 3 клас"},
            {103, "7", 4, "Множення і ділення"},
            {104, "12", 2, "Пори року"},
            {105, "7", 3, "Задачі на додавання"},
        };
        // The new content directory replaces the built one entirely, so the two original packages
        // and their covers have to be copied as well.
        for (const int kod : {101, 9001}) {
            QFile::copy(built + QStringLiteral("/%1.zip").arg(kod), content + QStringLiteral("/%1.zip").arg(kod));
            QFile::copy(built + QStringLiteral("/covers/%1.png").arg(kod),
                        content + QStringLiteral("/covers/%1.png").arg(kod));
        }
        QFile source(data + QStringLiteral("/collections.json"));
        source.open(QIODevice::ReadOnly);
        QString json = QString::fromUtf8(source.readAll());
        QString added;
        for (const auto& [kod, subject, klas, name] : more) {
            QFile::copy(built + QStringLiteral("/101.zip"), content + QStringLiteral("/%1.zip").arg(kod));
            QFile::copy(built + QStringLiteral("/covers/101.png"), content + QStringLiteral("/covers/%1.png").arg(kod));
            // The leading comma continues the existing array. %1 fills both code and place; the
            // two-string arg() then fills %2 and %3 in one pass, and klas lands in %4. Code 103
            // thus gets place 103, subject "7" and classes [4].
            added += QStringLiteral(R"(,{"code": %1, "name": "%2", "subject": "%3", "language": "українська",
                "classes": [%4], "version": "1.0", "taskCount": 4, "place": %1, "free": true})")
                         .arg(kod)
                         .arg(QString::fromUtf8(name), QString::fromUtf8(subject))
                         .arg(klas);
        }
        // The last closing bracket in the file is taken as the end of the collections array, and
        // the new entries go just before it.
        const auto end = json.lastIndexOf(QLatin1Char(']'));
        json.insert(end, added);
        QFile target(catalog + QStringLiteral("/collections.json"));
        target.open(QIODevice::WriteOnly);
        target.write(json.toUtf8());
        // Closed here so that the file is fully written before the service starts and reads it.
        target.close();
        args[4] = content;
        args << QStringLiteral("--catalog") << catalog;
    }
    service_ = std::make_unique<QProcess>();
    service_->start(QStringLiteral(TOVIKA_DEMO_SERVICE_EXE), args);
    static const QRegularExpression address(QStringLiteral("listening on (http://[0-9.:]+)"));
    QByteArray output;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        service_->waitForReadyRead(200);
        output += service_->readAllStandardOutput();
        const auto m = address.match(QString::fromUtf8(output));
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

void EkranyFixture::stopService() {
    if (!service_) return;
    service_->terminate();
    if (!service_->waitForFinished(10000)) service_->kill();
    service_.reset();
}

// The repository is registered before startup runs, so the pages can reach it from the start.
// base_ keeps the address for tests that reopen the application.
void EkranyFixture::openApp(const QString& base) {
    base_ = base;
    repository_ = std::make_unique<BooksRepository>(base);
    ScreenServices::setRepository(repository_.get());
    engine_ = std::make_unique<QQmlApplicationEngine>();
    QCoro::waitFor(startup(*engine_, opcii().fileName()));
    ASSERT_NE(window(), nullptr);
    window()->resize(1366, 768);
    window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
}

void EkranyFixture::closeApp() {
    if (!engine_) return;
    // Dialogs first, and their waiting steps finished, then the window.
    waitUntil(
        [] {
            // The condition does the work itself: each poll closes the top dialog and then checks
            // whether any is left.
            DialogStack::instance().closeTop();
            return DialogStack::instance().count() == 0;
        },
        5000);
    QTest::qWait(300);
    // The engine goes before the repository, so no page outlives the object it was given.
    engine_.reset();
    QTest::qWait(50);
    repository_.reset();
}

QQuickWindow* EkranyFixture::window() const {
    if (!engine_ || engine_->rootObjects().isEmpty()) return nullptr;
    return qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
}

// With `under` only that item's subtree is searched, without the popup lookup. A null `under`
// means the whole window, so in a nested call such as find(a, find(b)) a missing b widens the
// search instead of returning null.
QQuickItem* EkranyFixture::find(const QString& objectName, QQuickItem* under) const {
    if (under) return search(under, objectName);
    if (!window()) return nullptr;
    if (QQuickItem* item = search(window()->contentItem(), objectName)) return item;
    // A dialog is a popup, not an item: its item is the parent of its content.
    for (QObject* o : window()->findChildren<QObject*>(objectName)) {
        if (!o->inherits("QQuickPopup") || !o->property("visible").toBool()) continue;
        if (auto* content = o->property("contentItem").value<QQuickItem*>()) return content->parentItem();
    }
    return nullptr;
}

// Falls back to any QObject of that name, hidden items included, which find would not return.
QObject* EkranyFixture::findObject(const QString& objectName) const {
    if (!window()) return nullptr;
    if (QQuickItem* item = find(objectName)) return item;
    return window()->findChild<QObject*>(objectName);
}

// The condition is tested before the clock, so one that already holds returns without running the
// event loop.
bool EkranyFixture::waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

// The press goes to a point in the window, so whatever lies on top there receives it. A null item
// fails the test but returns only from this helper; the caller's next line still runs.
void EkranyFixture::click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    // A page sliding in takes no clicks yet.
    if (QObject* navigator = window()->findChild<QObject*>(QStringLiteral("navigator")))
        waitUntil([&] { return !navigator->property("busy").toBool(); });
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTest::qWait(30);
}

void EkranyFixture::rightClick(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    QTest::qWait(30);
}

// Adds to what the input already holds; clear its text first to replace it. Each character travels
// as the event's text with an unknown key code, so Cyrillic needs no keyboard layout.
void EkranyFixture::type(QQuickItem* input, const QString& text) {
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::qWait(10);
}

void EkranyFixture::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window(), Qt::Key(key), modifiers);
    QTest::qWait(30);
}

QStringList EkranyFixture::visibleTexts() const {
    QStringList out;
    if (window()) collect(window()->contentItem(), out);
    return out;
}

// Asks the model rather than the drawn cards, so cards scrolled out of view count too. A missing
// or hidden grid gives an empty list, the same as a grid without cards.
QList<int> EkranyFixture::gridCodes() const {
    QList<int> codes;
    QQuickItem* grid = find(QStringLiteral("grid"));
    if (!grid) return codes;
    auto* model = grid->property("model").value<QObject*>();
    if (!model) return codes;
    const int count = model->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        int kod = -1;
        QMetaObject::invokeMethod(model, "kodAt", Q_RETURN_ARG(int, kod), Q_ARG(int, i));
        codes.append(kod);
    }
    return codes;
}

// Waits for `opened`, not mere visibility, so that typing starts after the dialog's opening
// transition. It returns right after Return is pressed; the caller waits for the outcome.
void EkranyFixture::signInThroughDialog(const QString& login, const QString& password) {
    ASSERT_TRUE(waitUntil([&] {
        QObject* d = window()->findChild<QObject*>(QStringLiteral("signInDialog"));
        return d && d->property("opened").toBool();
    }));
    QQuickItem* dialog = find(QStringLiteral("signInDialog"));
    type(find(QStringLiteral("loginInput"), dialog), login);
    type(find(QStringLiteral("passwordInput"), find(QStringLiteral("passwordField"), dialog)), password);
    key(Qt::Key_Return);
}

void EkranyFixture::screenshot(const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIKA_SCREENSHOT_DIR");
    // Leaves before the long wait, so runs without a directory lose no time here.
    if (dir.isEmpty() || !window()) return;
    QTest::qWait(1200); // fades and the covers' pictures
    QDir().mkpath(dir);
    window()->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
