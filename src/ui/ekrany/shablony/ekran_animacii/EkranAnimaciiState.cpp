#include "EkranAnimaciiState.h"

#include <QLoggingCategory>
#include <QVariantAnimation>
#include <cmath>

Q_LOGGING_CATEGORY(lcAnimacia, "tovika.animacia")

EkranAnimaciiState::EkranAnimaciiState(QObject* parent) : QObject(parent) {
    kontroler_ = new QVariantAnimation(this);
    kontroler_->setDuration(tryvalistMs_);
    connect(kontroler_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { nastupnyiKadr(v.toDouble()); });
    connect(kontroler_, &QAbstractAnimation::finished, this, &EkranAnimaciiState::kinec);
    connect(kontroler_, &QAbstractAnimation::stateChanged, this, &EkranAnimaciiState::stanChanged);
}

EkranAnimaciiState::~EkranAnimaciiState() {
    // The controller goes first, so that no tick reaches items that are already gone.
    delete kontroler_;
    kontroler_ = nullptr;
    pryberaty();
}

void EkranAnimaciiState::setScena(QObject* scena) {
    if (scena == scena_) return;
    scena_ = scena;
    if (scena) {
        zapustyty(scena->property("tekst").toString(), scena->property("pershaScena").toBool());
    } else {
        kontroler_->stop();
        pryberaty();
        scenaDani_ = {};
        dani_.clear();
        emit scenaChanged();
    }
}

void EkranAnimaciiState::setProgravach(QObject* progravach) {
    if (progravach == progravach_) return;
    progravach_ = progravach;
    emit progravachChanged();
}

void EkranAnimaciiState::setStsena(QQuickItem* stsena) {
    if (stsena == stsena_) return;
    pryberaty();
    stsena_ = stsena;
    pobuduvaty();
    emit stsenaChanged();
}

void EkranAnimaciiState::zapustyty(const QString& tekst, bool pershaScena) {
    pershaScena_ = pershaScena;
    ruxorys(tekst);
}

void EkranAnimaciiState::ruxorys(const QString& tekst) {
    kontroler_->stop();
    scenaDani_ = ScenaAnimacii::rozibraty(tekst);
    for (const QString& p : std::as_const(scenaDani_.problems)) qCWarning(lcAnimacia).noquote() << p;
    dani_.clear();
    for (ObjectDani& o : scenaDani_.objects) dani_.push_back(std::make_shared<const ObjectDani>(std::move(o)));
    scenaDani_.objects.clear();
    pryberaty();
    pobuduvaty();
    startZvukAnimacia();
}

void EkranAnimaciiState::pobuduvaty() {
    if (!stsena_ || !objekty_.empty()) return;
    for (const auto& d : dani_) {
        auto* o = new ObjectAnimacii(d, stsena_);
        o->pokazatyOdrazu(chas_);
        objekty_.push_back(o);
    }
}

void EkranAnimaciiState::pryberaty() {
    for (ObjectAnimacii* o : objekty_) delete o;
    objekty_.clear();
}

void EkranAnimaciiState::startZvukAnimacia() {
    ++probig_;
    kontroler_->stop();
    chas_ = 0;
    zaversheno_ = false;

    // The first object's duration sets the timeline; the others are read but not used. A
    // first duration that does not read falls back on the next that does.
    double sekundy = -1;
    for (const auto& d : dani_) {
        if (d->duration >= 0) {
            sekundy = d->duration;
            break;
        }
    }
    if (!dani_.empty() && dani_.front()->duration < 0 && sekundy >= 0)
        qCWarning(lcAnimacia) << "the first object's duration does not read; the timeline takes" << sekundy << "s";
    if (sekundy < 0) {
        tryvalistMs_ = kZapasnaTryvalistMs;
        if (!dani_.empty()) qCWarning(lcAnimacia) << "no duration reads; the timeline takes" << tryvalistMs_ << "ms";
    } else if (sekundy * 1000 > kMaxTryvalistMs) {
        tryvalistMs_ = kMaxTryvalistMs;
        qCWarning(lcAnimacia) << "a timeline of" << sekundy << "s is cut to" << tryvalistMs_ << "ms";
    } else {
        tryvalistMs_ = int(sekundy * 1000);
    }
    kontroler_->setDuration(std::max(tryvalistMs_, 1));

    // A first scene skips its first two seconds (the game screen's instruction covers them).
    const int tsiliSekundy = tryvalistMs_ / 1000;
    pochatok_ = !pershaScena_ ? 0.0 : tsiliSekundy > 0 ? 2.0 / tsiliSekundy : 1.0;
    chas_ = std::min(pochatok_, 1.0);
    for (ObjectAnimacii* o : objekty_) o->pokazatyOdrazu(chas_);
    emit scenaChanged();
    emit chasChanged();
    vpered(pochatok_);
    emit startZvuk();
}

void EkranAnimaciiState::vpered(double vid) {
    kontroler_->stop();
    if (vid >= 1 || tryvalistMs_ <= 0) {
        // Nothing left to run: the controller holds at its end, and the end is reported.
        nastupnyiKadr(1.0);
        kinec();
        return;
    }
    kontroler_->setStartValue(vid);
    kontroler_->setEndValue(1.0);
    kontroler_->setDuration(std::max(1, int(std::lround((1 - vid) * tryvalistMs_))));
    kontroler_->start();
}

void EkranAnimaciiState::nastupnyiKadr(double t) {
    chas_ = t;
    for (ObjectAnimacii* o : objekty_) o->pokazaty(t);
    emit chasChanged();
}

void EkranAnimaciiState::kinec() {
    if (zaversheno_) return;
    if (chas_ < 1) nastupnyiKadr(1.0);
    zaversheno_ = true;
    emit stanChanged();
    // Reported from the event loop: the game screen may answer with the next bundle, which
    // must not arrive while this one is still being started.
    const quint64 probig = probig_;
    QMetaObject::invokeMethod(
        this,
        [this, probig] {
            if (probig == probig_) emit gotovo();
        },
        Qt::QueuedConnection);
}

bool EkranAnimaciiState::pratsyuye() const {
    return kontroler_ && kontroler_->state() == QAbstractAnimation::Running;
}

bool EkranAnimaciiState::gratyZvuk() const {
    return progravach_ && progravach_->property("isPlaying").toBool();
}

void EkranAnimaciiState::toggleAnimacia() {
    const bool zvuk = gratyZvuk();
    // Either of the two running counts as playing: a pause pressed after the narration has
    // ended still holds the picture, so the button always does what its icon shows.
    if (zvuk || pratsyuye()) {
        if (zvuk) QMetaObject::invokeMethod(progravach_, "pause");
        if (pratsyuye()) kontroler_->pause();
    } else if (!zaversheno_) {
        if (progravach_) QMetaObject::invokeMethod(progravach_, "resume");
        if (kontroler_->state() == QAbstractAnimation::Paused) {
            kontroler_->resume();
        } else {
            vpered(chas_);
        }
    }
    emit stanChanged();
}

void EkranAnimaciiState::pokazatyMyt(double t) {
    kontroler_->stop(); // play then runs on from t
    t = std::clamp(t, 0.0, 1.0);
    chas_ = t;
    for (ObjectAnimacii* o : objekty_) o->pokazatyOdrazu(t);
    emit chasChanged();
    emit stanChanged();
}

ObjectAnimacii* EkranAnimaciiState::object(const QString& id) const {
    for (ObjectAnimacii* o : objekty_)
        if (o->id() == id) return o;
    return nullptr;
}
