#pragma once

#include <QMatrix4x4>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "AnimationScene.h"

class QVariantAnimation;

namespace tv {
class ScalableImageWidget;
}

/// One animated object on the stage: its picture, parsed once, painted once by its own
/// display control, and moved on every tick of the shared timeline by a transform and an
/// opacity only, so that the scene graph moves it without repainting.
class ObjectAnimacii : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Objects are made by the animation template")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(int keyframe READ keyframe NOTIFY keyframeChanged)

public:
    ObjectAnimacii(std::shared_ptr<const AnimatedObject> dani, QQuickItem* parent = nullptr);
    ~ObjectAnimacii() override;

    QString id() const { return dani_->id; }
    const AnimatedObject& dani() const { return *dani_; }
    /// The keyframe on show (-1 for an object without keyframes).
    int keyframe() const { return r_; }

    /// Shows the object at timeline value t: the last keyframe at or before t, reached at once
    /// when the object pops in or out (opacity 0 to 1 or back) and over a short transition
    /// otherwise.
    void showAt(double t);
    /// The same, without any transition (a jump in the timeline, a first frame).
    void jumpTo(double t);

    /// The keyframe matrix times the starting one, as now shown (during a transition, the
    /// blend).
    QMatrix4x4 matrix() const { return matrix_; }
    /// Where a point of the object's box ends up on the stage.
    Q_INVOKABLE QPointF toStage(QPointF point) const;
    /// The whole transform of the object's box onto the stage.
    QMatrix4x4 stageTransform() const;

    /// How long a transition between two keyframes takes.
    static constexpr int kTransitionMs = 60;

signals:
    void keyframeChanged();

private:
    class Transform;
    void apply(const QMatrix4x4& m, double opacity);
    int keyframeAt(double t) const;

    std::shared_ptr<const AnimatedObject> dani_;
    tv::ScalableImageWidget* picture_ = nullptr;
    Transform* transform_ = nullptr;
    QVariantAnimation* transition_ = nullptr; // made on the first transition, then reused
    QMatrix4x4 matrix_;
    QPointF originPoint_; // the transform origin, in the box's coordinates
    int r_ = -2;          // -2: nothing shown yet
    QMatrix4x4 fromMatrix_, toMatrix_;
    double fromOpacity_ = 0, toOpacity_ = 0;
};
