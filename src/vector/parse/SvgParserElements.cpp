// The element processors of SvgParser: one per supported element, each reading its own
// attributes before the id and the presentation properties.
#include "parse/SvgParser.h"

#include "syntax/ParseError.h"

#include <algorithm>

namespace tv {

// Needs a parentStack_ that is not empty. startTag sees to that by dispatching elements only
// inside svg.
void SvgParser::addChild(const SvgNodePtr& node) {
    parentStack_.back()->children.push_back(node);
}

// The shared last step of the shape and group processors, called once they have taken their own
// attributes. The id and the presentation properties are taken before the warnings, so that only
// real leftovers are reported. The node joins its parent last, so an exception in an earlier step
// leaves it out of the tree.
void SvgParser::finishNode(const std::shared_ptr<SvgInheritableAttributesNode>& node) {
    processId(node);
    processInheritable(*node, attrs_);
    warnUnusedAttributes();
    addChild(node);
}

std::optional<QRectF> SvgParser::getViewbox(const std::optional<QString>& text) {
    if (!text || text->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return std::nullopt;
    BnfLexer lexer(*text);
    const auto left = lexer.tryNextFloat();
    const auto top = lexer.tryNextFloat();
    const auto width = lexer.tryNextFloat();
    const auto height = lexer.tryNextFloat();
    // Four numbers are required; three give none. Negative sizes become 0, so "0 0 -5 10" is a
    // rectangle of width 0 and height 10.
    if (!left || !top || !width || !height) return std::nullopt;
    return QRectF(*left, *top, std::max(*width, 0.0), std::max(*height, 0.0));
}

void SvgParser::processSvg() {
    const auto width = getFloat(attrs_.takeString("width"));
    const auto height = getFloat(attrs_.takeString("height"));
    const auto viewBox = getViewbox(attrs_.takeString("viewbox"));
    // Taken only so that they are not reported as unused. "xlink" is what remains of "xmlns:xlink"
    // once its prefix is removed.
    for (const char* unread : {"xmlns", "xlink", "version", "id"}) attrs_.take(unread);

    auto root = std::make_shared<SvgRoot>();
    std::optional<double> docWidth = width;
    std::optional<double> docHeight = height;
    // Percentages in the content refer to the viewBox size if there is one, otherwise to width and
    // height, and where one of these is absent to the initial 100.
    if (!viewBox) {
        if (width) percentWidth_ = *width;
        if (height) percentHeight_ = *height;
    } else {
        percentWidth_ = viewBox->width();
        percentHeight_ = viewBox->height();
        MutableAffine m;
        // With a size of 200 by 400 and a viewBox of 100 by 100, sx is 2 and sy is 4. The smaller
        // factor 2 makes the content 200 high, and (400 - 400 * 2 / 4) / 2 = 100 moves it to the
        // middle. If only one of width and height is given, nothing is scaled.
        if (width && height) {
            const double sx = *width / viewBox->width();
            const double sy = *height / viewBox->height();
            double s = sx;
            // Uniform scale, centred along the axis that has room to spare.
            if (sx < sy) {
                m.multiplyBy(MutableAffine::translation(0, (*height - *height * sx / sy) / 2));
            } else if (sx > sy) {
                m.multiplyBy(MutableAffine::translation((*width - *width * sy / sx) / 2, 0));
                s = sy;
            }
            m.multiplyBy(MutableAffine::scale(s, s));
        }
        // Brings the corner of the viewBox to the origin. The offset is in viewBox units, so it
        // belongs inside the scale and comes last in the product.
        m.multiplyBy(MutableAffine::translation(-viewBox->left(), -viewBox->top()));
        if (!m.isIdentity()) root->transform = m;
        if (!docWidth) docWidth = viewBox->width();
        if (!docHeight) docHeight = viewBox->height();
    }
    processInheritable(*root, attrs_);
    warnUnusedAttributes();
    svg = std::make_shared<SvgDOM>();
    svg->root = root;
    svg->stylesheet = stylesheet_;
    svg->width = docWidth;
    svg->height = docHeight;
    idLookup.clear();
    // Set this late, so an svg element whose processing throws does not count as seen.
    svgSeen_ = true;
    // From here on parentStack_ is not empty, which is what lets startTag dispatch other elements.
    // The root does not go through finishNode, because it has no parent to be added to.
    parentStack_.push_back(root);
}

void SvgParser::processGroup(const std::shared_ptr<SvgGroup>& group) {
    // The group joins its parent before it becomes the current parent; pushed first, it would be
    // added to its own children.
    finishNode(group);
    parentStack_.push_back(group);
}

void SvgParser::processSymbol() {
    auto symbol = std::make_shared<SvgSymbol>();
    symbol->width = length("width", widthPercent_);
    symbol->height = length("height", heightPercent_);
    symbol->viewBox = getViewbox(attrs_.takeString("viewbox"));
    // Each symbol sits in a defs node of its own. Both go on parentStack_, and closing the symbol
    // drops them together.
    auto wrapper = std::make_shared<SvgDefs>(QStringLiteral("symbol"));
    addChild(wrapper);
    parentStack_.push_back(wrapper);
    processGroup(symbol);
    if (const auto& vb = symbol->viewBox) {
        // Extends the transform that the node has after processGroup, so it cannot move above that
        // call. A size of 50 by 50 with the viewBox "0 0 100 100" scales by 0.5; unless both width
        // and height are given, only the viewBox corner is moved.
        MutableAffine m = symbol->transform.value_or(MutableAffine());
        if (symbol->width && symbol->height)
            m.multiplyBy(MutableAffine::scale(*symbol->width / vb->width(), *symbol->height / vb->height()));
        m.multiplyBy(MutableAffine::translation(-vb->left(), -vb->top()));
        symbol->transform = m.isIdentity() ? std::nullopt : std::optional<MutableAffine>(m);
    }
}

void SvgParser::processMask(bool clipPath) {
    auto mask = std::make_shared<SvgMask>();
    if (!clipPath) {
        const auto x = length("x", widthPercent_);
        const auto y = length("y", heightPercent_);
        const auto w = length("width", widthPercent_);
        const auto h = length("height", heightPercent_);
        // Taken before the bounds are checked, so that it is not reported as unused when one of
        // them is absent.
        const auto units = attrs_.take("maskunits");
        if (x && y && w && h) {
            // Bounds are stored for user space only. An absent maskunits ends in the warning too,
            // and the mask then keeps no bounds from here.
            if (units && *units == "userSpaceOnUse")
                mask->maskBounds = QRectF(*x, *y, *w, *h);
            else
                warn(QStringLiteral("    objectBoundingBox maskUnits unsupported in ") + currentTag());
        }
    }
    // Content in the masked element's bounding box; any other value is user space, as
    // when the attribute is absent.
    const auto contentUnits = attrs_.take(clipPath ? "clippathunits" : "maskcontentunits");
    mask->contentInBoundingBox = contentUnits && *contentUnits == "objectBoundingBox";
    processGroup(mask);
    if (clipPath) mask->paint().inClipPath = true;
}

void SvgParser::processPath() {
    // Without a "d" the node is still created, with empty path data, so its id can be looked up.
    auto path = std::make_shared<SvgPath>(attrs_.takeString("d").value_or(QString()));
    finishNode(path);
}

void SvgParser::processRect() {
    auto rect = std::make_shared<SvgRect>();
    rect->x = length("x", widthPercent_).value_or(0);
    rect->y = length("y", heightPercent_).value_or(0);
    rect->width = length("width", widthPercent_).value_or(0);
    rect->height = length("height", heightPercent_).value_or(0);
    auto rx = length("rx", widthPercent_);
    auto ry = length("ry", heightPercent_);
    // An absent radius takes the value of the other one: rx 4 alone gives 4 and 4. If both are
    // absent, they stay unset and become 0 below.
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    double x = rx.value_or(0);
    double y = ry.value_or(0);
    // A negative radius also gives way to the other: rx -1 with ry 4 results in 4 and 4.
    if (x < 0)
        x = y;
    else if (y < 0)
        y = x;
    // A radius can be at most half the side, where the two corners meet: with a width of 20, an rx
    // of 15 becomes 10.
    rect->rx = std::min(x, rect->width / 2);
    rect->ry = std::min(y, rect->height / 2);
    finishNode(rect);
}

void SvgParser::processEllipse(const QString& tag) {
    auto e = std::make_shared<SvgEllipse>(tag);
    e->cx = length("cx", widthPercent_).value_or(0);
    e->cy = length("cy", heightPercent_).value_or(0);
    if (tag == QLatin1String("circle")) {
        // The single r fills both radii, so a circle is stored as an ellipse node that differs in
        // its tag.
        e->rx = e->ry = length("r", minPercent_).value_or(0);
    } else {
        e->rx = length("rx", widthPercent_).value_or(0);
        e->ry = length("ry", heightPercent_).value_or(0);
    }
    finishNode(e);
}

void SvgParser::processLine() {
    auto line = std::make_shared<SvgPoly>(QStringLiteral("line"));
    const double x1 = length("x1", widthPercent_).value_or(0);
    const double y1 = length("y1", heightPercent_).value_or(0);
    const double x2 = length("x2", widthPercent_).value_or(0);
    const double y2 = length("y2", heightPercent_).value_or(0);
    line->points = {QPointF(x1, y1), QPointF(x2, y2)};
    line->close = false;
    finishNode(line);
}

void SvgParser::processPoly(const QString& tag, bool close) {
    auto poly = std::make_shared<SvgPoly>(tag);
    poly->close = close;
    const QString text = attrs_.takeString("points").value_or(QString());
    BnfLexer lexer(text);
    QList<double> numbers = lexer.getFloatList();
    lexer.skipWhitespace();
    // Trailing text costs only a warning; the numbers read before it are still used.
    if (!lexer.atEnd()) warn(QStringLiteral("Unexpected characters at end of points:  ") + text);
    if (numbers.size() % 2 != 0) {
        warn(QStringLiteral("Odd number of points to polyline or polygon"));
        // The last number has no partner: "1,2,3" keeps the point (1, 2) and drops the 3.
        numbers.removeLast();
    }
    poly->points.reserve(numbers.size() / 2);
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) poly->points.append(QPointF(numbers[i], numbers[i + 1]));
    finishNode(poly);
}

namespace {

// The bytes of a data: URI, or none when the text is not one or holds no byte.
std::optional<QByteArray> decodeDataUri(const QString& uri) {
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0) return std::nullopt;
    // The 5 skips "data:". In "data:image/png;base64,AAAA" the comma is at 21, so the header is
    // the 16 characters "image/png;base64", and the payload "AAAA" decodes to three bytes.
    const QString header = uri.mid(5, comma - 5);
    // Percent escapes are undone before the base64 step, so a "+" written as "%2B" is a valid
    // character by then.
    const QByteArray payload = QByteArray::fromPercentEncoding(uri.mid(comma + 1).toUtf8());
    QByteArray bytes;
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        // Decoding is strict: one invalid character rejects the whole payload instead of giving
        // partial bytes.
        if (!decoded) return std::nullopt;
        bytes = std::move(*decoded);
    } else {
        bytes = payload;
    }
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

} // namespace

