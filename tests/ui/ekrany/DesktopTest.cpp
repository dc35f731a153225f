// The screens around the games as a desktop product: a way back from every page, the keyboard
// in every dialog, both languages whole, the smallest window, no connection, a refusing keyring.
// Real pages in a window against the demo service, driven with real mouse and key events.
#include "EkranyFixture.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "core/SecureStore.h"
#include "ustanovka/Installer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>
#include <iostream>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

const QRegularExpression& cyrillic() {
    static const QRegularExpression re(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return re;
}

void textsOutside(QQuickItem* item, const QStringList& skipped, QStringList& out) {
    if (!item->isVisible() || item->opacity() == 0.0) return;
    if (skipped.contains(item->objectName())) return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty()) out.append(text);
    }
    for (QQuickItem* child : item->childItems()) textsOutside(child, skipped, out);
}

} // namespace

class Desktop : public EkranyFixture {
protected:
    // What the window showed when a check failed, beside the screenshots when they are asked for.
    void TearDown() override {
        if (HasFailure())
            screenshot(QStringLiteral("failed-") +
                       QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        EkranyFixture::TearDown();
    }
    QObject* topDialog() const { return DialogStack::instance().top(); }
    QString topName() const { return topDialog() ? topDialog()->objectName() : QString(); }
    // Popups on show, tips aside: the open dialogs and those still fading out.
    int visiblePopups() const {
        int n = 0;
        for (QObject* o : window()->findChildren<QObject*>())
            if (o->inherits("QQuickPopup") && !o->inherits("QQuickToolTip") && o->property("visible").toBool()) ++n;
        return n;
    }
    // The dialog is open on top, and one closed over it has faded out: until then the fading
    // one still takes the keys and the clicks.
    bool dialogOpened(const QString& name, int ms = 15000) {
        return waitUntil(
            [&] {
                QObject* d = topDialog();
                return d && d->objectName() == name && d->property("opened").toBool() &&
                       visiblePopups() == DialogStack::instance().count();
            },
            ms);
    }
    // The name of the item with the keyboard: itself or its nearest named ancestor.
    QString focused() const {
        QQuickItem* f = window()->activeFocusItem();
        while (f && f->objectName().isEmpty()) f = f->parentItem();
        return f ? f->objectName() : QString();
    }
    QQuickItem* page(const QString& name) const { return find(name); }
    void signedIn(bool extra = false) {
        const QString base = startService(extra);
        ASSERT_FALSE(base.isEmpty());
        openApp(base);
        signInThroughDialog(kLogin, kParol);
        ASSERT_TRUE(waitUntil([&] {
            return repository_->login() == kLogin && DialogStack::instance().count() == 0 &&
                   gridCodes().size() == (extra ? 6 : 2);
        })) << gridCodes().size();
        ASSERT_TRUE(allClosed());
    }
    QQuickItem* installed(int kod) {
        QQuickItem* card = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            card = find(QStringLiteral("kartka%1").arg(kod));
            return card && !find(QStringLiteral("waitBand"), card);
        }));
        if (card && card->property("dimmed").toBool()) {
            click(card);
            EXPECT_TRUE(waitUntil([&] { return !card->property("dimmed").toBool(); }, 30000));
        }
        return card;
    }
    // The texts that collection content brings: collection, subject and class names.
    // Those seen so far are kept: a page over the catalogue hides its cards.
    QStringList contentNames() const {
        QStringList& names = content_;
        if (QObject* p = findObject(QStringLiteral("ekranIgor"))) {
            if (auto* stan = p->property("stan").value<QObject*>()) {
                names += stan->property("klasy").toStringList().mid(1);
                names += stan->property("predmety").toStringList().mid(1);
            }
        }
        for (const int kod : gridCodes())
            if (QQuickItem* card = find(QStringLiteral("kartka%1").arg(kod)))
                names.append(card->property("name").toString());
        // A language is named in its own language in the list of languages.
        names.append(QStringLiteral("Українська"));
        names.removeAll(QString());
        names.removeDuplicates();
        // The longest first, so that a name inside another goes with it.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return names;
    }
    // Visible texts with a Ukrainian letter that are not collection content. The topics'
    // carousel is drawn in the collection's own language, and a card without its cover shows
    // the collection's name: both are left out.
    QStringList ukrainianOutsideContent() const {
        QStringList texts;
        textsOutside(window()->contentItem(), {QStringLiteral("karusel"), QStringLiteral("coverPlaceholder")}, texts);
        const QStringList names = contentNames();
        QStringList found;
        for (QString text : texts) {
            for (const QString& name : names) text.remove(name);
            if (text.contains(cyrillic())) found.append(text);
        }
        return found;
    }
    // Every dialog has gone, its fade and the dimming under it too: until then the dimming
    // takes the clicks meant for the page.
    bool allClosed(int ms = 15000) {
        return waitUntil([&] { return DialogStack::instance().count() == 0 && visiblePopups() == 0; }, ms);
    }
    // The page on top has finished sliding in.
    void settled() {
        QObject* navigator = window()->findChild<QObject*>(QStringLiteral("navigator"));
        waitUntil([&] { return navigator && !navigator->property("busy").toBool(); });
    }
    // Types into whatever has the keyboard, as a pupil does.
    void typeKeys(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::qWait(10);
    }
    mutable QStringList content_;
    bool shown(const QString& text) const { return visibleTexts().join(u'\n').contains(text); }
};

