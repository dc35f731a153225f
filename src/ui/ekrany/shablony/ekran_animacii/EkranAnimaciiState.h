#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "ObjectAnimacii.h"
#include "AnimationScene.h"

class QVariantAnimation;

/// The animation template's state: takes an animation scene apart once, puts one item per
/// object on the stage and drives them all with one shared timeline, in step with the
/// narration on the shared player. Reports the variant done when the timeline reaches its end.
///
/// The scene bundle and the player are taken as plain objects: the bundle's "tekst" and
/// "pershaScena" properties are read, and the player (`Progravach`) is asked "isPlaying" and
/// told "pause" and "resume". The template is registered for "Shablon_0_anim" with the other templates.
class EkranAnimaciiState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* gra READ gra WRITE setGra NOTIFY graChanged)
    Q_PROPERTY(QObject* scena READ scena WRITE setScena NOTIFY scenaChanged)
    Q_PROPERTY(QObject* progravach READ progravach WRITE setProgravach NOTIFY progravachChanged)
    Q_PROPERTY(QQuickItem* stage READ stage WRITE setStage NOTIFY stageChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY runningChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY scenaChanged)
    Q_PROPERTY(double startValue READ startValue NOTIFY scenaChanged)
    Q_PROPERTY(QStringList problems READ problems NOTIFY scenaChanged)
    Q_PROPERTY(int count READ count NOTIFY scenaChanged)

public:
    explicit EkranAnimaciiState(QObject* parent = nullptr);
    ~EkranAnimaciiState() override;

    /// The game screen: the shared player is taken from it (its own, for `EkranGryState`; its
    /// "progravach" property otherwise).
    QObject* gra() const { return gra_; }
    void setGra(QObject* gra);
    QObject* scena() const { return scena_; }
    /// A different bundle parses its scene and starts it from the beginning.
    void setScena(QObject* scena);
    QObject* progravach() const { return progravach_; }
    void setProgravach(QObject* progravach);
    /// The item the objects are placed on (the 1366 by 768 canvas).
    QQuickItem* stage() const { return stage_; }
    void setStage(QQuickItem* stage);

    /// Parses the scene text and starts it; what the bundle does, for callers without one.
    void start(const QString& tekst, bool pershaScena);

    /// The timeline runs (the button shows pause).
    bool running() const;
    /// The timeline reached its end in this run.
    bool completed() const { return completed_; }
    /// The timeline's value, 0 to 1.
    double value() const { return value_; }
    int durationMs() const { return durationMs_; }
    double startValue() const { return startValue_; }
    QStringList problems() const { return scene_.problems; }
    int count() const { return int(objects_.size()); }

    /// The play/pause button: pauses the narration and the timeline together, or continues both.
    Q_INVOKABLE void toggleAnimacia();
    /// Stops the timeline and shows it at value t (for previews and screenshots).
    Q_INVOKABLE void showAt(double t);
    /// The item of the object with that id, or null.
    Q_INVOKABLE ObjectAnimacii* object(const QString& id) const;
    /// One frame of the timeline: every object shown at value t. The controller calls it on
    /// each tick; it only picks keyframes and sets transforms and opacities.
    void frame(double t);

    /// Longest timeline accepted; a scene that claims more is cut to it, so that the variant
    /// still ends.
    static constexpr int kMaxDurationMs = 30 * 60 * 1000;

signals:
    /// The variant is done (the timeline reached its end); once per run.
    void gotovo();
    /// Asks the game screen for the variant's start sound.
    void startZvuk();
    void graChanged();
    void scenaChanged();
    void progravachChanged();
    void stageChanged();
    void runningChanged();
    void valueChanged();

private:
    void ruxorys(const QString& tekst);
    void startZvukAnimacia();
    void placeObjects();
    void removeObjects();
    void forward(double from);
    void onEnd();
    bool narrationPlaying() const;

    QPointer<QObject> gra_;
    QPointer<QObject> scena_;
    QPointer<QObject> progravach_;
    QPointer<QQuickItem> stage_;
    QVariantAnimation* controller_ = nullptr;
    AnimationScene scene_;
    std::vector<std::shared_ptr<const AnimatedObject>> dani_;
    // Guarded: the stage may delete its children first when the page goes away.
    std::vector<QPointer<ObjectAnimacii>> objects_;
    bool pershaScena_ = true;
    int durationMs_ = 50000;
    double startValue_ = 0;
    double value_ = 0;
    bool completed_ = false;
    quint64 run_ = 0; // counts runs, so that a late end of an old run reports nothing
};
