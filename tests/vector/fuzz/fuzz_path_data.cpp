// Path data of any shape through the path-data parser into a builder that checks every
// coordinate it is given. Only ParseError may leave the parser.
#include "syntax/PathParser.h"
#include "syntax/ParseError.h"

#include "HeapBound.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CheckingBuilder final : public tv::PathBuilder {
public:
    void moveTo(QPointF p) override { use(p); }
    void lineTo(QPointF p) override { use(p); }
    void cubicTo(QPointF c1, QPointF c2, QPointF e) override { use(c1), use(c2), use(e); }
    void quadraticBezierTo(QPointF c, QPointF e) override { use(c), use(e); }
    void arcToPoint(QPointF e, QPointF r, double rotation, bool, bool) override {
        use(e), use(r);
        if (r.x() < 0 || r.y() < 0) std::abort(); // radii are passed on as absolute values
        sum_ += rotation;
    }
    void close() override {}
    void end() override {
        if (++ends_ != 1) std::abort(); // end() exactly once
    }
    int ends() const { return ends_; }

private:
    void use(QPointF p) { sum_ += p.x() + p.y(); }
    double sum_ = 0;
    int ends_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvfuzz::InputHeap bound;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckingBuilder builder;
    tv::BnfLexer lexer(text);
    tv::RealPathParser parser(lexer, builder);
    try {
        parser.parse();
    } catch (const tv::ParseError&) {}
    if (builder.ends() != 1) std::abort();
    return 0;
}