TEST_F(Desktop, EveryPushedPageHasABackControl) {
    signedIn();
    QQuickItem* card = installed(101);
    ASSERT_NE(card, nullptr);

    // The collection's page: the back control in its top-left corner, pressed with the mouse.
    click(card);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) != nullptr; }));
    QQuickItem* back = find(QStringLiteral("backButton"), page(QStringLiteral("ekranTem")));
    ASSERT_NE(back, nullptr);
    settled();
    const QPointF corner = back->mapToScene(QPointF(0, 0));
    EXPECT_LT(corner.x(), 40);
    EXPECT_LT(corner.y(), 40);
    click(back);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) == nullptr; }));

    // The profile menu and the settings screen, one over the other, each by its own control.
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) != nullptr; }));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranOpcii")) != nullptr; }));
    click(find(QStringLiteral("backButton"), page(QStringLiteral("ekranOpcii"))));
    ASSERT_TRUE(waitUntil([&] {
        return page(QStringLiteral("ekranOpcii")) == nullptr && page(QStringLiteral("signInDemo")) != nullptr;
    }));
    click(find(QStringLiteral("backButton"), page(QStringLiteral("signInDemo"))));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));
    EXPECT_NE(page(QStringLiteral("ekranIgor")), nullptr);
}

// Each dialog opens with the keyboard on its first field or its default button; Enter and
// Space press the focused button; Escape closes it.
TEST_F(Desktop, DialogsOpenWithTheKeyboardInThemAndTakeEnterSpaceEscape) {
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);

    // The sign-in form takes typing at once, without a Tab first.
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    EXPECT_EQ(focused(), QStringLiteral("loginInput"));
    typeKeys(kLogin);
    EXPECT_EQ(find(QStringLiteral("loginInput"))->property("text").toString(), kLogin);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("passwordInput"));
    typeKeys(QStringLiteral("zle-haslo"));
    key(Qt::Key_Return);

    // The error dialog: on "close"; Space and Enter each close it, and the form is still there.
    for (const int pressed : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        SCOPED_TRACE(pressed);
        ASSERT_TRUE(dialogOpened(QStringLiteral("pokazyPomylku")));
        EXPECT_EQ(focused(), QStringLiteral("closeButton"));
        key(pressed);
        ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog"), 5000));
        if (pressed == Qt::Key_Space) {
            find(QStringLiteral("passwordInput"))->forceActiveFocus();
            key(Qt::Key_Return); // the same wrong password again
        }
    }
    // Enter on a focused button presses it: Tab to "skip" and Enter closes the form.
    QQuickItem* skip = find(QStringLiteral("skipButton"), find(QStringLiteral("signInDialog")));
    skip->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(allClosed());

    // Opened again from the profile menu, Escape closes it.
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInButton")) != nullptr; }));
    click(find(QStringLiteral("signInButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    EXPECT_EQ(focused(), QStringLiteral("loginInput"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(allClosed());

    // Signed in through it: the message dialog is on "OK", and Enter closes it.
    click(find(QStringLiteral("signInButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    typeKeys(kLogin);
    key(Qt::Key_Tab);
    typeKeys(kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage")));
    EXPECT_EQ(focused(), QStringLiteral("okButton"));
    key(Qt::Key_Return);
    ASSERT_TRUE(allClosed());

    // The sign-out dialog types into its password at once; a wrong one brings the message,
    // which Space closes; Escape closes the sign-out dialog.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("exitButton")) != nullptr; }));
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog")));
    EXPECT_EQ(focused(), QStringLiteral("passwordInput"));
    typeKeys(QStringLiteral("ne-te"));
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage")));
    EXPECT_EQ(focused(), QStringLiteral("okButton"));
    key(Qt::Key_Space);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog"), 5000));
    key(Qt::Key_Escape);
    ASSERT_TRUE(allClosed());
    EXPECT_EQ(repository_->login(), kLogin);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));

    // The delete question opens on "no": Enter there deletes nothing; Escape neither.
    QQuickItem* card = installed(101);
    ASSERT_NE(card, nullptr);
    for (const int pressed : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(pressed);
        rightClick(card);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteItem")) != nullptr; }));
        click(find(QStringLiteral("deleteItem")));
        ASSERT_TRUE(dialogOpened(QStringLiteral("deleteDialog")));
        EXPECT_EQ(focused(), QStringLiteral("noButton"));
        key(pressed);
        ASSERT_TRUE(allClosed());
        EXPECT_FALSE(card->property("dimmed").toBool());
    }

    // The update offer opens on "download"; Escape is its "skip": the collection opens.
    {
        QFile version(katalogIgor() + QStringLiteral("/101/versia.txt"));
        ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write("0.5");
    }
    click(card);
    ASSERT_TRUE(dialogOpened(QStringLiteral("updateDialog")));
    EXPECT_EQ(focused(), QStringLiteral("downloadButton"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) != nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) == nullptr; }));
    // Space on "download" installs the newer package.
    click(card);
    ASSERT_TRUE(dialogOpened(QStringLiteral("updateDialog")));
    key(Qt::Key_Space);
    ASSERT_TRUE(allClosed());
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile version(katalogIgor() + QStringLiteral("/101/versia.txt"));
            return version.open(QIODevice::ReadOnly) && version.readAll().trimmed() != "0.5";
        },
        30000));
}

