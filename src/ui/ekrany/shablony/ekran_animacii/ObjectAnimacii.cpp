#include "ObjectAnimacii.h"

#include <QQuickTransform>
#include <QVariantAnimation>
#include <algorithm>

#include "quick/ScalableImageWidget.h"

// A fixed matrix in the item's transform list; changing it only marks the item's transform
// dirty, which the scene graph applies to the painted texture as it is.
class ObjectAnimacii::Transform : public QQuickTransform {
public:
    explicit Transform(QObject* parent) : QQuickTransform(parent) {}
    void applyTo(QMatrix4x4* m) const override { *m *= matrix; }
    void set(const QMatrix4x4& m) {
        if (m == matrix) return;
        matrix = m;
        update();
    }
    QMatrix4x4 matrix;
};

ObjectAnimacii::ObjectAnimacii(std::shared_ptr<const ObjectDani> dani, QQuickItem* parent)
    : QQuickItem(parent), dani_(std::move(dani)) {
    setObjectName(dani_->id);
    const QRectF box = dani_->box;
    setPosition(box.topLeft());
    setSize(box.size());
    // The origin is given in per cent of the box; 50 50 is its centre.
    tochkaPochatku_ = QPointF(box.width() * dani_->origin.x() / 50 / 2, box.height() * dani_->origin.y() / 50 / 2);

    kartynka_ = new tv::ScalableImageWidget(this);
    kartynka_->setPosition(-box.topLeft());
    kartynka_->setSize(box.size());
    kartynka_->setFit(tv::ScalableImageWidget::Fit::Contain);
    if (dani_->picture) kartynka_->setPicture(tv::ScalableImageValue(dani_->picture));

    transform_ = new Transform(this);
    transform_->appendToItem(this);
    setOpacity(0);
}

ObjectAnimacii::~ObjectAnimacii() = default;

int ObjectAnimacii::kadrDlya(double t) const {
    const auto& k = dani_->kadry;
    if (k.empty()) return -1;
    auto it = std::upper_bound(k.begin(), k.end(), t, [](double v, const KadrAnimacii& f) { return v < f.time; });
    return it == k.begin() ? 0 : int(it - k.begin()) - 1;
}

void ObjectAnimacii::pokazaty(double t) {
    const int r = kadrDlya(t);
    if (r == r_) return; // the usual frame: nothing changes between keyframes
    if (r < 0 || r_ == -2 || t == 0) return pokazatyOdrazu(t);
    const auto& k = dani_->kadry;
    const KadrAnimacii& kr = k[size_t(r)];
    const KadrAnimacii& ks = k[size_t(std::max(r - 1, 0))];
    r_ = r;
    emit kadrChanged();
    const QMatrix4x4 cil = kr.matrix * dani_->initial;
    const bool strybok = (ks.opacity == 0 && kr.opacity == 1) || (ks.opacity == 1 && kr.opacity == 0);
    if (strybok) {
        if (perekhid_) perekhid_->stop();
        return zastosuvaty(cil, kr.opacity);
    }
    if (!perekhid_) {
        perekhid_ = new QVariantAnimation(this);
        perekhid_->setDuration(kPerekhidMs);
        perekhid_->setStartValue(0.0);
        perekhid_->setEndValue(1.0);
        connect(perekhid_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const float f = v.toFloat();
            zastosuvaty(vidMatrix_ * (1 - f) + doMatrix_ * f, vidOpacity_ + (doOpacity_ - vidOpacity_) * f);
        });
    }
    perekhid_->stop();
    vidMatrix_ = matrix_;
    vidOpacity_ = opacity();
    doMatrix_ = cil;
    doOpacity_ = kr.opacity;
    perekhid_->start();
}

void ObjectAnimacii::pokazatyOdrazu(double t) {
    if (perekhid_) perekhid_->stop();
    const int r = kadrDlya(t);
    const bool zmina = r != r_;
    r_ = r;
    if (r < 0) {
        // Nothing says how it moves: it stands where it starts, fully visible.
        zastosuvaty(dani_->initial, 1);
    } else {
        // At the very start the keyframe before is the one that counts.
        const auto& k = dani_->kadry;
        const KadrAnimacii& f = t == 0 ? k[size_t(std::max(r - 1, 0))] : k[size_t(r)];
        zastosuvaty(f.matrix * dani_->initial, f.opacity);
    }
    if (zmina) emit kadrChanged();
}

void ObjectAnimacii::zastosuvaty(const QMatrix4x4& m, double opacity) {
    matrix_ = m;
    QMatrix4x4 full;
    full.translate(float(tochkaPochatku_.x()), float(tochkaPochatku_.y()));
    full *= m;
    full.translate(float(-tochkaPochatku_.x()), float(-tochkaPochatku_.y()));
    transform_->set(full);
    setOpacity(opacity);
}

QMatrix4x4 ObjectAnimacii::doStseny() const {
    QMatrix4x4 m;
    m.translate(float(x()), float(y()));
    return m * transform_->matrix;
}

QPointF ObjectAnimacii::naStseni(QPointF tochka) const {
    return doStseny().map(tochka);
}
