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
    // Multiplies on the right, so this matrix acts on a point before whatever the list has already
    // gathered in m.
    void applyTo(QMatrix4x4* m) const override { *m *= matrix; }
    void set(const QMatrix4x4& m) {
        if (m == matrix) return;
        matrix = m;
        update();
    }
    QMatrix4x4 matrix;
};

ObjectAnimacii::ObjectAnimacii(std::shared_ptr<const AnimatedObject> dani, QQuickItem* parent)
    : QQuickItem(parent), dani_(std::move(dani)) {
    setObjectName(dani_->id);
    const QRectF box = dani_->box;
    setPosition(box.topLeft());
    setSize(box.size());
    // The exported origin is read as an alignment within the box, x / 25 - 1 (-1 the left or
    // top edge, 1 the right or bottom one): 0 per cent is the top-left corner, 50 the
    // bottom-right, 100 lies a box beyond it. The scenes are made for this reading.
    const double ax = dani_->origin.x() / 25 - 1, ay = dani_->origin.y() / 25 - 1;
    originPoint_ = QPointF(box.width() * (ax + 1) / 2, box.height() * (ay + 1) / 2);

    picture_ = new tv::ScalableImageWidget(this);
    picture_->setPosition(-box.topLeft());
    picture_->setSize(box.size());
    picture_->setFit(tv::ScalableImageWidget::Fit::Contain);
    if (dani_->picture) picture_->setPicture(tv::ScalableImageValue(dani_->picture));

    transform_ = new Transform(this);
    transform_->appendToItem(this);
    setOpacity(0);
}

ObjectAnimacii::~ObjectAnimacii() = default;

// Needs keyframes sorted by time. With times 0, 0.5 and 1, t = 0.5 gives 1 and t = 0.7 also gives
// 1; a t before the first time gives 0, and an empty list gives -1.
int ObjectAnimacii::keyframeAt(double t) const {
    const auto& k = dani_->keyframes;
    if (k.empty()) return -1;
    auto it = std::upper_bound(k.begin(), k.end(), t, [](double v, const Keyframe& f) { return v < f.time; });
    return it == k.begin() ? 0 : int(it - k.begin()) - 1;
}

void ObjectAnimacii::showAt(double t) {
    const int r = keyframeAt(t);
    if (r == r_) return; // the usual frame: nothing changes between keyframes
    // No keyframes, nothing shown yet, or the timeline at its start: there is no earlier pose to
    // blend from.
    if (r < 0 || r_ == -2 || t == 0) return jumpTo(t);
    const auto& k = dani_->keyframes;
    const Keyframe& kr = k[size_t(r)];
    const Keyframe& ks = k[size_t(std::max(r - 1, 0))];
    r_ = r;
    emit keyframeChanged();
    const QMatrix4x4 target = kr.matrix * dani_->initial;
    // Compares neighbours in the list, not the pose on show. Only exact 0 and 1 count: 0 to 1
    // pops, 0.5 to 1 blends.
    const bool jump = (ks.opacity == 0 && kr.opacity == 1) || (ks.opacity == 1 && kr.opacity == 0);
    if (jump) {
        if (transition_) transition_->stop();
        return apply(target, kr.opacity);
    }
    if (!transition_) {
        transition_ = new QVariantAnimation(this);
        transition_->setDuration(kTransitionMs);
        transition_->setStartValue(0.0);
        transition_->setEndValue(1.0);
        connect(transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const float f = v.toFloat();
            apply(fromMatrix_ * (1 - f) + toMatrix_ * f, fromOpacity_ + (toOpacity_ - fromOpacity_) * f);
        });
    }
    transition_->stop();
    // Starts from the pose now on show, so a blend cut short carries on from where it stood.
    fromMatrix_ = matrix_;
    fromOpacity_ = opacity();
    toMatrix_ = target;
    toOpacity_ = kr.opacity;
    transition_->start();
}

void ObjectAnimacii::jumpTo(double t) {
    // A blend still running would overwrite the new pose on its next tick.
    if (transition_) transition_->stop();
    const int r = keyframeAt(t);
    const bool changed = r != r_;
    r_ = r;
    if (r < 0) {
        // Nothing says how it moves: it stands where it starts, fully visible.
        apply(dani_->initial, 1);
    } else {
        // At the very start the keyframe before is the one that counts.
        const auto& k = dani_->keyframes;
        // With keyframes at 0, 0 and 0.4, t = 0 finds index 1 and shows index 0.
        const Keyframe& f = t == 0 ? k[size_t(std::max(r - 1, 0))] : k[size_t(r)];
        apply(f.matrix * dani_->initial, f.opacity);
    }
    if (changed) emit keyframeChanged();
}

void ObjectAnimacii::apply(const QMatrix4x4& m, double opacity) {
    // Kept without the origin shift, because blends start from this value and the shift is added
    // anew below.
    matrix_ = m;
    QMatrix4x4 full;
    full.translate(float(originPoint_.x()), float(originPoint_.y()));
    full *= m;
    full.translate(float(-originPoint_.x()), float(-originPoint_.y()));
    transform_->set(full);
    setOpacity(opacity);
}

QMatrix4x4 ObjectAnimacii::stageTransform() const {
    QMatrix4x4 m;
    m.translate(float(x()), float(y()));
    return m * transform_->matrix;
}

QPointF ObjectAnimacii::toStage(QPointF point) const {
    return stageTransform().map(point);
}