// Every screen and dialog in both languages: in English nothing Ukrainian shows outside the
// collections' own content; in Ukrainian the fixed Ukrainian texts stay as they are.
// With TOVIKA_SCREENSHOT_DIR set, each is also saved light and dark, at 1024x600 and 1920x1080.
TEST_F(Desktop, EnglishIsWholeOnEveryScreenAndDialog) {
    const QString base = startService(true);
    ASSERT_FALSE(base.isEmpty());
    const bool shots =
        !qEnvironmentVariableIsEmpty("TOVIKA_SCREENSHOT_DIR") && qEnvironmentVariableIsSet("TOVIKA_ALL_SHOTS");
    struct Seen {
        QString screen;
        QString ukrainian; // a fixed text the Ukrainian interface shows there
    };
    // Checks the screen on show in both languages (and saves it when asked).
    const auto check = [&](const Seen& s) {
        for (const char* mova : {"uk", "en"}) {
            MovaTema::instance().zminytyMovu(QString::fromLatin1(mova));
            QTest::qWait(50);
            if (QLatin1String(mova) == QLatin1String("en")) {
                const QStringList found = ukrainianOutsideContent();
                EXPECT_TRUE(found.isEmpty()) << s.screen.toStdString() << ": " << found.join(u'|').toStdString();
            } else {
                EXPECT_TRUE(waitUntil([&] { return shown(s.ukrainian); }, 2000))
                    << s.screen.toStdString() << ": " << s.ukrainian.toStdString();
            }
            if (!shots) continue;
            for (const int tema : {1, 2}) {
                MovaTema::instance().zminytyTemu(tema);
                for (const QSize size : {QSize(1024, 600), QSize(1920, 1080)}) {
                    window()->resize(size);
                    screenshot(QStringLiteral("%1-%2-%3-%4x%5")
                                   .arg(s.screen, QString::fromLatin1(mova),
                                        tema == 1 ? QStringLiteral("light") : QStringLiteral("dark"))
                                   .arg(size.width())
                                   .arg(size.height()));
                }
            }
            MovaTema::instance().zminytyTemu(1);
            window()->resize(1366, 768);
        }
        MovaTema::instance().zminytyMovu(QStringLiteral("uk"));
        QTest::qWait(50);
    };

    openApp(base);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    click(find(QStringLiteral("accountSignIn")));
    check({QStringLiteral("sign-in-form"), QStringLiteral("Треба ввести email")});
    signInThroughDialog(kLogin, QStringLiteral("zle-haslo"));
    ASSERT_TRUE(dialogOpened(QStringLiteral("pokazyPomylku")));
    check({QStringLiteral("error-wrong-password"), QStringLiteral("Неправильний логін/пароль")});
    key(Qt::Key_Escape);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    QQuickItem* password = find(QStringLiteral("passwordInput"), find(QStringLiteral("passwordField")));
    password->setProperty("text", QString());
    type(password, kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return DialogStack::instance().count() == 0 && gridCodes().size() == 6; }));
    ASSERT_TRUE(allClosed());
    QQuickItem* card = installed(101);
    ASSERT_NE(card, nullptr);
    check({QStringLiteral("catalogue"), QStringLiteral("Клас")});

    // Search that finds nothing, and its way back.
    click(find(QStringLiteral("searchButton")));
    typeKeys(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("nothingFound")) != nullptr; }));
    check({QStringLiteral("nothing-found"), QStringLiteral("Нічого не знайдено")});
    click(find(QStringLiteral("clearFilters")));
    ASSERT_TRUE(waitUntil([&] { return gridCodes().size() == 6 && !find(QStringLiteral("nothingFound")); }));

    // The cards were handed round while the search ran: the one of the collection is found again.
    card = installed(101);
    ASSERT_NE(card, nullptr);
    rightClick(card);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("deleteItem")) != nullptr; }));
    click(find(QStringLiteral("deleteItem")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("deleteDialog")));
    check({QStringLiteral("delete-question"), QStringLiteral("Бажаєте видалити")});
    key(Qt::Key_Escape);
    ASSERT_TRUE(allClosed());

    {
        QFile version(katalogIgor() + QStringLiteral("/101/versia.txt"));
        ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write("0.5");
    }
    click(card);
    ASSERT_TRUE(dialogOpened(QStringLiteral("updateDialog")));
    check({QStringLiteral("update-question"), QStringLiteral("Закачати")});
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("collectionIntro")) == nullptr; }, 5000));
    check({QStringLiteral("topics"), QStringLiteral("Тема")});
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) == nullptr; }));

    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settingsButton")) != nullptr; }));
    check({QStringLiteral("profile-menu"), QStringLiteral("Для переключення повноекранного режиму натисніть F11")});
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog")));
    check({QStringLiteral("sign-out"), QStringLiteral("Для виходу з облікового запису введіть пароль")});
    typeKeys(QStringLiteral("ne-te"));
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage")));
    check({QStringLiteral("message"), QStringLiteral("Невірний пароль")});
    key(Qt::Key_Escape);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog"), 5000));
    key(Qt::Key_Escape);
    ASSERT_TRUE(allClosed());
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranOpcii")) != nullptr; }));
    check({QStringLiteral("settings"), QStringLiteral("Оформлення")});
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));

    // No connection: said in words, with "try again"; the saved catalogue under its notice.
    closeApp();
    stopService();
    openApp(base);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("offlineNotice")) != nullptr; }, 20000));
    check({QStringLiteral("offline-catalogue"), QStringLiteral("Немає зв’язку з сервісом")});
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("exitButton")) != nullptr; }));
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog")));
    typeKeys(kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage"), 20000));
    check({QStringLiteral("sign-out-no-connection"), QStringLiteral("немає зв'язку з сервісом")});
}

