// The whole journey of a pupil, driven only by pointer and key events on the application's
// own window against the demo service over real HTTP: sign in, install a collection from its
// card, open it, open a task, play it with one wrong move, see the prize with mark 3, find the
// mark in the results table and in the service; sign out; then, on a fresh device, sign in
// again and see the mark come back from the service.
#include "EkranyFixture.h"

#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/Shov.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "ui/ekrany/shablony/TemplateState.h"
#include "ustanovka/Installer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

class Journey : public EkranyFixture {
protected:
    // Keys as a keyboard types them, into whatever has the focus now.
    void typeKeys(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::qWait(10);
    }

    void signInByHand() {
        ASSERT_TRUE(waitUntil([&] {
            QObject* d = window()->findChild<QObject*>(QStringLiteral("signInDialog"));
            return d && d->property("opened").toBool();
        }));
        QQuickItem* dialog = find(QStringLiteral("signInDialog"));
        QQuickItem* login = find(QStringLiteral("loginInput"), dialog);
        QQuickItem* password = find(QStringLiteral("passwordInput"), find(QStringLiteral("passwordField"), dialog));
        click(login);
        ASSERT_TRUE(waitUntil([&] { return login->hasActiveFocus(); }));
        typeKeys(kLogin);
        click(password);
        ASSERT_TRUE(waitUntil([&] { return password->hasActiveFocus(); }));
        typeKeys(kParol);
        ASSERT_TRUE(waitUntil([&] {
            return login->property("text").toString() == kLogin && password->property("text").toString() == kParol;
        }));
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return repository_->login() == kLogin && find(QStringLiteral("signInDialog")) == nullptr &&
                   gridCodes().contains(101);
        }));
    }

    // Taps an object of the scene on show where the pupil sees it.
    void tapObject(const QString& id) {
        auto* shablon = window()->findChild<TemplateState*>();
        ASSERT_NE(shablon, nullptr);
        QQuickItem* view = find(QStringLiteral("scenaView"));
        ASSERT_NE(view, nullptr);
        // Not while the page still slides in.
        QObject* navigator = window()->findChild<QObject*>(QStringLiteral("navigator"));
        ASSERT_TRUE(waitUntil([&] { return !navigator->property("busy").toBool(); }));
        ASSERT_TRUE(waitUntil([&] { return !shablon->lookup()->bounds(id).isEmpty(); })) << id.toStdString();
        const QPointF at = view->mapToScene(shablon->lookup()->bounds(id).center());
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        QTest::qWait(50);
    }

    // The marks the service keeps for the account: task id to mark, for one collection.
    QMap<QString, QString> serviceMarks(const QString& kod) {
        QProcess p;
        p.start(QStringLiteral(TOVIKA_DEMO_SERVICE_EXE),
                {QStringLiteral("marks"), QStringLiteral("--data-dir"), data_.filePath(QStringLiteral("service")),
                 QStringLiteral("--login"), kLogin});
        p.waitForFinished(30000);
        const QByteArray text = p.readAllStandardOutput();
        QMap<QString, QString> out;
        const auto answer = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (!answer.is_object()) return out;
        for (const auto& book : answer.value("books", nlohmann::json::array())) {
            if (book.value("book_ID", std::string()) != kod.toStdString()) continue;
            for (const auto& task : book.value("task", nlohmann::json::array())) {
                if (!task.contains("mark")) continue;
                const auto& id = task["task_ID"];
                out.insert(QString::fromStdString(id.is_string() ? id.get<std::string>() : id.dump()),
                           QString::fromStdString(task["mark"].get<std::string>()));
            }
        }
        return out;
    }

    // The device as on its first start: nothing stored, cached, installed or set.
    void freshDevice() {
        QCoro::waitFor(secureStore().eraseAll());
        store().clear();
        Shov::zabuty();
        QDir(Shov::katalog()).removeRecursively();
        QDir(katalogIgor()).removeRecursively();
    }
};

