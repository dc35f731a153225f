#include "quick/ScalableImageWidget.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QQmlContext>
#include <cmath>
#include <utility>

#include "parse/SvgParser.h"
#include "render/PictureChange.h"

namespace tv {

ScalableImageWidget::ScalableImageWidget(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setOpaquePainting(false);
    updateImplicitSize();
}

ScalableImageWidget::~ScalableImageWidget() {
    // Gives the cache reference back and silences pending watchers while the members they use
    // still exist.
    dropSource();
    if (prepared_) prepared_->unprepareImages();
}

ScalableImagePtr ScalableImageWidget::shownPicture() const {
    QMutexLocker lock(&paintMutex_);
    return shown_;
}

BoxFit ScalableImageWidget::boxFit() const {
    // A picture given directly is always contained; only a loaded one takes its fit.
    if (source_.isNull()) return BoxFit::contain;
    switch (fit_) {
    case Fit::Contain: return BoxFit::contain;
    case Fit::Cover: return BoxFit::cover;
    case Fit::Fill: return BoxFit::fill;
    case Fit::FitWidth: return BoxFit::fitWidth;
    case Fit::FitHeight: return BoxFit::fitHeight;
    case Fit::None: return BoxFit::none;
    case Fit::ScaleDown: return BoxFit::scaleDown;
    }
    return BoxFit::contain;
}

void ScalableImageWidget::setPicture(const ScalableImageValue& picture) {
    // The same picture is skipped only without a source; with one, the loaded picture still has to
    // be displaced.
    if (picture == picture_ && source_.isNull()) return;
    if (!source_.isNull()) {
        // dropSource() needs source_ to return the reference, so it is cleared afterwards, yet
        // before show(), whose fit and size rules depend on it.
        dropSource();
        source_ = {};
        asset_.clear();
        emit sourceChanged();
    }
    picture_ = picture;
    show(picture.get(), picture.isNull() ? Status::Null : Status::Ready);
    emit pictureChanged();
}

void ScalableImageWidget::setCache(ScalableImageCache* cache) {
    // Takes effect at the next setSource(); until then cache_ remains the one that holds the
    // current reference.
    nextCache_ = cache;
}

void ScalableImageWidget::setAsset(const QString& asset) {
    if (asset == asset_ && !source_.isNull()) return;
    asset_ = asset;
    setSource(asset.isEmpty() ? ScalableImageSourceValue()
                              : ScalableImageSourceValue(ScalableImageSource::fromSvg(asset)));
}

void ScalableImageWidget::setSource(const ScalableImageSourceValue& source) {
    ScalableImageCache* cache = nextCache_ ? nextCache_ : &ScalableImageCache::defaultCache();
    // An equal source in a different cache is not skipped, because its reference has to move
    // there.
    if (source == source_ && cache == cache_) return;
    // The new reference first, then the old one goes: a picture common to both stays
    // loaded in between.
    ScalableImageCache::Content content;
    if (!source.isNull()) {
        try {
            content = cache->addReferenceV2(source.get());
        } catch (const std::exception& e) {
            // When the new source cannot be referenced, the old one keeps its reference and its
            // picture stays on show.
            defaultWarn(QStringLiteral("Error loading:  ") + QString::fromUtf8(e.what()));
            return;
        }
    }
    dropSource();
    source_ = source;
    cache_ = source.isNull() ? nullptr : cache;
    if (source.isNull()) asset_.clear();
    if (!picture_.isNull()) {
        picture_ = {};
        emit pictureChanged();
    }
    if (source.isNull())
        show(nullptr, Status::Null);
    else if (content.picture)
        show(content.picture, Status::Ready);
    else {
        show(nullptr, Status::Loading);
        // Must follow dropSource(), which would disconnect this new watcher along with the old
        // ones.
        waitFor(content.pending, source.get());
    }
    emit sourceChanged();
}

void ScalableImageWidget::waitFor(QFuture<ScalableImagePtr> pending, SISourcePtr source) {
    // A watcher per wait: several controls may wait on one load, and a watcher that goes
    // with its control (or is replaced) can no longer deliver a stale picture.
    auto* watcher = new QFutureWatcher<ScalableImagePtr>(this);
    // Connected before setFuture(), so that a load that has already finished is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, source]() {
        watcher->deleteLater();
        // Compared by key rather than by pointer, so another source object with an equal key still
        // accepts the result. An outdated load is not shown, but its failure is still logged.
        const bool current = source_.get() && source_.get()->equals(*source);
        ScalableImagePtr si;
        QString failure;
        try {
            // Rethrows what the load threw. A failed load and one that yields a null picture both
            // end in the error branch below.
            si = watcher->future().result();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (!failure.isEmpty() || !si) {
            defaultWarn(QStringLiteral("Error loading:  ") +
                        (failure.isEmpty() ? QStringLiteral("no picture") : failure));
            if (current) show(ScalableImage::blank(), Status::Error);
            return;
        }
        if (current) show(si, Status::Ready);
    });
    watcher->setFuture(pending);
}

