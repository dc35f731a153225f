/*
 * Builds one SVG document as a string whose content depends only on n. The size of the grid is
 * settled first, because the scale and position of each object come from the cell size. A single
 * pass then appends one group per object, filling the grid row by row, between a header with the
 * background and the closing tag.
 */
#include "DragScene.h"

#include <QColor>
#include <cmath>

QString dragScene(int n) {
    // The objects share a grid over the canvas, shrinking as their number grows, so that
    // every scene covers the canvas much as a real one does.
    const int columns = int(std::ceil(std::sqrt(n * 1366.0 / 768.0)));
    // Rounds up so a partly filled last row still gets its height. For n = 100, the root of 177.9
    // is 13.3, giving 14 columns and 113 / 14 = 8 rows; the cell is then min(97.6, 96) = 96 and
    // the scale 0.96. n must be at least 1, as 0 would leave zero columns to divide by.
    const int rows = (n + columns - 1) / columns;
    const double cell = std::min(1366.0 / columns, 768.0 / rows);
    const double s = cell / 100.0; // object drawn in a 100 by 100 box
    QString out;
    out.reserve(n * 900);
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1366\" height=\"768\" "
                          "viewBox=\"0 0 1366 768\">\n<rect width=\"1366\" height=\"768\" fill=\"#fbfaf4\"/>\n");
    for (int i = 0; i < n; ++i) {
        // Integer remainder and quotient give column and row: with 14 columns of 96, object 15
        // lands at x = 96, y = 96.
        const double x = (i % columns) * cell, y = (i / columns) * cell;
        // 37 shares no factor with 360, so the hue repeats only after 360 objects.
        const QString hue = QColor::fromHsl((i * 37) % 360, 180, 150).name();
        // Each arg() call fills the lowest marker left, at all its places, so the calls must stay
        // in marker order. The index goes at once into the group id, the gradient id, the url that
        // refers to it and the caption, which keeps each object tied to its own gradient.
        out +=
            QStringLiteral(
                "<g id=\"obj%1\">\n"
                " <g transform=\"matrix(%2 0 0 %2 %3 %4)\">\n"
                "  <g>\n"
                "   <defs><linearGradient id=\"grad%1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                "<stop offset=\"0\" stop-color=\"%5\"/><stop offset=\"1\" stop-color=\"#203040\"/>"
                "</linearGradient></defs>\n"
                "   <g transform=\"matrix(1 0 0 1 0 0)\">\n"
                "    <path d=\"M10 20 C10 5 40 5 50 15 C60 5 90 5 90 20 L90 80 Q50 98 10 80 Z\" "
                "fill=\"url(#grad%1)\" stroke=\"#333\" stroke-width=\"2\"/>\n"
                "    <path d=\"M25 35 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0 M59 35 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0\" "
                "fill=\"#ffffff\" stroke=\"#222\"/>\n"
                "    <path d=\"M30 60 Q50 75 70 60\" fill=\"none\" stroke=\"#802020\" stroke-width=\"3\" "
                "stroke-linecap=\"round\"/>\n"
                "    <text x=\"50\" y=\"95\" font-size=\"12\" text-anchor=\"middle\" fill=\"#101010\">Obj %1</text>\n"
                "   </g>\n"
                "  </g>\n"
                " </g>\n"
                "</g>\n")
                .arg(i)
                .arg(s)
                .arg(x)
                .arg(y)
                .arg(hue);
    }
    out += QStringLiteral("</svg>\n");
    return out;
}
