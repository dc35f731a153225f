/*
 * Splits XML text held in memory into start tag, end tag, text and CDATA events, pulled one at a
 * time through next(). The constructor rejects bad UTF-8 first, so the readers can work on single
 * bytes. next() looks at the byte at pos_ and hands over to a reader, which fills the event fields
 * and moves pos_ on. A DOCTYPE fills the entity table; a later reference to an entity holding
 * markup swaps in_ for its replacement text, with the outer input kept on frames_, while other
 * references are decoded into text. Faults go to fail(), which throws.
 */
#include "parse/XmlTokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 256> makeNameTable() {
    // Bit 1: may start a name; bit 2: may continue one. Every byte of a multi-byte UTF-8
    // sequence counts as a name character: the input was validated as UTF-8 already and
    // SVG names are ASCII in practice, so the exact XML name classes buy nothing here.
    std::array<std::uint8_t, 256> t{};
    // The value 3 sets both bits, so the byte may start or continue a name; 2 lets it continue one
    // only, and 0 ends the name.
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = 3;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = 3;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 2;
    // The counter is an int because a byte-sized one would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int c = 0x80; c <= 0xFF; ++c) t[static_cast<std::size_t>(c)] = 3;
    t['_'] = 3;
    t[':'] = 3;
    t['-'] = 2;
    t['.'] = 2;
    return t;
}

constexpr auto kNameTable = makeNameTable();

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Needs at <= s.size(): the subtraction is unsigned and would wrap for a position past the end.
bool startsWith(std::string_view s, std::size_t at, std::string_view prefix) {
    return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

// Writes one code point as one to four UTF-8 bytes, six bits in each continuation byte. 0xE9
// becomes C3 A9: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9. The range is
// not checked here; decodeInto() runs isXmlChar() first.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Characters that XML 1.0 allows in a document; a character reference must name one.
bool isXmlChar(std::uint32_t cp) {
    // Tab, line feed and carriage return are the permitted controls, so a reference such as &#0;
    // is refused.
    if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    if (cp == 0xFFFE || cp == 0xFFFF) return false;
    return cp <= 0x10FFFF;
}

} // namespace

XmlSyntaxError::XmlSyntaxError(const std::string& what, std::size_t offset, std::size_t line, std::size_t column)
    : std::runtime_error(what), offset_(offset), line_(line), column_(column) {}

// The tokenizer keeps a view, so the input must outlive it. A byte order mark is stepped over by
// moving pos_ and not by cutting in_, which keeps reported offsets relative to the start of the
// whole input.
XmlTokenizer::XmlTokenizer(std::string_view input) : in_(input) {
    checkUtf8();
    if (startsWith(in_, 0, "\xEF\xBB\xBF")) pos_ = 3;
    attributes_.reserve(16);
}

