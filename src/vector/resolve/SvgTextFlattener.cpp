/*
 * Walks a text's tree of nested spans depth first and turns its characters into positioned chunks
 * and runs. Each span derives a Context from the enclosing one, with its own number lists, style
 * and paint layered on top, and each character then pulls from those lists to decide whether it
 * opens a chunk, extends the last run or starts a new run. The last string has to be found before
 * the walk, because its trailing whitespace is cut off when the walk reaches it.
 */
#include "resolve/SvgTextFlattener.h"

#include <optional>

namespace tv {

namespace {

// A list of numbers consumed one per character, chained to the enclosing span's
// source so outer lists advance too; all sources of one attribute share the
// last value taken.
struct NumberSource {
    const QList<double>* list = nullptr;
    int cursor = 0;
    NumberSource* parent = nullptr;
    std::shared_ptr<double> last;

    // The parent is pulled even when this list supplies the value, so outer positions stay in step
    // with the characters. With an outer list of 10 20 30 and an inner list of 5 starting at the
    // second character, three characters get 10, 5 and 30.
    std::optional<double> pull() {
        std::optional<double> v;
        if (parent) v = parent->pull();
        if (list && cursor < list->size()) v = (*list)[cursor++];
        if (v) *last = *v;
        return v;
    }
};

struct Context {
    NumberSource* x;
    NumberSource* y;
    NumberSource* dx;
    NumberSource* dy;
    SvgTextStyle style;
    std::shared_ptr<const SvgPaint> paint;
};

class Flattener {
public:
    explicit Flattener(const SvgText& t) : text_(t) {}

    std::vector<SvgTextChunk> run() {
        if (!text_.root) return {};
        findLast(*text_.root);
        // The root sources have no list: pulling from them yields nothing, and the shared last
        // value starts at 0.
        NumberSource x{nullptr, 0, nullptr, std::make_shared<double>(0)};
        NumberSource y{nullptr, 0, nullptr, std::make_shared<double>(0)};
        NumberSource dx{nullptr, 0, nullptr, std::make_shared<double>(0)};
        NumberSource dy{nullptr, 0, nullptr, std::make_shared<double>(0)};
        SvgPaint empty;
        Context root{&x, &y, &dx, &dy, SvgTextStyle(), std::make_shared<const SvgPaint>(empty)};
        span(*text_.root, root);
        // The chunks are moved out, so a Flattener serves a single run.
        return std::move(chunks_);
    }

private:
    // Searches from the back and stops at the first string met, descending into spans on the way;
    // null parts are skipped.
    void findLast(const SvgTextSpan& s) {
        for (auto it = s.parts.rbegin(); it != s.parts.rend() && !last_; ++it) {
            if (!*it) continue;
            if ((*it)->componentKind() == SvgTextSpanComponent::ComponentKind::String) {
                last_ = static_cast<const SvgTextSpanStringComponent*>(it->get());
            } else {
                findLast(static_cast<const SvgTextSpan&>(**it));
            }
        }
    }

    void span(const SvgTextSpan& s, const Context& outer) {
        // Owns the sources made for this span. They sit behind pointers, so growth of the vector
        // doesn't move a source that c or a nested span refers to.
        std::vector<std::unique_ptr<NumberSource>> own;
        auto source = [&](const std::optional<QList<double>>& l, NumberSource* enclosing) {
            // A missing or empty list adds no level; the enclosing source is used directly.
            if (!l || l->isEmpty()) return enclosing;
            own.push_back(std::make_unique<NumberSource>(NumberSource{&*l, 0, enclosing, enclosing->last}));
            return own.back().get();
        };
        Context c{source(s.x, outer.x),
                  source(s.y, outer.y),
                  source(s.dx, outer.dx),
                  source(s.dy, outer.dy),
                  s.textStyleOrNull() ? s.textStyleOrNull()->cascade(outer.style) : outer.style,
                  outer.paint};
        if (const SvgPaint* p = s.paintOrNull())
            c.paint = std::make_shared<const SvgPaint>(p->cascade(*outer.paint, nullptr, text_.warn));
        for (const auto& part : s.parts) {
            if (!part) continue;
            if (part->componentKind() == SvgTextSpanComponent::ComponentKind::Span) {
                span(static_cast<const SvgTextSpan&>(*part), c);
            } else {
                const auto* str = static_cast<const SvgTextSpanStringComponent*>(part.get());
                QString t = str->text;
                if (str == last_) {
                    int n = int(t.size());
                    while (n > 0 && t[n - 1].isSpace()) --n;
                    t.truncate(n);
                }
                for (QChar ch : t) character(ch, c);
            }
        }
    }

    // All four sources are pulled before any branch, so each list advances once per character.
    // Only x stays empty when its lists run out, because a present x is what opens a chunk.
    void character(QChar ch, const Context& c) {
        std::optional<double> x = c.x->pull();
        const double y = c.y->pull().value_or(*c.y->last);
        const double dx = c.dx->pull().value_or(*c.dx->last);
        const double dy = c.dy->pull().value_or(*c.dy->last);
        // The very first character opens a chunk even without an x, which keeps chunks_.back()
        // valid below.
        if (!x && chunks_.empty()) x = 0.0;
        if (x) {
            chunks_.push_back({*x, y, {SvgFlatSpan{dx, dy, c.style, c.paint, QString(ch)}}});
            return;
        }
        SvgTextChunk& chunk = chunks_.back();
        // Runs store their vertical offset relative to the chunk. In a chunk at y 10, a character
        // with y 15 and dy 2 gets 2 + 15 - 10 = 7.
        const double d = dy + y - chunk.y;
        SvgFlatSpan& last = chunk.runs.back();
        // A run has one dx, applied before its first character, so a character with a nonzero dx
        // can't join an existing run. Comparing paint pointers first spares the full comparison
        // for characters of the same span.
        if (dx == 0 && d == last.dy && last.style == c.style && (last.paint == c.paint || *last.paint == *c.paint)) {
            last.text.append(ch);
        } else {
            chunk.runs.push_back(SvgFlatSpan{dx, d, c.style, c.paint, QString(ch)});
        }
    }

    const SvgText& text_;
    const SvgTextSpanStringComponent* last_ = nullptr;
    std::vector<SvgTextChunk> chunks_;
};

} // namespace

std::vector<SvgTextChunk> SvgTextFlattener::flatten(const SvgText& text) {
    return Flattener(text).run();
}

} // namespace tv
