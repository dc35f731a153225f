// Malformed and hostile documents: each must end in a ParseError or in a document with
// warnings, quickly, with a bounded tree and memory in proportion to the input, on the
// document path and on the picture path alike.
#include "ParserTestSupport.h"

#include "render/ScalableImage.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <ctime>
#include <functional>
#include <string>

namespace {

using tvtest::parseSvg;

// Appends the text n times after reserving the exact size, so inputs of many megabytes are built
// without regrowing. A count of zero gives an empty string.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out.append(s);
    return out;
}

double cpuSeconds(std::clock_t since) {
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

enum class Outcome : std::uint8_t { Error, Document };

// One input and how its parse must end. The text is made by a function, so a large input exists
// just while its own row runs and the inputs never pile up in memory.
struct HostileCase {
    const char* name;
    std::function<std::string()> make;
    Outcome outcome;
    const char* errorPart = ""; // for Error: part of the ParseError text
};

// Depth of the node tree and number of nodes, walked without recursion.
std::pair<std::size_t, std::size_t> shape(const tv::SvgNodePtr& root) {
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack of the
    // test itself. The root has depth 1. The raw pointers need the document to stay alive during
    // the walk.
    std::vector<std::pair<const tv::SvgNode*, std::size_t>> todo{{root.get(), 1}};
    std::size_t depth = 0, count = 0;
    while (!todo.empty()) {
        auto [n, d] = todo.back();
        todo.pop_back();
        ++count;
        depth = std::max(depth, d);
        // Children are followed through SvgGroup alone; any other node counts as one, whatever it
        // holds.
        if (auto* g = dynamic_cast<const tv::SvgGroup*>(n))
            for (const auto& c : g->children) todo.emplace_back(c.get(), d + 1);
    }
    return {depth, count};
}

// Each level repeats the one before ten times, so lol3 stands for 1,000 copies of "lol", or 3,000
// characters. The entity self refers to itself, which is an error once it is used; declaring it is
// accepted.
const std::string kLaughs = R"(<!DOCTYPE svg [
  <!ENTITY lol "lol"><!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
  <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
  <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
  <!ENTITY self "&self;">]>)";
const std::string k400 = repeat("9", 400);