// Does not return: callers rely on the throw and carry on as if the checked condition held. Line
// and column are worked out here by rescanning the document, so normal parsing pays nothing for
// them.
void XmlTokenizer::fail(const std::string& what, std::size_t at) const {
    // Inside replacement text the fault is reported at the reference in the document,
    // which is where the author can look.
    const std::string_view doc = frames_.empty() ? in_ : frames_.front().in;
    const std::string message = frames_.empty() ? what : "in the text of entity &" + expanding_.front() + ";: " + what;
    if (!frames_.empty()) at = frames_.front().referenceAt;
    // Callers may pass a position at or past the end, for example when input stops inside a tag.
    at = std::min(at, doc.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (doc[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::size_t column = at - lineStart + 1;
    throw XmlSyntaxError("XML syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                             ": " + message,
                         at, line, column);
}

void XmlTokenizer::checkUtf8() const {
    const auto* s = reinterpret_cast<const unsigned char*>(in_.data());
    const std::size_t n = in_.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: the common case for SVG text.
        if (i + 8 <= n) {
            std::uint64_t word;
            // Copied with memcpy because s + i need not be aligned for a 64-bit read. The mask
            // tests the top bit of all eight bytes at once; if one is set, the code below goes on
            // byte by byte.
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        // Lead bytes C0 and C1 could only begin overlong forms and F5 upwards would pass 0x10FFFF,
        // so these ranges leave them out. That is why the overlong test further down needs no case
        // for two bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            fail("invalid UTF-8", i);
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of
        // input is not read past it.
        if (n - i < len) fail("invalid UTF-8", i);
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) fail("invalid UTF-8", i);
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The lead byte alone does not settle the range: E0 80 80 decodes to 0, an overlong form,
        // and F4 90 80 80 to 0x110000, past the last code point. Surrogates are refused as well.
        const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8", i);
        i += len;
    }
}

// Returns the position after the name, or at itself when no name starts there; callers compare the
// two to detect a missing name.
std::size_t XmlTokenizer::scanName(std::size_t at) const {
    // The cast to unsigned char matters: where char is signed, a byte from 0x80 up would otherwise
    // become a negative index.
    if (at >= in_.size() || !(kNameTable[static_cast<unsigned char>(in_[at])] & 1)) return at;
    ++at;
    while (at < in_.size() && (kNameTable[static_cast<unsigned char>(in_[at])] & 2)) ++at;
    return at;
}

std::size_t XmlTokenizer::skipSpace(std::size_t at) const {
    while (at < in_.size() && isSpace(in_[at])) ++at;
    return at;
}

std::size_t XmlTokenizer::find(std::string_view needle, std::size_t from) const {
    return in_.find(needle, from);
}

// Appends raw to out with its references replaced, copying the stretches between them whole. out
// is not cleared, so attribute values can share one arena and nested entities can write to the
// same target. rawOffset is the position of raw in the input, used to place errors.
void XmlTokenizer::decodeInto(std::string_view raw, std::size_t rawOffset, std::string& out) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        std::size_t j = amp + 1;
        if (j < raw.size() && raw[j] == '#') {
            ++j;
            // Only a lower-case x marks a hexadecimal reference, as XML requires; &#x41; gives 4 *
            // 16 + 1 = 65, the letter A.
            const bool hex = j < raw.size() && raw[j] == 'x';
            if (hex) ++j;
            const std::size_t digitsStart = j;
            std::uint32_t cp = 0;
            bool tooBig = false;
            while (j < raw.size()) {
                const char c = raw[j];
                std::uint32_t d;
                if (c >= '0' && c <= '9') {
                    d = static_cast<std::uint32_t>(c - '0');
                } else if (hex && c >= 'a' && c <= 'f') {
                    d = static_cast<std::uint32_t>(c - 'a' + 10);
                } else if (hex && c >= 'A' && c <= 'F') {
                    d = static_cast<std::uint32_t>(c - 'A' + 10);
                } else {
                    break;
                }
                cp = cp * (hex ? 16 : 10) + d;
                // Keep scanning digits of an absurdly long reference without overflowing.
                if (cp > 0x10FFFF) {
                    tooBig = true;
                    // Pinning the value just above the limit keeps the next step small: 0x110000 *
                    // 16 + 15 still fits in 32 bits.
                    cp = 0x110000;
                }
                ++j;
            }
            if (j == digitsStart || j >= raw.size() || raw[j] != ';')
                fail("malformed character reference", rawOffset + amp);
            if (tooBig || !isXmlChar(cp)) fail("character reference to an illegal character", rawOffset + amp);
            appendUtf8(out, cp);
            i = j + 1;
            continue;
        }
        // Without a semicolon the entity name stays empty, matches no branch and ends in fail().
        // The step to semi + 1 at the bottom is therefore reached only when a semicolon was found.
        const std::size_t semi = raw.find(';', j);
        const std::string_view entity = semi == std::string_view::npos ? std::string_view() : raw.substr(j, semi - j);
        // The five predefined names are tested before the table, so a declaration of the same name
        // in the DOCTYPE does not change them here.
        if (entity == "lt") {
            out.push_back('<');
        } else if (entity == "gt") {
            out.push_back('>');
        } else if (entity == "amp") {
            out.push_back('&');
        } else if (entity == "quot") {
            out.push_back('"');
        } else if (entity == "apos") {
            out.push_back('\'');
        } else if (semi != std::string_view::npos && entities_.count(std::string(entity))) {
            expandEntity(entity, rawOffset + amp, out);
        } else {
            // The message quotes the reference up to its semicolon but at most 32 bytes, since a
            // stray ampersand may be followed by a very long text.
            const std::size_t shown = std::min<std::size_t>(raw.size() - amp, 32);
            std::string_view ref =
                raw.substr(amp, semi == std::string_view::npos ? shown : std::min(shown, semi - amp + 1));
            fail("unknown entity reference " + std::string(ref), rawOffset + amp);
        }
        i = semi + 1;
    }
}

