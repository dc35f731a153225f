// The catalogue screen in a window against a hostile service: what the service sends is shown
// as typed, never as markup, and nothing it names is fetched.
#include "../../dani/RawZip.h"
#include "../../dani/FaultyServer.h"
#include "EkranyFixture.h"

#include "ui/osnova/L10n.h"
#include "core/SecureStore.h"
#include "ustanovka/Installer.h"

#include <QFile>
#include <QTcpServer>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>

// Runs the catalogue screen against a server object whose answers the tests switch while the app
// runs. The fixture writes one package and stores the server's own login and password before the
// window opens, because the app signs in at its start. A test then calls openApp, waits for the
// cards, and drives the window with clicks and keys, reading back the items on show. The moment a
// behaviour is set matters: before openApp it shapes the catalogue itself, later it touches just
// the requests still to come.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// Every text item under `item` (visible or not) whose text holds `marker`.
void textyZ(QQuickItem* item, const QString& marker, QList<QQuickItem*>& out) {
    // The class is matched by its name, which needs no private Qt header and takes in types
    // derived from it. A text item keeps its source in the text property even when it renders it
    // as markup, so a wrongly formatted item is still found.
    if (item->inherits("QQuickText") && item->property("text").toString().contains(marker)) out.append(item);
    for (QQuickItem* child : item->childItems()) textyZ(child, marker, out);
}

} // namespace

// Each test gets its own instance, so a behaviour set on the server in one test does not reach the
// next.
class VorozhyiServisEkrany : public EkranyFixture {
protected:
    void SetUp() override {
        EkranyFixture::SetUp();
        ASSERT_TRUE(server.zapustyty());
        // The server takes its packages from this directory, where the file is named by the
        // collection's code: 9001.zip for card 9001.
        server.paketyKatalog = pakety.path();
        QFile paket(pakety.filePath(QStringLiteral("9001.zip")));
        ASSERT_TRUE(paket.open(QIODevice::WriteOnly));
        paket.write(
            syryiZip({{"materials/tutorialu.json", "{}", true}, {"materials/html_file/a.svg", "<div><svg/></div>"}}));
        // Closing flushes the archive to disk before a download can read it.
        paket.close();
        // The account is stored: the catalogue signs in with it at its start.
        ASSERT_TRUE(QCoro::waitFor(secureStore().write(QStringLiteral("login"), server.login)).ok());
        // waitFor runs an event loop until the write has finished, so both values are stored
        // before a test opens the app.
        ASSERT_TRUE(QCoro::waitFor(secureStore().write(QStringLiteral("password"), server.parol)).ok());
    }
    // The texts on screen that hold the marker, each checked to be plain text.
    int plainTexts(const QString& marker, const QString& oneOf) {
        QList<QQuickItem*> texts;
        // The walk starts at the window's root and takes hidden items too, so the format check
        // also covers texts that are not on show yet.
        textyZ(window()->contentItem(), marker, texts);
        int matching = 0;
        for (QQuickItem* t : texts) {
            // EXPECT rather than ASSERT: a fatal assertion cannot be used in a function that
            // returns a value, and this way every offending item is reported.
            EXPECT_EQ(t->property("textFormat").toInt(), 0) // Text.PlainText
                << t->objectName().toStdString() << ": " << t->property("text").toString().toStdString();
            if (t->property("text").toString().contains(oneOf)) ++matching;
        }
        // Callers require at least 1, since a search that found nothing would otherwise pass
        // without checking a single item.
        return matching;
    }

    // Declared before the server, so it is destroyed after it: the directory lasts as long as the
    // server that reads from it.
    QTemporaryDir pakety;
    FaultyServer server;
};

