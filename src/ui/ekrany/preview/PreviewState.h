// PreviewState: the author's preview of a materials folder.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "Package.h"
#include "Plan.h"
#include "Report.h"
#include "core/Result.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"

class PackageWatcher;
class QQmlEngine;
class QJSEngine;

/// The author's preview: one package played without the service, the catalogue or a sign-in,
/// its folder watched so that the screen on show follows every save, the checker's findings
/// at hand, and the checker's right moves played in the window with the hand. One process-wide
/// object, read by QML as the singleton `Preview`; inactive unless the app was started on a package.
class PreviewState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Preview)
    QML_SINGLETON
    Q_PROPERTY(bool active READ active CONSTANT)
    /// The path the preview was started on, as given.
    Q_PROPERTY(QString path READ path CONSTANT)
    /// The materials directory played (a temporary one for an archive).
    Q_PROPERTY(QString materials READ materials CONSTANT)
    /// The collection code the package's folder gives ("202" for 202/materials), else 0.
    Q_PROPERTY(int kod READ kod CONSTANT)
    /// Every finding of the last check, and every play that did not end as it must: maps with
    /// "severity" ("error", "warning"), "file", "where", "what", "fix", "text" (one line).
    Q_PROPERTY(QVariantList findings READ findings NOTIFY reportChanged)
    Q_PROPERTY(int errors READ errors NOTIFY reportChanged)
    Q_PROPERTY(int warnings READ warnings NOTIFY reportChanged)
    /// Saves taken in so far (each one reloaded what was on show).
    Q_PROPERTY(int reloads READ reloads NOTIFY reloaded)
    /// The topics screen and the game screen on show (set by their pages).
    Q_PROPERTY(IgryState* igry READ igry WRITE setIgry NOTIFY onShowChanged)
    Q_PROPERTY(EkranGryState* gra READ gra WRITE setGra NOTIFY onShowChanged)
    /// The variants (or groups of steps) of the task on show, in the order the chooser counts them.
    Q_PROPERTY(QStringList choices READ choices NOTIFY onShowChanged)
    /// "task 2102 › variant 2", "task 2103 › group 1, step 1.2".
    Q_PROPERTY(QString onShow READ onShow NOTIFY onShowChanged)
    /// The findings of the task on show, in the form of `findings`.
    Q_PROPERTY(QVariantList taskFindings READ taskFindings NOTIFY onShowChanged)
    /// True while the right moves are being shown.
    Q_PROPERTY(bool showing READ showing NOTIFY handChanged)
    /// Where the hand points, on the 1366 by 768 stage; whether it glides there or follows a drag.
    Q_PROPERTY(QPointF hand READ hand NOTIFY handChanged)
    Q_PROPERTY(bool handGlides READ handGlides NOTIFY handChanged)
    /// Why the right moves could not be shown ("" when they could).
    Q_PROPERTY(QString showProblem READ showProblem NOTIFY handChanged)
    /// The pace of the shown moves: 1 is a pace an author can follow; tests go faster.
    Q_PROPERTY(double pace READ pace WRITE setPace NOTIFY paceChanged)
    /// True while the list of every finding is open over the window.
    Q_PROPERTY(bool findingsOpen READ findingsOpen WRITE setFindingsOpen NOTIFY findingsOpenChanged)

public:
    static PreviewState& instance();
    static PreviewState* create(QQmlEngine*, QJSEngine*);

    /// Opens the package at `path` as the checker opens one (a materials folder, the folder
    /// above it, or an archive unpacked into a temporary folder removed at exit). Needs no
    /// application object, so that a wrong path is told before any window.
    [[nodiscard]] Result<void> open(const QString& path);
    /// Checks the opened package and starts watching it (the application object exists).
    /// `settleMs`: the quiet a save must end with before it is taken in.
    void start(int settleMs = 200);

    bool active() const { return package_.has_value(); }
    QString path() const { return path_; }
    QString materials() const { return package_ ? package_->materials() : QString(); }
    int kod() const { return kod_; }
    QVariantList findings() const { return findings_; }
    /// The entries of `findings` of each severity.
    int errors() const { return errors_; }
    int warnings() const { return int(findings_.size()) - errors_; }
    int reloads() const { return reloads_; }
    IgryState* igry() const { return igry_; }
    void setIgry(IgryState* igry);
    EkranGryState* gra() const { return gra_; }
    void setGra(EkranGryState* gra);
    QStringList choices() const;
    QString onShow() const;
    QVariantList taskFindings() const;
    bool showing() const { return showing_; }
    QPointF hand() const { return hand_; }
    bool handGlides() const { return handGlides_; }
    QString showProblem() const { return showProblem_; }
    double pace() const { return pace_; }
    void setPace(double pace);
    bool findingsOpen() const { return findingsOpen_; }
    void setFindingsOpen(bool open) {
        if (findingsOpen_ == open) return;
        findingsOpen_ = open;
        emit findingsOpenChanged();
    }

    /// Shows the task on show with another variant (or group of steps).
    Q_INVOKABLE void choose(int choice);
    /// Opens the task an entry of `findings` names, on the variant or group it names.
    Q_INVOKABLE void openFinding(int index);
    /// Plays the checker's right moves in the template the loader holds, step after step,
    /// until the game screen reports the task done.
    Q_INVOKABLE void showRightMoves(QObject* templateLoader);
    Q_INVOKABLE void stopShowing();
    /// Checks the package again.
    Q_INVOKABLE void recheck();

    /// The task the checker's "task 2102 › ..." names, and its choice: {topic, task, choice}, or none.
    std::optional<std::array<int, 3>> locate(const QString& where) const;

signals:
    void reportChanged();
    void reloaded(const QStringList& files);
    void onShowChanged();
    void handChanged();
    void paceChanged();
    void findingsOpenChanged();
    /// The window opens the game screen on that task of that topic, with that choice.
    void openTask(int tema, int zada4a, int choice);

private:
    // Only the process-wide object: QML must take it from `create`, not make one of its own.
    PreviewState() = default;

    struct Action {
        QPointF at;
        QString call; ///< the template state's method, "" for a move of the hand alone
        bool glide = true;
        int waitMs = 0;
    };
    void taken(const QStringList& files);
    void planStep();
    void act();
    std::optional<tovika::check::Step> stepOnShow() const;
    QString taskWhere() const;
    static QVariantMap entry(const QString& severity, const QString& file, const QString& where, const QString& what,
                             const QString& fix);

    QString path_;
    std::optional<tovika::check::Package> package_;
    int kod_ = 0;
    PackageWatcher* watcher_ = nullptr;
    tovika::check::Report report_;
    std::vector<tovika::check::Unit> units_;
    QVariantList findings_;
    int errors_ = 0;
    int reloads_ = 0;
    QPointer<IgryState> igry_;
    QPointer<EkranGryState> gra_;
    int pendingChoice_ = -1;

    bool showing_ = false;
    QPointer<QObject> loader_;
    std::deque<Action> actions_;
    QTimer next_;
    QPointF hand_{683, 700};
    bool handGlides_ = true;
    QString showProblem_;
    double pace_ = 1.0;
    bool findingsOpen_ = false;
};
