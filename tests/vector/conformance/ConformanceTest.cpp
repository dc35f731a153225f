// Draws every fixture with the engine and with rsvg-convert and compares the pictures.
// Prints the pass rate at the end; a fixture listed as a known difference is reported
// but does not fail the run. Set TOVIKA_CONFORMANCE_OUT to a folder to get the two
// renders and a difference picture of each fixture that does not pass.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>

#include "ConformanceSuite.h"

using namespace tv::conformance;

namespace {

// The macro is a string literal joined to the rest by the compiler, so the path does not depend on
// the working directory.
const QString fixtureDir = QStringLiteral(TOVIKA_SOURCE_DIR "/tests/vector/conformance/fixtures");
const QString expectationsFile = QStringLiteral(TOVIKA_SOURCE_DIR "/tests/vector/conformance/expectations.txt");

// Each counted fixture lands in exactly one of passed, failed or knownDifferent. unexpectedPass
// repeats some of those already in passed.
struct Tally {
    int total = 0, passed = 0;
    QStringList failed, knownDifferent, unexpectedPass;
};

Tally& tally() {
    static Tally t;
    return t;
}

// Read once, on first use. The vector never changes afterwards, so indices and references into it
// stay valid for the whole run.
const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = loadFixtures(fixtureDir, expectationsFile);
    return all;
}

std::vector<int> fixtureIndices() {
    std::vector<int> out(fixtures().size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
    return out;
}

// Does nothing when no folder is set or when the run ended before the engine's picture was stored.
void keepRenders(const Fixture& f, const FixtureOutcome& o) {
    const QString dir = qEnvironmentVariable("TOVIKA_CONFORMANCE_OUT");
    if (dir.isEmpty() || o.engine.isNull()) return;
    // Slashes become dashes so that the files land in one folder: strokes/dash-offset gives
    // strokes-dash-offset.engine.png. The name is copied because replace changes the string in
    // place.
    const QString base = dir + QLatin1Char('/') + QString(f.name).replace(QLatin1Char('/'), QLatin1Char('-'));
    QDir().mkpath(dir);
    o.engine.save(base + QStringLiteral(".engine.png"));
    o.reference.save(base + QStringLiteral(".reference.png"));
    // A difference picture needs two pictures of the same size.
    if (o.engine.size() == o.reference.size())
        differenceImage(o.engine, o.reference).save(base + QStringLiteral(".diff.png"));
}

class PassRateReport : public ::testing::Environment {
public:
    // Runs after the last test, when the tally is complete.
    void TearDown() override {
        const Tally& t = tally();
        // Nothing is counted when the tests were filtered out or skipped, and the percentage below
        // would divide by zero.
        if (t.total == 0) return;
        std::printf("\nConformance: %d of %d fixtures pass (%.1f%%)\n", t.passed, t.total, 100.0 * t.passed / t.total);
        for (const QString& s : t.knownDifferent) std::printf("  known difference: %s\n", qPrintable(s));
        for (const QString& s : t.unexpectedPass) std::printf("  listed as different but passes: %s\n", qPrintable(s));
        for (const QString& s : t.failed) std::printf("  FAILED: %s\n", qPrintable(s));
    }
};

// Registers the report while the program loads. The framework owns the object.
const auto* const report = ::testing::AddGlobalTestEnvironment(new PassRateReport);

class Conformance : public ::testing::TestWithParam<int> {};

TEST(ConformanceFixtures, EveryTwinStatesWhyTheEngineDeparts) {
    // Guards against a moved folder silently emptying the suite.
    EXPECT_GE(fixtures().size(), 150u);
    for (const Fixture& f : fixtures()) {
        const bool hasTwin = f.referencePath != f.enginePath;
        // Checks both directions: a twin needs a reason, and a reason needs a twin.
        EXPECT_EQ(hasTwin, !f.twinReason.isEmpty())
            << qPrintable(f.name)
            << (hasTwin ? ": twin without a reason in expectations.txt" : ": reason listed but no .expected.svg twin");
    }
}

TEST_P(Conformance, MatchesReference) {
    if (!referenceRendererAvailable()) GTEST_SKIP() << "rsvg-convert is not installed";
    const Fixture& f = fixtures()[static_cast<std::size_t>(GetParam())];
    const FixtureOutcome o = runFixture(f);
    Tally& t = tally();
    // Counted after the skip above, so fixtures that could not be compared do not lower the pass
    // rate.
    ++t.total;
    if (o.verdict == Verdict::pass) {
        ++t.passed;
        // Still a pass, but reported so that the outdated line in the expectations file can be
        // removed.
        if (!f.knownDifference.isEmpty()) t.unexpectedPass.append(f.name);
        return;
    }
    // Comes before the check for known differences, so those get their pictures too.
    keepRenders(f, o);
    // Covers the error verdict as well: a listed fixture that could not be drawn is also reported
    // without failing the run.
    if (!f.knownDifference.isEmpty()) {
        t.knownDifferent.append(f.name + QStringLiteral(": ") + f.knownDifference);
        return;
    }
    t.failed.append(f.name + QStringLiteral(": ") + o.message);
    ADD_FAILURE() << qPrintable(f.name) << ": " << qPrintable(o.message)
                  << "\nwarnings: " << qPrintable(o.warnings.join(QStringLiteral("; ")));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Conformance, ::testing::ValuesIn(fixtureIndices()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Turns strokes/dash-offset into strokes_dash_offset, as test names
                             // allow no slashes or dashes. Two fixtures whose names differ only in
                             // such characters would get the same test name, which the framework
                             // rejects.
                             QString n = fixtures()[static_cast<std::size_t>(info.param)].name;
                             for (QChar& c : n)
                                 if (!c.isLetterOrNumber()) c = QLatin1Char('_');
                             return n.toStdString();
                         });

} // namespace
