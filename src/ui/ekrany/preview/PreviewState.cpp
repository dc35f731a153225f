// PreviewState: the author's preview of a materials folder.
#include "PreviewState.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "Checker.h"
#include "ContentCheck.h"
#include "PackageWatcher.h"
#include "SceneCheck.h"
#include "StepPlayer.h"
#include "gra/GameContent.h"

using nlohmann::ordered_json;
namespace check = tovika::check;

namespace {

// The group numbers of a task of steps, in the order the game screen counts them.
std::vector<int> groupsOf(const ordered_json& task) {
    // The map removes duplicates and sorts by number, not by text: variants 10.1, 2.1 and 2.2 give
    // the groups 2, 10. A position in this list is the choice index that the game screen uses.
    std::map<int, bool> groups;
    for (const auto& v : task["variants"]) groups[nomerVariantu(v).section(QLatin1Char('.'), 0, 0).toInt()] = true;
    std::vector<int> out;
    for (const auto& [g, _] : groups) out.push_back(g);
    return out;
}

// A missing or non-integer id gives an empty string, which locate() can never match because its
// pattern asks for digits.
QString taskId(const ordered_json& task) {
    return task.contains("id") && task["id"].is_number_integer() ? QString::number(task["id"].get<long long>())
                                                                 : QString();
}

} // namespace

PreviewState& PreviewState::instance() {
    static PreviewState state;
    return state;
}

