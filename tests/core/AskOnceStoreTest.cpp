// A keyring that refuses (its "create a keyring" prompt declined) is asked once per run.
#include "core/AskOnceStore.h"
#include "core/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A platform store that refuses every operation and counts how often it was asked: each
// question is a prompt on the pupil's screen.
struct RefusingShelf : PlatformStore {
    int* asked;
    explicit RefusingShelf(int* counter) : asked(counter) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString) override {
        ++*asked;
        co_return fail(QStringLiteral("the prompt was dismissed"));
    }
    QCoro::Task<Result<void>> write(QString, QString) override {
        ++*asked;
        co_return fail(QStringLiteral("the prompt was dismissed"));
    }
    QCoro::Task<Result<void>> remove(QString) override {
        ++*asked;
        co_return fail(QStringLiteral("the prompt was dismissed"));
    }
};

// One that works and remembers, to show that a store that never fails is asked every time.
struct Shelf : PlatformStore {
    int* asked;
    QMap<QString, QString> entries;
    explicit Shelf(int* counter) : asked(counter) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override {
        ++*asked;
        co_return entries.contains(key) ? std::optional(entries.value(key)) : std::nullopt;
    }
    QCoro::Task<Result<void>> write(QString key, QString value) override {
        ++*asked;
        entries.insert(key, value);
        co_return success();
    }
    QCoro::Task<Result<void>> remove(QString key) override {
        ++*asked;
        entries.remove(key);
        co_return success();
    }
};

} // namespace

TEST(AskOnceStore, ARefusalIsAskedOnceAndTheRunKeepsItsValuesInMemory) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    int asked = 0;
    auto platform = std::make_unique<AskOnceStore>(std::make_unique<RefusingShelf>(&asked));
    AskOnceStore* once = platform.get();
    SecureStore store(QStringLiteral("AskOnce"), std::move(platform));

    // The start reads everything, sign-in writes the account, a mark writes the results, the
    // sign-out erases: the pupil is asked at the first of them only.
    const auto all = QCoro::waitFor(store.readAll());
    EXPECT_TRUE(all.isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(once->refused());
    const auto login = QCoro::waitFor(store.write(QStringLiteral("login"), QStringLiteral("uchen@example.com")));
    EXPECT_FALSE(login.ok());
    (void)QCoro::waitFor(store.write(QStringLiteral("results"), QStringLiteral("{1tt1: 4}")));
    EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("login"))), std::optional<QString>("uchen@example.com"));
    EXPECT_EQ(QCoro::waitFor(store.readAll()).value(QStringLiteral("results")), QStringLiteral("{1tt1: 4}"));
    QCoro::waitFor(store.remove(QStringLiteral("login")));
    EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("login"))), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(store.inMemoryOnly());
}

TEST(AskOnceStore, AStoreThatWorksIsAskedEveryTime) {
    int asked = 0;
    AskOnceStore store(std::make_unique<Shelf>(&asked));
    EXPECT_TRUE(QCoro::waitFor(store.write(QStringLiteral("a"), QStringLiteral("1"))).ok());
    const auto a = QCoro::waitFor(store.read(QStringLiteral("a")));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value(), std::optional<QString>("1"));
    const auto missing = QCoro::waitFor(store.read(QStringLiteral("b")));
    ASSERT_TRUE(missing.ok()); // an absent key is no failure
    EXPECT_FALSE(missing.value().has_value());
    EXPECT_TRUE(QCoro::waitFor(store.remove(QStringLiteral("a"))).ok());
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(store.refused());
}
