/*
 * Turns path data into absolute PathBuilder calls. parse() reads a command letter, sets relative_
 * and hands a segment function to repeat(), which calls it for as long as numbers follow. Each
 * segment function gets its first number as an argument, reads the rest from the lexer, calls the
 * builder and returns the new current point. Control points travel from pending to last between
 * segments, so that the shorthand curves can reflect them.
 */
#include "syntax/PathParser.h"

#include <cmath>
#include <numbers>

namespace tv {

PathBuilder::~PathBuilder() = default;

AbstractPathParser::~AbstractPathParser() = default;

template <typename Segment>
void AbstractPathParser::repeat(Segment segment, bool firstRequired) {
    // A command letter needs at least one segment, so its first number must exist; after a move,
    // further pairs are optional.
    std::optional<double> v = firstRequired ? std::optional<double>(lexer_.nextFloat()) : lexer_.tryNextFloat();
    while (v) {
        // Segments that are not curves leave the pending points empty, so copying them below also
        // forgets an older control point. The last points must survive until the segment has run,
        // because the shorthand curves read them.
        pendingCubicControl_.reset();
        pendingQuadraticControl_.reset();
        // Assigned only after the segment returns, so all pairs of a relative curve count from its
        // start point.
        current_ = (this->*segment)(*v);
        lastCubicControl_ = pendingCubicControl_;
        lastQuadraticControl_ = pendingQuadraticControl_;
        v = lexer_.tryNextFloat();
    }
}

void AbstractPathParser::moveTo(double x, double y) {
    const QPointF p = coord(x, y);
    current_ = p;
    subpathStart_ = p;
    lastCubicControl_.reset();
    lastQuadraticControl_.reset();
    builder_.moveTo(p);
    // Pairs after a move are line segments (relative after "m").
    repeat(&AbstractPathParser::lineTo, false);
}

QPointF AbstractPathParser::lineTo(double x) {
    const double y = lexer_.nextFloat();
    const QPointF p = coord(x, y);
    builder_.lineTo(p);
    return p;
}

QPointF AbstractPathParser::horizontalLineTo(double x) {
    // Only x can be relative here; y is kept, so "h5" at (10, 20) ends at (15, 20).
    const QPointF p(relative_ ? current_.x() + x : x, current_.y());
    builder_.lineTo(p);
    return p;
}

QPointF AbstractPathParser::verticalLineTo(double y) {
    const QPointF p(current_.x(), relative_ ? current_.y() + y : y);
    builder_.lineTo(p);
    return p;
}

QPointF AbstractPathParser::finishCubicBezier(QPointF c1) {
    const double x2 = lexer_.nextFloat();
    const double y2 = lexer_.nextFloat();
    const QPointF c2 = coord(x2, y2);
    const double x = lexer_.nextFloat();
    const double y = lexer_.nextFloat();
    const QPointF end = coord(x, y);
    builder_.cubicTo(c1, c2, end);
    pendingCubicControl_ = c2;
    return end;
}

QPointF AbstractPathParser::cubicBezier(double x1) {
    const double y1 = lexer_.nextFloat();
    return finishCubicBezier(coord(x1, y1));
}

QPointF AbstractPathParser::shorthandCubicBezier(double x2) {
    // Mirrors the previous second control point about the current point: (8, 6) seen from (10, 10)
    // gives (12, 14). Without a preceding cubic segment, the control point is the current point
    // itself.
    const QPointF c1 = lastCubicControl_ ? 2 * current_ - *lastCubicControl_ : current_;
    const double y2 = lexer_.nextFloat();
    const QPointF c2 = coord(x2, y2);
    const double x = lexer_.nextFloat();
    const double y = lexer_.nextFloat();
    const QPointF end = coord(x, y);
    builder_.cubicTo(c1, c2, end);
    pendingCubicControl_ = c2;
    return end;
}

QPointF AbstractPathParser::quadraticBezier(double x1) {
    const double y1 = lexer_.nextFloat();
    const QPointF c = coord(x1, y1);
    const double x = lexer_.nextFloat();
    const double y = lexer_.nextFloat();
    const QPointF end = coord(x, y);
    builder_.quadraticBezierTo(c, end);
    pendingQuadraticControl_ = c;
    return end;
}

QPointF AbstractPathParser::shorthandQuadraticBezier(double x) {
    const double y = lexer_.nextFloat();
    const QPointF c = lastQuadraticControl_ ? 2 * current_ - *lastQuadraticControl_ : current_;
    const QPointF end = coord(x, y);
    builder_.quadraticBezierTo(c, end);
    // The derived control point is stored too, so a chain of shorthand segments reflects each one
    // from the one before.
    pendingQuadraticControl_ = c;
    return end;
}

QPointF AbstractPathParser::arcToPoint(double rx) {
    const double ry = lexer_.nextFloat();
    const double rotation = lexer_.nextFloat();
    // Flags need their own reader because they may be written without separators, which a number
    // reader would merge.
    const bool largeArc = lexer_.nextFlag();
    const bool sweep = lexer_.nextFlag();
    const double x = lexer_.nextFloat();
    const double y = lexer_.nextFloat();
    const QPointF end = coord(x, y);
    // Radii are lengths, so they bypass coord() and lose their sign; the angle goes from degrees
    // to radians, 90 becoming pi / 2.
    builder_.arcToPoint(end, QPointF(std::abs(rx), std::abs(ry)), rotation * std::numbers::pi / 180.0, largeArc, sweep);
    return end;
}

void AbstractPathParser::buildClose() {
    builder_.close();
    // A relative command after the close counts from the subpath's start: "M10 10h5zl1 1" draws
    // its last line to (11, 11).
    current_ = subpathStart_;
    lastCubicControl_.reset();
    lastQuadraticControl_.reset();
}

void RealPathParser::parse() {
    try {
        if (lexer_.text() == QLatin1String("none")) lexer_.setPos(lexer_.text().size()); // an empty path
        lexer_.skipWhitespace();
        while (!lexer_.atEnd()) {
            const QChar c = lexer_.getNextChar();
            const char16_t u = c.unicode();
            // Set before the dispatch because coord() reads it; it then holds for every repetition
            // of the command.
            relative_ = u >= u'a' && u <= u'z';
            switch (u) {
            case u'M':
            case u'm': {
                const double x = lexer_.nextFloat();
                const double y = lexer_.nextFloat();
                moveTo(x, y);
                break;
            }
            case u'Z':
            case u'z': buildClose(); break;
            case u'L':
            case u'l': repeat(&RealPathParser::lineTo, true); break;
            case u'H':
            case u'h': repeat(&RealPathParser::horizontalLineTo, true); break;
            case u'V':
            case u'v': repeat(&RealPathParser::verticalLineTo, true); break;
            case u'C':
            case u'c': repeat(&RealPathParser::cubicBezier, true); break;
            case u'S':
            case u's': repeat(&RealPathParser::shorthandCubicBezier, true); break;
            case u'Q':
            case u'q': repeat(&RealPathParser::quadraticBezier, true); break;
            case u'T':
            case u't': repeat(&RealPathParser::shorthandQuadraticBezier, true); break;
            case u'A':
            case u'a': repeat(&RealPathParser::arcToPoint, true); break;
            // Numbers after a close also end here, since buildClose reads none.
            default: throw lexer_.error(QStringLiteral("Unrecognized command \"") + c + QLatin1Char('"'));
            }
            lexer_.skipWhitespace();
        }
    } catch (...) {
        builder_.end();
        throw;
    }
    // Outside the try block, so an exception thrown by end() itself cannot lead to a second call.
    builder_.end();
}

void SIStringPathMaker::makePath(const QString& pathData, PathBuilder& builder, const WarnF& warn) {
    BnfLexer lexer(pathData);
    RealPathParser parser(lexer, builder);
    try {
        parser.parse();
    } catch (const ParseError& e) {
        // An empty std::function would throw when called, hence the test. Exceptions other than
        // ParseError pass through to the caller.
        if (warn) warn(e.toString());
    }
}

} // namespace tv
