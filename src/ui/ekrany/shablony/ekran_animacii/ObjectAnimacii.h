#pragma once

#include <QMatrix4x4>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "ScenaAnimacii.h"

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
    Q_PROPERTY(int kadr READ kadr NOTIFY kadrChanged)

public:
    ObjectAnimacii(std::shared_ptr<const ObjectDani> dani, QQuickItem* parent = nullptr);
    ~ObjectAnimacii() override;

    QString id() const { return dani_->id; }
    const ObjectDani& dani() const { return *dani_; }
    /// The keyframe on show (-1 for an object without keyframes).
    int kadr() const { return r_; }

    /// Shows the object at timeline value t: the last keyframe at or before t, reached at once
    /// when the object pops in or out (opacity 0 to 1 or back) and over a short transition
    /// otherwise.
    void pokazaty(double t);
    /// The same, without any transition (a jump in the timeline, a first frame).
    void pokazatyOdrazu(double t);

    /// The keyframe matrix times the starting one, as now shown (during a transition, the
    /// blend).
    QMatrix4x4 matrix() const { return matrix_; }
    /// Where a point of the object's box ends up on the stage.
    Q_INVOKABLE QPointF naStseni(QPointF tochka) const;
    /// The whole transform of the object's box onto the stage.
    QMatrix4x4 doStseny() const;

    /// How long a transition between two keyframes takes.
    static constexpr int kPerekhidMs = 60;

signals:
    void kadrChanged();

private:
    class Transform;
    void zastosuvaty(const QMatrix4x4& m, double opacity);
    int kadrDlya(double t) const;

    std::shared_ptr<const ObjectDani> dani_;
    tv::ScalableImageWidget* kartynka_ = nullptr;
    Transform* transform_ = nullptr;
    QVariantAnimation* perekhid_ = nullptr; // made on the first transition, then reused
    QMatrix4x4 matrix_;
    QPointF tochkaPochatku_; // the transform origin, in the box's coordinates
    int r_ = -2;             // -2: nothing shown yet
    QMatrix4x4 vidMatrix_, doMatrix_;
    double vidOpacity_ = 0, doOpacity_ = 0;
};
