// The picture's asynchronous entry points: built-in assets parsed on a worker thread, and
// the decoding of embedded raster images for the controls that show a picture.
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include "load/AssetBundle.h"
#include "render/SIImageLoader.h"
#include "render/ScalableImage.h"
#include "parse/SvgParser.h"

namespace tv {

QFuture<ScalableImagePtr> ScalableImage::fromSvgAsset(const QString& key, WarnF warn) {
    return fromSvgAsset(AssetBundle::root(), key, std::move(warn));
}

QFuture<ScalableImagePtr> ScalableImage::fromSvgAsset(const AssetBundle& bundle, const QString& key, WarnF warn) {
    if (!warn) warn = defaultWarn;
    auto promise = std::make_shared<QPromise<ScalableImagePtr>>();
    QFuture<ScalableImagePtr> result = promise->future();
    promise->start();
    // The bundle outlives every load: the root one lives for the process, others are
    // owned by whoever made sources of them.
    const AssetBundle* from = &bundle;
    QThreadPool::globalInstance()->start([promise, from, key, warn]() {
        try {
            promise->addResult(fromSvgString(from->loadString(key), warn));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}

QFuture<void> ScalableImage::prepareImages() const {
    if (images_.empty()) return QtFuture::makeReadyFuture();
    QList<QFuture<void>> all;
    all.reserve(qsizetype(images_.size()));
    for (const auto& image : images_) all.append(image->loader()->prepare());
    return QtFuture::whenAll(all.begin(), all.end()).then([](const QList<QFuture<void>>&) {});
}

void ScalableImage::unprepareImages() const {
    for (const auto& image : images_) image->loader()->unprepare();
}

} // namespace tv