void SvgParser::processImage() {
    auto image = std::make_shared<SvgImage>();
    image->x = length("x", widthPercent_).value_or(0);
    image->y = length("y", heightPercent_).value_or(0);
    image->width = length("width", widthPercent_).value_or(0);
    image->height = length("height", heightPercent_).value_or(0);
    if (const auto href = attrs_.takeString("href")) {
        QString compact = *href;
        // White space has to go first, because line breaks within base64 text would make the
        // strict decoding fail. The warning below quotes the text as it was written.
        compact.removeIf([](QChar c) { return c.isSpace(); });
        auto bytes = decodeDataUri(compact);
        if (!bytes) {
            warn(QStringLiteral("Invalid data: URI in image:  ") + *href);
            // The image is dropped here before its id is registered or a node is added. An image
            // without any href goes on and is added with no data set.
            return;
        }
        image->imageData = std::move(*bytes);
    }
    finishNode(image);
}

void SvgParser::processUse() {
    auto use = std::make_shared<SvgUse>();
    use->childID = getHref();
    const auto x = length("x", widthPercent_);
    const auto y = length("y", heightPercent_);
    use->width = length("width", widthPercent_);
    use->height = length("height", heightPercent_);
    processId(use);
    processInheritable(*use, attrs_);
    // The offset is multiplied onto the element's own transform, so processInheritable has to run
    // before this. Either coordinate is enough; the absent one counts as 0.
    if (x || y) {
        MutableAffine m = use->transform.value_or(MutableAffine());
        m.multiplyBy(MutableAffine::translation(x.value_or(0), y.value_or(0)));
        use->transform = m;
    }
    warnUnusedAttributes();
    addChild(use);
}