PreviewState* PreviewState::create(QQmlEngine*, QJSEngine*) {
    PreviewState* object = &instance();
    // The object is a function-local static, so the QML engine must not take ownership and delete
    // it.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

Result<void> PreviewState::open(const QString& path) {
    auto package = check::Package::open(path);
    // Failing here, before anything is touched, leaves the package already open in place.
    if (!package) return fail(package.error());
    // Another package replaces the one open (tests preview several in one process).
    stopShowing();
    delete watcher_;
    // start() does nothing while a watcher exists, so the pointer must be cleared for the next
    // package to be watched.
    watcher_ = nullptr;
    igry_ = nullptr;
    gra_ = nullptr;
    path_ = path;
    package_ = std::move(package).value();
    // The folder above "materials" is named by the collection's code in the service's packages.
    bool number = false;
    // For a materials folder at "/x/12/materials" the name above is "12" and the code 12; a name
    // that is not a number gives 0.
    const int kod = QFileInfo(QFileInfo(package_->materials()).absolutePath()).fileName().toInt(&number);
    kod_ = number ? kod : 0;
    return success();
}

void PreviewState::start(int settleMs) {
    // Needs a successful open() first, and a second call for the same package changes nothing.
    if (!package_ || watcher_) return;
    // The animation template notes every piece of markup it skips, at each of the checker's
    // plays; the findings say what matters.
    QLoggingCategory::setFilterRules(QStringLiteral("tovika.animation.*=false"));
    watcher_ = new PackageWatcher(package_->materials(), settleMs, this);
    connect(watcher_, &PackageWatcher::changed, this, &PreviewState::taken);
    next_.setSingleShot(true);
    // The timer outlives a change of package, so start() can reach this line again; a second
    // connection would make every timeout play two moves.
    connect(&next_, &QTimer::timeout, this, &PreviewState::act, Qt::UniqueConnection);
    recheck();
}

QVariantMap PreviewState::entry(const QString& severity, const QString& file, const QString& where, const QString& what,
                                const QString& fix) {
    // Empty parts are left out with their brackets. With all of them the line reads "error: a.svg
    // [task 3]: no target (fix: add one)".
    QString text = severity + QStringLiteral(": ") + file;
    if (!where.isEmpty()) text += QStringLiteral(" [") + where + QLatin1Char(']');
    text += QStringLiteral(": ") + what;
    if (!fix.isEmpty()) text += QStringLiteral(" (fix: ") + fix + QLatin1Char(')');
    return {{QStringLiteral("severity"), severity}, {QStringLiteral("file"), file}, {QStringLiteral("where"), where},
            {QStringLiteral("what"), what},         {QStringLiteral("fix"), fix},   {QStringLiteral("text"), text}};
}

// Rebuilds the findings from scratch in three passes: the package report, the content units, then
// the result of each play.
void PreviewState::recheck() {
    if (!package_) return;
    report_ = check::checkPackage(package_->materials());
    check::Report scratch;
    // Only the units are kept from this pass, for stepOnShow(); its findings land in the scratch
    // report and are dropped.
    units_ = check::checkContent(package_->materials(), scratch);
    findings_.clear();
    for (const check::Finding& f : report_.findings)
        findings_.append(
            entry(f.severity == check::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning"), f.file,
                  f.variant, f.what, f.fix));
    for (const check::Play& p : report_.plays) {
        // A variant that could not be played is a warning, one that ended with the wrong mark is
        // an error, and one that played as expected adds nothing.
        if (!p.played) {
            findings_.append(entry(QStringLiteral("warning"), QStringLiteral("tutorialu.json"), p.variant,
                                   QStringLiteral("not played (%1): %2").arg(p.how, p.note), {}));
        } else if (!p.ok()) {
            // With mark 3 where 4 was expected and no note, the text ends "it ends with mark 3,
            // not 4".
            findings_.append(entry(QStringLiteral("error"), QStringLiteral("tutorialu.json"), p.variant,
                                   QStringLiteral("played with %1, it ends with mark %2, not %3%4")
                                       .arg(p.how)
                                       .arg(p.mark)
                                       .arg(p.expected)
                                       .arg(p.note.isEmpty() ? QString() : QStringLiteral(": ") + p.note),
                                   {}));
        }
    }
    // Errors first: they are what stops a pupil.
    std::stable_sort(findings_.begin(), findings_.end(), [](const QVariant& a, const QVariant& b) {
        // True only for an error against a non-error. Two findings of the same severity compare as
        // equal, so the stable sort keeps the checker's order among them.
        return a.toMap().value(QStringLiteral("severity")) == QLatin1String("error") &&
               b.toMap().value(QStringLiteral("severity")) != QLatin1String("error");
    });
    errors_ = int(std::count_if(findings_.begin(), findings_.end(), [](const QVariant& f) {
        return f.toMap().value(QStringLiteral("severity")) == QLatin1String("error");
    }));
    emit reportChanged();
    // taskFindings() is drawn from the list just rebuilt, so what is said about the task on show
    // may have changed as well.
    emit onShowChanged();
}

void PreviewState::taken(const QStringList& files) {
    ++reloads_;
    // The content file decides what there is to show; anything else changes only the scene
    // (or the topics' pictures, read with the content).
    const bool content = files.contains(QStringLiteral("tutorialu.json"));
    // With a game screen open and the content file untouched, reloading the scene is enough. In
    // the other cases the topics are read again, and the handler in setIgry() passes the new
    // content on to the game screen.
    if (gra_ && !content) {
        gra_->onovyty(false);
    } else if (igry_) {
        igry_->perechytaty(); // the game screen follows once the content is read
    }
    emit reloaded(files);
    // After the reload has its turn on the screen: the check plays every variant and takes a while.
    QTimer::singleShot(50, this, &PreviewState::recheck);
}

void PreviewState::setIgry(IgryState* igry) {
    if (igry_ == igry) return;
    // Drops every connection from the former topics screen to this object, so that its later
    // signals no longer reach the new game screen.
    if (igry_) disconnect(igry_, nullptr, this, nullptr);
    igry_ = igry;
    if (igry_)
        connect(igry_, &IgryState::zmistChanged, this, [this] {
            // The game screen takes the new content first; the labels announced by the next signal
            // are then worked out from its updated task and choice.
            if (gra_) gra_->onovyty(true);
            emit onShowChanged();
        });
    emit onShowChanged();
}

void PreviewState::setGra(EkranGryState* gra) {
    if (gra_ == gra) return;
    if (gra_) disconnect(gra_, nullptr, this, nullptr);
    // The queued moves were planned for the former screen's scene and must not be played on the
    // new one.
    stopShowing();
    gra_ = gra;
    if (gra_) {
        // An empty queue while showing, with the menu closed, means the former step's moves are
        // spent and a new scene is up. Planning waits 600 ms times the pace, so 300 ms at pace
        // 0.5, and planStep() checks the state again after that wait.
        connect(gra_, &EkranGryState::scenaChanged, this, [this] {
            emit onShowChanged();
            // The next step of a group: its moves are worked out on its own scene.
            if (showing_ && actions_.empty() && !gra_->menuVidkryte())
                QTimer::singleShot(int(600 * pace_), this, &PreviewState::planStep);
        });
        // An open menu means the task has ended, so there is nothing left to play.
        connect(gra_, &EkranGryState::ocinkaChanged, this, [this] {
            if (showing_ && gra_->menuVidkryte()) stopShowing();
        });
        connect(gra_, &QObject::destroyed, this, [this] { stopShowing(); });
        if (pendingChoice_ >= 0) {
            // The exchange resets the stored choice to -1 as it reads it, so a choice left by
            // openFinding() applies to one game screen only.
            const int choice = std::exchange(pendingChoice_, -1);
            gra_->vybratyVariant(choice);
        }
    }
    emit onShowChanged();
}

void PreviewState::setPace(double pace) {
    if (qFuzzyCompare(pace_, pace)) return;
    // Waits are computed when a step is planned, so moves already queued keep the old pace.
    pace_ = pace;
    emit paceChanged();
}

QStringList PreviewState::choices() const {
    QStringList out;
    if (!gra_ || !igry_ || !igry_->gra()) return out;
    const auto& topics = igry_->gra()->zmist["topics"];
    // The indices belong to the game screen and may not fit the content now loaded. The cast turns
    // a negative index into a huge one, so this one comparison rejects both ends.
    if (std::size_t(gra_->tema()) >= topics.size()) return out;
    const auto& tasks = topics[std::size_t(gra_->tema())]["tasks"];
    if (std::size_t(gra_->indeksZada4i()) >= tasks.size()) return out;
    const auto& task = tasks[std::size_t(gra_->indeksZada4i())];
    // The entries must keep the order of the game screen's choice index, since onShow() looks its
    // label up by that position.
    if (krokyGrup(task)) {
        for (int g : groupsOf(task)) out << QStringLiteral("group %1").arg(g);
    } else {
        for (const auto& v : task["variants"]) out << QStringLiteral("variant ") + nomerVariantu(v);
    }
    return out;
}

QString PreviewState::taskWhere() const {
    if (!gra_ || !igry_ || !igry_->gra()) return {};
    const auto& topics = igry_->gra()->zmist["topics"];
    if (std::size_t(gra_->tema()) >= topics.size()) return {};
    const auto& tasks = topics[std::size_t(gra_->tema())]["tasks"];
    if (std::size_t(gra_->indeksZada4i()) >= tasks.size()) return {};
    // The result has the form of the checker's own places, "task 12", which lets findings and
    // units be matched to the task by plain text.
    return QStringLiteral("task ") + taskId(tasks[std::size_t(gra_->indeksZada4i())]);
}

QString PreviewState::onShow() const {
    const QStringList all = choices();
    if (!gra_ || all.isEmpty()) return {};
    // value() gives an empty string for an index outside the list, where indexing would be an
    // error.
    QString out = taskWhere() + QStringLiteral(" › ") + all.value(gra_->vybir());
    // Only the first two parts of the number name the step: "2.3.1" becomes "step 2.3".
    if (out.contains(QLatin1String("group")))
        out += QStringLiteral(", step ") + gra_->nomerVariantu().section('.', 0, 1);
    return out;
}

QVariantList PreviewState::taskFindings() const {
    QVariantList out;
    const QString task = taskWhere();
    if (task.isEmpty()) return out;
    for (const QVariant& f : findings_) {
        const QString where = f.toMap().value(QStringLiteral("where")).toString();
        // The separator is part of the prefix, so "task 1" does not collect the findings of "task
        // 12".
        if (where == task || where.startsWith(task + QStringLiteral(" › "))) out << f;
    }
    return out;
}

// Turns a finding's place into topic index, task index and choice. The choice stays -1 when the
// place names the task alone or a variant or group that is not there.
std::optional<std::array<int, 3>> PreviewState::locate(const QString& where) const {
    // "task 12 › group 3, step 3.1" yields 12, "group" and 3: the last capture stops at a space or
    // comma, and whatever follows is ignored.
    static const QRegularExpression pattern(QStringLiteral("^task (\\d+)(?: › (variant|group) ([^ ,]+))?"));
    const auto m = pattern.match(where);
    if (!m.hasMatch() || !igry_ || !igry_->gra()) return std::nullopt;
    const auto& topics = igry_->gra()->zmist["topics"];
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const auto& tasks = topics[t]["tasks"];
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (taskId(tasks[i]) != m.captured(1)) continue;
            int choice = -1;
            if (m.captured(2) == QLatin1String("group")) {
                const auto groups = groupsOf(tasks[i]);
                const auto it = std::find(groups.begin(), groups.end(), m.captured(3).toInt());
                // The position is returned, not the group number: with groups 2, 5 and 9, "group
                // 5" gives 1.
                if (it != groups.end()) choice = int(it - groups.begin());
            } else if (m.captured(2) == QLatin1String("variant")) {
                int k = 0;
                for (const auto& v : tasks[i]["variants"]) {
                    if (nomerVariantu(v) == m.captured(3)) choice = k;
                    ++k;
                }
            }
            return std::array<int, 3>{int(t), int(i), choice};
        }
    }
    return std::nullopt;
}

