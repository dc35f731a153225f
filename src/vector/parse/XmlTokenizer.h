#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tv {

/// Raised by XmlTokenizer on text that is not well-formed markup; says where.
class XmlSyntaxError : public std::runtime_error {
public:
    XmlSyntaxError(const std::string& what, std::size_t offset, std::size_t line, std::size_t column);

    /// Byte offset of the fault in the input.
    std::size_t offset() const { return offset_; }
    /// 1-based line and column (column counted in bytes).
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }

private:
    std::size_t offset_;
    std::size_t line_;
    std::size_t column_;
};

/// What XmlTokenizer::next() found.
enum class XmlEvent : std::uint8_t {
    StartTag, ///< `<a ...>` or `<a .../>` (see selfClosing())
    EndTag,   ///< `</a>`
    Text,     ///< character data with entities decoded
    CData,    ///< the content of a CDATA section, as written
    End,      ///< the input is exhausted
};

/// One attribute of the current start tag. Both views stay valid until the next call
/// to XmlTokenizer::next().
struct XmlAttribute {
    std::string_view name;  ///< qualified name as written (prefix kept)
    std::string_view value; ///< value with entity and character references decoded
};

/// A pull tokenizer for UTF-8 XML. It yields tags, text and CDATA in document order and
/// deliberately does not check that tags nest: the SVG parser recovers from mismatched
/// end tags itself. Comments, processing instructions and declarations are skipped.
/// General entities declared in the DOCTYPE's internal subset are expanded in text and
/// attribute values (design tools declare namespaces and repeated values so), within
/// limits that stop entity bombs: the replacement text of a whole document is bounded,
/// and so is the nesting of references. Replacement text that holds markup (design tools
/// declare repeated shapes so) is read as markup where the reference stands in content,
/// as if written there; other replacement text is character data, and so is any
/// replacement text inside an attribute value. External entities are never fetched: a
/// reference to one expands to nothing and is noted.
///
/// Names, text and values are views into the input where nothing had to be decoded, and
/// into buffers reused from event to event otherwise, so a long document is read with
/// almost no allocation. Any malformed markup raises XmlSyntaxError.
class XmlTokenizer {
public:
    /// The input must outlive the tokenizer. It is checked to be valid UTF-8 up front.
    explicit XmlTokenizer(std::string_view input);

    /// Advances to the next event.
    XmlEvent next();

    /// Local name of the current start or end tag (prefix removed).
    std::string_view name() const { return localName_; }
    /// Qualified name of the current start or end tag, as written.
    std::string_view qualifiedName() const { return qualifiedName_; }
    /// True when the current start tag ends with "/>".
    bool selfClosing() const { return selfClosing_; }
    /// Attributes of the current start tag, in document order.
    std::span<const XmlAttribute> attributes() const { return attributes_; }
    /// Decoded content of the current Text event, or the content of a CData event.
    std::string_view text() const { return text_; }
    /// Byte offset where the current event starts.
    std::size_t eventOffset() const { return eventStart_; }
    /// What was skipped on the way (references to external entities), one line each.
    const std::vector<std::string>& notes() const { return notes_; }

    /// Replacement text a document may expand to in all, in bytes.
    static constexpr std::size_t kMaxEntityExpansion = std::size_t(1) << 20;
    /// References inside replacement text inside replacement text...
    static constexpr std::size_t kMaxEntityNesting = 16;

private:
    [[noreturn]] void fail(const std::string& what, std::size_t at) const;
    void checkUtf8() const;
    std::size_t scanName(std::size_t at) const;
    std::size_t skipSpace(std::size_t at) const;
    std::size_t find(std::string_view needle, std::size_t from) const;
    void decodeInto(std::string_view raw, std::size_t rawOffset, std::string& out);
    void expandEntity(std::string_view name, std::size_t at, std::string& out);
    void countExpansion(const std::string& key, std::size_t bytes, std::size_t at);
    bool holdsMarkup(const std::string& key);
    std::size_t markupReference(std::string_view raw, std::string* name);
    bool enterMarkupEntity();
    std::size_t readEntityDeclaration(std::size_t at);
    void readStartTag();
    void readEndTag();
    void readText();
    void skipDoctype();
    void skipDeclaration();

    std::string_view in_;
    std::size_t pos_ = 0;
    std::size_t eventStart_ = 0;

    std::string_view qualifiedName_;
    std::string_view localName_;
    bool selfClosing_ = false;
    std::vector<XmlAttribute> attributes_;
    // Decoded attribute values live in one buffer per tag; offsets are recorded first and
    // turned into views once the buffer has stopped growing.
    std::string valueArena_;
    struct DecodedSlot {
        std::size_t attribute;
        std::size_t offset;
        std::size_t length;
    };
    std::vector<DecodedSlot> decodedSlots_;
    std::string textBuffer_;
    std::string_view text_;

    struct Entity {
        std::string value;
        bool external = false;
        std::int8_t markup = -1; // unknown until asked; 2 while being worked out
    };
    // The input being read while inside the replacement text of a markup entity: the
    // text read before it is resumed where the reference ended.
    struct Frame {
        std::string_view in;
        std::size_t resume;
        std::size_t referenceAt; // where the outermost reference stands in the document
    };
    std::vector<Frame> frames_;
    std::unordered_map<std::string, Entity> entities_;
    std::vector<std::string> expanding_; // the references being expanded, outermost first
    std::size_t expanded_ = 0;           // replacement bytes so far
    std::vector<std::string> notes_;
};

} // namespace tv
