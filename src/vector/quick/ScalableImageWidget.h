#pragma once

#include <QMutex>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "quick/ExportedIDLookupObject.h"
#include "quick/ScalableImageValue.h"
#include "load/ScalableImageCache.h"
#include "canvas/ScalingTransform.h"

namespace tv {

/// Shows one vector picture, painted with QPainter at the screen's pixel ratio.
///
/// Two forms. Given a `picture` it shows that picture from the first frame, always fitted
/// with contain, and asks for the picture's size times `pictureScale` (+infinity asks for
/// all the space its parent offers). Given a `source` (or an `asset` name) it loads the
/// picture through the cache, showing the `loading` component meanwhile and the `error`
/// component after a failed load (both an empty 1 by 1 box by default), then the picture
/// with its own `fit`. A `lookup` learns at every paint what was painted and how it was
/// fitted, for hit tests.
class ScalableImageWidget : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tv::ScalableImageValue picture READ picture WRITE setPicture NOTIFY pictureChanged)
    Q_PROPERTY(tv::ScalableImageSourceValue source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString asset READ asset WRITE setAsset NOTIFY sourceChanged)
    Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(QPointF alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(double pictureScale READ pictureScale WRITE setPictureScale NOTIFY pictureScaleChanged)
    Q_PROPERTY(double clipRadius READ clipRadius WRITE setClipRadius NOTIFY clipRadiusChanged)
    Q_PROPERTY(tv::ExportedIDLookupObject* lookup READ lookup WRITE setLookup NOTIFY lookupChanged)
    Q_PROPERTY(QQmlComponent* loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(QQmlComponent* error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool imagesPending READ imagesPending NOTIFY imagesPendingChanged)

public:
    enum class Fit : std::uint8_t { Contain, Cover, Fill, FitWidth, FitHeight, None, ScaleDown };
    Q_ENUM(Fit)
    /// Null: nothing to show; Loading: waiting for a source; Ready: a picture; Error: the
    /// source failed to load.
    enum class Status : std::uint8_t { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit ScalableImageWidget(QQuickItem* parent = nullptr);
    ~ScalableImageWidget() override;

    ScalableImageValue picture() const { return picture_; }
    void setPicture(const ScalableImageValue& picture);

    ScalableImageSourceValue source() const { return source_; }
    void setSource(const ScalableImageSourceValue& source);
    /// Loads from another cache than the default one (the next source change uses it).
    void setCache(ScalableImageCache* cache);
    QString asset() const { return asset_; }
    void setAsset(const QString& asset);

    Fit fit() const { return fit_; }
    void setFit(Fit fit);
    QPointF alignment() const { return alignment_; }
    void setAlignment(QPointF alignment);
    double pictureScale() const { return scale_; }
    void setPictureScale(double scale);
    /// Rounds the corners of the clip by this radius (half the side clips a square control to
    /// its circle); 0 clips to the rectangle.
    double clipRadius() const { return clipRadius_; }
    void setClipRadius(double radius);
    ExportedIDLookupObject* lookup() const { return lookup_; }
    void setLookup(ExportedIDLookupObject* lookup);
    QQmlComponent* loading() const { return loading_; }
    void setLoading(QQmlComponent* c);
    QQmlComponent* error() const { return error_; }
    void setError(QQmlComponent* c);

    Status status() const { return status_; }
    bool imagesPending() const { return imagesPending_; }
    /// The picture on show: the given one, the loaded one, the blank error picture, or null.
    ScalableImagePtr shownPicture() const;
    /// The area, in the control's coordinates, that the last change of picture asked to be
    /// painted again (the whole control when it could not be narrowed).
    QRectF lastRepaintArea() const { return lastRepaintArea_; }

    void paint(QPainter* painter) override;

signals:
    void pictureChanged();
    void sourceChanged();
    void fitChanged();
    void alignmentChanged();
    void pictureScaleChanged();
    void clipRadiusChanged();
    void lookupChanged();
    void loadingChanged();
    void errorChanged();
    void statusChanged();
    void imagesPendingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void releaseResources() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void show(ScalableImagePtr si, Status status);
    void waitFor(QFuture<ScalableImagePtr> pending, SISourcePtr source);
    void dropSource();
    QRectF lastRepaintArea_;
    void updateImplicitSize();
    /// Schedules the repaint of what changed since the last paint, given the picture now shown.
    void repaint(const ScalableImagePtr& after);
    /// Schedules a paint of the whole control.
    void repaintWhole();
    void updateOverlay();
    void followParent();
    BoxFit boxFit() const;
    void syncPaintState();

    ScalableImageValue picture_;
    ScalableImageSourceValue source_;
    QString asset_;
    ScalableImageCache* cache_ = nullptr;     // the cache the current source is referenced in
    ScalableImageCache* nextCache_ = nullptr; // the cache for the next source
    Fit fit_ = Fit::Contain;
    QPointF alignment_;
    double scale_ = 1;
    double clipRadius_ = 0;
    QPointer<ExportedIDLookupObject> lookup_;
    QPointer<QQmlComponent> loading_;
    QPointer<QQmlComponent> error_;
    QPointer<QQuickItem> overlay_;
    QQmlComponent* overlayFrom_ = nullptr;
    Status status_ = Status::Null;
    bool imagesPending_ = false;
    ScalableImagePtr prepared_; // the picture whose images this control holds prepared
    QMetaObject::Connection parentWidth_, parentHeight_;

    // What paint() reads; paint may run on the scene graph's thread.
    mutable QMutex paintMutex_;
    ScalableImagePtr shown_;
    std::shared_ptr<ExportedIDLookup> paintLookup_;
    BoxFit paintFit_ = BoxFit::contain;
    QPointF paintAlignment_;
    QSizeF paintSize_;
    double paintClipRadius_ = 0;
    // What the control's texture holds: the picture last painted into it and at which size,
    // and whether a whole paint is already asked for. Only a texture that holds a whole paint
    // of a known picture can be patched where a new picture differs from it.
    ScalableImagePtr painted_;
    QSizeF paintedSize_;
    bool wholePending_ = true;
};

} // namespace tv
