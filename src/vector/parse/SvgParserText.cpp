// Text elements and style sheets: the two places where character data matters.
#include "parse/SvgParser.h"

#include "parse/TextBuilder.h"
#include "syntax/ParseError.h"

namespace tv {

namespace {

// Wider than the XML set of white space: form feed and vertical tab count as well.
bool isCssSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text with every /* ... */ comment removed; none when a comment is not closed.
std::optional<std::string> withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    for (;;) {
        const std::size_t open = text.find("/*", i);
        if (open == std::string::npos) break;
        const std::size_t close = text.find("*/", open + 2);
        if (close == std::string::npos) return std::nullopt;
        out.append(text, i, open - i);
        i = close + 2;
    }
    out.append(text, i, std::string::npos);
    return out;
}

} // namespace

// The positions are set before finishNode gets the node, and a list that is absent leaves the
// root's own x or y untouched. The builder works on the same root, so spans and character data
// arriving later end up in this node.
void SvgParser::processText() {
    auto text = std::make_shared<SvgText>(warnF);
    if (auto x = getFloatList(attrs_.takeString("x"), widthPercent_)) text->root->x = std::move(*x);
    if (auto y = getFloatList(attrs_.takeString("y"), heightPercent_)) text->root->y = std::move(*y);
    finishNode(text);
    textBuilder_ = std::make_unique<detail::TextBuilder>(text->root);
}

void SvgParser::processTspan() {
    if (!textBuilder_) {
        warn(QStringLiteral("Ignoring stray tspan tag"));
        return;
    }
    // The root counts towards the depth, so kMaxNesting nested spans are kept and the next one is
    // not. Its content goes to the span around it, and the repeated stack entry gives its end tag
    // something to pop. The warning is given once.
    if (textBuilder_->depth() > kMaxNesting) {
        if (!nestingWarned_) warn(QStringLiteral("    Ignoring elements nested more than %1 deep").arg(kMaxNesting));
        nestingWarned_ = true;
        textBuilder_->repeatTop();
        return;
    }
    auto span = std::make_shared<SvgTextSpan>(QStringLiteral("tspan"));
    // Horizontal lists take percentages of the width, vertical ones of the height.
    span->dx = getFloatList(attrs_.takeString("dx"), widthPercent_);
    span->dy = getFloatList(attrs_.takeString("dy"), heightPercent_);
    span->x = getFloatList(attrs_.takeString("x"), widthPercent_);
    span->y = getFloatList(attrs_.takeString("y"), heightPercent_);
    // Pushed before the properties are read: should one of them throw, the span is already on the
    // stack.
    textBuilder_->pushSpan(span);
    processInheritableText(*span, attrs_);
    warnUnusedAttributes();
}

// Cuts the sheet into selector and body pairs and stores one rule, or two with important
// properties, for each comma-separated selector. "a, b.c { fill: red }" gives a rule under key "a"
// without a class and one under key "b" with class "c". A comment that is not closed discards the
// whole sheet.
void SvgParser::processStyleSheet(const std::string& raw) {
    const auto stripped = withoutComments(raw);
    if (!stripped) return;
    const std::string_view text = *stripped;
    std::size_t p = 0;
    auto skipSpace = [&] {
        while (p < text.size() && isCssSpace(text[p])) ++p;
    };
    skipSpace();
    while (p < text.size()) {
        const std::size_t brace = text.find('{', p);
        const std::string_view selector = text.substr(p, (brace == std::string_view::npos ? text.size() : brace) - p);
        if (brace == std::string_view::npos) break; // a selector without a body ends the sheet
        p = brace + 1;
        skipSpace();
        // A missing '}' lets the body run to the end of the sheet, and p then stops there and ends
        // the loop.
        const std::size_t bodyEnd = std::min(text.find('}', p), text.size());
        const std::string_view body = text.substr(p, bodyEnd - p);
        p = bodyEnd < text.size() ? bodyEnd + 1 : bodyEnd;
        skipSpace();
        // Tested only after the body has been passed, so a block without a selector is skipped
        // whole.
        if (selector.empty()) continue;

        const QStringList pieces =
            QString::fromUtf8(selector.data(), static_cast<qsizetype>(selector.size())).split(QLatin1Char(','));
        for (const QString& rawPiece : pieces) {
            const QString piece = rawPiece.trimmed();
            // The first dot divides the two parts: ".c" has an empty key and class "c", and
            // "b.c.d" has class "c.d".
            const qsizetype dot = piece.indexOf(QLatin1Char('.'));
            const QString key = dot < 0 ? piece : piece.left(dot);
            const QString cls = dot < 0 ? QString() : piece.mid(dot + 1);
            // The body is parsed anew for each selector, so every rule reads from maps of its own.
            SvgAttributeMap properties, important;
            parseStyle(body, properties, &important);
            // Properties marked important make a rule of their own after the plain one.
            for (SvgAttributeMap* part : {&properties, &important}) {
                if (part == &important && important.entries().empty()) break;
                auto rule = std::make_shared<Style>();
                // The rule enters the sheet before it is filled, so one that fails halfway stays
                // with the properties read up to the error.
                rule->important = part == &important;
                (*stylesheet_)[key].append(rule);
                // One bad rule must not cost the rest of the sheet (or the whole picture):
                // its error is reported like an element's and the next rule is read.
                try {
                    processInheritable(*rule, *part, true);
                } catch (const ParseError& e) {
                    warn(e.toString());
                } catch (const NumberFormatError& e) {
                    warn(e.toString());
                }
                // Set last, because processInheritable would take a "class" property from the
                // body; the selector's class has to prevail.
                rule->setStyleClass(cls);
            }
        }
    }
}

} // namespace tv
