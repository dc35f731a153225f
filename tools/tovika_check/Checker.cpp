// The whole check of one package.
#include "Checker.h"

#include <QHash>

#include "ContentCheck.h"
#include "Package.h"
#include "SceneCheck.h"
#include "StepPlayer.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h" // the game screen's state holds one
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"

namespace tovika::check {

namespace {

QString templatesOf(const Unit& unit) {
    QStringList names;
    for (const Step& s : unit.steps) names << templateTitle(s.kind);
    names.removeDuplicates();
    return names.join(QStringLiteral(" + "));
}

// Plays a unit as the game screen does: its steps in order, errors summed, one mark at the end.
Play playUnit(const Unit& unit, const QHash<QString, QString>& texts, bool wrongFirst) {
    Play play{unit.where, templatesOf(unit),
              wrongFirst ? QStringLiteral("one wrong move first") : QStringLiteral("right moves")};
    play.expected = wrongFirst ? 3 : 4;
    for (const Step& step : unit.steps) {
        if (!playerFor(step.kind)) {
            play.note = step.kind == TemplateKind::Unknown
                            ? QStringLiteral("\"%1\" is no template; a still picture never ends").arg(step.templateName)
                            : QStringLiteral("the %1 template can't be driven headless in this build yet")
                                  .arg(templateTitle(step.kind));
            return play;
        }
    }
    play.played = true;
    bool wrongDone = !wrongFirst;
    QStringList notes;
    for (const Step& step : unit.steps) {
        StepPlayer* player = playerFor(step.kind);
        const bool wrongHere = !wrongDone && player->canErr();
        const StepOutcome o = player->play(step, texts.value(step.scene), wrongHere);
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
    play.mark = EkranGryState::ocinkaZaPomylky(play.errors);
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

Report checkPackage(const QString& path) {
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
        report.plays.append(playUnit(unit, texts, false));
        // A unit that could not be played says why once.
        if (report.plays.back().played && canErr(unit)) report.plays.append(playUnit(unit, texts, true));
    }
    return report;
}

} // namespace tovika::check
