// The screens around the games, driven in a window against the demo service over HTTP.
#include "EkranyFixture.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "ustanovka/Installer.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>

// A statically linked QML plugin has to be referenced from the executable; otherwise the linker
// may drop it and the engine would not find its types.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// Matches one whole text, not a part of it. Where a phrase sits inside a longer sentence, the
// tests join the list and search the result instead.
bool shows(const QStringList& texts, const QString& text) {
    return texts.contains(text);
}

} // namespace

// Adds the signed-in starting point that most tests share. Its ASSERT macros return only from the
// helper, so a failed sign-in is recorded but the calling test carries on.
class Ekrany : public EkranyFixture {
protected:
    // Reads the topmost dialog from the stack rather than from the item tree; empty when no dialog
    // is open.
    QString dialogTitle() const {
        QObject* top = DialogStack::instance().top();
        return top ? top->property("title").toString() : QString();
    }
    // Signs in from the first start and waits for the account's cards.
    void signedIn(bool extra = false) {
        const QString base = startService(extra);
        ASSERT_FALSE(base.isEmpty());
        openApp(base);
        signInThroughDialog(kLogin, kParol);
        // Three things have to hold together: the repository knows the login, the dialog is gone
        // and the cards are there. Six cards are 101 and 9001 plus the four that startService adds
        // for `extra`.
        ASSERT_TRUE(waitUntil([&] {
            return repository_->login() == kLogin && find(QStringLiteral("signInDialog")) == nullptr &&
                   gridCodes().size() == (extra ? 6 : 2);
        })) << gridCodes().size();
    }
};

// Takes one sign-in dialog through empty, wrong and right input in a single session. The stack's
// count marks the stages: 1 with the dialog alone, 1 again once the error is closed, 0 after
// success.
TEST_F(Ekrany, SignInFromTheCatalogue) {
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    // Nobody is signed in: the sign-in dialog opens over the catalogue.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInDialog")) != nullptr; }));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Авторизація"));
    screenshot(QStringLiteral("sign-in-dialog-uk-light"));

    // Empty fields: the messages and no request.
    click(find(QStringLiteral("accountSignIn")));
    click(find(QStringLiteral("phoneSignIn")));
    // Read once for both forms and without waiting, so the messages must appear within the short
    // pause that click makes, and those of the first form must still stand after the second
    // button.
    const QStringList texts = visibleTexts();
    for (const QString& message : {QStringLiteral("Треба ввести email"), QStringLiteral("Пароль замалий"),
                                   QStringLiteral("Please enter 9 digits")})
        EXPECT_TRUE(shows(texts, message)) << message.toStdString();
    // Still the sign-in dialog alone: no error dialog has opened over it.
    EXPECT_EQ(DialogStack::instance().count(), 1);

    // A wrong password: the error dialog over the still open sign-in dialog.
    signInThroughDialog(kLogin, QStringLiteral("zle-haslo"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pokazyPomylku")) != nullptr; }));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Помилка"));
    // find ignores opacity but visibleTexts does not, so the error dialog can be found while its
    // texts are still fading in. Hence the extra wait for each text.
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("Неправильний логін/пароль")); }, 3000))
        << QString(QStringLiteral("Неправильний логін/пароль")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("Забули пароль?")); }, 3000))
        << QString(QStringLiteral("Забули пароль?")).toStdString();
    click(find(QStringLiteral("closeButton"), find(QStringLiteral("pokazyPomylku"))));
    ASSERT_TRUE(waitUntil([&] { return DialogStack::instance().count() == 1; }));

    // The right one: the dialog closes and the grid shows the account's collections.
    QQuickItem* dialog = find(QStringLiteral("signInDialog"));
    QQuickItem* password = find(QStringLiteral("passwordInput"), find(QStringLiteral("passwordField"), dialog));
    // type adds to the field, so a leftover "zle-haslo" would turn the right password into
    // "zle-hasloparol-77". The login is not typed again and has to have survived the failed
    // attempt.
    password->setProperty("text", QString());
    type(password, kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return DialogStack::instance().count() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return gridCodes().size() == 2; })) << gridCodes().size();
    EXPECT_TRUE(gridCodes().contains(101));
    EXPECT_TRUE(gridCodes().contains(9001));
    // The whole text must be "uchen", the part of kLogin before the @; the full address would not
    // match.
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("uchen")); }, 3000))
        << QString(QStringLiteral("uchen")).toStdString();
}

