#pragma once

// The real pages in a window against the demo service, run as a child process on a free
// loopback port with a scratch database, and the means to find, press and type into items.
#include "dani/BooksRepository.h"

#include <QCoro/QCoroTask>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class EkranyFixture : public ::testing::Test {
protected:
    /// An account with an e-mail login (the form asks for one) and both demo collections.
    static inline const QString kLogin = QStringLiteral("uchen@example.com");
    static inline const QString kParol = QStringLiteral("parol-77");

    void SetUp() override;
    void TearDown() override;

    /// Starts the demo service (port 0: a free one); the base address, empty on failure.
    /// `extra` adds free collections (copies of collection 101's package under other codes,
    /// subjects and classes), so that the catalogue is large enough to be filtered.
    /// `port` 0 takes a free one; another port starts it again where an earlier one listened.
    QString startService(bool extra = false, int port = 0);
    void stopService();
    /// Opens the root window with its first page, on the service at `base`.
    void openApp(const QString& base);
    /// Closes the window and drops its engine (the stores stay: a restart).
    void closeApp();

    QQuickWindow* window() const;
    /// The first visible item with this object name, searched through the window and the
    /// dialogs' overlay; null when none.
    QQuickItem* find(const QString& objectName, QQuickItem* under = nullptr) const;
    QObject* findObject(const QString& objectName) const;
    /// Runs the event loop until the condition holds or 15 s passed; whether it held.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 15000);
    /// A left click in the middle of an item.
    void click(QQuickItem* item);
    void rightClick(QQuickItem* item);
    /// Gives an input the keyboard focus and types the text into it.
    void type(QQuickItem* input, const QString& text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Every visible text of the window and its dialogs.
    QStringList visibleTexts() const;
    /// The card codes the grid shows.
    QList<int> gridCodes() const;
    /// Signs in through the open sign-in dialog with the account form.
    void signInThroughDialog(const QString& login, const QString& password);
    /// Saves the window under the screenshot directory when one is given (TOVIKA_SCREENSHOT_DIR).
    void screenshot(const QString& name);

    QTemporaryDir data_;
    std::unique_ptr<QProcess> service_;
    std::unique_ptr<BooksRepository> repository_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QString base_;
};
