// Players of one step: each a small adapter that drives the app's own template state
// headless, with moves derived from the scene's markup.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Plan.h"

namespace tovika::check {

/// One move of a play on the 1366 by 768 stage, as a window replays it: a tap, a drag from
/// one point to another, a press and release in place, or a tap on the helper figure.
struct Move {
    enum class Kind : std::uint8_t { Tap, Drag, Press, Hint };
    Kind kind = Kind::Tap;
    QPointF from;
    QPointF to;
};

/// How one step went.
struct StepOutcome {
    bool done = false;      ///< the template reported the step done
    int errors = 0;         ///< errors it reported (hints included), as the game screen counts them
    QString problem;        ///< what went wrong with a right move, "" when nothing did
    QString wrongMove;      ///< the wrong move made, when one was asked for
    QStringList moves;      ///< the moves made, in order
    std::vector<Move> path; ///< the same moves, to be replayed
};

class StepPlayer {
public:
    virtual ~StepPlayer() = default;
    /// True for the templates this adapter plays.
    virtual bool plays(TemplateKind kind) const = 0;
    /// True when a wrong move can be made in the template (the animation has none).
    virtual bool canErr() const { return true; }
    /// Plays the step from its scene text: the right moves, after one wrong move when asked.
    virtual StepOutcome play(const Step& step, const QString& text, bool wrongFirst) = 0;
};

/// Every adapter of this build. The drag-and-drop templates join once their state can be
/// driven headless; until then their variants are checked statically only.
const std::vector<std::unique_ptr<StepPlayer>>& stepPlayers();
/// The adapter for a template, or null.
StepPlayer* playerFor(TemplateKind kind);

} // namespace tovika::check