TEST_F(Ekrany, FiltersAndSearchNarrowTheGridAndFiltersSurviveARestart) {
    signedIn(true);
    QObject* page = findObject(QStringLiteral("ekranIgor"));
    ASSERT_NE(page, nullptr);
    // The filters are set on the page's state object instead of through the menus, so this checks
    // the filtering and its storage, not the menu items.
    auto* ekran = page->property("stan").value<QObject*>();
    ASSERT_NE(ekran, nullptr);
    const QStringList klasy = ekran->property("klasy").toStringList();
    const QStringList predmety = ekran->property("predmety").toStringList();
    // A name that is not in the list gives -1. The two checks below stop the test then and print
    // the list that was found.
    const auto index = [](const QStringList& names, const char* name) {
        return int(names.indexOf(QString::fromUtf8(name)));
    };
    ASSERT_GE(index(klasy, "3 клас"), 0) << klasy.join(QLatin1Char(',')).toStdString();
    ASSERT_GE(index(predmety, "Я досліджую світ"), 0) << predmety.join(QLatin1Char(',')).toStdString();

    // Takes its own copy to sort, so the comparison does not depend on the order of the cards in
    // the grid.
    const auto sorted = [](QList<int> codes) {
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    // A null name leaves that filter at index 0, where it narrows nothing.
    struct Case {
        const char* klas;
        const char* predmet;
        QList<int> codes;
    };
    screenshot(QStringLiteral("catalogue-grid-uk-light"));
    // The added codes follow from the table in startService: 102 and 105 have class 3, while 102
    // and 104 share subject "12". Class 3 alone therefore gives {102, 105}, the subject alone
    // {102, 104}, and both together only {102}.
    const std::vector<Case> cases{
        {"3 клас", nullptr, {102, 105}},
        {"3 клас", "Я досліджую світ", {102}},
        {nullptr, "Я досліджую світ", {102, 104}},
        {"2 клас", "Математика", {9001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.klas ? c.klas : "-") + " / " + (c.predmet ? c.predmet : "-"));
        // Both filters are set in every case, so nothing is left from the one before. The grid is
        // read straight away, which means the model has to refilter before setProperty returns.
        ekran->setProperty("klasIndex", c.klas ? index(klasy, c.klas) : 0);
        ekran->setProperty("predmetIndex", c.predmet ? index(predmety, c.predmet) : 0);
        EXPECT_EQ(sorted(gridCodes()), c.codes);
    }

    // The search narrows by name as it is typed, and its clear button brings all back.
    ekran->setProperty("klasIndex", 0);
    // The last case left class 2 and mathematics chosen. Collection 103 has class 4, so the search
    // below would find nothing with that class filter still on.
    ekran->setProperty("predmetIndex", 0);
    click(find(QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("searchField")) != nullptr; }));
    type(find(QStringLiteral("searchField")), QStringLiteral("Множення"));
    // Of the six names only that of 103, "Множення і ділення", contains the typed word.
    EXPECT_EQ(gridCodes(), QList<int>{103});
    screenshot(QStringLiteral("catalogue-search-uk-light"));
    click(find(QStringLiteral("clearSearch")));
    EXPECT_EQ(gridCodes().size(), 6);

    // The filters are kept across a restart; the search is not.
    ekran->setProperty("klasIndex", index(klasy, "3 клас"));
    // This destroys page and ekran along with the engine; neither may be used from here on.
    closeApp();
    openApp(base_);
    // No sign-in takes place here: the session outlives the restart together with the filter.
    ASSERT_TRUE(waitUntil([&] { return sorted(gridCodes()) == QList<int>{102, 105}; })) << gridCodes().size();
    EXPECT_EQ(opcii().getInt(QStringLiteral("klas")), 3);
}