void PreviewState::choose(int choice) {
    if (!gra_) return;
    // Choosing restarts the task, so moves planned for the scene on show would land on another
    // one.
    stopShowing();
    gra_->vybratyVariant(choice);
}

void PreviewState::openFinding(int index) {
    // The list is rebuilt by recheck(), so an index taken from an earlier list may no longer
    // exist.
    if (index < 0 || index >= findings_.size()) return;
    const auto place = locate(findings_[index].toMap().value(QStringLiteral("where")).toString());
    if (!place) return;
    stopShowing();
    const auto [tema, zada4a, choice] = *place;
    if (gra_ && gra_->tema() == tema) {
        // The task is selected first, because vybratyVariant() acts on the task on show.
        gra_->vybraty(zada4a);
        if (choice >= 0) gra_->vybratyVariant(choice);
        return;
    }
    // Stored before the signal, since a handler may create the game screen at once and setGra()
    // then reads the choice.
    pendingChoice_ = choice;
    emit openTask(tema, zada4a, choice);
}

std::optional<check::Step> PreviewState::stepOnShow() const {
    const QString task = taskWhere();
    if (task.isEmpty()) return std::nullopt;
    const QString label = gra_->nomerVariantu();
    for (const check::Unit& unit : units_) {
        // The task is matched as well as the label, because variants of different tasks can carry
        // the same number.
        if (!unit.where.startsWith(task + QStringLiteral(" › "))) continue;
        for (const check::Step& step : unit.steps)
            if (step.label == label) return step;
    }
    return std::nullopt;
}

