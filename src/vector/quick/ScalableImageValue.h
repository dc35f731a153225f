#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "load/ScalableImageSource.h"
#include "render/ScalableImage.h"

namespace tv {

/// A built picture as a QML value: state objects expose their pictures with it and the
/// display control takes it. Compares by picture identity.
class ScalableImageValue {
    Q_GADGET
    QML_VALUE_TYPE(scalableImage)
    Q_PROPERTY(bool isNull READ isNull)
    Q_PROPERTY(QSizeF size READ size)

public:
    ScalableImageValue() = default;
    ScalableImageValue(ScalableImagePtr si) : si_(std::move(si)) {} // NOLINT: implicit on purpose

    const ScalableImagePtr& get() const { return si_; }
    bool isNull() const { return !si_; }
    /// The picture's viewport size (empty without a picture).
    QSizeF size() const { return si_ ? si_->viewport().size() : QSizeF(); }

    bool operator==(const ScalableImageValue& o) const { return si_ == o.si_; }
    bool operator!=(const ScalableImageValue& o) const { return si_ != o.si_; }

private:
    ScalableImagePtr si_;
};

/// A picture source as a QML value; equal when the sources are equal cache keys.
class ScalableImageSourceValue {
    Q_GADGET
    QML_VALUE_TYPE(scalableImageSource)

public:
    ScalableImageSourceValue() = default;
    ScalableImageSourceValue(SISourcePtr s) : source_(std::move(s)) {} // NOLINT: implicit on purpose

    const SISourcePtr& get() const { return source_; }
    bool isNull() const { return !source_; }

    bool operator==(const ScalableImageSourceValue& o) const {
        return source_ == o.source_ || (source_ && o.source_ && source_->equals(*o.source_));
    }
    bool operator!=(const ScalableImageSourceValue& o) const { return !(*this == o); }

private:
    SISourcePtr source_;
};

} // namespace tv
