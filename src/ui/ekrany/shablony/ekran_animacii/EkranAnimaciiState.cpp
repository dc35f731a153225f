#include "EkranAnimaciiState.h"

#include <QLoggingCategory>
#include <QVariantAnimation>
#include <QUrl>
#include <cmath>

#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "zvuk/Progravach.h"

Q_LOGGING_CATEGORY(lcAnimation, "tovika.animation")

EkranAnimaciiState::EkranAnimaciiState(QObject* parent) : QObject(parent) {
    controller_ = new QVariantAnimation(this);
    controller_->setDuration(durationMs_);
    connect(controller_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { frame(v.toDouble()); });
    connect(controller_, &QAbstractAnimation::finished, this, &EkranAnimaciiState::onEnd);
    connect(controller_, &QAbstractAnimation::stateChanged, this, &EkranAnimaciiState::runningChanged);
}

EkranAnimaciiState::~EkranAnimaciiState() {
    // The controller goes first, so that no tick reaches items that are already gone.
    delete controller_;
    controller_ = nullptr;
    removeObjects();
}

void EkranAnimaciiState::setGra(QObject* gra) {
    if (gra == gra_) return;
    gra_ = gra;
    if (auto* ekran = qobject_cast<EkranGryState*>(gra)) {
        setProgravach(ekran->progravach());
    } else {
        setProgravach(gra ? gra->property("progravach").value<QObject*>() : nullptr);
    }
    emit graChanged();
}

void EkranAnimaciiState::setScena(QObject* scena) {
    if (scena == scena_) return;
    scena_ = scena;
    if (scena) {
        start(scena->property("tekst").toString(), scena->property("pershaScena").toBool());
    } else {
        controller_->stop();
        removeObjects();
        scene_ = {};
        dani_.clear();
        emit scenaChanged();
    }
}

void EkranAnimaciiState::setProgravach(QObject* progravach) {
    if (progravach == progravach_) return;
    progravach_ = progravach;
    emit progravachChanged();
}

void EkranAnimaciiState::setStage(QQuickItem* stage) {
    if (stage == stage_) return;
    removeObjects();
    stage_ = stage;
    placeObjects();
    emit stageChanged();
}

void EkranAnimaciiState::start(const QString& tekst, bool pershaScena) {
    pershaScena_ = pershaScena;
    ruxorys(tekst);
}

void EkranAnimaciiState::ruxorys(const QString& tekst) {
    controller_->stop();
    scene_ = AnimationScene::parse(tekst);
    for (const QString& p : std::as_const(scene_.problems)) qCWarning(lcAnimation).noquote() << p;
    dani_.clear();
    if (!scene_.stopped)
        for (AnimatedObject& o : scene_.objects) dani_.push_back(std::make_shared<const AnimatedObject>(std::move(o)));
    scene_.objects.clear();
    removeObjects();
    if (scene_.stopped) {
        // Nothing is shown and nothing runs: the game screen's buttons still lead on.
        ++run_;
        value_ = 0;
        completed_ = false;
        durationMs_ = 0;
        startValue_ = 0;
        emit scenaChanged();
        emit valueChanged();
        emit runningChanged();
        return;
    }
    placeObjects();
    startZvukAnimacia();
}

void EkranAnimaciiState::placeObjects() {
    if (!stage_ || !objects_.empty()) return;
    for (const auto& d : dani_) {
        auto* o = new ObjectAnimacii(d, stage_);
        o->jumpTo(value_);
        objects_.push_back(o);
    }
}

void EkranAnimaciiState::removeObjects() {
    for (ObjectAnimacii* o : objects_) delete o; // null when already gone
    objects_.clear();
}

void EkranAnimaciiState::startZvukAnimacia() {
    ++run_;
    controller_->stop();
    value_ = 0;
    completed_ = false;

    // The first object's duration sets the timeline; the others are read but not used (a
    // scene whose durations do not all read has stopped already).
    const double seconds = dani_.front()->duration;
    if (seconds * 1000 > kMaxDurationMs) {
        durationMs_ = kMaxDurationMs;
        qCWarning(lcAnimation) << "a timeline of" << seconds << "s is cut to" << durationMs_ << "ms";
    } else {
        durationMs_ = int(seconds * 1000);
    }
    controller_->setDuration(std::max(durationMs_, 1));

    // A first scene skips its first two seconds (the game screen's instruction covers them).
    const int wholeSeconds = durationMs_ / 1000;
    startValue_ = !pershaScena_ ? 0.0 : wholeSeconds > 0 ? 2.0 / wholeSeconds : 1.0;
    value_ = std::min(startValue_, 1.0);
    for (ObjectAnimacii* o : objects_)
        if (o) o->jumpTo(value_);
    emit scenaChanged();
    emit valueChanged();
    forward(startValue_);
    emit startZvuk();
}

void EkranAnimaciiState::forward(double from) {
    controller_->stop();
    if (from >= 1 || durationMs_ <= 0) {
        // Nothing left to run: the controller holds at its end, and the end is reported.
        frame(1.0);
        onEnd();
        return;
    }
    controller_->setStartValue(from);
    controller_->setEndValue(1.0);
    controller_->setDuration(std::max(1, int(std::lround((1 - from) * durationMs_))));
    controller_->start();
}

void EkranAnimaciiState::frame(double t) {
    value_ = t;
    for (ObjectAnimacii* o : objects_)
        if (o) o->showAt(t);
    emit valueChanged();
}

void EkranAnimaciiState::onEnd() {
    if (completed_) return;
    if (value_ < 1) frame(1.0);
    completed_ = true;
    emit runningChanged();
    // Reported from the event loop: the game screen may answer with the next bundle, which
    // must not arrive while this one is still being started.
    const quint64 run = run_;
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run == run_) emit gotovo();
        },
        Qt::QueuedConnection);
}

bool EkranAnimaciiState::running() const {
    return controller_ && controller_->state() == QAbstractAnimation::Running;
}

bool EkranAnimaciiState::narrationPlaying() const {
    return progravach_ && progravach_->property("isPlaying").toBool();
}

void EkranAnimaciiState::toggleAnimacia() {
    const bool narration = narrationPlaying();
    // Either of the two running counts as playing: a pause pressed after the narration has
    // ended still holds the picture, so the button always does what its icon shows.
    if (narration || running()) {
        if (narration) QMetaObject::invokeMethod(progravach_, "pause");
        if (running()) controller_->pause();
    } else if (!completed_ && !scene_.stopped) {
        if (progravach_) QMetaObject::invokeMethod(progravach_, "resume");
        if (controller_->state() == QAbstractAnimation::Paused) {
            controller_->resume();
        } else {
            forward(value_);
        }
    }
    emit runningChanged();
}

void EkranAnimaciiState::showAt(double t) {
    controller_->stop(); // play then runs on from t
    t = std::clamp(t, 0.0, 1.0);
    value_ = t;
    for (ObjectAnimacii* o : objects_)
        if (o) o->jumpTo(t);
    emit valueChanged();
    emit runningChanged();
}

ObjectAnimacii* EkranAnimaciiState::object(const QString& id) const {
    for (ObjectAnimacii* o : objects_)
        if (o && o->id() == id) return o;
    return nullptr;
}
