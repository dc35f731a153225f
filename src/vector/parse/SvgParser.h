#pragma once

#include "document/SvgGraph.h"
#include "parse/SvgAttributeMap.h"
#include "parse/GenericParser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tv {

class XmlTokenizer;
namespace detail {
class TextBuilder;
}

/// Prints a warning as one line on the debug console (the picture path's default).
void defaultWarn(const QString& message);
/// Drops a warning (the editable-document path).
void nullWarn(const QString& message);

/// One entry of a parser's exported-id list: a plain string, or a regular expression. An
/// id is exported when the pattern has a match whose text is the whole id.
class ExportedIdPattern {
public:
    ExportedIdPattern(QString plain) : pattern_(std::move(plain)) {}            // NOLINT: implicit on purpose
    ExportedIdPattern(QRegularExpression regex) : pattern_(std::move(regex)) {} // NOLINT
    bool matchesWhole(const QString& id) const;

private:
    std::variant<QString, QRegularExpression> pattern_;
};

/// Reads SVG text into a document (SvgDOM) in one pass over the XML events: nodes in
/// document order, the id map, the style sheet, and a warning for everything it skips.
/// One object serves one parse.
class SvgParser : public GenericParser {
public:
    /// Called with the finished document when the parse is to produce a picture at once.
    using DocumentBuilder = std::function<void(SvgDOM&)>;

    /// Containers nested deeper than this are skipped with their content (one warning):
    /// every later stage walks the tree recursively, so its depth must stay bounded.
    static constexpr std::size_t kMaxNesting = 256;

    SvgParser(WarnF warn, QList<ExportedIdPattern> exportedIDs, DocumentBuilder builder = {});
    ~SvgParser() override;

    /// Parses UTF-8 text. Throws ParseError for text that is not well-formed XML and for a
    /// document without an svg element; every other problem is a warning.
    void parseUtf8(std::string_view utf8);

    /// The result, once parsed.
    std::shared_ptr<SvgDOM> svg;
    SvgIdLookup idLookup;

private:
    struct TagEntry {
        std::size_t parentStackLength;
        std::string name;
    };
    // Transparent hashing so that a tag name read as a view needs no copy to be looked up.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Events
    void startTag(const XmlTokenizer& tokenizer);
    void endTag(std::string_view name);
    void textEvent(std::string_view text);
    void buildResult();
    void dispatch(std::string_view name);
    void endElementBookkeeping(std::string_view name);
    QString currentTag() const;

    // Attributes
    void toMap(const XmlTokenizer& tokenizer);
    // Properties of a style text into a map. Those marked "!important" go to important
    // when given (style-sheet rules); in a style attribute they replace what into holds,
    // and are copied to ownImportant when given.
    void parseStyle(std::string_view text, SvgAttributeMap& into, SvgAttributeMap* important = nullptr,
                    SvgAttributeMap* ownImportant = nullptr);
    void warnUnusedAttributes();
    std::optional<QString> getHref();
    std::optional<double> length(std::string_view key, const PercentF& percent);

    // Elements (SvgParserElements.cpp)
    void processSvg();
    void processGroup(const std::shared_ptr<SvgGroup>& group);
    void processSymbol();
    void processMask(bool clipPath);
    void processPath();
    void processRect();
    void processEllipse(const QString& tag);
    void processLine();
    void processPoly(const QString& tag, bool close);
    void processImage();
    void processUse();
    void processGradient(bool radial);
    void processStop();
    void processId(const SvgNodePtr& node);
    void addChild(const SvgNodePtr& node);
    void finishNode(const std::shared_ptr<SvgInheritableAttributesNode>& node);
    std::optional<QRectF> getViewbox(const std::optional<QString>& text);
    std::optional<SvgCoordinate> gradientCoordinate(std::string_view key);

    // Presentation properties (SvgParserProperties.cpp)
    // opaqueIsAValue keeps an opacity of 1 as a value (a style rule's "opacity: 1" still
    // replaces a lower one when it is important); an element's own 1 is simply no group alpha.
    void processInheritable(SvgInheritableAttributes& node, SvgAttributeMap& attrs, bool opaqueIsAValue = false);
    void processGroupEffects(SvgInheritableAttributes& node, SvgAttributeMap& attrs, bool opaqueIsAValue);
    void processInheritableText(SvgInheritableTextAttributes& node, SvgAttributeMap& attrs);

    // Text and style sheets (SvgParserText.cpp)
    void processText();
    void processTspan();
    void processStyleSheet(const std::string& text);

    QList<ExportedIdPattern> exportedIDs_;
    DocumentBuilder builder_;
    std::string_view currentTag_; // valid while a start tag is processed
    QSet<QString> ignoredTags_;
    QSet<QString> warnedAttributes_;
    std::vector<std::shared_ptr<SvgGroup>> parentStack_;
    std::vector<TagEntry> tagStack_;
    // How many entries of each name the tag stack holds, so that an end tag that matches
    // nothing is recognised without walking the whole stack (deep garbage stays linear).
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> openTagCounts_;
    double percentWidth_ = 100;
    double percentHeight_ = 100;
    std::unique_ptr<detail::TextBuilder> textBuilder_;
    std::optional<std::string> styleText_;
    std::shared_ptr<SvgGradientColor> currentGradient_;
    bool svgSeen_ = false;
    bool nestingWarned_ = false;
    std::shared_ptr<SvgStylesheet> stylesheet_;
    SvgAttributeMap attrs_;
    // The properties of the current element's style attribute marked "!important".
    SvgAttributeMap ownImportant_;
    bool selfClosing_ = false;

    PercentF widthPercent_;
    PercentF heightPercent_;
    PercentF minPercent_;
    PercentF percentOK_;
};

/// The parser over one text held by the parser itself.
class StringSvgParser : public SvgParser {
public:
    StringSvgParser(const QString& text, WarnF warn, QList<ExportedIdPattern> exportedIDs,
                    DocumentBuilder builder = {});
    StringSvgParser(QByteArray utf8, WarnF warn, QList<ExportedIdPattern> exportedIDs, DocumentBuilder builder = {});

    /// Runs the parse; afterwards svg and idLookup hold the result.
    void parse();

private:
    QByteArray utf8_;
};

} // namespace tv
