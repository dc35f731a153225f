#include "render/SIImageLoader.h"

#include "render/EmbeddedImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPromise>
#include <QThreadPool>
#include <stdexcept>

namespace tv {

ImageDisposeBugWorkaround SIImageLoader::imageDisposeBugWorkaround = ImageDisposeBugWorkaround::disposeBoth;

namespace {

// Pictures are built on worker threads too (asset loads), so the registry is locked.
struct Registry {
    QMutex mutex;
    QHash<QByteArray, std::weak_ptr<SIImageLoader>> loaders;
};

Registry& registry() {
    static Registry r;
    return r;
}

QImage decode(const QByteArray& encoded) {
    // Raster formats only, each through its own reader; embedded SVG documents are drawn
    // by the engine itself (SIImage), never by a reader that could load files.
    return EmbeddedImage::decodeRaster(encoded);
}

} // namespace

std::shared_ptr<SIImageLoader> SIImageLoader::forBytes(const QByteArray& encoded) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (auto live = r.loaders.value(encoded).lock()) return live;
    // Dead entries are dropped as new ones come, so the registry stays as large as the
    // set of live images.
    for (auto it = r.loaders.begin(); it != r.loaders.end();) {
        if (it.value().expired())
            it = r.loaders.erase(it);
        else
            ++it;
    }
    auto made = std::make_shared<SIImageLoader>(encoded);
    r.loaders.insert(encoded, made);
    return made;
}

SIImageLoader::SIImageLoader(QByteArray encoded) : encoded_(std::move(encoded)) {}

SIImageLoader::~SIImageLoader() = default;

QFuture<void> SIImageLoader::prepare() {
    count_.fetch_add(1);
    if (decoded_) return QtFuture::makeReadyFuture();
    // Every caller gets a future of its own: a Qt future carries one continuation, and
    // the pictures sharing this loader each wait on theirs.
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    QFuture<void> ready = waiter->future();
    waiters_.push_back(waiter);
    // One decode serves every user, including one that comes while it runs.
    if (decoding_) return ready;
    decodes_.fetch_add(1);
    decoding_ = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        // No event loop to come back to: decode here.
        finishDecode(decode(encoded_));
        return ready;
    }
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> decoding = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = encoded_]() {
        promise->addResult(decode(bytes));
        promise->finish();
    });
    // The loader may have gone with its last picture by the time the decode ends.
    decoding.then(app, [weak = weak_from_this()](const QImage& img) {
        if (auto alive = weak.lock()) alive->finishDecode(img);
    });
    return ready;
}

void SIImageLoader::finishDecode(const QImage& decoded) {
    decoding_ = false;
    // Unprepared while decoding: the image is released at once instead of kept.
    if (count_.load() > 0) {
        decoded_ = true;
        QMutexLocker lock(&mutex_);
        image_ = decoded;
    }
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (const auto& w : waiters) w->finish();
}

void SIImageLoader::unprepare() {
    if (count_.load() < 1) throw std::logic_error("Attempt to unprepare() an image that was not prepare()d");
    if (count_.fetch_sub(1) != 1) return;
    releaseGuarded([this] {
        QImage dropped;
        {
            QMutexLocker lock(&mutex_);
            dropped.swap(image_);
        }
        decoded_ = false;
    });
}

QImage SIImageLoader::image() const {
    QMutexLocker lock(&mutex_);
    return image_;
}

void SIImageLoader::releaseGuarded(const std::function<void()>& release) {
    try {
        release();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Warning: A UI toolkit image release call failed.";
        qDebug().noquote() << "    Ignoring" << e.what();
        qDebug().noquote() << "    This warning can be silenced with ScalableImage.imageDisposeBugWorkaround.";
        qDebug().noquote() << "    See the engine's notes on image release failures.";
        qDebug().noquote() << "    Stack trace: (not available)";
    }
}

} // namespace tv
