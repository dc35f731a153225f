/*
 * Drives the XML tokenizer through small documents held in tables and compares what comes out with
 * text written by hand. Accepted input is flattened to a single string by events(), so a missing,
 * extra or misplaced event shows up as a string difference. Rejected input must throw
 * XmlSyntaxError, and the message and, for plain markup errors, the position are checked.
 * Generated documents with nested or repeated entities probe the limits on expansion size and
 * nesting depth from both sides. The last test reads the tokenizer directly, because events()
 * copies each value and would not show whether many views hold at once.
 */
#include "parse/XmlTokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Renders the whole event stream of a document as one line, so that a table row can say
// what the tokenizer must produce: S:name{attr=value,...}/ for a start tag (the slash when
// self-closing), E:name, T:text, C:cdata, each followed by "|".
std::string events(std::string_view xml) {
    tv::XmlTokenizer t(xml);
    std::string out;
    for (;;) {
        // next() moves to the following event, and the accessors below describe that event alone.
        // Each branch therefore copies what it needs into out before the loop comes round again.
        switch (t.next()) {
        case tv::XmlEvent::StartTag:
            out += "S:" + std::string(t.name());
            if (!t.attributes().empty()) {
                out += "{";
                bool first = true;
                for (const auto& a : t.attributes()) {
                    if (!first) out += ",";
                    first = false;
                    out += std::string(a.name) + "=" + std::string(a.value);
                }
                out += "}";
            }
            // A self-closing tag is marked here because no EndTag follows it: <g/> gives "S:g/|",
            // while <a></a> gives "S:a|E:a|".
            if (t.selfClosing()) out += "/";
            break;
        case tv::XmlEvent::EndTag: out += "E:" + std::string(t.name()); break;
        // Two Text events in a row would print as "T:a|T:b|", so a row expecting "T:ab" also
        // demands that the pieces around an entity arrive as one event.
        case tv::XmlEvent::Text: out += "T:" + std::string(t.text()); break;
        case tv::XmlEvent::CData: out += "C:" + std::string(t.text()); break;
        // The only normal way out. When next() throws, the text gathered so far is lost, so error
        // rows say nothing about events that came before the error.
        case tv::XmlEvent::End: return out;
        }
        out += "|";
    }
}

struct EventCase {
    const char* name;
    std::string_view xml;
    std::string_view expected;
};

