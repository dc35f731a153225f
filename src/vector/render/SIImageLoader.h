#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

/// What to release along with a decoded image. There is one choice today: the decoder's
/// buffer and descriptor go with the image.
enum class ImageDisposeBugWorkaround : std::uint8_t { disposeBoth };

/// Decodes one embedded raster image off the user-interface thread and keeps it while at
/// least one shown picture needs it. Loaders are shared by the encoded bytes, so the
/// pictures a drag rebuilds reuse the image their predecessor decoded.
///
/// prepare and unprepare run on the user-interface thread; image() may be read from the
/// thread that paints.
class SIImageLoader : public std::enable_shared_from_this<SIImageLoader> {
public:
    /// The live loader of these bytes, or a new one.
    static std::shared_ptr<SIImageLoader> forBytes(const QByteArray& encoded);

    explicit SIImageLoader(QByteArray encoded);
    ~SIImageLoader();

    /// Counts one more user; the first starts decoding. Completes when the image is
    /// decoded (or known not to decode).
    QFuture<void> prepare();
    /// Counts one user less; the last releases the image. Throws std::logic_error
    /// "Attempt to unprepare() an image that was not prepare()d" when none is counted.
    void unprepare();

    /// The decoded image; null while decoding, after a failed decode or when released.
    QImage image() const;
    int preparedCount() const { return count_.load(); }
    /// How many decodes this loader has run (each one reads the bytes anew).
    int decodeCount() const { return decodes_.load(); }

    /// Process-wide setting of what goes with a released image.
    static ImageDisposeBugWorkaround imageDisposeBugWorkaround;

    /// Runs one release step; an error it raises is reported on the debug console and
    /// ignored, so a faulty release never takes the program down.
    static void releaseGuarded(const std::function<void()>& release);

private:
    void finishDecode(const QImage& decoded);

    QByteArray encoded_;
    std::atomic<int> count_{0};
    std::atomic<int> decodes_{0};
    mutable QMutex mutex_;
    QImage image_;
    std::vector<std::shared_ptr<QPromise<void>>> waiters_;
    bool decoded_ = false;
    bool decoding_ = false;
};

} // namespace tv