// Follows one collection through its whole life. Every step builds on the files the previous one
// left, so the order matters. On a card, `dimmed` means not installed and a visible waitBand means
// work in progress.
TEST_F(Ekrany, InstallOpenUpdateAndDeleteACollection) {
    signedIn();
    QQuickItem* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = find(QStringLiteral("kartka101"));
        // property() gives a null value for a name the item lacks, so this waits for a card that
        // really carries the flag. The outer pointer keeps the card found by the last poll.
        return card && !card->property("dimmed").isNull();
    }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("waitBand"), card) == nullptr; }));

    // A tap installs: the card waits (with its progress) and then is installed.
    click(card);
    // Download and unpacking get 30 s, twice the usual limit.
    ASSERT_TRUE(waitUntil([&] { return !card->property("dimmed").toBool(); }, 30000));
    EXPECT_TRUE(QFileInfo(katalogIgor() + QStringLiteral("/101/versia.txt")).exists());

    // A tap on the installed card opens it (the versions match: no offer).
    click(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("ekranTem"))->property("kodZbirnyka").toInt(), 101);
    // The collection's large card first, under its name; the topics fade in over it.
    QQuickItem* intro = find(QStringLiteral("collectionIntro"));
    // Checked without waiting, since the intro goes away by itself and must be gone within the 3 s
    // allowed below.
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(visibleTexts().contains(find(QStringLiteral("ekranTem"))->property("nazvaZbirnyka").toString()));
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("collectionIntro")) == nullptr; }, 3000));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) == nullptr; }));

    // An older installed package: the offer, and "skip" opens it anyway.
    {
        // The braces close the file before the card is clicked; until then "0.5" could still sit
        // in the write buffer and the old version would be read.
        QFile version(katalogIgor() + QStringLiteral("/101/versia.txt"));
        ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write("0.5");
    }
    card = find(QStringLiteral("kartka101"));
    click(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("updateDialog")) != nullptr; }));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Скачати оновлену версію? 1"));
    // Searched inside the dialog, so a button of the same name elsewhere cannot be picked.
    click(find(QStringLiteral("skipButton"), find(QStringLiteral("updateDialog"))));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) != nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) == nullptr; }));

    // The right button's menu deletes it after the question.
    card = find(QStringLiteral("kartka101"));
    rightClick(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteItem")) != nullptr; }));
    click(find(QStringLiteral("deleteItem")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteDialog")) != nullptr; }));
    EXPECT_TRUE(visibleTexts().join(QLatin1Char('\n')).contains(QStringLiteral("Кольори")));
    click(find(QStringLiteral("yesButton"), find(QStringLiteral("deleteDialog"))));
    // The flag alone is not enough: the card must also have finished its work before the disk is
    // checked.
    ASSERT_TRUE(
        waitUntil([&] { return card->property("dimmed").toBool() && !find(QStringLiteral("waitBand"), card); }));
    EXPECT_FALSE(QFileInfo(katalogIgor() + QStringLiteral("/101")).exists());
}

// Shows a download frozen at a known point, then breaks it and checks that neither the card nor
// the disk keeps a trace.
TEST_F(Ekrany, AnInstallShowsItsProgressAndAFailedOneLeavesTheCardAsItWas) {
    signedIn();
    QQuickItem* card = find(QStringLiteral("kartka9001"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("waitBand"), card) == nullptr; }));

    // In the service's place: a server that announces a package of 1 MB, sends 40 % of it
    // and then stalls until it is shut.
    const quint16 port = quint16(QUrl(base_).port());
    stopService();
    QTcpServer stalling;
    ASSERT_TRUE(stalling.listen(QHostAddress::LocalHost, port));
    // The server owns its sockets and they may be deleted early; a QPointer then turns null
    // instead of dangling.
    QList<QPointer<QTcpSocket>> sockets;
    QObject::connect(&stalling, &QTcpServer::newConnection, [&] {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied each time.
        while (QTcpSocket* socket = stalling.nextPendingConnection()) {
            sockets.append(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray request = socket->readAll();
                if (!request.contains("\r\n\r\n")) return;
                // The announced length is 1000000 and the body stops after 400000 bytes, which is
                // exactly the 40 % looked for below. A HEAD request gets the headers only, as its
                // answer may not carry a body.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 1000000\r\n\r\n");
                if (!request.startsWith("HEAD")) socket->write(QByteArray(400000, 'x'));
            });
        }
    });

    click(card);
    QQuickItem* text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        text = find(QStringLiteral("progressText"), card);
        return text && text->property("text").toString().contains(QStringLiteral("40 %"));
    })) << (text ? text->property("text").toString().toStdString() : std::string("no progress text"));
    screenshot(QStringLiteral("card-installing-uk-light"));

    // Closing the server only ends its listening; accepted connections live on. They are aborted
    // one by one so that the client sees the transfer break, and after close() a new attempt is
    // refused.
    for (const auto& socket : sockets)
        if (socket) socket->abort();
    stalling.close();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }, 30000));
    EXPECT_TRUE(waitUntil(
        [&] { return visibleTexts().join(QLatin1Char('\n')).contains(QStringLiteral("немає зв’язку з сервісом")); },
        3000));
    // As before the click: not installed, not busy, and no directory for 9001.
    EXPECT_TRUE(card->property("dimmed").toBool());
    EXPECT_EQ(find(QStringLiteral("waitBand"), card), nullptr);
    EXPECT_FALSE(QFileInfo(katalogIgor() + QStringLiteral("/9001")).exists());
}