// Expected strings hold raw UTF-8: &#x1F600; becomes the bytes F0 9F 98 80. The literal is broken
// before the following "C" because a C++ hex escape takes in every hex digit after it, and \x80C
// would be a different, oversized escape. That C comes from &#0067;, which is decimal 67 despite
// its leading zeros.
TEST(XmlTokenizer, ProducesEventsInDocumentOrder) {
    const EventCase cases[] = {
        {"tags and attributes in order", R"(<svg width="10" height='20'><g/></svg>)",
         "S:svg{width=10,height=20}|S:g/|E:svg|"},
        {"prefixes removed from element names only", R"(<svg:use xlink:href="#a"></svg:use>)",
         "S:use{xlink:href=#a}|E:use|"},
        {"duplicate attributes all reported", R"(<a x="1" x="2"/>)", "S:a{x=1,x=2}/|"},
        {"space around = and before />", "<a x = \"1\"\n\ty='2'  />", "S:a{x=1,y=2}/|"},
        {"predefined entities in text", "<t>&lt;&gt;&amp;&quot;&apos;</t>", "S:t|T:<>&\"'|E:t|"},
        {"character references", "<t>&#65;&#x42;&#x1F600;&#0067;</t>",
         "S:t|T:AB\xF0\x9F\x98\x80"
         "C|E:t|"},
        {"entities in attribute values", R"(<a v="&lt;b&gt;" w="&#x20AC;x"/>)",
         "S:a{v=<b>,w=\xE2\x82\xAC"
         "x}/|"},
        {"CDATA kept as written", "<s><![CDATA[a<b>&amp;]]></s>", "S:s|C:a<b>&amp;|E:s|"},
        {"comments, PIs and declarations skipped",
         "<?xml version=\"1.0\"?><!-- c -> - --><a><?pi x?><!ELEMENT a ANY></a>", "S:a|E:a|"},
        {"DOCTYPE with internal subset skipped over",
         "<!DOCTYPE svg [<!ENTITY a \"]>&b;\"><!-- ] > --><?p ]>?>]><svg/>", "S:svg/|"},
        {"DOCTYPE with public id", R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "x>"><s/>)", "S:s/|"},
        {"no nesting check", "</x><a><b></a>", "E:x|S:a|S:b|E:a|"},
        {"text outside elements and trailing text", " a<x/>b ", "T: a|S:x/|T:b |"},
        {"byte order mark skipped", "\xEF\xBB\xBF<a/>", "S:a/|"},
        {"multi-byte text passes through", "<t>\xD0\xB4\xD1\x96\xD0\xBC</t>", "S:t|T:\xD0\xB4\xD1\x96\xD0\xBC|E:t|"},
        {"end tag with trailing space", "<a></a  >", "S:a|E:a|"},
        {"quotes of the other kind inside values", R"(<a v="it's" w='say "hi"'/>)", "S:a{v=it's,w=say \"hi\"}/|"},
        {"empty input", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(events(c.xml), c.expected) << c.name;
}

struct ErrorCase {
    std::string_view xml;
    std::string_view message; // part of the error text
    // Line and column both count from 1. In the row with "<b x=" on its second line, the offending
    // '<' is the ninth character there, hence 2, 9.
    std::size_t line;
    std::size_t column;
};

// Constructs that never close are reported where they open: in <svg width="10 the position is
// column 12, the opening quote, not the end of input. Bad references are reported at their '&'.
TEST(XmlTokenizer, MalformedMarkupFailsWithItsPosition) {
    const ErrorCase cases[] = {
        {"<svg", "unterminated start tag", 1, 1},
        {"<svg width=\"10", "unterminated attribute value", 1, 12},
        {"<a>\n<b x=\"1><c y=\"2\"/>", "'<' in attribute value", 2, 9},
        {"<a x=1/>", "quoted attribute value expected", 1, 6},
        {"<a x/>", "'=' expected", 1, 5},
        {"<a x=\"1\"y=\"2\"/>", "white space expected", 1, 9},
        {"<a / >", "'>' expected after '/'", 1, 5},
        {"< a/>", "element name expected", 1, 2},
        {"<", "unexpected end of input", 1, 1},
        {"</a", "'>' expected to close end tag", 1, 4},
        {"</>", "element name expected in end tag", 1, 3},
        {"<!-- open", "unterminated comment", 1, 1},
        {"<![CDATA[ x", "unterminated CDATA", 1, 1},
        {"<?xml", "unterminated processing instruction", 1, 1},
        {"<!DOCTYPE svg [ <!ENTITY x 'y'>", "unterminated DOCTYPE", 1, 1},
        {"<!ELEMENT a", "unterminated declaration", 1, 1},
        {"<t>\n  &nbsp;</t>", "unknown entity reference &nbsp;", 2, 3},
        {"<t>&amp</t>", "unknown entity reference", 1, 4},
        {"<t a=\"&x;\"/>", "unknown entity reference &x;", 1, 7},
        {"<t>&#;</t>", "malformed character reference", 1, 4},
        {"<t>&#x12</t>", "malformed character reference", 1, 4},
        {"<t>&#0;</t>", "illegal character", 1, 4},
        {"<t>&#xD800;</t>", "illegal character", 1, 4},
        {"<t>&#99999999999999999999999999;</t>", "illegal character", 1, 4},
        {"<t>ok\xC3(</t>", "invalid UTF-8", 1, 6},
        {"<t>\xC0\xAF</t>", "invalid UTF-8", 1, 4},         // overlong '/'
        {"<t>\xED\xA0\x80</t>", "invalid UTF-8", 1, 4},     // encoded surrogate
        {"<t>\xF4\x90\x80\x80</t>", "invalid UTF-8", 1, 4}, // beyond U+10FFFF
        {"<t>\xE2\x82", "invalid UTF-8", 1, 4},             // truncated sequence
    };
    for (const auto& c : cases) {
        try {
            events(c.xml);
            // Reached only when events() returned without throwing. ADD_FAILURE does not leave the
            // test, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const tv::XmlSyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.xml << " gave " << e.what();
            EXPECT_EQ(e.line(), c.line) << c.xml;
            EXPECT_EQ(e.column(), c.column) << c.xml;
            // The position must also be readable in the message itself, not just through line()
            // and column().
            EXPECT_NE(
                std::string(e.what()).find("line " + std::to_string(c.line) + ", column " + std::to_string(c.column)),
                std::string::npos);
        }
    }
}

// Builds a document whose entities multiply: l0 is the leaf and each further level refers fanOut
// times to the one below, so the body's single reference yields fanOut to the power of levels
// leaves. With levels 2 and fanOut 3 that is 9 copies of "lol", 27 characters.
std::string laughs(int levels, int fanOut, const std::string& leaf = "lol") {
    std::string dtd = "<!DOCTYPE s [<!ENTITY l0 \"" + leaf + "\">";
    for (int i = 1; i <= levels; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < fanOut; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]><s>&l" + std::to_string(levels) + ";</s>";
}

TEST(XmlTokenizer, ExpandsEntitiesOfTheInternalSubset) {
    const EventCase cases[] = {
        {"in attribute values, as design tools declare namespaces",
         R"(<!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">]><svg xmlns="&ns_svg;"/>)",
         "S:svg{xmlns=http://www.w3.org/2000/svg}/|"},
        {"nested, with character references inside",
         R"(<!DOCTYPE s [<!ENTITY a "x&b;y"><!ENTITY b "&#65;&amp;">]><s>&a;&a;</s>)", "S:s|T:xA&yxA&y|E:s|"},
        {"the first declaration binds", R"(<!DOCTYPE s [<!ENTITY a "1"><!ENTITY a "2">]><s>&a;</s>)", "S:s|T:1|E:s|"},
        {"markup in a value is read as markup where it is referenced",
         R"(<!DOCTYPE s [<!ENTITY R "<rect x='1'/><b>t</b>">]><s><g>&R;</g></s>)",
         "S:s|S:g|S:rect{x=1}/|S:b|T:t|E:b|E:g|E:s|"},
        {"text around a markup entity stays in order", R"(<!DOCTYPE s [<!ENTITY R "<r/>">]><s>a &R; b&R;</s>)",
         "S:s|T:a |S:r/|T: b|S:r/|E:s|"},
        {"markup reached through a text entity, and entities inside markup",
         R"(<!DOCTYPE s [<!ENTITY t "x&R;y"><!ENTITY R "<r v='&n;'/>"><!ENTITY n "7">]><s>&t;</s>)",
         "S:s|T:x|S:r{v=7}/|T:y|E:s|"},
        {"a markup entity in an attribute value is character data",
         R"(<!DOCTYPE s [<!ENTITY m "&#60;b/>">]><s v="&m;">&m;</s>)", "S:s{v=<b/>}|T:<b/>|E:s|"},
        {"single-quoted values", "<!DOCTYPE s [<!ENTITY q 'say \"hi\"'>]><s a=\"&q;\"/>", "S:s{a=say \"hi\"}/|"},
        {"external entities expand to nothing", R"(<!DOCTYPE s [<!ENTITY e SYSTEM "file:///etc/passwd">]><s>a&e;b</s>)",
         "S:s|T:ab|E:s|"},
    };
    for (const auto& c : cases) EXPECT_EQ(events(c.xml), c.expected) << c.name;

    tv::XmlTokenizer t(R"(<!DOCTYPE s [<!ENTITY e PUBLIC "-//x" "http://example.com/e">]><s>&e;&e;</s>)");
    // Reads to the end first, so that both uses of &e; have been met before the notes are counted.
    while (t.next() != tv::XmlEvent::End) {}
    ASSERT_EQ(t.notes().size(), 1u) << "one note per external entity, however often it is used";
    EXPECT_NE(t.notes()[0].find("external entity &e; is not loaded"), std::string::npos);
}

TEST(XmlTokenizer, EntityBombsStopWithAnError) {
    // xml is an owning string here, unlike in the other case tables, because several documents are
    // built at run time.
    struct BombCase {
        const char* name;
        std::string xml;
        std::string_view message;
    };
    const std::string wide(60000, 'a');
    // About 240 KB of input asks for 60000 x 60000 = 3.6 billion characters. Nothing is nested, so
    // only a limit on the total can stop it.
    std::string quadratic = "<!DOCTYPE s [<!ENTITY a \"" + wide + "\">]><s>";
    for (int i = 0; i < 60000; ++i) quadratic += "&a;";
    quadratic += "</s>";
    std::string deep = "<!DOCTYPE s [<!ENTITY e0 \"x\">";
    // Each entity refers once to the one before, so &e20; stands for a single "x". The size limit
    // never comes into play and the depth limit must act alone.
    for (int i = 1; i <= 20; ++i) deep += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    deep += "]><s>&e20;</s>";
    // laughs(9, 10) would give a billion leaves, yet nests only ten entities, l0 to l9, so it
    // meets the size limit rather than the depth limit. The attribute variant puts a tag with &l9;
    // in front of the body, so the attribute value is expanded before any text is.
    const BombCase cases[] = {
        {"billion laughs", laughs(9, 10), "entities expand to more than"},
        {"billion laughs in an attribute", laughs(9, 10).replace(laughs(9, 10).find("<s>"), 3, "<s a=\"&l9;\"/><s>"),
         "entities expand to more than"},
        {"quadratic blow-up", quadratic, "entities expand to more than"},
        {"self reference", R"(<!DOCTYPE s [<!ENTITY a "x&a;">]><s>&a;</s>)", "entity &a; refers to itself"},
        {"mutual reference", R"(<!DOCTYPE s [<!ENTITY a "&b;"><!ENTITY b "&a;">]><s>&a;</s>)", "refers to itself"},
        {"nesting too deep", deep, "entities nested more than 16 deep"},
        {"parameter entities are not general ones", R"(<!DOCTYPE s [<!ENTITY % p "x">]><s>&p;</s>)",
         "unknown entity reference &p;"},
        {"billion laughs of markup", laughs(9, 10, "<a/>"), "entities expand to more than"},
        {"markup that refers to itself", R"(<!DOCTYPE s [<!ENTITY a "<b/>&a;">]><s>&a;</s>)",
         "entity &a; refers to itself"},
        {"a tag cut off at the end of its entity", R"(<!DOCTYPE s [<!ENTITY a "<b x='1'">]><s>&a;/></s>)",
         "in the text of entity &a;: unterminated start tag"},
    };
    for (const auto& c : cases) {
        try {
            events(c.xml);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const tv::XmlSyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << " gave " << e.what();
        }
    }
    // A document just under the limit still reads.
    EXPECT_NO_THROW(events(laughs(4, 10)));
    // 10000 copies of <a/>, 40000 characters in all, which are read as markup and so give 10000
    // start tags rather than one text.
    EXPECT_NO_THROW(events(laughs(4, 10, "<a/>")));
}

TEST(XmlTokenizer, ViewsAreValidUntilTheNextEvent) {
    // Several decoded values in one tag share a buffer that grows while the tag is read;
    // every view must still show its own value afterwards.
    std::string xml = "<a";
    // The references force each value to be decoded, so it cannot simply point into the source: v7
    // is written &lt;7&gt; and must read <7>.
    for (int i = 0; i < 200; ++i) xml += " v" + std::to_string(i) + "=\"&lt;" + std::to_string(i) + "&gt;\"";
    xml += "/>";
    tv::XmlTokenizer t(xml);
    ASSERT_EQ(t.next(), tv::XmlEvent::StartTag);
    // Stops the test on a wrong count, since the loop below indexes all 200 entries.
    ASSERT_EQ(t.attributes().size(), 200u);
    // Values are compared only after the whole tag has been read, when any growth of the buffer is
    // over; the early ones are the most exposed to it.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(t.attributes()[static_cast<std::size_t>(i)].value, "<" + std::to_string(i) + ">");
    EXPECT_EQ(t.next(), tv::XmlEvent::End);
}

} // namespace
