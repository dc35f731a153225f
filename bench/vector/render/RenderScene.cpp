/*
 * Composes one SVG picture by appending to a string, from the definitions and the sky at the back
 * to the labels and circles in front. Positions come from a small generator seeded from the
 * variant, so a variant has the same text on each call. The loops draw from it in turn, so a
 * change in one shifts what the later ones place. renderSceneText keeps the finished text of three
 * variants for repeated use.
 */
#include "RenderScene.h"

namespace tv::bench {

// A sky gradient, hills, houses with roofs and windows, trees,
// clouds under a mask, dashed paths and labels. variant changes positions and colours.
QString renderScene(int variant) {
    QString s = QStringLiteral(
        R"~(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)~"
        R"~(<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6ab0f0"/>)~"
        R"~(<stop offset="1" stop-color="#e8f4ff"/></linearGradient>)~"
        R"~(<radialGradient id="sun" fx="0.4" fy="0.4"><stop offset="0" stop-color="#fff6b0"/><stop offset="1" stop-color="#f0a020"/></radialGradient>)~"
        R"~(<linearGradient id="wall" x2="0" y2="1"><stop offset="0" stop-color="#f0d0a0"/><stop offset="1" stop-color="#c09060"/></linearGradient>)~"
        R"~(<mask id="fade"><rect width="1366" height="400" fill="url(#sky)"/></mask>)~"
        R"~(<g id="tree"><rect x="-6" y="0" width="12" height="40" fill="#805020"/><circle cx="0" cy="-10" r="28" fill="#3a8a3a" stroke="#205020" stroke-width="3"/></g>)~"
        R"~(</defs><rect width="1366" height="768" fill="url(#sky)"/><circle cx="1200" cy="120" r="70" fill="url(#sun)"/>)~");
    // Unsigned arithmetic lets the seed wrap without undefined behaviour. Variant 0 starts at
    // 12345 and variant 1 at 20264.
    unsigned seed = 12345u + unsigned(variant) * 7919u;
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper 16 bits because the low ones repeat quickly. The result is below n and
        // never above 65535.
        return int((seed >> 16) % unsigned(n));
    };
    // The mask reaches down to y = 400. A cloud's centre lies at 239 at most and its half height
    // is at most 34, so none passes 273 and the lower edge cuts no cloud.
    s += QStringLiteral(R"~(<g mask="url(#fade)" opacity="0.9">)~");
    for (int i = 0; i < 20; ++i)
        s += QStringLiteral(R"~(<ellipse cx="%1" cy="%2" rx="%3" ry="%4" fill="#ffffff"/>)~")
                 .arg(rnd(1366))
                 .arg(40 + rnd(200))
                 .arg(40 + rnd(60))
                 .arg(15 + rnd(20));
    s += QStringLiteral("</g>");
    // Each hill starts 40 lower than the one before and is painted over it. The colour gains 8 per
    // channel: the last is 4a9a4a + 282828 = 72c272, with no carry from one channel into the next.
    for (int i = 0; i < 6; ++i)
        s +=
            QStringLiteral(
                R"~(<path d="M0 %1 Q %2 %3 683 %4 T 1366 %5 V768 H0Z" fill="#%6" stroke="#2a5a2a" stroke-width="2"/>)~")
                .arg(450 + i * 40)
                .arg(200 + rnd(300))
                .arg(380 + i * 40)
                .arg(460 + i * 40)
                .arg(440 + i * 40)
                .arg(QString::number(0x4a9a4a + i * 0x080808, 16));
    for (int i = 0; i < 30; ++i) {
        // The width runs from 60 to 99 and the other parts follow from it: the roof overhangs by 8
        // on both sides with its top at the middle, and the door starts 26 before the right edge.
        // At width 60 the door starts at 34, clear of the window, which ends at 24.
        const int x = rnd(1300), y = 450 + rnd(250), w = 60 + rnd(40);
        s +=
            QStringLiteral(
                R"~(<g transform="translate(%1 %2)"><rect width="%3" height="50" fill="url(#wall)" stroke="#604020" stroke-width="2"/>)~"
                R"~(<polygon points="-8,0 %4,-35 %5,0" fill="#b03020" stroke="#601010" stroke-linejoin="round" stroke-width="3"/>)~"
                R"~(<rect x="10" y="12" width="14" height="14" fill="#fff8c0" stroke="#604020"/><rect x="%6" y="20" width="14" height="30" fill="#704020"/></g>)~")
                .arg(x)
                .arg(y)
                .arg(w)
                .arg(w / 2)
                .arg(w + 8)
                .arg(w - 26);
    }
    // All the trees refer to the one definition, so this exercises use elements rather than
    // repeated shapes.
    for (int i = 0; i < 50; ++i)
        s += QStringLiteral(R"~(<use href="#tree" x="%1" y="%2"/>)~").arg(rnd(1366)).arg(420 + rnd(300));
    for (int i = 0; i < 20; ++i)
        s +=
            QStringLiteral(
                R"~(<path d="M%1 %2 C %3 %4 %5 %6 %7 %8" fill="none" stroke="#806040" stroke-width="4" stroke-dasharray="12 6"/>)~")
                .arg(rnd(1366))
                .arg(500 + rnd(250))
                .arg(rnd(1366))
                .arg(500 + rnd(250))
                .arg(rnd(1366))
                .arg(500 + rnd(250))
                .arg(rnd(1366))
                .arg(500 + rnd(250));
    // The text is centred on x, so the margin of 50 leaves room for half of a label at either
    // side.
    for (int i = 0; i < 15; ++i)
        s +=
            QStringLiteral(
                R"~(<text x="%1" y="%2" font-family="DejaVu Sans" font-size="%3" fill="#203040" text-anchor="middle">Label %4</text>)~")
                .arg(50 + rnd(1266))
                .arg(60 + rnd(680))
                .arg(14 + rnd(20))
                .arg(i);
    // The base 0x404040 keeps the hex text at six digits without padding. The partial opacity
    // makes the circles blend with what lies below them.
    for (int i = 0; i < 20; ++i)
        s +=
            QStringLiteral(
                R"~(<circle cx="%1" cy="%2" r="%3" fill="#%4" fill-opacity="0.6" stroke="#203040" stroke-width="1.5"/>)~")
                .arg(rnd(1366))
                .arg(rnd(768))
                .arg(5 + rnd(20))
                .arg(QString::number(0x404040 + rnd(0xbfbfbf), 16));
    return s + QStringLiteral("</svg>");
}

const QString& renderSceneText(int variant) {
    // The first call builds all three texts and later calls only return a reference, which stays
    // valid until the program ends. The variant must be 0, 1 or 2.
    static const QString scenes[] = {renderScene(0), renderScene(1), renderScene(2)};
    return scenes[variant];
}

} // namespace tv::bench