// Tries a wrong password first and the right one after it, in the same dialog.
TEST_F(Ekrany, SignOutNeedsTheRightPassword) {
    signedIn();
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInDemo")) != nullptr; }));
    // The menu shows the full login, unlike the short name looked for after signing in.
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), kLogin); }, 3000)) << QString(kLogin).toStdString();
    screenshot(QStringLiteral("profile-menu-uk-light"));

    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signOutDialog")) != nullptr; }));
    type(find(QStringLiteral("passwordInput"), find(QStringLiteral("signOutDialog"))), QStringLiteral("ne-toi"));
    // The profile menu has an exitButton as well, so this one is looked up inside the dialog.
    click(find(QStringLiteral("exitButton"), find(QStringLiteral("signOutDialog"))));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("Невірний пароль")); }, 3000))
        << QString(QStringLiteral("Невірний пароль")).toStdString();
    click(find(QStringLiteral("okButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) == nullptr; }));
    // A refused password changes nothing: the dialog stays open and the account stays signed in.
    EXPECT_NE(find(QStringLiteral("signOutDialog")), nullptr);
    EXPECT_EQ(repository_->login(), kLogin);

    QQuickItem* input = find(QStringLiteral("passwordInput"), find(QStringLiteral("signOutDialog")));
    // Emptied first, because type would add the right password to the wrong one.
    input->setProperty("text", QString());
    type(input, kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("showMessage")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("Успіх")); }, 3000));
    // The sign-out dialog closes by itself while the success message is still up, and the login is
    // already empty before that message is dismissed.
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("signOutDialog")) == nullptr; }, 3000));
    EXPECT_EQ(repository_->login(), QString());
    click(find(QStringLiteral("okButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInButton")) != nullptr; }));
}