// One session goes through the tip, both menus, an install and the deletion question, so the
// connection count at the end covers them all.
TEST_F(VorozhyiServisEkrany, NamesWithMarkupShowAsTypedAndFetchNothing) {
    // Where the names' picture points: nobody may connect to it.
    QTcpServer sluhach;
    // No port is given, so the system picks a free one; the name below can be built only after
    // this call.
    ASSERT_TRUE(sluhach.listen(QHostAddress::LocalHost));
    int zyednan = 0;
    QObject::connect(&sluhach, &QTcpServer::newConnection, [&] { ++zyednan; });
    // Set before openApp, because the names arrive with the catalogue.
    server.povedinka = Povedinka::RozmitkaVNazvakh;
    server.rozmitka =
        QStringLiteral("<img src=\"http://127.0.0.1:%1/a.png\" width=\"4000\"><b>Ж</b>").arg(sluhach.serverPort());
    const QString marker = QStringLiteral("<b>Ж</b>");

    openApp(server.adresa());
    // Waits for a card per collection the server offers; on a timeout the count reached is
    // printed.
    ASSERT_TRUE(waitUntil([&] { return gridCodes().size() == server.kolekcii.size(); })) << gridCodes().size();

    // The name's tip over a card.
    QQuickItem* card = nullptr;
    // The pointer is used again for the install and the deletion, so nothing in between may
    // rebuild this card.
    ASSERT_TRUE(waitUntil([&] { return (card = find(QStringLiteral("kartka9001"))) != nullptr; }));
    // Points at the middle of the card's width, a third of the way down: on a card of 240 by 300
    // that is (120, 100), then mapped to window coordinates.
    QTest::mouseMove(window(), card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint());
    // The tip shows the name: some visible text item holds it whole.
    ASSERT_TRUE(waitUntil(
        [&] {
            QList<QQuickItem*> texts;
            textyZ(window()->contentItem(), server.rozmitka + QStringLiteral("9001"), texts);
            return std::any_of(texts.cbegin(), texts.cend(), [](QQuickItem* t) { return t->isVisible(); });
        },
        5000));
    EXPECT_GE(plainTexts(marker, QStringLiteral("9001")), 1);
    screenshot(QStringLiteral("hostile-names-tip"));

    // The class and subject menus, open.
    for (const auto& [menu, imya] : {std::pair{QStringLiteral("klasMenu"), QStringLiteral("клас")},
                                     std::pair{QStringLiteral("predmetMenu"), QStringLiteral("предмет")}}) {
        SCOPED_TRACE(menu.toStdString());
        click(find(menu));
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("plainComboEntry")) != nullptr; }, 5000));
        QTest::qWait(800); // the menu's opening transition
        // The list is searched for a whole element, so the entry must read exactly as the name was
        // sent, with nothing stripped or added.
        EXPECT_TRUE(visibleTexts().contains(server.rozmitka + imya));
        EXPECT_GE(plainTexts(marker, imya), 1);
        screenshot(QStringLiteral("hostile-names-") + menu);
        key(Qt::Key_Escape);
        // The first menu must be gone before the second is opened, or the search for an entry
        // would find the old one at once.
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("plainComboEntry")) == nullptr; }, 5000));
    }

    // Installed, then the deletion's question quotes the name.
    click(card);
    // The install is over when the card has lost both its dimming and its wait band.
    ASSERT_TRUE(
        waitUntil([&] { return !card->property("dimmed").toBool() && !find(QStringLiteral("waitBand"), card); }));
    rightClick(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteItem")) != nullptr; }));
    click(find(QStringLiteral("deleteItem")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteText")) != nullptr; }));
    EXPECT_TRUE(find(QStringLiteral("deleteText"))
                    ->property("text")
                    .toString()
                    .contains(server.rozmitka + QStringLiteral("9001?")));
    // The question mark tells the dialog's sentence from the card's own name, which ends at 9001.
    EXPECT_GE(plainTexts(marker, QStringLiteral("9001?")), 1);
    screenshot(QStringLiteral("hostile-names-delete"));
    click(find(QStringLiteral("noButton"), find(QStringLiteral("deleteDialog"))));

    // The wait runs the event loop, so a connection still on its way gets counted.
    QTest::qWait(500);
    EXPECT_EQ(zyednan, 0) << "something fetched the picture a name points at";
}

TEST_F(VorozhyiServisEkrany, ASignOutTheServiceAnsweredWithAnErrorDoesNotSaySuccess) {
    openApp(server.adresa());
    ASSERT_TRUE(waitUntil([&] { return repository_->login() == server.login && gridCodes().size() == 5; }));
    // Set after the sign-in and the catalogue are through, and for this one path, so that the
    // sign-out is what meets the error.
    server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), Povedinka::Status500Json}};
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInDemo")) != nullptr; }));
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signOutDialog")) != nullptr; }));
    type(find(QStringLiteral("passwordInput"), find(QStringLiteral("signOutDialog"))), server.parol);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }));
    const QString ochikuvano = L10n::text(QStringLiteral("uk"), QStringLiteral("signOutMarksQueued"));
    EXPECT_TRUE(waitUntil([&] { return visibleTexts().contains(ochikuvano); }, 3000));
    EXPECT_FALSE(visibleTexts().contains(QStringLiteral("Успіх")));
    // The account is dropped on this side even though the service answered with an error.
    EXPECT_EQ(repository_->login(), QString());
}

TEST_F(VorozhyiServisEkrany, ADownloadCanBeCancelledAndABrokenArchiveIsNotCalledNoConnection) {
    openApp(server.adresa());
    ASSERT_TRUE(waitUntil([&] { return repository_->login() == server.login && gridCodes().size() == 5; }));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = find(QStringLiteral("kartka9001"))) != nullptr; }));

    // A package that comes at a byte a second: the card offers to stop it.
    server.povedinka = Povedinka::KrapliArkhivu;
    click(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("cancelDownload"), card) != nullptr; }, 5000));
    screenshot(QStringLiteral("card-download-cancel"));
    click(find(QStringLiteral("cancelDownload"), card));
    ASSERT_TRUE(waitUntil([&] { return !find(QStringLiteral("waitBand"), card); }, 5000));
    // A card that is still dimmed is one not installed: a finished install clears this property.
    EXPECT_TRUE(card->property("dimmed").toBool());
    QTest::qWait(300);
    EXPECT_EQ(find(QStringLiteral("showMessage")), nullptr) << "a cancel the pupil chose needs no message";
    // A cancelled download leaves no archive behind under the collection's name.
    EXPECT_FALSE(QFile::exists(katalogIgor() + QStringLiteral("/9001.zip")));

    // A page where the archive should be: the message says the file is damaged.
    server.povedinka = Povedinka::Html200;
    // The same card is clicked again, so this also needs the cancel to have left it ready for
    // another download.
    click(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }));
    const QString ochikuvano =
        L10n::text(QStringLiteral("uk"), QStringLiteral("installBroken")).arg(QStringLiteral("Збірка 9001"));
    EXPECT_TRUE(waitUntil([&] { return visibleTexts().contains(ochikuvano); }, 3000))
        << visibleTexts().join(QLatin1Char('|')).toStdString();
    screenshot(QStringLiteral("card-broken-archive"));
}