void PreviewState::showRightMoves(QObject* templateLoader) {
    if (!gra_ || !package_) return;
    loader_ = templateLoader;
    showing_ = true;
    showProblem_.clear();
    actions_.clear();
    emit handChanged();
    // A task already done is played again from its start; the moves follow its new scene.
    if (gra_->menuVidkryte()) {
        // No planning here: showing_ is already set and the queue is empty, so the scenaChanged
        // handler in setGra() plans the moves once the restarted scene is up.
        gra_->povtory();
        return;
    }
    planStep();
}

void PreviewState::stopShowing() {
    // The timer and queue are cleared even when nothing is being shown; only a real change of
    // showing_ is signalled.
    next_.stop();
    actions_.clear();
    if (!showing_) return;
    showing_ = false;
    emit handChanged();
}

void PreviewState::planStep() {
    // This may run from a delayed timer, after the show was stopped or the screen closed in the
    // meantime.
    if (!showing_ || !gra_) return;
    if (gra_->menuVidkryte()) return stopShowing();
    const auto step = stepOnShow();
    const auto stop = [this](const QString& why) {
        showProblem_ = why;
        stopShowing();
        emit handChanged();
    };
    if (!step) return stop(QStringLiteral("the checker does not know the step on show"));
    check::StepPlayer* player = check::playerFor(step->kind);
    if (!player) return stop(QStringLiteral("\"%1\" is no template: there is nothing to play").arg(step->templateName));
    check::Report scratch;
    const auto text = check::readScene(package_->materials(), *step, scratch);
    if (!text) return stop(QStringLiteral("the scene cannot be read"));
    // The checker plays the step headless first: its moves are then the ones that ended it.
    const check::StepOutcome outcome = player->play(*step, *text, false);
    // Without a finished play there is no path known to solve the step, so the reason is shown and
    // no move is made.
    if (!outcome.done) return stop(QStringLiteral("the checker's play does not end: ") + outcome.problem);
    // An animation has no moves: its timeline runs to the end and reports it.
    const int glide = int(700 * pace_), dwell = int(350 * pace_);
    // Each action holds a point, a call, whether the hand glides there, and the wait before the
    // next action. An action with an empty call only moves the hand, so that it arrives before it
    // touches anything.
    for (const check::Move& m : outcome.path) {
        switch (m.kind) {
        case check::Move::Kind::Tap:
            actions_.push_back({m.from, {}, true, glide});
            actions_.push_back({m.from, QStringLiteral("tap"), true, dwell});
            break;
        case check::Move::Kind::Press:
            actions_.push_back({m.from, {}, true, glide});
            // The press is held for half the dwell, 175 ms at pace 1, before the release.
            actions_.push_back({m.from, QStringLiteral("natysnuty"), true, dwell / 2});
            actions_.push_back({m.from, QStringLiteral("vidpustyty"), true, dwell});
            break;
        case check::Move::Kind::Drag: {
            actions_.push_back({m.from, {}, true, glide});
            actions_.push_back({m.from, QStringLiteral("natysnuty"), false, dwell / 2});
            constexpr int kSteps = 16;
            // Starting at 1 skips the point already pressed, and 16/16 ends on the target: from x
            // 100 to 260 the points are 110, 120 and so on to 260. The waits are 700 / 16 = 43 ms
            // at pace 1, and never under 1 ms. Gliding is off because these small steps make the
            // motion themselves.
            for (int i = 1; i <= kSteps; ++i)
                actions_.push_back({m.from + (m.to - m.from) * (double(i) / kSteps), QStringLiteral("pereity"), false,
                                    std::max(1, glide / kSteps)});
            actions_.push_back({m.to, QStringLiteral("vidpustyty"), false, dwell});
            break;
        }
        case check::Move::Kind::Hint:
            // A hint uses this fixed point instead of the move's own, and act() makes its call
            // without a position.
            actions_.push_back({QPointF(1290, 600), {}, true, glide});
            actions_.push_back({QPointF(1290, 600), QStringLiteral("clickOsnovHelper"), true, dwell});
            break;
        }
    }
    // The first action runs at once. An empty path queues nothing, and act() returns while
    // showing_ stays set.
    act();
}

