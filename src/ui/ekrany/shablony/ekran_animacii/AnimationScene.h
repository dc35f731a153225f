#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Result.h"
#include "render/ScalableImage.h"

/// One keyframe of an animated object: where the object stands and how opaque it is from
/// `time` (a fraction of the shared timeline) on.
struct Keyframe {
    QMatrix4x4 matrix;
    double opacity = 0;
    double time = 0;
};

/// One animated object cut out of an animation scene: its picture, where it is anchored and
/// how it moves.
struct AnimatedObject {
    QString id;
    tv::ScalableImagePtr picture; ///< null when its markup did not build
    QString markup;               ///< the markup the picture was built from
    QPointF origin;               ///< the transform origin, in per cent of the box
    QMatrix4x4 initial;           ///< the starting transform
    QRectF box;                   ///< left, top, width, height from the picture's view box
    std::vector<Keyframe> keyframes;
    double duration = -1; ///< seconds; -1 when it did not read
};

/// An animation scene: an exported animation page taken apart with fixed patterns, not
/// rendered as a document. The objects keep the order of the text (later ones on top).
struct AnimationScene {
    std::vector<AnimatedObject> objects;
    /// What did not read, one line each.
    QStringList problems;
    /// Set when what did not read leaves nothing to play: ids and objects that do not pair,
    /// an origin, a duration or a keyframe that does not read, no objects at all. The template
    /// then shows nothing and never reports the variant done: a scene that teaches nothing
    /// earns no mark. Other problems have a stand-in and the scene plays.
    bool stopped = false;

    /// Most objects a scene may hold (real ones hold a dozen); each costs a picture.
    static constexpr qsizetype kMaxObjects = 1000;

    /// Takes the scene text apart, in time linear in its length. Never throws; every problem
    /// is in `problems`. A scene of more than `kMaxObjects` objects shows the first ones still.
    static AnimationScene parse(const QString& text);
};

/// The 4 by 4 matrix of a CSS `matrix(a,b,c,d,e,f)` argument list, as the exported scenes
/// mean it: row 0 is (a, -b, 0, e) and row 1 is (-c, d, 0, f). Fails when fewer than six
/// numbers read.
Result<QMatrix4x4> daiMatrix4(QStringView text);

/// Reads a decimal number as the scenes write it (white space around it allowed).
std::optional<double> readNumber(QStringView text);

/// How many pictures the animation template has parsed in this process; the frames must
/// never add to it.
long long pictureParseCount();