// At the smallest window every screen keeps what it needs on screen: the profile button (the
// only way to settings and sign-out), the back controls, and dialogs that fit and scroll.
TEST_F(Desktop, TheSmallestWindowKeepsEverythingReachable) {
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    window()->resize(640, 360);
    QTest::qWait(100);
    const QRectF all(0, 0, 640, 360);
    const auto inside = [&](QQuickItem* item) {
        if (!item) return false;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return all.contains(r);
    };
    for (const char* mova : {"uk", "en"}) {
        SCOPED_TRACE(mova);
        MovaTema::instance().zminytyMovu(QString::fromLatin1(mova));
        // The sign-in dialog fits in the window; its sign-in button scrolls into reach.
        ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
        QQuickItem* dialog = find(QStringLiteral("signInDialog"));
        EXPECT_TRUE(inside(dialog->parentItem()));
        EXPECT_TRUE(inside(find(QStringLiteral("loginInput"), dialog)));
    }
    // Tab walks down the form to "register" at its foot, which scrolls into the window.
    ASSERT_EQ(focused(), QStringLiteral("loginInput"));
    for (int i = 0; i < 12 && focused() != QStringLiteral("registerButton"); ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("registerButton"));
    EXPECT_TRUE(waitUntil([&] { return inside(find(QStringLiteral("registerButton"))); }, 2000));
    find(QStringLiteral("loginInput"))->forceActiveFocus(Qt::TabFocusReason);
    MovaTema::instance().zminytyMovu(QStringLiteral("uk"));
    signInThroughDialog(kLogin, kParol);
    ASSERT_TRUE(waitUntil([&] { return DialogStack::instance().count() == 0 && gridCodes().size() == 2; }));
    ASSERT_TRUE(allClosed());

    for (const char* mova : {"uk", "en"}) {
        SCOPED_TRACE(mova);
        MovaTema::instance().zminytyMovu(QString::fromLatin1(mova));
        QTest::qWait(100);
        for (const char* name : {"profileButton", "searchButton", "buttonUA", "buttonEN", "klasMenu", "predmetMenu"})
            EXPECT_TRUE(inside(find(QString::fromLatin1(name)))) << name;
    }
    screenshot(QStringLiteral("catalogue-640x360"));
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) != nullptr; }));
    EXPECT_TRUE(inside(find(QStringLiteral("backButton"), page(QStringLiteral("signInDemo")))));
    screenshot(QStringLiteral("profile-menu-640x360"));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranOpcii")) != nullptr; }));
    EXPECT_TRUE(inside(find(QStringLiteral("backButton"), page(QStringLiteral("ekranOpcii")))));
    screenshot(QStringLiteral("settings-640x360"));
    click(find(QStringLiteral("backButton"), page(QStringLiteral("ekranOpcii"))));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranOpcii")) == nullptr; }));
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog")));
    EXPECT_TRUE(inside(find(QStringLiteral("signOutDialog"))->parentItem()));
    key(Qt::Key_Escape);
    ASSERT_TRUE(allClosed());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));

    QQuickItem* card = installed(101);
    ASSERT_NE(card, nullptr);
    click(card);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) != nullptr; }));
    EXPECT_TRUE(inside(find(QStringLiteral("backButton"), page(QStringLiteral("ekranTem")))));
}

