#pragma once

#include "document/SvgGraph.h"

#include <memory>
#include <vector>

namespace tv::detail {

/// Collects the character data of one text element into its spans: white space collapsed,
/// never two spaces in a row across spans, leading white space of the text dropped.
class TextBuilder {
public:
    explicit TextBuilder(std::shared_ptr<SvgTextSpan> root);

    /// Appends character data to the span on top of the stack.
    void appendText(const QString& text);
    /// Appends a nested span to the top span and makes it the top.
    void pushSpan(const std::shared_ptr<SvgTextSpan>& span);
    /// Opens the top span once more, for a span that is not kept (nested too deep): its
    /// content joins the top span, and its end pops only what this pushed.
    void repeatTop() { spans_.push_back(spans_.back()); }
    /// Makes the enclosing span the top again; the root span is never popped.
    void popSpan();
    /// How many spans are open, the root included.
    std::size_t depth() const { return spans_.size(); }

private:
    std::vector<std::shared_ptr<SvgTextSpan>> spans_;
    bool endsInSpace_ = true;
};

} // namespace tv::detail