void ScalableImageWidget::dropSource() {
    // cache_ is non-null only while a reference is held, so a second call does nothing and the
    // reference is returned once.
    if (source_.isNull() || !cache_) return;
    for (auto* w : findChildren<QFutureWatcher<ScalableImagePtr>*>(Qt::FindDirectChildrenOnly)) {
        // deleteLater() alone would leave the watcher connected until the event loop runs, with
        // time to deliver its result.
        w->disconnect(this);
        w->deleteLater();
    }
    try {
        cache_->removeReference(source_.get());
    } catch (const std::exception& e) {
        defaultWarn(QString::fromUtf8(e.what()));
    }
    cache_ = nullptr;
}

void ScalableImageWidget::show(ScalableImagePtr si, Status status) {
    if (si != prepared_) {
        ScalableImagePtr old = std::move(prepared_);
        prepared_ = si;
        const bool pending = si && !si->images().empty();
        if (pending) {
            si->prepareImages().then(this, [this, si]() {
                if (prepared_ != si || !imagesPending_) return;
                imagesPending_ = false;
                emit imagesPendingChanged();
                repaintWhole();
            });
        }
        if (pending != imagesPending_) {
            imagesPending_ = pending;
            emit imagesPendingChanged();
        }
        // Unprepared after the new picture is prepared, so images both share stay decoded.
        if (old) old->unprepareImages();
    }
    // Computed here, before the painting thread sees the picture: both are filled in on
    // first use, and the lookup asks for the ids from this thread.
    if (si) {
        si->viewport();
        si->exportedIDs();
    }
    {
        QMutexLocker lock(&paintMutex_);
        shown_ = si;
    }
    syncPaintState();
    // A loaded picture is known to the lookup at once; a given one from its first paint.
    if (lookup_ && !source_.isNull()) lookup_->lookup()->setPicture(status == Status::Ready ? si : nullptr);
    if (status != status_) {
        status_ = status;
        emit statusChanged();
    }
    updateImplicitSize();
    updateOverlay();
    repaint(si);
}

void ScalableImageWidget::repaint(const ScalableImagePtr& after) {
    // An edit of a shown picture (a dragged object, a tapped one) repaints only the area
    // where the new picture differs from the one the texture holds: at a high pixel density
    // a full repaint of a large scene would cost several frames. Anything else is painted
    // whole: a texture never painted, one already due for a whole paint (a narrowed request
    // would replace that one), one painted at another size, or pictures that can't be compared.
    ScalableImagePtr painted;
    QSizeF paintedSize;
    {
        QMutexLocker lock(&paintMutex_);
        painted = painted_;
        paintedSize = paintedSize_;
    }
    if (!wholePending_ && painted && after && status_ == Status::Ready && paintedSize == size()) {
        if (const auto area = changedArea(*painted, *after)) {
            const ScalingTransform t(alignment_, size(), boxFit(), after->viewport());
            // An unchanged picture is still painted once (a pixel's worth), so that the
            // lookup learns it.
            const QRect dirty =
                area->isEmpty() ? QRect(0, 0, 1, 1) : t.toBox(*area).toAlignedRect().adjusted(-2, -2, 2, 2);
            lastRepaintArea_ = QRectF(dirty);
            update(dirty);
            return;
        }
    }
    repaintWhole();
}

void ScalableImageWidget::repaintWhole() {
    wholePending_ = true;
    lastRepaintArea_ = boundingRect();
    update();
}

QSGNode* ScalableImageWidget::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) {
    // The GUI thread waits while the scene graph syncs: here the texture is brought up to
    // date with every request made so far, and from now on it can be patched. Without a node
    // (an empty control) nothing was painted.
    QSGNode* node = QQuickPaintedItem::updatePaintNode(oldNode, data);
    wholePending_ = node == nullptr;
    return node;
}

void ScalableImageWidget::releaseResources() {
    QQuickPaintedItem::releaseResources();
    QMutexLocker lock(&paintMutex_);
    painted_.reset();
    wholePending_ = true;
}

void ScalableImageWidget::updateOverlay() {
    QQmlComponent* wanted = status_ == Status::Loading ? loading_.data()
                            : status_ == Status::Error ? error_.data()
                                                       : nullptr;
    // A component that produced no item leaves overlay_ null, so its creation is tried again at
    // the next call.
    if (overlay_ && overlayFrom_ == wanted) return;
    if (overlay_) overlay_->deleteLater();
    overlay_ = nullptr;
    overlayFrom_ = wanted;
    if (!wanted) return;
    QQmlContext* context = qmlContext(this);
    QObject* made = wanted->beginCreate(context ? context : wanted->creationContext());
    if (auto* item = qobject_cast<QQuickItem*>(made)) {
        // Done between beginCreate() and completeCreate(), so that bindings to the parent find
        // this control when creation completes.
        item->setParent(this);
        item->setParentItem(this);
        overlay_ = item;
    }
    wanted->completeCreate();
    // An object that is not a QQuickItem cannot be shown and has no owner here.
    if (made && !overlay_) made->deleteLater();
    // show() computed the size before this overlay existed, and while loading or after an error
    // the overlay determines it.
    updateImplicitSize();
}