// Puts the decoded value of an entity into out. The name must be in entities_, because the lookup
// result is used unchecked. An external entity adds nothing to the text and leaves one note,
// however often it is referenced.
void XmlTokenizer::expandEntity(std::string_view name, std::size_t at, std::string& out) {
    const std::string key(name);
    const Entity& e = entities_.find(key)->second;
    if (e.external) {
        const std::string note = "external entity &" + key + "; is not loaded";
        if (std::find(notes_.begin(), notes_.end(), note) == notes_.end()) notes_.push_back(note);
        return;
    }
    countExpansion(key, e.value.size(), at);
    // The name stays on expanding_ while its value is decoded, so a reference back to it, directly
    // or through other entities, is caught by countExpansion().
    expanding_.push_back(key);
    // The value lives in the map, which does not change while the body is read.
    decodeInto(e.value, at, out);
    expanding_.pop_back();
}

// Checks one expansion before it happens, for text and markup alike: no loop, nesting within its
// limit, and total size within its limit. expanded_ adds up over the whole parse and is not
// reduced when an entity ends, so many small references count as much as one large one.
void XmlTokenizer::countExpansion(const std::string& key, std::size_t bytes, std::size_t at) {
    if (std::find(expanding_.begin(), expanding_.end(), key) != expanding_.end())
        fail("entity &" + key + "; refers to itself", at);
    if (expanding_.size() >= kMaxEntityNesting)
        fail("entities nested more than " + std::to_string(kMaxEntityNesting) + " deep", at);
    // Counted before expanding, so a bomb stops at the limit instead of after building it.
    // Markup read from replacement text counts the same as text, so one limit holds both.
    expanded_ += bytes;
    if (expanded_ > kMaxEntityExpansion)
        fail("entities expand to more than " + std::to_string(kMaxEntityExpansion) + " bytes", at);
}

// Tells whether an entity brings a literal '<', itself or through entities it refers to. With a as
// "&b;" and b as "<g/>", both hold markup. The answer is cached in the entity; unknown and
// external names give false.
bool XmlTokenizer::holdsMarkup(const std::string& key) {
    const auto it = entities_.find(key);
    if (it == entities_.end() || it->second.external) return false;
    Entity& e = it->second;
    // A loop of references is reported when it is expanded, not here.
    if (e.markup >= 0) return e.markup == 1;
    // Marks the entity as being examined. A reference that leads back here then gets false instead
    // of recursing without end.
    e.markup = 2;
    bool markup = e.value.find('<') != std::string::npos;
    for (std::size_t i = 0; !markup && (i = e.value.find('&', i)) != std::string::npos; ++i) {
        const std::size_t semi = e.value.find(';', i + 1);
        if (semi == std::string::npos) break;
        // Character references are passed over: &#60; yields a '<' that is text and opens no tag.
        if (e.value[i + 1] != '#') markup = holdsMarkup(e.value.substr(i + 1, semi - i - 1));
    }
    e.markup = markup ? 1 : 0;
    return markup;
}

// Finds the first reference in raw to an entity that holds markup and gives its position, with the
// name stored in *name; npos leaves *name untouched.
std::size_t XmlTokenizer::markupReference(std::string_view raw, std::string* name) {
    if (entities_.empty()) return std::string_view::npos;
    for (std::size_t i = 0; (i = raw.find('&', i)) != std::string_view::npos; ++i) {
        const std::size_t semi = raw.find(';', i + 1);
        if (semi == std::string_view::npos) return std::string_view::npos;
        if (i + 1 < raw.size() && raw[i + 1] == '#') continue;
        std::string key(raw.substr(i + 1, semi - i - 1));
        if (holdsMarkup(key)) {
            *name = std::move(key);
            return i;
        }
    }
    return std::string_view::npos;
}