TEST(SvgParserHostileInput, FailsOrWarnsQuicklyWithBoundedResults) {
    const HostileCase cases[] = {
        {"truncated start tag", [] { return std::string(R"(<svg><rect x="1")"); }, Outcome::Error,
         "unterminated start tag"},
        {"truncated end tag", [] { return std::string("<svg></sv"); }, Outcome::Error, "'>' expected"},
        {"truncated inside a comment", [] { return std::string("<svg><!-- x"); }, Outcome::Error,
         "unterminated comment"},
        {"truncated DOCTYPE", [] { return std::string("<!DOCTYPE svg [ <!ENTITY a 'b'"); }, Outcome::Error,
         "unterminated DOCTYPE"},
        {"truncated CDATA in a style", [] { return std::string("<svg><style><![CDATA[ a {"); }, Outcome::Error,
         "unterminated CDATA"},
        {"unknown entity", [] { return std::string("<svg><text>&nbsp;</text></svg>"); }, Outcome::Error,
         "unknown entity reference &nbsp;"},
        {"recursive entities referenced", [] { return kLaughs + "<svg><text>&lol3;&self;</text></svg>"; },
         Outcome::Error, "entity &self; refers to itself"},
        {"recursive entities declared only", [] { return kLaughs + "<svg/>"; }, Outcome::Document},
        {"unmatched quote", [] { return std::string(R"(<svg><rect width="10/><rect x="1"/></svg>)"); }, Outcome::Error,
         "'<' in attribute value"},
        {"unmatched quote to the end", [] { return std::string("<svg width='10>"); }, Outcome::Error,
         "unterminated attribute value"},
        {"400-digit numbers everywhere",
         [] {
             // Spreads overflowing, negative and vanishing numbers over lengths, view box, path,
             // transform, points, font size and opacity. They are valid syntax, so the document
             // must be kept, and infinite values must not stop the picture stage either.
             return "<svg width=\"" + k400 + "\" viewBox=\"0 0 " + k400 + " 1\"><rect x=\"0." + k400 + "\" rx=\"-" +
                    k400 + "\"/><path d=\"M" + k400 + " 1e" + k400 + "L1 1\"/><g transform=\"rotate(" + k400 +
                    ") scale(" + k400 + ")\"/><polygon points=\"" + k400 + "," + k400 + "\"/><text font-size=\"" +
                    k400 + "\" x=\"" + k400 + "\">a</text><circle r=\"1e-" + k400 + "\" opacity=\"" + k400 +
                    "\"/></svg>";
         },
         Outcome::Document},
        {"400-digit character reference", [] { return "<svg><text>&#" + k400 + ";</text></svg>"; }, Outcome::Error,
         "illegal character"},
        {"groups nested 100,000 deep",
         [] { return "<svg>" + repeat("<g>", 100000) + "<rect/>" + repeat("</g>", 100000) + "</svg>"; },
         Outcome::Document},
        {"groups opened 100,000 deep and never closed", [] { return "<svg>" + repeat("<g><rect/>", 100000); },
         Outcome::Document},
        {"spans nested 100,000 deep",
         [] { return "<svg><text>" + repeat("<tspan>a", 100000) + repeat("</tspan>", 100000) + "</text></svg>"; },
         Outcome::Document},
        {"unknown elements nested 100,000 deep",
         [] { return "<svg>" + repeat("<x>", 100000) + repeat("</x>", 100000) + "</svg>"; }, Outcome::Document},
        {"100,000 unmatched end tags under 100,000 open ones",
         [] { return "<svg>" + repeat("<a>", 100000) + repeat("</b>", 100000) + "</svg>"; }, Outcome::Document},
        {"10 MB path data", [] { return "<svg><path d=\"M0 0" + repeat(" L1 2", 2'000'000) + "\"/></svg>"; },
         Outcome::Document},
        {"10 MB attribute nobody reads", [] { return "<svg><rect foo=\"" + repeat("x", 10'000'000) + "\"/></svg>"; },
         Outcome::Document},
        {"10 MB of text", [] { return "<svg><text>" + repeat("ab  \n", 2'500'000) + "</text></svg>"; },
         Outcome::Document},
        {"100,000 attributes on one element",
         [] {
             std::string s = "<svg><rect";
             // The names a0 to a99999 differ, so this row measures many attributes and not the
             // handling of repeated ones. A comparison of each name with those before it would
             // take about five billion steps.
             for (int i = 0; i < 100000; ++i) s += " a" + std::to_string(i) + "=\"1\"";
             return s + "/></svg>";
         },
         Outcome::Document},
        {"100,000 style properties",
         [] {
             std::string s = "<svg><rect style=\"";
             // Distinct unknown properties again, this time inside one style text, so splitting it
             // and looking up each name must stay fast.
             for (int i = 0; i < 100000; ++i) s += "p" + std::to_string(i) + ":1;";
             return s + "\"/></svg>";
         },
         Outcome::Document},
        {"invalid UTF-8 in an attribute", [] { return std::string("<svg><rect id=\"\xFF\xFE\"/></svg>"); },
         Outcome::Error, "invalid UTF-8"},
        {"encoded surrogate in text", [] { return std::string("<svg><text>\xED\xA0\x80</text></svg>"); },
         Outcome::Error, "invalid UTF-8"},
        {"empty document", [] { return std::string(); }, Outcome::Error, "No <svg> tag"},
        {"binary garbage", [] { return std::string("\x01\x02<\x03\x04>", 6); }, Outcome::Error,
         "element name expected"},
        {"deeply nested parentheses in a transform",
         [] { return "<svg><g transform=\"rotate" + repeat("(", 100000) + "\"/></svg>"; }, Outcome::Document},
        {"a style sheet of 100,000 braces", [] { return "<svg><style>" + repeat("a{", 100000) + "</style></svg>"; },
         Outcome::Document},
        {"use chain 10,000 long",
         [] {
             std::string s = "<svg><defs>";
             // Each element refers to the one before it, down to u0, which is declared last. The
             // use outside the defs starts at u9999, so 10,000 references are followed before the
             // rectangle is reached.
             for (int i = 1; i < 10000; ++i)
                 s += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
             return s + "<rect id=\"u0\" width=\"1\" height=\"1\"/></defs><use href=\"#u9999\"/></svg>";
         },
         Outcome::Document},
        {"gradients whose parents loop",
         [] {
             // a leads to b, b to c, and c back to b. The loop does not contain a, so a search
             // that merely watches for its starting point would never stop.
             return std::string(R"~(<svg><linearGradient id="a" href="#b"/><linearGradient id="b" href="#c"/>
                 <linearGradient id="c" href="#b"/><rect width="1" height="1" fill="url(#a)"/></svg>)~");
         },
         Outcome::Document},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.make();
        // Heap bytes in use, as glibc reports them. Taken after the input is built, so the input
        // itself does not count as memory kept by the document.
        const std::size_t before = mallinfo2().uordblks;
        // Processor time, not wall time: the machine may be busy with other work.
        const std::clock_t start = std::clock();
        const auto r = parseSvg(input);
        EXPECT_LT(cpuSeconds(start), 5.0);
        if (c.outcome == Outcome::Error) {
            ASSERT_TRUE(r.error);
            // Looks for a part of the message, so the position or other text around it may change
            // without touching the table.
            EXPECT_NE(r.error->indexOf(QLatin1String(c.errorPart)), -1) << r.error->toStdString();
            // A failed parse leaves no document, so the memory, shape and picture checks are
            // skipped.
            continue;
        }
        ASSERT_FALSE(r.error) << r.error->toStdString();
        // What the document keeps (plus the warnings) is in proportion to the input.
        const std::size_t retained = mallinfo2().uordblks - before;
        // Allows 64 bytes for each input byte, plus 1 MiB so that fixed costs do not fail inputs
        // of a few characters. A 10 MB input may thus keep about 640 MB.
        EXPECT_LT(retained, 64 * input.size() + (1u << 20)) << retained;
        const auto [depth, count] = shape(r.dom->root);
        // Plain groups reach kMaxNesting + 1, counting the root, as the next test shows; this
        // bound leaves one more level.
        EXPECT_LE(depth, tv::SvgParser::kMaxNesting + 2);
        // A node needs a tag of its own, so there can be no more nodes than "<" characters. This
        // would catch references being copied out into the tree.
        EXPECT_LE(count, static_cast<std::size_t>(std::count(input.begin(), input.end(), '<')));

        // The picture path builds whatever the document path accepted.
        const std::clock_t pictureStart = std::clock();
        try {
            // The text is parsed again from the start. Converting it from UTF-8 loses nothing
            // here, since rows with invalid bytes ended at the error branch above.
            const auto picture = tv::ScalableImage::fromSvgString(QString::fromStdString(input), tv::nullWarn);
            EXPECT_NE(picture, nullptr);
        } catch (const tv::ParseError& e) {
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "picture path failed: " << e.what();
        }
        EXPECT_LT(cpuSeconds(pictureStart), 10.0);
    }
}

TEST(SvgParserHostileInput, DeepContentIsSkippedWithOneWarning) {
    // The 1,000 groups must stay above kMaxNesting, or nothing is skipped and no warning comes.
    // The last rectangle follows the closing tags to show that skipped elements are still matched
    // with their end tags.
    const auto r =
        parseSvg("<svg>" + repeat("<g>", 1000) + "<rect/>" + repeat("</g>", 1000) + "<rect id=\"after\"/></svg>");
    ASSERT_FALSE(r.error);
    // Compares the whole list, so a warning for each skipped element would fail.
    EXPECT_EQ(r.warnings,
              QStringList({QString("    Ignoring elements nested more than %1 deep").arg(tv::SvgParser::kMaxNesting)}));
    // Everything deeper than the limit is gone; the tree around it is intact.
    EXPECT_EQ(shape(r.dom->root).first, tv::SvgParser::kMaxNesting + 1);
    // The root holds the outermost group and the rectangle after it. If the skipped end tags
    // closed kept groups, or were not counted, the rectangle would land elsewhere.
    ASSERT_EQ(r.root().children.size(), 2u);
    EXPECT_EQ(r.root().children[1]->id, QString("after"));
}

} // namespace