void ScalableImageWidget::updateImplicitSize() {
    // Positive infinity is not a factor but a request to take the parent's size.
    if (std::isinf(scale_) && scale_ > 0) {
        followParent();
        return;
    }
    QObject::disconnect(parentWidth_);
    QObject::disconnect(parentHeight_);
    const ScalableImagePtr si = shownPicture();
    if (si && status_ == Status::Ready) {
        // The scale applies only to a picture given directly: with a 100 by 50 viewport and a
        // scale of 2 it asks for 200 by 100, while a loaded one asks for 100 by 50.
        const QSizeF s = si->viewport().size() * (source_.isNull() ? scale_ : 1.0);
        setImplicitSize(s.width(), s.height());
    } else if (overlay_) {
        setImplicitSize(overlay_->implicitWidth(), overlay_->implicitHeight());
    } else {
        setImplicitSize(1, 1); // the empty box of a control with nothing to show
    }
}

void ScalableImageWidget::followParent() {
    // Old connections go first, so that after a change of parent the former one no longer drives
    // the size.
    QObject::disconnect(parentWidth_);
    QObject::disconnect(parentHeight_);
    QQuickItem* p = parentItem();
    // Without a parent the implicit size stays as it is until itemChange() reports one.
    if (!p) return;
    setImplicitSize(p->width(), p->height());
    parentWidth_ = connect(p, &QQuickItem::widthChanged, this, [this, p] { setImplicitWidth(p->width()); });
    parentHeight_ = connect(p, &QQuickItem::heightChanged, this, [this, p] { setImplicitHeight(p->height()); });
}

void ScalableImageWidget::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemParentHasChanged) updateImplicitSize();
    // Another window or pixel density: a new texture, painted whole.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) repaintWhole();
}

void ScalableImageWidget::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        syncPaintState();
        repaintWhole();
    }
}

void ScalableImageWidget::setFit(Fit fit) {
    if (fit == fit_) return;
    fit_ = fit;
    syncPaintState();
    emit fitChanged();
    repaintWhole();
}

void ScalableImageWidget::setAlignment(QPointF alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    syncPaintState();
    emit alignmentChanged();
    repaintWhole();
}

void ScalableImageWidget::setPictureScale(double scale) {
    if (scale == scale_) return;
    // paint() does not use the scale, so neither syncPaintState() nor a repaint is needed; it acts
    // through the implicit size alone.
    scale_ = scale;
    updateImplicitSize();
    emit pictureScaleChanged();
}

void ScalableImageWidget::setClipRadius(double radius) {
    if (radius == clipRadius_) return;
    clipRadius_ = radius;
    syncPaintState();
    emit clipRadiusChanged();
    repaintWhole();
}

void ScalableImageWidget::setLookup(ExportedIDLookupObject* lookup) {
    if (lookup == lookup_) return;
    lookup_ = lookup;
    {
        QMutexLocker lock(&paintMutex_);
        paintLookup_ = lookup ? lookup->lookup() : nullptr;
    }
    if (lookup && !source_.isNull()) lookup->lookup()->setPicture(status_ == Status::Ready ? shownPicture() : nullptr);
    emit lookupChanged();
    repaintWhole();
}

void ScalableImageWidget::setLoading(QQmlComponent* c) {
    if (c == loading_) return;
    loading_ = c;
    // Swaps the overlay at once while loading; otherwise the component waits until show() enters
    // that state.
    updateOverlay();
    emit loadingChanged();
}

void ScalableImageWidget::setError(QQmlComponent* c) {
    if (c == error_) return;
    error_ = c;
    updateOverlay();
    emit errorChanged();
}

void ScalableImageWidget::syncPaintState() {
    QMutexLocker lock(&paintMutex_);
    paintFit_ = boxFit();
    paintAlignment_ = alignment_;
    paintSize_ = size();
    paintClipRadius_ = clipRadius_;
}

void ScalableImageWidget::paint(QPainter* painter) {
    ScalableImagePtr si;
    std::shared_ptr<ExportedIDLookup> lookup;
    BoxFit fit;
    QPointF alignment;
    QSizeF box;
    double clipRadius = 0;
    {
        QMutexLocker lock(&paintMutex_);
        clipRadius = paintClipRadius_;
        si = shown_;
        lookup = paintLookup_;
        fit = paintFit_;
        alignment = paintAlignment_;
        box = paintSize_;
    }
    {
        QMutexLocker lock(&paintMutex_);
        painted_ = si;
        paintedSize_ = box;
    }
    if (!si) return;
    if (clipRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(0, 0), box), clipRadius, clipRadius);
        painter->setClipPath(rounded, Qt::IntersectClip);
    } else {
        painter->setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    }
    const ScalingTransform transform(alignment, box, fit, si->viewport());
    if (lookup) lookup->painted(si, transform);
    painter->save();
    try {
        transform.applyToCanvas(*painter);
        painter->setRenderHint(QPainter::Antialiasing);
        si->paint(*painter);
    } catch (...) {
        painter->restore();
        throw;
    }
    painter->restore();
}

} // namespace tv