TEST_F(Ekrany, SettingsApplyAtOnceAndAreKept) {
    signedIn();
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settingsButton")) != nullptr; }));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranOpcii")) != nullptr; }));
    screenshot(QStringLiteral("settings-uk-light"));
    // Kept for the comparison below. Without proof that the Ukrainian labels were there, their
    // absence after the switch would mean nothing.
    const QStringList ukrainian = visibleTexts();

    // English: every table text on the page changes.
    click(find(QStringLiteral("mova_en")));
    // Read directly after the click: the choice is stored at once, with no separate saving step.
    EXPECT_EQ(opcii().getString(QStringLiteral("opcii_uiMova")), QStringLiteral("en"));
    const QStringList english = visibleTexts();
    for (const QString& text : {QStringLiteral("Оформлення"), QStringLiteral("Мова"), QStringLiteral("Гучність"),
                                QStringLiteral("Налаштування")}) {
        EXPECT_TRUE(ukrainian.join(QLatin1Char('\n')).contains(text)) << text.toStdString();
        // Searching the joined texts is the stricter test here, as it also catches a label left
        // inside a longer text.
        EXPECT_FALSE(english.join(QLatin1Char('\n')).contains(text)) << text.toStdString();
    }
    for (const QString& text : {QStringLiteral("Theme"), QStringLiteral("Language"), QStringLiteral("Sound volume")})
        EXPECT_TRUE(english.contains(text)) << text.toStdString();

    // Dark, then the volume at the middle.
    click(find(QStringLiteral("temaDark")));
    EXPECT_EQ(opcii().getInt(QStringLiteral("opcii_uiTema")), 2);
    QQuickItem* slider = find(QStringLiteral("volumeSlider"));
    click(slider);
    // The click lands in the middle of the slider, hence 0.5, and the tolerance accepts 0.49 to
    // 0.51. A value that was never stored becomes -1, which is 1.5 away and fails.
    EXPECT_NEAR(opcii().getDouble(QStringLiteral("gu4nist")).value_or(-1), 0.5, 0.011);
    screenshot(QStringLiteral("settings-after-choices"));

    // Back to Ukrainian through the top bar's button.
    click(find(QStringLiteral("buttonUA")));
    EXPECT_EQ(opcii().getString(QStringLiteral("opcii_uiMova")), QStringLiteral("uk"));
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("Оформлення")));

    // Kept across a restart.
    closeApp();
    openApp(base_);
    // Two cards without a new sign-in show that the account was kept too.
    ASSERT_TRUE(waitUntil([&] { return gridCodes().size() == 2; }));
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settingsButton")) != nullptr; }));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranOpcii")) != nullptr; }));
    // Looks at the controls rather than the options, so it proves that the reopened page takes its
    // state from what was stored.
    EXPECT_TRUE(find(QStringLiteral("temaDark"))->property("checked").toBool());
    EXPECT_NEAR(find(QStringLiteral("volumeSlider"))->property("value").toDouble(), 0.5, 0.011);
}

