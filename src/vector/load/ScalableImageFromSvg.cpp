// The picture path: parse SVG text and build its render graph as soon as the last event
// has been read. Kept apart from the parser so that the parser alone needs no renderer.
#include "emit/SvgDomBuild.h"
#include "render/EmbeddedImage.h"
#include "render/SIGenericDagBuilder.h"
#include "render/ScalableImage.h"
#include "parse/SvgParser.h"

namespace tv {

namespace {

ScalableImagePtr build(const QByteArray& utf8, const WarnF& w, const QList<ExportedIdPattern>& patterns,
                       const std::function<void(const SvgDOM&)>& beforeBuild = {}) {
    SIGenericDagBuilder builder(w);
    StringSvgParser parser(utf8, w, patterns, [&builder, &beforeBuild](SvgDOM& dom) {
        if (beforeBuild) beforeBuild(dom);
        SvgDomBuild::build(dom, builder);
    });
    parser.parse();
    return builder.si();
}

// Embedded SVG images are built by this same path, so they follow every rule and limit
// of a picture; the render stage cannot reach the parser itself.
const bool embeddedSvgReader = [] {
    EmbeddedImage::setSvgBuilder([](const QByteArray& bytes, const WarnF& w) { return build(bytes, w, {}); });
    return true;
}();

} // namespace

ScalableImagePtr ScalableImage::fromSvgString(const QString& svg, const WarnF& warn, const QStringList& exportedIds,
                                              const std::function<void(const SvgDOM&)>& beforeBuild) {
    (void)embeddedSvgReader;
    // Without a warning function of the caller's, warnings are printed, not lost.
    const WarnF w = warn ? warn : WarnF(defaultWarn);
    QList<ExportedIdPattern> patterns;
    patterns.reserve(exportedIds.size());
    for (const QString& id : exportedIds) patterns.append(ExportedIdPattern(id));
    QByteArray utf8 = svg.toUtf8();
    // The conversion reserves room for the worst case, three bytes a character; a large
    // document would hold that slack all through its build.
    utf8.squeeze();
    return build(utf8, w, patterns, beforeBuild);
}

ScalableImagePtr ScalableImage::fromSvgUtf8(const QByteArray& utf8, const WarnF& warn, const QStringList& exportedIds) {
    // Bytes that are not UTF-8 are read as fromSvgString reads them, each bad sequence a
    // replacement character, instead of failing the document.
    if (!QByteArrayView(utf8).isValidUtf8()) return fromSvgString(QString::fromUtf8(utf8), warn, exportedIds);
    (void)embeddedSvgReader;
    const WarnF w = warn ? warn : WarnF(defaultWarn);
    QList<ExportedIdPattern> patterns;
    patterns.reserve(exportedIds.size());
    for (const QString& id : exportedIds) patterns.append(ExportedIdPattern(id));
    return build(utf8, w, patterns);
}

} // namespace tv