// If the reference at pos_ holds markup, makes its replacement text the current input and returns
// true. Otherwise nothing changes and the caller reads the reference as text. Tags and comments
// begun in the replacement must also end there, since the readers search in_ alone.
bool XmlTokenizer::enterMarkupEntity() {
    if (entities_.empty() || pos_ + 1 >= in_.size() || in_[pos_ + 1] == '#') return false;
    const std::size_t semi = in_.find(';', pos_ + 1);
    if (semi == std::string_view::npos) return false;
    const std::string key(in_.substr(pos_ + 1, semi - pos_ - 1));
    if (!holdsMarkup(key)) return false;
    const Entity& e = entities_.find(key)->second;
    countExpansion(key, e.value.size(), pos_);
    // Nested entities inherit the position of the outermost reference, the one place that exists
    // in the document itself.
    const std::size_t referenceAt = frames_.empty() ? pos_ : frames_.front().referenceAt;
    // The outer input and the position after the semicolon must be saved before in_ is replaced;
    // next() restores both when the replacement text runs out.
    frames_.push_back({in_, semi + 1, referenceAt});
    expanding_.push_back(key);
    in_ = e.value;
    pos_ = 0;
    return true;
}

// Reads one declaration starting at "<!ENTITY" (8 bytes) and returns the position after its '>',
// or the end of input when unterminated, which makes skipDoctype() fail. The value is stored
// undecoded, so references inside it are resolved when the entity is used.
std::size_t XmlTokenizer::readEntityDeclaration(std::size_t at) {
    std::size_t p = skipSpace(at + 8);
    // Parameter entities only serve other declarations, which are not read.
    const bool parameter = p < in_.size() && in_[p] == '%';
    if (parameter) p = skipSpace(p + 1);
    const std::size_t nameEnd = scanName(p);
    if (nameEnd == p) fail("entity name expected", p);
    std::string name(in_.substr(p, nameEnd - p));
    p = skipSpace(nameEnd);
    Entity entity;
    if (p < in_.size() && (in_[p] == '"' || in_[p] == '\'')) {
        const std::size_t close = in_.find(in_[p], p + 1);
        // The DOCTYPE's own scan reports the unterminated declaration.
        if (close == std::string_view::npos) return in_.size();
        entity.value = std::string(in_.substr(p + 1, close - p - 1));
        p = close + 1;
    } else {
        entity.external = true;
    }
    // The rest (an external identifier, NDATA) up to the closing '>'.
    while (p < in_.size() && in_[p] != '>') {
        // Quoted parts are jumped over whole, so a '>' inside a system identifier does not end the
        // declaration.
        if (in_[p] == '"' || in_[p] == '\'') {
            const std::size_t close = in_.find(in_[p], p + 1);
            if (close == std::string_view::npos) break;
            p = close;
        }
        ++p;
    }
    if (p >= in_.size()) return p;
    // The first declaration of a name is binding.
    if (!parameter) entities_.try_emplace(std::move(name), std::move(entity));
    return p + 1;
}

// Loops until there is something to report; comments, processing instructions and declarations
// yield no event. A self-closing tag gives one StartTag event with selfClosing_ set and no EndTag.
// The event's views may point into reused buffers, so they must be read before the next call.
XmlEvent XmlTokenizer::next() {
    for (;;) {
        eventStart_ = frames_.empty() ? pos_ : frames_.front().referenceAt;
        if (pos_ >= in_.size()) {
            if (frames_.empty()) return XmlEvent::End;
            // The end of replacement text: back to where its reference ended.
            in_ = frames_.back().in;
            pos_ = frames_.back().resume;
            frames_.pop_back();
            expanding_.pop_back();
            continue;
        }
        // Must come before readText(), which would otherwise be asked to start at a reference it
        // has to stop in front of, and would make no progress.
        if (in_[pos_] == '&' && enterMarkupEntity()) continue;
        if (in_[pos_] != '<') {
            readText();
            return XmlEvent::Text;
        }
        if (pos_ + 1 >= in_.size()) fail("unexpected end of input after '<'", pos_);
        const char c = in_[pos_ + 1];
        if (c == '/') {
            readEndTag();
            return XmlEvent::EndTag;
        }
        if (c == '?') {
            const std::size_t close = find("?>", pos_ + 2);
            if (close == std::string_view::npos) fail("unterminated processing instruction", pos_);
            pos_ = close + 2;
            continue;
        }
        if (c == '!') {
            if (startsWith(in_, pos_, "<!--")) {
                // The search starts after the opening four bytes, so the dashes of "<!-->" are not
                // taken for the end of the comment.
                const std::size_t close = find("-->", pos_ + 4);
                if (close == std::string_view::npos) fail("unterminated comment", pos_);
                pos_ = close + 3;
                continue;
            }
            if (startsWith(in_, pos_, "<![CDATA[")) {
                const std::size_t close = find("]]>", pos_ + 9);
                if (close == std::string_view::npos) fail("unterminated CDATA section", pos_);
                // CDATA content is passed on as written; an ampersand in it is not a reference.
                text_ = in_.substr(pos_ + 9, close - pos_ - 9);
                pos_ = close + 3;
                return XmlEvent::CData;
            }
            // Has to be tested before the general declaration case, which would stop at the first
            // unquoted '>' inside the internal subset.
            if (startsWith(in_, pos_, "<!DOCTYPE")) {
                skipDoctype();
                continue;
            }
            skipDeclaration();
            continue;
        }
        readStartTag();
        return XmlEvent::StartTag;
    }
}