// No connection at a sign-in: a message a parent understands and "try again", which signs in
// once the service is back.
TEST_F(Desktop, NoConnectionSaysSoAndTryAgainSignsIn) {
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    const int port = QUrl(base).port();
    stopService();
    signInThroughDialog(kLogin, kParol);
    ASSERT_TRUE(dialogOpened(QStringLiteral("pokazyPomylku"), 20000));
    EXPECT_TRUE(shown(QStringLiteral("Немає зв'язку з сервісом.")));
    EXPECT_EQ(focused(), QStringLiteral("retryButton"));
    EXPECT_NE(find(QStringLiteral("supportButton")), nullptr);

    ASSERT_FALSE(startService(false, port).isEmpty());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return repository_->login() == kLogin && DialogStack::instance().count() == 0 && gridCodes().size() == 2;
    })) << topName().toStdString();
}

// Nothing to reach at the first start: the error says so in words and offers to try again, and
// the card shown before any catalogue names its collection instead of waiting for a cover.
TEST_F(Desktop, NoServiceAtTheFirstStartSaysSo) {
    openApp(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(dialogOpened(QStringLiteral("pokazyPomylku"), 20000));
    EXPECT_TRUE(shown(QStringLiteral("Немає зв'язку з сервісом.")));
    EXPECT_NE(find(QStringLiteral("retryButton")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("coverPlaceholder")) != nullptr; }, 20000));
    EXPECT_FALSE(find(QStringLiteral("coverPlaceholder"))->property("text").toString().isEmpty());
    // "Try again" asks again, and opens no second sign-in dialog under the new error.
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("pokazyPomylku"), 20000));
    EXPECT_EQ(DialogStack::instance().count(), 2);
}

