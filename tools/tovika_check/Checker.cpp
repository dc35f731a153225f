// The whole check of one package.
#include "Checker.h"

#include <QHash>
#include <QtGlobal>
#include <algorithm>

#include "ContentCheck.h"
#include "Package.h"
#include "SceneCheck.h"
#include "StepPlayer.h"
#include "gra/Mark.h"

namespace tovika::check {

namespace {

// What the templates themselves say while they play: each logs the markup it cannot follow
// once per scene. Taken in while a step plays, so the author reads it in the report.
class TemplateLog {
public:
    TemplateLog() {
        lines().clear();
        previous() = qInstallMessageHandler(&TemplateLog::take);
    }
    ~TemplateLog() { qInstallMessageHandler(previous()); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category && QLatin1String(context.category) == QLatin1String("tovika.shablony")) {
            if (type == QtWarningMsg) lines() << message;
            return;
        }
        if (previous()) previous()(type, context, message);
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler p = nullptr;
        return p;
    }
};

QString templatesOf(const Unit& unit) {
    QStringList names;
    for (const Step& s : unit.steps) names << templateTitle(s.kind);
    names.removeDuplicates();
    return names.join(QStringLiteral(" + "));
}

// Plays a unit as the game screen does: its steps in order, errors summed, one mark at the end.
Play playUnit(const Unit& unit, const QHash<QString, QString>& texts, bool wrongFirst, Report& report) {
    Play play{unit.where, templatesOf(unit),
              wrongFirst ? QStringLiteral("one wrong move first") : QStringLiteral("right moves")};
    play.expected = wrongFirst ? 3 : 4;
    for (const Step& step : unit.steps) {
        // Every template has its player: only a name that is no template has none.
        if (!playerFor(step.kind)) {
            play.note = QStringLiteral("\"%1\" is no template; a still picture never ends").arg(step.templateName);
            return play;
        }
    }
    play.played = true;
    bool wrongDone = !wrongFirst;
    QStringList notes;
    for (const Step& step : unit.steps) {
        StepPlayer* player = playerFor(step.kind);
        const bool wrongHere = !wrongDone && player->canErr();
        StepOutcome o;
        {
            const TemplateLog log;
            o = player->play(step, texts.value(step.scene), wrongHere);
            // Only the right run speaks for the scene as drawn: the extra moves of the other
            // run make the templates note how they handle them (a copy's id taken, and so on).
            if (!wrongFirst) {
                for (QString line : TemplateLog::lines()) {
                    line.remove(QStringLiteral("scene breaks the template's markup: "));
                    const bool known =
                        std::any_of(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
                            return f.file == step.scene.mid(1) && f.what.endsWith(line);
                        });
                    if (!known)
                        report.warning(step.scene.mid(1), step.where,
                                       QStringLiteral("while it played, the template met: ") + line,
                                       QStringLiteral("follow the template's markup rules"));
                }
            }
        }
        if (wrongHere) {
            wrongDone = true;
            notes << QStringLiteral("%1: %2").arg(step.label, o.wrongMove);
        }
        play.errors += o.errors;
        if (!o.done) {
            notes << QStringLiteral("step %1: %2").arg(step.label, o.problem);
            play.note = notes.join(QStringLiteral("; "));
            return play; // mark 0: the unit did not end
        }
        if (!o.problem.isEmpty()) notes << QStringLiteral("step %1: %2").arg(step.label, o.problem);
    }
    play.mark = ocinkaZaPomylky(play.errors);
    if (play.errors != (wrongFirst ? 1 : 0)) notes << QStringLiteral("%1 error(s) counted").arg(play.errors);
    play.note = notes.join(QStringLiteral("; "));
    return play;
}

bool canErr(const Unit& unit) {
    for (const Step& s : unit.steps)
        if (StepPlayer* p = playerFor(s.kind); p && p->canErr())
            return true;
        else if (!p)
            return true; // reported as not played, with the reason
    return false;
}

} // namespace

static Report checkPackageAsPlayed(const QString& path);

Report checkPackage(const QString& path) {
    // Whatever a package does to the code that checks it, the author gets a report, and the
    // unpacked copy goes with the package's object.
    try {
        return checkPackageAsPlayed(path);
    } catch (const std::exception& e) {
        Report report;
        report.package = path;
        report.error(path, {}, QStringLiteral("the check stopped: %1").arg(QString::fromUtf8(e.what())),
                     QStringLiteral("the player would fail there too; look at the files named last"));
        return report;
    }
}

Report checkPackageAsPlayed(const QString& path) {
    Report report;
    report.package = path;
    auto package = Package::open(path);
    if (!package) {
        report.error(path, {}, package.error(), {});
        return report;
    }
    const QString& materials = package->materials();
    const std::vector<Unit> units = checkContent(materials, report);

    // Each scene file once (alternatives and steps may share one), each step's rules apart.
    QHash<QString, QString> texts;
    QHash<QString, bool> readable;
    for (const Unit& unit : units) {
        for (const Step& step : unit.steps) {
            if (!readable.contains(step.scene)) {
                const auto text = readScene(materials, step, report);
                readable.insert(step.scene, bool(text));
                if (text) texts.insert(step.scene, *text);
            }
        }
    }
    for (const Unit& unit : units) {
        bool playable = true;
        for (const Step& step : unit.steps) {
            if (!readable.value(step.scene)) {
                playable = false;
                continue;
            }
            if (!checkScene(materials, step, texts.value(step.scene), package->archive(), report)) playable = false;
        }
        if (!playable) {
            report.plays.append({unit.where, templatesOf(unit), QStringLiteral("right moves"), false, 0, 0, 4,
                                 QStringLiteral("its scene breaks the rules above")});
            continue;
        }
        report.plays.append(playUnit(unit, texts, false, report));
        // A unit that could not be played says why once.
        if (report.plays.back().played && canErr(unit)) report.plays.append(playUnit(unit, texts, true, report));
    }
    return report;
}

} // namespace tovika::check