void XmlTokenizer::readText() {
    const std::size_t lt = in_.find('<', pos_);
    std::size_t end = lt == std::string_view::npos ? in_.size() : lt;
    // Text stops before a reference that brings markup; the next event enters it.
    std::string key;
    if (const std::size_t cut = markupReference(in_.substr(pos_, end - pos_), &key); cut != std::string_view::npos)
        end = pos_ + cut;
    const std::string_view raw = in_.substr(pos_, end - pos_);
    // Text without references is handed out as a view of the input with no copy. Otherwise it is
    // decoded into textBuffer_, so "a&lt;b" arrives as "a<b".
    if (raw.find('&') == std::string_view::npos) {
        text_ = raw;
    } else {
        textBuffer_.clear();
        decodeInto(raw, pos_, textBuffer_);
        text_ = textBuffer_;
    }
    pos_ = end;
}

// Reads the name and splits off a prefix: "</svg:g >" gives svg:g and the local name g. Whether it
// matches an open start tag is not checked here.
void XmlTokenizer::readEndTag() {
    const std::size_t nameStart = pos_ + 2;
    const std::size_t nameEnd = scanName(nameStart);
    if (nameEnd == nameStart) fail("element name expected in end tag", nameStart);
    qualifiedName_ = in_.substr(nameStart, nameEnd - nameStart);
    const std::size_t colon = qualifiedName_.find(':');
    localName_ = colon == std::string_view::npos ? qualifiedName_ : qualifiedName_.substr(colon + 1);
    const std::size_t p = skipSpace(nameEnd);
    if (p >= in_.size() || in_[p] != '>') fail("'>' expected to close end tag", p);
    selfClosing_ = false;
    attributes_.clear();
    pos_ = p + 1;
}