TEST_F(Journey, FromSignInToAMarkThatComesBackOnANewDevice) {
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    signInByHand();

    // Install collection 101 from its card, then open it.
    QQuickItem* card = find(QStringLiteral("kartka101"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("waitBand"), card) == nullptr; }));
    ASSERT_TRUE(card->property("dimmed").toBool());
    click(card);
    ASSERT_TRUE(waitUntil([&] { return !card->property("dimmed").toBool(); }, 30000));
    EXPECT_TRUE(QFileInfo::exists(katalogIgor() + QStringLiteral("/101/versia.txt")));
    click(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("collectionIntro")) == nullptr; }, 5000));

    // The second task of the first topic: two stars among other shapes.
    QQuickItem* task = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (const char* name : {"zada4a0_1", "zada4a1_1"})
            if ((task = find(QString::fromLatin1(name)))) return true;
        return false;
    }));
    click(task);
    ASSERT_TRUE(waitUntil([&] { return window()->findChild<EkranGryState*>() != nullptr; }));
    auto* gra = window()->findChild<EkranGryState*>();
    ASSERT_TRUE(waitUntil([&] { return gra->scena() && !gra->zavantazhennya(); }))
        << "task " << gra->indeksZada4i() << " of topic " << gra->tema() << ", scene " << (gra->scena() != nullptr)
        << ", loading " << gra->zavantazhennya() << ", template " << gra->shablon().toStdString() << ", games open "
        << window()->findChildren<EkranGryState*>().size() << ", title " << gra->nazvaTemy().toStdString()
        << ", has topics " << (gra->igry() && gra->igry()->gra());

    // One wrong move, then the two right ones: the prize shows mark 3.
    tapObject(QStringLiteral("kolo"));
    tapObject(QStringLiteral("zirka_1"));
    tapObject(QStringLiteral("zirka_2"));
    ASSERT_TRUE(waitUntil([&] { return gra->ocinka() == 3; }))
        << "mark " << gra->ocinka() << ", errors " << gra->pomylky() << ", menu " << gra->menuVidkryte() << ", task "
        << gra->indeksZada4i() << ", variant " << gra->nomerVariantu().toStdString();
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("pryz")) != nullptr; }, 5000));
    EXPECT_EQ(store().value(QStringLiteral("101tt12")), QStringLiteral("3"));
    EXPECT_TRUE(
        waitUntil([&] { return serviceMarks(QStringLiteral("101")).value(QStringLiteral("12")) == "3"; }, 10000));

    // Back to the catalogue: the card counts the task done.
    click(find(QStringLiteral("nazad")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranGry")) == nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return visibleTexts().contains(QStringLiteral("1/4")); }, 5000));

    // Sign out with the password.
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInDemo")) != nullptr; }));
    click(find(QStringLiteral("exitButton")));
    // Typed only once the dialog has finished opening, and sent once the field holds it all.
    ASSERT_TRUE(waitUntil([&] {
        QObject* d = window()->findChild<QObject*>(QStringLiteral("signOutDialog"));
        return d && d->property("opened").toBool();
    }));
    QQuickItem* password = find(QStringLiteral("passwordInput"), find(QStringLiteral("signOutDialog")));
    click(password);
    ASSERT_TRUE(waitUntil([&] { return password->hasActiveFocus(); }));
    typeKeys(kParol);
    ASSERT_TRUE(waitUntil([&] { return password->property("text").toString() == kParol; }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return repository_->login().isEmpty(); }));
    click(find(QStringLiteral("okButton")));

    // A new device: the mark comes back from the service at sign-in.
    closeApp();
    freshDevice();
    ASSERT_TRUE(store().isEmpty());
    openApp(base);
    signInByHand();
    EXPECT_TRUE(waitUntil([&] { return store().value(QStringLiteral("101tt12")) == QStringLiteral("3"); }));
    EXPECT_TRUE(waitUntil([&] { return visibleTexts().contains(QStringLiteral("1/4")); }, 5000));
}

} // namespace
