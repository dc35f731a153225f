/*
 * Builds the span tree of a text element with a stack whose bottom is the root: text and new spans
 * go to the top entry, while endsInSpace_ carries the white-space state across spans.
 */
#include "parse/TextBuilder.h"

#include "syntax/BnfLexer.h"

namespace tv::detail {

TextBuilder::TextBuilder(std::shared_ptr<SvgTextSpan> root) {
    spans_.push_back(std::move(root));
}

void TextBuilder::appendText(const QString& text) {
    QString collapsed;
    collapsed.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (BnfLexer::isSpace(c)) {
            if (!inSpace) collapsed.append(QLatin1Char(' '));
            inSpace = true;
        } else {
            collapsed.append(c);
            inSpace = false;
        }
    }
    // "a " followed by " b" is stored as "a " and "b".
    if (endsInSpace_ && collapsed.startsWith(QLatin1Char(' '))) collapsed.remove(0, 1);
    // A piece reduced to nothing leaves endsInSpace_ unchanged.
    if (collapsed.isEmpty()) return;
    endsInSpace_ = collapsed.endsWith(QLatin1Char(' '));
    spans_.back()->parts.push_back(std::make_shared<SvgTextSpanStringComponent>(collapsed));
}

void TextBuilder::pushSpan(const std::shared_ptr<SvgTextSpan>& span) {
    spans_.back()->parts.push_back(span);
    spans_.push_back(span);
}

void TextBuilder::popSpan() {
    if (spans_.size() > 1) spans_.pop_back();
}

} // namespace tv::detail
