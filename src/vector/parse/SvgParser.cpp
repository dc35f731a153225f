/*
 * Turns the tokenizer's events into an SvgDOM. A start tag fills attrs_ from its attributes and
 * style text, then dispatch picks the processor for its name, which takes the keys it knows. Two
 * stacks run side by side: tagStack_ holds the open tags, parentStack_ the containers that receive
 * children, and each tag entry remembers how long parentStack_ was before it. An exception while a
 * start tag is processed becomes a warning and the parse goes on, except when memory runs out. The
 * svg element has to come first, since other elements met while parentStack_ is empty are skipped.
 */
#include "parse/SvgParser.h"

#include "parse/TextBuilder.h"
#include "parse/XmlTokenizer.h"
#include "syntax/ParseError.h"

#include <QDebug>
#include <algorithm>

namespace tv {

namespace {

std::string_view trimAscii(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void defaultWarn(const QString& message) {
    // Without noquote, qDebug would print the QString in quotes and with special characters
    // escaped.
    qDebug().noquote() << message;
}

void nullWarn(const QString&) {}

// A plain pattern has to equal the id. With the expression a|ab and the id "ab", the first match
// is "a", whose length 1 is not 2, so the answer is false.
bool ExportedIdPattern::matchesWhole(const QString& id) const {
    if (const auto* plain = std::get_if<QString>(&pattern_)) return *plain == id;
    // The first match decides: later matches cannot start at 0, and a match that does not
    // span the id is not the id.
    const auto m = std::get<QRegularExpression>(pattern_).match(id);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == id.size();
}

SvgParser::SvgParser(WarnF warn, QList<ExportedIdPattern> exportedIDs, DocumentBuilder builder)
    : GenericParser(std::move(warn)), exportedIDs_(std::move(exportedIDs)), builder_(std::move(builder)),
      stylesheet_(std::make_shared<SvgStylesheet>()) {
    // These functions read the reference size when they are called, so the size that processSvg
    // sets later counts: with percentWidth_ at 200, 50 gives 100. They capture this, which ties
    // them to this one object.
    widthPercent_ = [this](double n) { return n / 100 * percentWidth_; };
    heightPercent_ = [this](double n) { return n / 100 * percentHeight_; };
    minPercent_ = [this](double n) { return n / 100 * std::min(percentWidth_, percentHeight_); };
    percentOK_ = [](double n) { return n / 100; };
}

// Defined here because the header only declares TextBuilder, and destroying the unique_ptr to it
// needs the complete type.
SvgParser::~SvgParser() = default;

void SvgParser::parseUtf8(std::string_view utf8) {
    try {
        XmlTokenizer tokenizer(utf8);
        for (;;) {
            switch (tokenizer.next()) {
            case XmlEvent::StartTag: startTag(tokenizer); break;
            case XmlEvent::EndTag: endTag(tokenizer.name()); break;
            case XmlEvent::Text:
            case XmlEvent::CData: textEvent(tokenizer.text()); break;
            case XmlEvent::End:
                for (const std::string& note : tokenizer.notes()) warn(QStringLiteral("    ") + toQString(note));
                buildResult();
                return;
            }
        }
    } catch (const XmlSyntaxError& e) {
        throw ParseError(QString::fromUtf8(e.what()));
    }
}

void SvgParser::startTag(const XmlTokenizer& tokenizer) {
    const std::string_view name = tokenizer.name();
    // The entry copies the name, since the view belongs to the current event, and notes the length
    // of parentStack_ before the element adds to it. Closing the element restores that length: a
    // symbol takes the stack from 2 entries to 4 and its end brings it back to 2, while a path
    // changes nothing. Skipped elements get an entry as well, so their end tags still match.
    tagStack_.push_back({parentStack_.size(), std::string(name)});
    ++openTagCounts_[tagStack_.back().name];
    currentTag_ = name;
    selfClosing_ = tokenizer.selfClosing();
    try {
        if (name == "svg") {
            if (svgSeen_) throw ParseError(QStringLiteral("Second <svg> tag in file"));
            toMap(tokenizer);
            processSvg();
        } else if (parentStack_.empty()) {
            warn(QStringLiteral("    Ignoring ") + toQString(name) + QStringLiteral(" outside of <svg></svg>"));
        } else if (parentStack_.size() > kMaxNesting) {
            if (!nestingWarned_)
                warn(QStringLiteral("    Ignoring elements nested more than %1 deep").arg(kMaxNesting));
            nestingWarned_ = true;
        } else {
            toMap(tokenizer);
            dispatch(name);
        }
    } catch (const ParseError& e) {
        warn(e.toString());
    } catch (const NumberFormatError& e) {
        warn(e.toString());
    } catch (const std::bad_alloc&) {
        // Passed on explicitly, because the general handler below would otherwise turn it into a
        // warning.
        throw;
    } catch (const std::exception& e) {
        warn(QString::fromUtf8(e.what()));
    }
    // A self-closing element is closed here at once, with the same steps as in endTag. The count
    // is lowered before the pop, because entry refers into the stack.
    if (selfClosing_) {
        const TagEntry& entry = tagStack_.back();
        if (parentStack_.size() > entry.parentStackLength) parentStack_.resize(entry.parentStackLength);
        --openTagCounts_.find(entry.name)->second;
        tagStack_.pop_back();
        endElementBookkeeping(name);
    }
    currentTag_ = {};
}

QString SvgParser::currentTag() const {
    return toQString(currentTag_);
}

void SvgParser::endElementBookkeeping(std::string_view name) {
    if (name == "text") {
        textBuilder_.reset();
    } else if (name == "tspan") {
        if (textBuilder_) textBuilder_->popSpan();
    } else if (name == "linearGradient" || name == "radialGradient") {
        currentGradient_.reset();
    }
}

void SvgParser::endTag(std::string_view name) {
    const auto count = openTagCounts_.find(name);
    if (count == openTagCounts_.end() || count->second == 0) {
        warn(QStringLiteral("</") + toQString(name) + QStringLiteral("> with no corresponding start tag"));
        return;
    }
    // The count above proves that a matching entry is open, so this loop ends before the stack
    // runs empty. With g and path open, "</g>" warns about path, drops it, and then closes g.
    while (tagStack_.back().name != name) {
        warn(QStringLiteral("Expected </") + toQString(tagStack_.back().name) + QStringLiteral(">, saw </") +
             toQString(name) + QStringLiteral(">"));
        --openTagCounts_.find(tagStack_.back().name)->second;
        tagStack_.pop_back();
    }
    const std::size_t length = tagStack_.back().parentStackLength;
    if (parentStack_.size() > length) parentStack_.resize(length);
    --count->second;
    tagStack_.pop_back();
    if (name == "style") {
        // styleText_ is unset when the start tag was skipped, for example outside svg; there is
        // then no sheet to process.
        if (styleText_) {
            const std::string text = std::move(*styleText_);
            styleText_.reset();
            processStyleSheet(text);
        }
        return;
    }
    endElementBookkeeping(name);
}

void SvgParser::textEvent(std::string_view text) {
    // Text is kept only while a text builder or a style element is collecting it; all other text
    // is dropped.
    if (textBuilder_) textBuilder_->appendText(toQString(text));
    if (styleText_) styleText_->append(text);
}

void SvgParser::buildResult() {
    if (!svgSeen_) throw ParseError(QStringLiteral("No <svg> tag"));
    // Ids are added to the map throughout the parse, so the document gets it only now, before the
    // builder runs.
    svg->idLookup = idLookup;
    if (builder_) builder_(*svg);
}

void SvgParser::dispatch(std::string_view name) {
    // Most frequent first; names are compared exactly, case included.
    if (name == "path") return processPath();
    if (name == "g") return processGroup(std::make_shared<SvgGroup>());
    if (name == "rect") return processRect();
    if (name == "circle") return processEllipse(QStringLiteral("circle"));
    if (name == "ellipse") return processEllipse(QStringLiteral("ellipse"));
    if (name == "line") return processLine();
    if (name == "polyline") return processPoly(QStringLiteral("polyline"), false);
    if (name == "polygon") return processPoly(QStringLiteral("polygon"), true);
    if (name == "text") return processText();
    if (name == "tspan") return processTspan();
    if (name == "use") return processUse();
    if (name == "defs") return processGroup(std::make_shared<SvgDefs>(QStringLiteral("defs")));
    if (name == "symbol") return processSymbol();
    if (name == "mask") return processMask(false);
    if (name == "clipPath") return processMask(true);
    if (name == "image") return processImage();
    if (name == "linearGradient") return processGradient(false);
    if (name == "radialGradient") return processGradient(true);
    if (name == "stop") return processStop();
    if (name == "style") {
        // Collecting stops at the end tag, which a self-closing style does not have; without this
        // check the text of later elements would be gathered as style text.
        if (!selfClosing_) styleText_.emplace();
        return;
    }
    const QString tag = toQString(name);
    if (!ignoredTags_.contains(tag)) {
        ignoredTags_.insert(tag);
        warn(QStringLiteral("    Ignoring ") + tag + QStringLiteral(" tag(s)"));
    }
}

void SvgParser::toMap(const XmlTokenizer& tokenizer) {
    attrs_.clear();
    ownImportant_.clear();
    for (const XmlAttribute& a : tokenizer.attributes()) attrs_.addAttribute(a.name, a.value);
    // Runs after all attributes are in, so an important property replaces an attribute wherever
    // the two stand in the tag. The style value is a view of the event's text, not of the map, so
    // entries added meanwhile do not disturb it.
    if (const auto style = attrs_.take("style")) parseStyle(*style, attrs_, nullptr, &ownImportant_);
}

namespace {

// A value ending in "!important" (spaces allowed after the "!") loses that mark; true
// when it had it.
bool takeImportant(std::string_view& value) {
    constexpr std::string_view mark = "important";
    if (value.size() < mark.size() + 1) return false;
    std::string_view tail = value.substr(value.size() - mark.size());
    // Setting bit 0x20 lower-cases an ASCII letter, so "red ! IMPORTANT" matches and leaves "red".
    // The value is changed only once the "!" has been found as well.
    for (std::size_t i = 0; i < mark.size(); ++i)
        if ((tail[i] | 0x20) != mark[i]) return false;
    std::string_view rest = trimAscii(value.substr(0, value.size() - mark.size()));
    if (rest.empty() || rest.back() != '!') return false;
    value = trimAscii(rest.substr(0, rest.size() - 1));
    return true;
}

} // namespace

void SvgParser::parseStyle(std::string_view text, SvgAttributeMap& into, SvgAttributeMap* important,
                           SvgAttributeMap* ownImportant) {
    // Properties marked important in a style attribute replace the element's attribute of
    // the same name (design tools mark them so to win over presentation attributes).
    std::vector<std::string_view> replaced;
    std::size_t start = 0;
    // After the last piece start lies one past the end of the text, which ends the loop. A text
    // without ";" is a single piece, and empty pieces, as after a final ";", are skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = trimAscii(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        // Only the first colon separates name and value, so the value may contain more of them.
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) {
            warn(QStringLiteral("Syntax error in style attribute \"") + toQString(text) + QStringLiteral("\""));
            continue;
        }
        const std::string_view name = trimAscii(piece.substr(0, colon));
        std::string_view value = trimAscii(piece.substr(colon + 1));
        const bool isImportant = takeImportant(value);
        bool added = false;
        if (isImportant && important) {
            added = important->setIfAbsent(name, value);
        } else if (isImportant && std::find(replaced.begin(), replaced.end(), name) == replaced.end()) {
            // An attribute fill="red" with the style "fill: blue !important" becomes blue. The
            // replaced list allows this once per name: a second important fill goes to the last
            // branch, finds the key present and only causes the warning.
            into.set(name, value);
            if (ownImportant) ownImportant->set(name, value);
            replaced.push_back(name);
            added = true;
        } else {
            added = into.setIfAbsent(name, value);
        }
        if (!added) warn(QStringLiteral("    Ignoring duplicate style attribute ") + toQString(name));
    }
}

// To be called after a processor's last take, because whatever is not taken by then is reported.
void SvgParser::warnUnusedAttributes() {
    for (const SvgAttributeMap::Entry& e : attrs_.entries()) {
        if (e.taken || e.key.starts_with("data-")) continue;
        const QString key = toQString(e.key);
        // Tag and attribute together form the key, so an unknown attribute on two rects gives one
        // warning, and on a rect and a circle two.
        const QString seen = currentTag() + QLatin1Char(':') + key;
        if (warnedAttributes_.contains(seen)) continue;
        warnedAttributes_.insert(seen);
        warn(QStringLiteral("    Ignoring ") + key + QStringLiteral(" attribute(s) in ") + currentTag());
    }
}

std::optional<QString> SvgParser::getHref() {
    const auto href = attrs_.takeString("href");
    if (!href) return std::nullopt;
    if (href->startsWith(QLatin1Char('#'))) return href->mid(1);
    // The key has been taken by now, so a refused reference gets this warning but is not reported
    // as unused too.
    warn(QStringLiteral("href does not start with \"#\""));
    return std::nullopt;
}

std::optional<double> SvgParser::length(std::string_view key, const PercentF& percent) {
    return getFloat(attrs_.takeString(key), percent);
}

void SvgParser::processId(const SvgNodePtr& node) {
    node->id = attrs_.takeString("id");
    if (!node->id) return;
    idLookup.insert(*node->id, node);
    for (const ExportedIdPattern& p : exportedIDs_) {
        if (p.matchesWhole(*node->id)) {
            node->idIsExported = true;
            break;
        }
    }
}

StringSvgParser::StringSvgParser(const QString& text, WarnF warn, QList<ExportedIdPattern> exportedIDs,
                                 DocumentBuilder builder)
    : StringSvgParser(text.toUtf8(), std::move(warn), std::move(exportedIDs), std::move(builder)) {}

StringSvgParser::StringSvgParser(QByteArray utf8, WarnF warn, QList<ExportedIdPattern> exportedIDs,
                                 DocumentBuilder builder)
    : SvgParser(std::move(warn), std::move(exportedIDs), std::move(builder)), utf8_(std::move(utf8)) {}

void StringSvgParser::parse() {
    // The view points into the member utf8_, so the bytes stay in place for the whole parse.
    parseUtf8(std::string_view(utf8_.constData(), static_cast<std::size_t>(utf8_.size())));
}

} // namespace tv