std::optional<SvgCoordinate> SvgParser::gradientCoordinate(std::string_view key) {
    bool percent = false;
    // Leaves a percentage unscaled and records that it was one, so "50%" gives the value 50 with
    // the flag set, while a plain number leaves the flag false.
    const PercentF keep = [&percent](double n) {
        percent = true;
        return n;
    };
    const auto v = getFloat(attrs_.takeString(key), keep);
    if (!v) return std::nullopt;
    return SvgCoordinate{*v, percent};
}

void SvgParser::processGradient(bool radial) {
    std::shared_ptr<SvgGradientColor> gradient;
    const auto parentID = getHref();
    if (radial) {
        auto r = std::make_shared<SvgRadialGradientColor>();
        r->cx = gradientCoordinate("cx");
        r->cy = gradientCoordinate("cy");
        r->fx = gradientCoordinate("fx");
        r->fy = gradientCoordinate("fy");
        r->r = gradientCoordinate("r");
        r->fr = gradientCoordinate("fr");
        gradient = r;
    } else {
        auto l = std::make_shared<SvgLinearGradientColor>();
        l->x1 = gradientCoordinate("x1");
        l->x2 = gradientCoordinate("x2");
        l->y1 = gradientCoordinate("y1");
        l->y2 = gradientCoordinate("y2");
        gradient = l;
    }
    // Any value but "userSpaceOnUse" selects the bounding box; without the attribute the gradient
    // keeps its default.
    if (const auto units = attrs_.take("gradientunits")) gradient->objectBoundingBox = *units != "userSpaceOnUse";
    gradient->transform = getTransform(std::nullopt, attrs_.takeString("gradienttransform"));
    if (const auto spread = attrs_.take("spreadmethod")) {
        // An unknown spread method is treated like "pad".
        gradient->spreadMethod = *spread == "reflect"  ? SIGradientSpreadMethod::reflect
                                 : *spread == "repeat" ? SIGradientSpreadMethod::repeat
                                                       : SIGradientSpreadMethod::pad;
    }
    auto node = std::make_shared<SvgGradientNode>(gradient, parentID);
    processId(node);
    warnUnusedAttributes();
    addChild(node);
    // The node and currentGradient_ share one object, so the stops that follow reach the gradient
    // already in the tree. The closing tag resets the pointer, after which a stop is an error.
    currentGradient_ = gradient;
}

void SvgParser::processStop() {
    if (!currentGradient_) throw ParseError(QStringLiteral("<stop> outside of gradient"));
    const auto colorText = attrs_.takeString("stop-color");
    // A stop without a colour is black.
    const SvgColor color = getSvgColor(colorText ? colorText->trimmed() : QStringLiteral("black"));
    if (!color.isInherit() && !color.isCurrent() && !color.isValue()) {
        warn(QStringLiteral("Illegal color value for gradient stop:  ") + color.toString());
        // The stop is left out altogether, while the gradient keeps its others.
        return;
    }
    const int alpha = getAlpha(attrs_.takeString("stop-opacity")).value_or(255);
    double offset = std::clamp(getFloat(attrs_.takeString("offset"), percentOK_).value_or(0.0), 0.0, 1.0);
    // Offsets never decrease along the list: after a stop at 0.5, one given as 0.3 is stored at
    // 0.5. The clamp above has already limited the value to 0..1.
    if (currentGradient_->stops && !currentGradient_->stops->isEmpty())
        offset = std::max(offset, currentGradient_->stops->last().offset);
    currentGradient_->addStop(SvgGradientStop{offset, color, alpha});
}

} // namespace tv
