// opcii: "options", the settings store (docs/glossary.md).
#include "ui/osnova/MovaTema.h"
#include "core/MyOpcii.h"
#include "core/Opcii.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The inner block destroys the first Opcii before the second one opens the same file, so the
// values checked below have gone through the disk and not through one object's memory.
TEST(Opcii, ValuesKeepTheirTypeAcrossARestart) {
    QTemporaryDir dir;
    const QString file = dir.filePath("opcii.conf");
    {
        Opcii o(file);
        o.setString("predmet", "12");
        o.setInt("klas", 3);
        o.setDouble("gu4nist", 0.35);
        o.setInt("445storinka", -2);
        o.sync();
    }
    Opcii o(file);
    EXPECT_EQ(o.getString("predmet"), QStringLiteral("12"));
    EXPECT_EQ(o.getInt("klas"), 3);
    // An exact comparison: 0.35 has no exact binary form, so the file must carry enough of the
    // number to give back the very same double.
    EXPECT_EQ(o.getDouble("gu4nist"), 0.35);
    EXPECT_EQ(o.getInt("445storinka"), -2);
    // A value read as another type is absent, not converted: "12" is text, not a number.
    EXPECT_EQ(o.getInt("predmet"), std::nullopt);
    EXPECT_EQ(o.getString("klas"), std::nullopt);
    EXPECT_EQ(o.getDouble("klas"), std::nullopt);

    o.remove("klas");
    EXPECT_FALSE(o.contains("klas"));
    o.clear();
    EXPECT_FALSE(o.contains("predmet"));
    EXPECT_EQ(o.getDouble("gu4nist"), std::nullopt);
}

// A reader that runs before start-up has opened the store is an ordering mistake; it must
// show in the log. (In a process of its own: this one opens the store for the tests below.)
TEST(OpciiBeforeStartUp, IsLoggedAsAnError) {
    // The "threadsafe" style starts the test binary again for the child and runs this one test in
    // it. A plain fork would copy this process, where a Shell test may already have opened the
    // store.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two things must hold in the child: exit code 0, which means opcii() opened a store by
    // itself, and the message on its standard error. Code 1 would mean a call that left the store
    // closed.
    EXPECT_EXIT(
        {
            opcii();
            std::exit(opciiIsOpen() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "opcii\\(\\) was used before start-up opened the settings store");
}

// The process-wide store, opened once on a throw-away file for the rest of this binary.
class Shell : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        openOpcii(dir.filePath("opcii.conf"));
    }
    // The tests share one store, so each starts from an empty one; the checks of defaults at their
    // top would otherwise see the keys of an earlier test.
    void SetUp() override { opcii().clear(); }
};

TEST_F(Shell, ThemeDefaultsToLightAndFollowsTheStoredIndex) {
    // Nothing stored gives Light, while a stored 0 gives System, so an absent key must not be read
    // as index 0.
    EXPECT_EQ(MovaTema::instance().tema(), MovaTema::Tema::Light);
    const std::pair<int, MovaTema::Tema> cases[] = {
        {0, MovaTema::Tema::System}, {1, MovaTema::Tema::Light}, {2, MovaTema::Tema::Dark}};
    for (const auto& [stored, expected] : cases) {
        opcii().setInt("opcii_uiTema", stored);
        EXPECT_EQ(MovaTema::instance().tema(), expected) << stored;
    }
}

TEST_F(Shell, LanguageComesFromTheStoredCode) {
    EXPECT_EQ(MovaTema::instance().mova(), std::nullopt);
    struct Case {
        const char* stored;
        std::optional<QLocale> expected;
    };
    const Case cases[] = {
        {"en", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"uk", QLocale(QLocale::Ukrainian, QLocale::Ukraine)},
        {"de", std::nullopt},
        {"", std::nullopt},
        {"EN", std::nullopt},
    };
    for (const auto& c : cases) {
        opcii().setString("opcii_uiMova", c.stored);
        // The match is exact: "EN" and "" name no locale, and a stored value outside the two codes
        // gives the same std::nullopt as an empty store.
        EXPECT_EQ(MovaTema::instance().mova(), c.expected) << c.stored;
    }
}

TEST_F(Shell, ChoosingLanguageAndThemeWritesTheKeys) {
    MovaTema::instance().zminytyMovu("uk");
    EXPECT_EQ(opcii().getString("opcii_uiMova"), QStringLiteral("uk"));
    EXPECT_EQ(MovaTema::instance().movaKod(), QStringLiteral("uk"));
    MovaTema::instance().zminytyMovu(""); // "system"
    // The empty code removes the key. Storing "" instead would count as an unsupported choice, as
    // the next test shows.
    EXPECT_FALSE(opcii().contains("opcii_uiMova"));
    MovaTema::instance().zminytyTemu(2);
    // Two numberings meet here: the stored index 2 stands for Dark, and materialTheme() turns it
    // into 1.
    EXPECT_EQ(MovaTema::instance().materialTheme(), 1); // Material.Dark
}

// mova() gives std::nullopt both for no key and for "de"; languageChoice() is what separates the
// two, and vybranaMova() is empty in both.
TEST_F(Shell, LanguageChoiceTellsNothingStoredFromAnUnknownValue) {
    using Choice = MovaTema::LanguageChoice;
    EXPECT_EQ(MovaTema::instance().languageChoice(), Choice::System);
    EXPECT_EQ(MovaTema::instance().vybranaMova(), QString());
    struct Case {
        const char* stored;
        Choice choice;
        const char* chosen;
    };
    const Case cases[] = {
        {"uk", Choice::Supported, "uk"}, {"en", Choice::Supported, "en"}, {"de", Choice::Unsupported, ""},
        {"", Choice::Unsupported, ""},   {"EN", Choice::Unsupported, ""}, {"en_GB", Choice::Unsupported, ""},
    };
    for (const auto& c : cases) {
        opcii().setString("opcii_uiMova", c.stored);
        EXPECT_EQ(MovaTema::instance().languageChoice(), c.choice) << c.stored;
        EXPECT_EQ(MovaTema::instance().vybranaMova(), QString::fromLatin1(c.chosen)) << c.stored;
    }
    // A stored value of another type matches no locale either, but something is stored.
    opcii().setInt("opcii_uiMova", 1);
    EXPECT_EQ(MovaTema::instance().languageChoice(), Choice::Unsupported);
}

TEST_F(Shell, SupportedLocalesInTheirOrder) {
    const QVariantList locales = MovaTema::instance().supportedLocales();
    ASSERT_EQ(locales.size(), 2);
    const char* expected[][3] = {{"uk_UA", "uk", "UA"}, {"en_GB", "en", "GB"}};
    for (int i = 0; i < 2; ++i) {
        const QVariantMap locale = locales[i].toMap();
        EXPECT_EQ(locale["name"].toString(), QString::fromLatin1(expected[i][0]));
        EXPECT_EQ(locale["language"].toString(), QString::fromLatin1(expected[i][1]));
        EXPECT_EQ(locale["country"].toString(), QString::fromLatin1(expected[i][2]));
    }
}

TEST_F(Shell, VolumeDefaultsToFull) {
    EXPECT_EQ(MyOpcii::gu4nist(), 1.0);
    opcii().setDouble("gu4nist", 0.25);
    EXPECT_EQ(MyOpcii::gu4nist(), 0.25);
}

} // namespace