// startService is not called, so no service process runs in this test.
TEST_F(Ekrany, UnreachableServiceAtFirstStart) {
    // Nothing listens here: the sign-in dialog opens with the error over it, and nothing hangs.
    openApp(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pokazyPomylku")) != nullptr; }, 20000));
    EXPECT_NE(find(QStringLiteral("signInDialog")), nullptr);
    EXPECT_TRUE(waitUntil([&] { return shows(visibleTexts(), QStringLiteral("Тех. підтримка")); }, 3000))
        << QString(QStringLiteral("Тех. підтримка")).toStdString();
}

TEST_F(Ekrany, UnreachableServiceWithASavedCatalogue) {
    signedIn();
    // Makes sure the notice is absent while the service answers, so that its later appearance can
    // be put down to the outage.
    EXPECT_EQ(find(QStringLiteral("offlineNotice")), nullptr);
    const QString base = base_;
    closeApp();
    stopService();
    // The saved catalogue, under a notice that says why, and no sign-in dialog over it.
    openApp(base);
    // Allows 20 s, since the failed requests have to run out before the notice appears.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("offlineNotice")) != nullptr; }, 20000));
    EXPECT_EQ(gridCodes().size(), 2);
    EXPECT_EQ(find(QStringLiteral("signInDialog")), nullptr);
    EXPECT_FALSE(visibleTexts().filter(QStringLiteral("Немає зв’язку з сервісом")).isEmpty());
    // "Try again" while the service is still away keeps the notice and the cards.
    click(find(QStringLiteral("offlineRetry")));
    // Gives the retry time to begin. Without the pause the progress indicator could still be
    // hidden from before, and the wait below would pass with nothing tried.
    QTest::qWait(300);
    // Needs findObject: the state waited for is a hidden indicator, and find returns null for
    // hidden items.
    ASSERT_TRUE(
        waitUntil([&] { return !findObject(QStringLiteral("catalogueProgress"))->property("visible").toBool(); }));
    EXPECT_NE(find(QStringLiteral("offlineNotice")), nullptr);
    EXPECT_EQ(gridCodes().size(), 2);
}

// The pictures of docs/screens.md, in English and dark: only when a directory is given.
TEST_F(Ekrany, ScreenshotsInEnglishDark) {
    if (qEnvironmentVariableIsEmpty("TOVIKA_SCREENSHOT_DIR")) GTEST_SKIP() << "no TOVIKA_SCREENSHOT_DIR";
    // Chosen before openApp, so the first page already appears in English and dark. The next
    // test's SetUp sets both back.
    MovaTema::instance().zminytyMovu(QStringLiteral("en"));
    MovaTema::instance().zminytyTemu(2);
    const QString base = startService(true);
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    // Waits here as well as inside signInThroughDialog, because the picture is taken before that
    // call and should show the dialog fully open.
    ASSERT_TRUE(waitUntil([&] {
        QObject* d = window()->findChild<QObject*>(QStringLiteral("signInDialog"));
        return d && d->property("opened").toBool();
    }));
    screenshot(QStringLiteral("sign-in-dialog-en-dark"));
    signInThroughDialog(kLogin, kParol);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInDialog")) == nullptr && gridCodes().size() == 6; }));
    screenshot(QStringLiteral("catalogue-grid-en-dark"));
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settingsButton")) != nullptr; }));
    screenshot(QStringLiteral("profile-menu-en-dark"));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranOpcii")) != nullptr; }));
    screenshot(QStringLiteral("settings-en-dark"));
}

// Six cards are needed here, so that the arrow keys have somewhere to go.
TEST_F(Ekrany, TheCatalogueWorksByKeyboard) {
    signedIn(true);
    QQuickItem* grid = find(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);

    // Tab walks the top bar, the filters and the grid, and comes round again.
    QStringList visited;
    // Twelve presses exceed the seven stops checked below, which leaves room for other stops in
    // between.
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Tab);
        // Focus often sits on an unnamed inner item, so the loop climbs to the nearest ancestor
        // that has a name.
        QQuickItem* focused = window()->activeFocusItem();
        while (focused && focused->objectName().isEmpty()) focused = focused->parentItem();
        // In the grid the focus is on its current card.
        const QString name = !focused                                                     ? QString()
                             : focused->objectName().startsWith(QStringLiteral("kartka")) ? QStringLiteral("grid")
                                                                                          : focused->objectName();
        // Each name is noted once; only whether a stop was reached is checked, not the order.
        if (!name.isEmpty() && !visited.contains(name)) visited.append(name);
    }
    for (const QString& name : {QStringLiteral("searchButton"), QStringLiteral("buttonUA"), QStringLiteral("buttonEN"),
                                QStringLiteral("profileButton"), QStringLiteral("klasMenu"),
                                QStringLiteral("predmetMenu"), QStringLiteral("grid")})
        EXPECT_TRUE(visited.contains(name)) << name.toStdString() << " not in " << visited.join(u',').toStdString();

    // Arrows move through the cards; Enter installs the chosen one.
    grid->forceActiveFocus();
    // From index 0, Right gives 1 and Down adds one row: with four columns 1 + 4 = 5, the last of
    // the six cards. With six or more columns all the cards share one row, so the vertical keys
    // are left out.
    grid->setProperty("currentIndex", 0);
    const int columns = grid->property("columns").toInt();
    key(Qt::Key_Right);
    EXPECT_EQ(grid->property("currentIndex").toInt(), 1);
    if (columns < 6) {
        key(Qt::Key_Down);
        EXPECT_EQ(grid->property("currentIndex").toInt(), 1 + columns);
        key(Qt::Key_Up);
    }
    EXPECT_EQ(grid->property("currentIndex").toInt(), 1);
    QList<int> codes = gridCodes();
    // The grid's order is not assumed: the code is read at position 1, where the arrow keys left
    // the current card.
    const int kod = codes.at(1);
    QQuickItem* card = find(QStringLiteral("kartka%1").arg(kod));
    ASSERT_NE(card, nullptr);
    // The card must be idle before Enter is pressed, as in the tests that click.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("waitBand"), card) == nullptr; }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !card->property("dimmed").toBool(); }, 30000));
    EXPECT_TRUE(QFileInfo(katalogIgor() + QStringLiteral("/%1/versia.txt").arg(kod)).exists());

    // Enter again opens it; the Menu key offers deletion.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) != nullptr; }));
    key(Qt::Key_Escape);
    // The page being gone is not enough: the Menu key goes to the focused item, so the grid must
    // have the keyboard again first.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ekranTem")) == nullptr && grid->hasActiveFocus(); }));
    key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteItem")) != nullptr; }));
    // Leaves the menu without choosing deletion.
    key(Qt::Key_Escape);
}
