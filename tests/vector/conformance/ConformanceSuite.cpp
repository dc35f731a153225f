/*
 * Checks the SVG engine against rsvg-convert, fixture by fixture. loadFixtures walks a directory,
 * pairs each drawing with the file the reference renderer should draw, and merges in the
 * comparison mode and reasons read from the expectations file. runFixture then takes one such
 * fixture, renders both sides to images and compares them pixel by pixel. Problems are reported
 * through the outcome's verdict and message, so one unreadable or unparsable fixture need not stop
 * a run. The reference side needs the rsvg-convert program, whose presence
 * referenceRendererAvailable tests.
 */
#include "ConformanceSuite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <map>

#include "SvgRenderCommand.h"
#include "syntax/ParseError.h"

namespace tv::conformance {

namespace {

// Twins also end in ".svg" and so match the directory filter; loadFixtures uses this suffix both
// to skip them and to find them.
const QString referenceSuffix = QStringLiteral(".expected.svg");

// An empty mode means the file did not set one, and the default chosen in loadFixtures stands.
struct Expectation {
    std::optional<CompareMode> mode;
    QString knownDifference;
    QString twinReason;
};

// Each line: fixture name, then "exact", "coarse", "twin" or "differs", then for the last
// two the reason. '#' starts a comment.
std::map<QString, Expectation> readExpectations(const QString& file) {
    std::map<QString, Expectation> out;
    QFile f(file);
    // A file that cannot be opened yields an empty map, so the fixtures keep their defaults.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (parts.size() < 2) continue;
        // Indexing reuses an existing entry, so several lines for one fixture add up: a "coarse"
        // line and a "twin" line both take effect. A repeated keyword replaces the earlier value.
        Expectation& e = out[parts[0]];
        if (parts[1] == QLatin1String("exact"))
            e.mode = CompareMode::exact;
        else if (parts[1] == QLatin1String("coarse"))
            e.mode = CompareMode::coarse;
        else if (parts[1] == QLatin1String("differs"))
            e.knownDifference = parts.mid(2).join(QLatin1Char(' '));
        else if (parts[1] == QLatin1String("twin"))
            e.twinReason = parts.mid(2).join(QLatin1Char(' '));
    }
    return out;
}

std::optional<QImage> renderReference(const QString& path, QString* error) {
    QProcess p;
    p.start(QStringLiteral("rsvg-convert"), {path});
    // waitForFinished is also false when the program cannot be started or exceeds 30 seconds. The
    // exit status is tested before the code because the code means nothing after a crash.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("rsvg-convert failed: ") + QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(p.readAllStandardOutput(), "PNG")) {
        *error = QStringLiteral("rsvg-convert wrote no PNG");
        return std::nullopt;
    }
    return image;
}

} // namespace

std::vector<Fixture> loadFixtures(const QString& dir, const QString& expectationsFile) {
    const auto expectations = readExpectations(expectationsFile);
    std::vector<Fixture> out;
    const QDir root(dir);
    QDirIterator it(dir, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(referenceSuffix)) continue;
        Fixture f;
        f.enginePath = path;
        f.name = root.relativeFilePath(path).chopped(4);
        // For "strokes/dash-offset.svg" the last 4 characters are cut and the twin is
        // "strokes/dash-offset.expected.svg". Without such a file, both renderers draw the same
        // one.
        const QString twin = path.chopped(4) + referenceSuffix;
        f.referencePath = QFile::exists(twin) ? twin : path;
        // Glyphs come from different font engines, so text is compared coarsely.
        if (f.name.startsWith(QLatin1String("text/"))) f.mode = CompareMode::coarse;
        if (const auto e = expectations.find(f.name); e != expectations.end()) {
            // Applied after the text default, so an explicit "exact" also wins for a fixture under
            // text/.
            if (e->second.mode) f.mode = *e->second.mode;
            f.knownDifference = e->second.knownDifference;
            f.twinReason = e->second.twinReason;
        }
        out.push_back(std::move(f));
    }
    // The directory iterator guarantees no order; sorting keeps the sequence the same from run to
    // run.
    std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
    return out;
}

bool referenceRendererAvailable() {
    QProcess p;
    p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("--version")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The verdict starts as error and changes only once both pictures exist, so the early returns need
// to set just the message. knownDifference is not consulted here: a differing fixture gets fail,
// and the caller has to weigh the reason.
FixtureOutcome runFixture(const Fixture& f) {
    FixtureOutcome o;
    QFile in(f.enginePath);
    if (!in.open(QIODevice::ReadOnly)) {
        o.message = QStringLiteral("cannot read ") + f.enginePath;
        return o;
    }
    SvgRenderOptions options;
    options.input = f.enginePath;
    QString error;
    std::optional<QImage> engine;
    // A parse error is turned into text and leaves engine empty, so it takes the same path as a
    // render that returned nothing.
    try {
        engine = SvgRenderCommand::render(
            in.readAll(), options, [&o](const QString& w) { o.warnings.append(w); }, &error);
    } catch (const ParseError& e) {
        error = e.toString();
    }
    if (!engine) {
        o.message = QStringLiteral("engine: ") + error;
        return o;
    }
    const auto reference = renderReference(f.referencePath, &error);
    if (!reference) {
        o.message = error;
        return o;
    }
    o.engine = *engine;
    o.reference = *reference;
    // Pictures of unequal size fail at once, and the comparison result keeps its default value.
    if (o.engine.size() != o.reference.size()) {
        o.verdict = Verdict::fail;
        o.message = QStringLiteral("sizes differ: engine %1x%2, reference %3x%4")
                        .arg(o.engine.width())
                        .arg(o.engine.height())
                        .arg(o.reference.width())
                        .arg(o.reference.height());
        return o;
    }
    o.comparison = comparePictures(o.engine, o.reference, f.mode);
    o.verdict = o.comparison.same ? Verdict::pass : Verdict::fail;
    if (!o.comparison.same) o.message = o.comparison.toString();
    return o;
}

} // namespace tv::conformance