// Reads a whole start tag with its attributes. pos_ stays on the '<' until the end, so an
// unterminated tag is reported where it begins.
void XmlTokenizer::readStartTag() {
    const std::size_t nameStart = pos_ + 1;
    const std::size_t nameEnd = scanName(nameStart);
    if (nameEnd == nameStart) fail("element name expected after '<'", nameStart);
    qualifiedName_ = in_.substr(nameStart, nameEnd - nameStart);
    const std::size_t colon = qualifiedName_.find(':');
    localName_ = colon == std::string_view::npos ? qualifiedName_ : qualifiedName_.substr(colon + 1);
    attributes_.clear();
    decodedSlots_.clear();
    valueArena_.clear();

    std::size_t p = nameEnd;
    for (;;) {
        const std::size_t afterName = p;
        p = skipSpace(p);
        if (p >= in_.size()) fail("unterminated start tag", pos_);
        const char c = in_[p];
        if (c == '>') {
            selfClosing_ = false;
            ++p;
            break;
        }
        if (c == '/') {
            if (p + 1 >= in_.size() || in_[p + 1] != '>') fail("'>' expected after '/'", p + 1);
            selfClosing_ = true;
            p += 2;
            break;
        }
        // Tested after '>' and '/', which may follow a name or value directly; another attribute
        // may not, so a="1"b="2" fails at b.
        if (p == afterName) fail("white space expected before attribute", p);
        const std::size_t attrEnd = scanName(p);
        if (attrEnd == p) fail("attribute name expected", p);
        const std::string_view attrName = in_.substr(p, attrEnd - p);
        p = skipSpace(attrEnd);
        if (p >= in_.size() || in_[p] != '=') fail("'=' expected after attribute name", p);
        p = skipSpace(p + 1);
        if (p >= in_.size() || (in_[p] != '"' && in_[p] != '\'')) fail("quoted attribute value expected", p);
        const char quote = in_[p];
        const std::size_t valueStart = p + 1;
        const std::size_t close = in_.find(quote, valueStart);
        if (close == std::string_view::npos) fail("unterminated attribute value", p);
        const std::string_view raw = in_.substr(valueStart, close - valueStart);
        // A '<' inside a value is not allowed and almost always means a missing quote;
        // reporting it here points at the real fault instead of somewhere far below.
        if (const std::size_t lt = raw.find('<'); lt != std::string_view::npos)
            fail("'<' in attribute value", valueStart + lt);
        if (raw.find('&') == std::string_view::npos) {
            attributes_.push_back({attrName, raw});
        } else {
            const std::size_t offset = valueArena_.size();
            decodeInto(raw, valueStart, valueArena_);
            // The arena can move while it grows, so a decoded value is noted as offset and length,
            // and its view is filled in after the loop. For a first attribute "x&amp;y" the arena
            // holds "x&y" and the slot is attribute 0, offset 0, length 3.
            decodedSlots_.push_back({attributes_.size(), offset, valueArena_.size() - offset});
            attributes_.push_back({attrName, {}});
        }
        p = close + 1;
    }
    for (const DecodedSlot& slot : decodedSlots_)
        attributes_[slot.attribute].value = std::string_view(valueArena_).substr(slot.offset, slot.length);
    pos_ = p;
}

// Walks to the '>' that ends the DOCTYPE, collecting entity declarations from the internal subset
// between '[' and ']'. Inside the subset a '>' closes some other declaration and is stepped over.
// Running out of input leaves the loop and fails at the start of the DOCTYPE.
void XmlTokenizer::skipDoctype() {
    const std::size_t start = pos_;
    std::size_t p = pos_ + 9;
    bool inSubset = false;
    while (p < in_.size()) {
        const char c = in_[p];
        // Quoted strings are skipped first, so brackets and '>' in them do not count. Comments and
        // processing instructions get their own cases because an apostrophe in one would otherwise
        // open a string.
        if (c == '"' || c == '\'') {
            const std::size_t close = in_.find(c, p + 1);
            if (close == std::string_view::npos) break;
            p = close + 1;
        } else if (inSubset && startsWith(in_, p, "<!--")) {
            const std::size_t close = find("-->", p + 4);
            if (close == std::string_view::npos) break;
            p = close + 3;
        } else if (inSubset && startsWith(in_, p, "<!ENTITY")) {
            p = readEntityDeclaration(p);
        } else if (inSubset && startsWith(in_, p, "<?")) {
            const std::size_t close = find("?>", p + 2);
            if (close == std::string_view::npos) break;
            p = close + 2;
        } else if (c == '[' && !inSubset) {
            inSubset = true;
            ++p;
        } else if (c == ']' && inSubset) {
            inSubset = false;
            ++p;
        } else if (c == '>' && !inSubset) {
            pos_ = p + 1;
            return;
        } else {
            ++p;
        }
    }
    fail("unterminated DOCTYPE", start);
}

// Skips a "<!" construct that is not a comment, CDATA section or DOCTYPE, up to the first '>'
// outside quotes.
void XmlTokenizer::skipDeclaration() {
    const std::size_t start = pos_;
    std::size_t p = pos_ + 2;
    while (p < in_.size()) {
        const char c = in_[p];
        if (c == '"' || c == '\'') {
            const std::size_t close = in_.find(c, p + 1);
            if (close == std::string_view::npos) break;
            p = close + 1;
        } else if (c == '>') {
            pos_ = p + 1;
            return;
        } else {
            ++p;
        }
    }
    fail("unterminated declaration", start);
}

} // namespace tv
