// The picture path: parse SVG text and build its render graph as soon as the last event
// has been read. Kept apart from the parser so that the parser alone needs no renderer.
#include "emit/SvgDomBuild.h"
#include "render/SIGenericDagBuilder.h"
#include "render/ScalableImage.h"
#include "parse/SvgParser.h"

namespace tv {

ScalableImagePtr ScalableImage::fromSvgString(const QString& svg, const WarnF& warn, const QStringList& exportedIds) {
    // Without a warning function of the caller's, warnings are printed, not lost.
    const WarnF w = warn ? warn : WarnF(defaultWarn);
    SIGenericDagBuilder builder(w);
    QList<ExportedIdPattern> patterns;
    patterns.reserve(exportedIds.size());
    for (const QString& id : exportedIds) patterns.append(ExportedIdPattern(id));
    StringSvgParser parser(svg, w, patterns, [&builder](SvgDOM& dom) { SvgDomBuild::build(dom, builder); });
    parser.parse();
    return builder.si();
}

} // namespace tv
