#pragma once

#include <QFileInfo>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>

#include "render/ScalableImage.h"

namespace tv {

class AssetBundle;
class ScalableImageSource;
using SISourcePtr = std::shared_ptr<const ScalableImageSource>;

/// Names a picture that a control loads in the background; sources are the keys of the
/// picture cache, so equality and hashing decide which controls share one load.
class ScalableImageSource {
public:
    /// Gives the text of a file, asynchronously.
    using TextReader = std::function<QFuture<QString>()>;

    virtual ~ScalableImageSource();

    /// A built-in asset ("assets/..."); equal to another when the bundle is the same
    /// object and the keys are equal.
    static SISourcePtr fromSvg(const QString& key);
    static SISourcePtr fromSvg(const AssetBundle& bundle, const QString& key);
    /// A file read by reader; equal to another only when it names the same file object,
    /// so two objects for one path are two keys and two loads.
    static SISourcePtr fromSvgFile(std::shared_ptr<const QFileInfo> file, TextReader reader);

    virtual bool equals(const ScalableImageSource& other) const = 0;
    /// Combines exactly the fields that equals compares.
    virtual std::size_t hash() const = 0;
    /// Starts loading; warnings go to the printing warning function.
    virtual QFuture<ScalableImagePtr> load() const = 0;
    virtual QString toString() const = 0;
};

/// Hash and equality functors for maps keyed by sources.
struct SISourceHash {
    std::size_t operator()(const SISourcePtr& s) const { return s->hash(); }
};
struct SISourceEq {
    bool operator()(const SISourcePtr& a, const SISourcePtr& b) const { return a->equals(*b); }
};

} // namespace tv