// The saved catalogue's notice goes once a later sign-in, from the profile menu, reaches the
// service again.
TEST_F(Desktop, TheOfflineNoticeClearsOnceASignInReachesTheService) {
    signedIn();
    const QString base = base_;
    const int port = QUrl(base).port();
    closeApp();
    stopService();
    openApp(base);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("offlineNotice")) != nullptr; }, 20000));

    ASSERT_FALSE(startService(false, port).isEmpty());
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("exitButton")) != nullptr; }));
    click(find(QStringLiteral("exitButton")));
    ASSERT_TRUE(dialogOpened(QStringLiteral("signOutDialog")));
    typeKeys(kParol);
    key(Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage"), 20000));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("signInButton")) != nullptr; }));
    ASSERT_TRUE(allClosed());
    click(find(QStringLiteral("signInButton")));
    signInThroughDialog(kLogin, kParol);
    ASSERT_TRUE(dialogOpened(QStringLiteral("showMessage"), 20000));
    key(Qt::Key_Return);
    ASSERT_TRUE(allClosed());
    click(find(QStringLiteral("backButton"), page(QStringLiteral("signInDemo"))));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("offlineNotice")) == nullptr; }, 3000));
}

// Run with no secure store on the bus (see CMakeLists.txt): the platform is asked once, and
// the app says once that marks and sign-in will not be kept.
TEST_F(Desktop, ARefusingKeyringIsToldOnce) {
    if (!qEnvironmentVariableIsSet("TOVIKA_EXPECT_NO_KEYRING")) GTEST_SKIP() << "needs a bus without a keyring";
    signedIn();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("secretsNotice")) != nullptr; }));
    EXPECT_TRUE(secureStore().inMemoryOnly());
    EXPECT_TRUE(shown(QStringLiteral("оцінки і вхід не збережуться після закриття програми")));
    click(find(QStringLiteral("secretsUnderstood")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("secretsNotice")) == nullptr; }));
    // More writes of the secure store in this run (a sign-out and a sign-in) bring it back no more.
    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("exitButton")) != nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) == nullptr; }));
    EXPECT_EQ(find(QStringLiteral("secretsNotice")), nullptr);
    EXPECT_EQ(repository_->login(), kLogin);
}

// What a screen reader reaches, asked through AT-SPI by a real client (pyatspi), screen by
// screen: every control has a role and a name. Run under Xvfb with the accessibility bridge on
// (see CMakeLists.txt); the listing goes to the test's output.
TEST_F(Desktop, EveryControlHasANameForAScreenReader) {
    if (!qEnvironmentVariableIsSet("TOVIKA_ATSPI")) GTEST_SKIP() << "needs a display and the accessibility bus";
    // Debian's own Python, where python3-pyatspi is installed (not one a version manager put first).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    const auto listed = [&](const QString& screen) {
        // The application registers on the accessibility bus a moment after its window shows.
        int status = 2;
        QString out;
        for (int attempt = 0; attempt < 40 && status == 2; ++attempt) {
            if (attempt > 0) QTest::qWait(500);
            QProcess client;
            client.setProcessChannelMode(QProcess::MergedChannels);
            client.start(python, {QStringLiteral(TOVIKA_SOURCE_DIR "/tests/ui/ekrany/atspi_controls.py"),
                                  QCoreApplication::applicationName(), screen});
            // The client's questions are answered by this event loop: it must keep running.
            EXPECT_TRUE(waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000))
                << screen.toStdString();
            out = QString::fromUtf8(client.readAll());
            status = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : 3;
        }
        std::cout << out.toStdString();
        EXPECT_EQ(status, 0) << screen.toStdString() << ":\n" << out.toStdString();
    };
    const QString base = startService();
    ASSERT_FALSE(base.isEmpty());
    openApp(base);
    ASSERT_TRUE(dialogOpened(QStringLiteral("signInDialog")));
    listed(QStringLiteral("sign-in-form"));
    signInThroughDialog(kLogin, kParol);
    ASSERT_TRUE(waitUntil([&] { return DialogStack::instance().count() == 0 && gridCodes().size() == 2; }));
    ASSERT_TRUE(allClosed());
    listed(QStringLiteral("catalogue"));

    QQuickItem* card = installed(101);
    ASSERT_NE(card, nullptr);
    // The card takes the click once its installation has settled; on a busy machine that
    // can take a while after the card stops looking dimmed.
    settled();
    click(card);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) != nullptr; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("collectionIntro")) == nullptr; }, 5000));
    listed(QStringLiteral("topics"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranTem")) == nullptr; }));

    click(find(QStringLiteral("profileButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("signInDemo")) != nullptr; }));
    settled();
    listed(QStringLiteral("profile-menu"));
    click(find(QStringLiteral("settingsButton")));
    ASSERT_TRUE(waitUntil([&] { return page(QStringLiteral("ekranOpcii")) != nullptr; }));
    settled();
    listed(QStringLiteral("settings"));
}
