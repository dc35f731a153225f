#pragma once

// Builds animation scene text in the exporter's format, for tests and benchmarks: a style
// block with one keyframe list per object, then the objects' markup.
#include <QString>
#include <vector>

struct SampleObject {
    QString id;
    QString origin = QStringLiteral("50% 50%");
    QString matrix = QStringLiteral("1,0,0,1,0,0");
    QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                       "<rect width=\"100\" height=\"50\" fill=\"#e53935\"/></svg>");
    QString duration = QStringLiteral("10s");
    /// The entries of the keyframe list, each like "0% {transform:matrix(1,0,0,1,0,0);opacity:1;}".
    QStringList keyframes = {QStringLiteral("0% {transform:matrix(1,0,0,1,0,0);opacity:1;}"),
                             QStringLiteral("100% {transform:matrix(1,0,0,1,0,0);opacity:1;}")};
    bool closed = true; ///< false leaves the keyframe list without its closing brace
};

inline QString keyframe(double percent, const QString& matrix, double opacity) {
    return QStringLiteral("%1% {transform:matrix(%2);opacity:%3;}").arg(percent).arg(matrix).arg(opacity);
}

inline QString sampleScene(const std::vector<SampleObject>& objects) {
    QString styli, tilo;
    for (const auto& o : objects) {
        styli +=
            QStringLiteral("#%1>div{animation:el_id_label_all%1 %2 linear 0s 1 normal both}\n").arg(o.id, o.duration);
        styli += QStringLiteral("@keyframes el_id_label_all%1 {\n").arg(o.id);
        for (const auto& k : o.keyframes) styli += k + QLatin1Char('\n');
        if (o.closed) styli += QStringLiteral("}\n");
    }
    for (const auto& o : objects) {
        tilo += QStringLiteral("<div class=\"object\" id=\"%1\" style=\"transform-origin:%2;transform:matrix(%3);\">"
                               "<div class=\"el\">%4</div></div>\n")
                    .arg(o.id, o.origin, o.matrix, o.svg);
    }
    return QStringLiteral("<!DOCTYPE html>\n<html><head><style>\n") + styli +
           QStringLiteral("</style></head><body><div id=\"stage\">\n") + tilo +
           QStringLiteral("</div></body></html>\n");
}
