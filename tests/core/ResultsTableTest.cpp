/*
 * Checks that a results record such as "{445tt1: 4}" becomes an ordered list of key and value
 * pairs and turns back into the same text. The parameterised suite covers reading, damaged records
 * included; the plain tests cover writing, changing and integer access. The integer test replaces
 * the table behind store(), which stays filled for later tests in the same process.
 */
#include "core/ResultsTable.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the suffix of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores. A nullopt record means there is none, as opposed to an empty
// one.
struct RecordCase {
    const char* name;
    std::optional<QString> record;
    QList<QPair<QString, QString>> entries;
};

class ResultsRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(ResultsRecord, ReadsLeniently) {
    const auto& c = GetParam();
    const ResultsTable table = ResultsTable::fromText(c.record);
    EXPECT_EQ(table.entries(), c.entries);
}

using E = QList<QPair<QString, QString>>;

// In missing_close the 2 stands where the closing brace belongs: b is expected with an empty
// value, while a keeps its 1.
INSTANTIATE_TEST_SUITE_P(
    Records, ResultsRecord,
    testing::Values(RecordCase{"none", std::nullopt, {}}, RecordCase{"empty_braces", QStringLiteral("{}"), {}},
                    RecordCase{"empty_text", QStringLiteral(""), {}},
                    RecordCase{"three_entries", QStringLiteral("{445tt1: 4, 445tt2: 3, 445home2: 1}"),
                               E{{"445tt1", "4"}, {"445tt2", "3"}, {"445home2", "1"}}},
                    RecordCase{"single_entry", QStringLiteral("{445tt12: 4}"), E{{"445tt12", "4"}}},
                    // A later duplicate replaces the value but keeps the first position.
                    RecordCase{"duplicate_key", QStringLiteral("{a: 1, b: 2, a: 3}"), E{{"a", "3"}, {"b", "2"}}},
                    // Only the text between the first and the second colon is the value.
                    RecordCase{"extra_colon", QStringLiteral("{a: 1: 2}"), E{{"a", "1"}}},
                    // Damaged records: pieces without a colon are skipped, nothing throws.
                    RecordCase{"garbage", QStringLiteral("garbage"), {}},
                    RecordCase{"missing_close", QStringLiteral("{a: 1, b: 2"), E{{"a", "1"}, {"b", ""}}},
                    RecordCase{"only_commas", QStringLiteral(",,,"), {}},
                    RecordCase{"piece_without_colon", QStringLiteral("{a: 1, junk, c: 3}"), E{{"a", "1"}, {"c", "3"}}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(ResultsTable, TextFormRoundTrips) {
    const QString record = QStringLiteral("{445tt1: 4, 445tt2: 3, 445home2: 1}");
    ResultsTable table = ResultsTable::fromText(record);
    EXPECT_EQ(table.toText(), record);
    for (int restart = 0; restart < 3; ++restart) {
        table = ResultsTable::fromText(table.toText());
        EXPECT_EQ(table.toText(), record);
    }
    EXPECT_EQ(ResultsTable().toText(), QStringLiteral("{}"));
}

// Removing b moves a from the second place to the first, so the later set of a must find it there
// and leave c behind it.
TEST(ResultsTable, SetKeepsInsertionOrderAndRemoveReindexes) {
    ResultsTable table;
    table.set("b", "1");
    table.set("a", "2");
    table.set("b", "3");
    EXPECT_EQ(table.toText(), QStringLiteral("{b: 3, a: 2}"));
    table.remove("b");
    table.set("c", "4");
    table.set("a", "5");
    EXPECT_EQ(table.toText(), QStringLiteral("{a: 5, c: 4}"));
}

TEST(ResultsTable, IntegerAccessAndMarkKey) {
    EXPECT_EQ(klyu4("445", "12"), QStringLiteral("445tt12"));
    // Blanks around a number are accepted, whether they come from the record or from set().
    store() = ResultsTable::fromText(QStringLiteral("{445tt1: 4, x: abc, y:  3 }"));
    store().set("blank", " 4");
    EXPECT_EQ(opcii_getInt("445tt1"), 4);
    EXPECT_EQ(opcii_getInt("blank"), 4);
    EXPECT_EQ(opcii_getInt("y"), 3);
    EXPECT_EQ(opcii_getInt("x"), std::nullopt);
    EXPECT_EQ(opcii_getInt("missing"), std::nullopt);
}

} // namespace