void PreviewState::act() {
    if (!showing_ || actions_.empty()) return;
    const Action a = actions_.front();
    // Removed before the call below, which may change the scene or end the task at once. The
    // scenaChanged handler plans the next step only if it finds the queue empty, and stopShowing()
    // may clear the queue during the call, so the action is also copied.
    actions_.pop_front();
    hand_ = a.at;
    handGlides_ = a.glide;
    emit handChanged();
    if (!a.call.isEmpty()) {
        // The template's state is looked up afresh for each call, since the loader may have
        // replaced its item between two moves.
        QObject* item = loader_ ? loader_->property("item").value<QObject*>() : nullptr;
        QObject* stan = item ? item->property("stan").value<QObject*>() : nullptr;
        if (!stan) {
            showProblem_ = QStringLiteral("the template on show has no state to play");
            stopShowing();
            return;
        }
        // The calls go by method name: the hint takes no argument, while the taps, presses, moves
        // and releases take the point.
        if (a.call == QLatin1String("clickOsnovHelper"))
            QMetaObject::invokeMethod(stan, "clickOsnovHelper");
        else
            QMetaObject::invokeMethod(stan, a.call.toLatin1().constData(), Q_ARG(QPointF, a.at));
    }
    // Both conditions are tested again because the call may have stopped the show. After the last
    // action no timer is started; a following step is planned when its scene appears.
    if (showing_ && !actions_.empty()) next_.start(a.waitMs);
}
