// The card model turns one list of cards into the next by removing and inserting runs of
// rows, so that a search keystroke keeps the cards on show; the model tester checks that
// every signal it sends agrees with its rows.
#include "ui/ekrany/ekran_1_igor/KartkyModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<Zbirnyk> cards(std::initializer_list<int> codes) {
    QList<Zbirnyk> out;
    for (int c : codes) {
        Zbirnyk z;
        z.id = c;
        z.name = QStringLiteral("Збірка %1").arg(c);
        z.taskCount = 10;
        out.append(z);
    }
    return out;
}

QList<int> codesOf(const KartkyModel& m) {
    QList<int> out;
    for (int r = 0; r < m.rowCount(); ++r) out.append(m.kodAt(r));
    return out;
}

struct Step {
    const char* what;
    QList<int> from;
    QList<int> to;
    bool reset; // a reset is only for an order the merge cannot follow
};

TEST(KartkyModel, ChangesOfTheCardListKeepTheModelConsistent) {
    const Step steps[] = {
        {"a search narrows", {1, 2, 3, 4, 5, 6}, {2, 5}, false},
        {"the search widens again", {2, 5}, {1, 2, 3, 4, 5, 6}, false},
        {"another filter: some go, some come", {1, 2, 3, 4}, {3, 4, 7, 8}, false},
        {"nothing left", {1, 2}, {}, false},
        {"from nothing", {}, {9, 10}, false},
        {"the same cards", {1, 2, 3}, {1, 2, 3}, false},
        {"a new catalogue in another order", {1, 2, 3}, {3, 1, 2}, true},
        {"a code twice", {1, 2}, {2, 2, 1}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        KartkyModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Zbirnyk> from;
        for (int c : s.from) from += cards({c});
        QList<Zbirnyk> to;
        for (int c : s.to) to += cards({c});
        model.setRows(from, {}, QString());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // A view makes its new cards while it is told of them, and they look their rows up by code.
        int lookedUp = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            for (int r = first; r <= last; ++r, ++lookedUp) {
                const Zbirnyk* z = model.find(model.kodAt(r));
                ASSERT_NE(z, nullptr);
                EXPECT_EQ(z, &model.rows().at(r));
            }
        });
        model.setRows(to, {}, QString());
        EXPECT_EQ(codesOf(model), s.to);
        EXPECT_EQ(resets.size(), s.reset ? 1 : 0);
        for (int c : s.to) ASSERT_NE(model.find(c), nullptr);
        if (!s.reset) {
            EXPECT_EQ(lookedUp,
                      int(std::count_if(s.to.begin(), s.to.end(), [&](int c) { return !s.from.contains(c); })));
        }
    }
}

} // namespace
