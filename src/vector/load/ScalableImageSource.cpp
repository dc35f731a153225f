/*
 * Implements two kinds of picture source behind one interface: an asset in a bundle, and a file
 * whose text comes from a caller's reader. The factories return them as shared pointers to const,
 * so a source's identity stays fixed while it serves as a map key. Loading hands the text or key
 * to ScalableImage and returns its future.
 */
#include "load/ScalableImageSource.h"

#include <QHash>
#include <stdexcept>

#include "load/AssetBundle.h"
#include "parse/SvgParser.h"

namespace tv {

namespace {

class SvgBundleSource final : public ScalableImageSource {
public:
    SvgBundleSource(const AssetBundle& bundle, QString key) : bundle_(&bundle), key_(std::move(key)) {}

    bool equals(const ScalableImageSource& other) const override {
        const auto* o = dynamic_cast<const SvgBundleSource*>(&other);
        // The cast gives null for the other kind of source, so sources of different kinds are
        // unequal.
        return o && o->bundle_ == bundle_ && o->key_ == key_;
    }
    std::size_t hash() const override { return ::qHashMulti(0, quintptr(bundle_), key_); }
    QFuture<ScalableImagePtr> load() const override { return ScalableImage::fromSvgAsset(*bundle_, key_, defaultWarn); }
    QString toString() const override { return QStringLiteral("ScalableImageSource.fromSvg(%1)").arg(key_); }

private:
    // Not owned: the bundle must outlive this source and the loads it starts. Its address is part
    // of the key.
    const AssetBundle* bundle_;
    QString key_;
};

class SvgFileSource final : public ScalableImageSource {
public:
    SvgFileSource(std::shared_ptr<const QFileInfo> file, TextReader reader)
        : file_(std::move(file)), reader_(std::move(reader)) {}

    bool equals(const ScalableImageSource& other) const override {
        const auto* o = dynamic_cast<const SvgFileSource*>(&other);
        // Compares the pointers, not the paths, and leaves the reader out; hash() uses the same
        // pointer.
        return o && o->file_ == file_;
    }
    std::size_t hash() const override { return ::qHash(quintptr(file_.get())); }
    QFuture<ScalableImagePtr> load() const override {
        // The text comes back on the reader's thread; parsing there keeps it off the
        // user-interface thread when the reader works in the background.
        if (!reader_)
            return QtFuture::makeExceptionalFuture<ScalableImagePtr>(
                std::make_exception_ptr(std::invalid_argument("No reader for " + toString().toStdString())));
        // If the reader's future fails, the parse is skipped and its exception passes on to the
        // returned future.
        return reader_().then([](const QString& text) { return ScalableImage::fromSvgString(text, defaultWarn); });
    }
    QString toString() const override {
        return QStringLiteral("ScalableImageSource.fromSvgFile(%1)").arg(file_ ? file_->filePath() : QString());
    }

private:
    std::shared_ptr<const QFileInfo> file_;
    TextReader reader_;
};

} // namespace

ScalableImageSource::~ScalableImageSource() = default;

SISourcePtr ScalableImageSource::fromSvg(const QString& key) {
    return fromSvg(AssetBundle::root(), key);
}

SISourcePtr ScalableImageSource::fromSvg(const AssetBundle& bundle, const QString& key) {
    return std::make_shared<const SvgBundleSource>(bundle, key);
}

SISourcePtr ScalableImageSource::fromSvgFile(std::shared_ptr<const QFileInfo> file, TextReader reader) {
    return std::make_shared<const SvgFileSource>(std::move(file), std::move(reader));
}

} // namespace tv
