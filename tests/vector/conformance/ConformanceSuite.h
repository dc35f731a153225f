#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "PixelCompare.h"

namespace tv::conformance {

/// One fixture: an SVG drawn by the engine, and the SVG the reference renderer draws
/// (the same file, or a standard twin where the engine deliberately departs from SVG).
struct Fixture {
    QString name;          ///< category/name, e.g. "strokes/dash-offset"
    QString enginePath;    ///< what the engine draws
    QString referencePath; ///< what rsvg-convert draws
    CompareMode mode = CompareMode::exact;
    QString knownDifference; ///< why the renders are allowed to differ; empty when they must agree
    QString twinReason;      ///< why the engine departs from standard SVG here (fixtures with a twin)
};

enum class Verdict : std::uint8_t { pass, fail, error };

struct FixtureOutcome {
    Verdict verdict = Verdict::error;
    CompareResult comparison;
    QString message; ///< why it failed or could not run
    QStringList warnings;
    QImage engine, reference;
};

/// Reads the fixtures under dir (one folder per category) and the expectations file
/// that sets comparison modes and lists known differences.
std::vector<Fixture> loadFixtures(const QString& dir, const QString& expectationsFile);

/// True when the reference renderer can be run.
bool referenceRendererAvailable();

/// Draws a fixture with the engine and with rsvg-convert and compares the two.
FixtureOutcome runFixture(const Fixture& f);

} // namespace tv::conformance
