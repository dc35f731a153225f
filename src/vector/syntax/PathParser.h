#pragma once

// Path data ("d" attribute) parsing: resolves relative, horizontal/vertical, shorthand and
// repeated commands into absolute calls on a PathBuilder.

#include "syntax/Warn.h"
#include "syntax/BnfLexer.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace tv {

// Receives the segments of a path, all coordinates absolute.
class PathBuilder {
public:
    virtual ~PathBuilder();
    virtual void moveTo(QPointF p) = 0;
    virtual void lineTo(QPointF p) = 0;
    virtual void cubicTo(QPointF c1, QPointF c2, QPointF end) = 0;
    virtual void quadraticBezierTo(QPointF control, QPointF end) = 0;
    // radius is (rx, ry); rotation in radians; clockwise is the sweep flag.
    virtual void arcToPoint(QPointF end, QPointF radius, double rotation, bool largeArc, bool clockwise) = 0;
    virtual void close() = 0;
    virtual void end() = 0;
};

// The state of one parse and the segment functions.
class AbstractPathParser {
public:
    AbstractPathParser(BnfLexer& lexer, PathBuilder& builder) : lexer_(lexer), builder_(builder) {}
    virtual ~AbstractPathParser();

protected:
    // Pair taken as is, or added to the current point when relative.
    QPointF coord(double x, double y) const {
        return relative_ ? QPointF(current_.x() + x, current_.y() + y) : QPointF(x, y);
    }
    QPointF coord(QPointF p) const { return coord(p.x(), p.y()); }

    void moveTo(double x, double y);
    QPointF lineTo(double x);
    QPointF horizontalLineTo(double x);
    QPointF verticalLineTo(double y);
    QPointF cubicBezier(double x1);
    QPointF shorthandCubicBezier(double x2);
    QPointF quadraticBezier(double x1);
    QPointF shorthandQuadraticBezier(double x);
    QPointF arcToPoint(double rx);
    void buildClose();

    // Reads segments while numbers follow: the first one required (nextFloat) or not.
    template <typename Segment>
    void repeat(Segment segment, bool firstRequired);

    BnfLexer& lexer_;
    PathBuilder& builder_;
    QPointF subpathStart_{0, 0};
    std::optional<QPointF> lastCubicControl_;
    std::optional<QPointF> pendingCubicControl_;
    std::optional<QPointF> lastQuadraticControl_;
    std::optional<QPointF> pendingQuadraticControl_;
    QPointF current_{0, 0};
    bool relative_ = false;

private:
    QPointF finishCubicBezier(QPointF c1);
};

class RealPathParser : public AbstractPathParser {
public:
    using AbstractPathParser::AbstractPathParser;

    // Parses the whole text; calls the builder's end() exactly once, also when it fails (the
    // ParseError then continues to the caller).
    void parse();
};

class SIStringPathMaker {
public:
    // Parses the text into the builder; an error becomes one warning (its text form) and what
    // was built before it stays. end() is always called.
    static void makePath(const QString& pathData, PathBuilder& builder, const WarnF& warn);
};

} // namespace tv
