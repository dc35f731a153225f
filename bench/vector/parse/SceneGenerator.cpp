/*
 * Writes SVG text from a stream of pseudo-random numbers: either a scene of gradients and groups
 * of shapes that grows until it passes a size limit, or a single long path. Each public call
 * starts its own Lcg from the same seed, so the result depends only on the argument, and calls do
 * not affect one another. Within a call the draws share that one stream, so adding, removing or
 * moving a draw changes the text that follows it.
 */
#include "SceneGenerator.h"

#include <cstdint>
#include <string>

namespace tvbench {

namespace {

// A small fixed-seed generator: the inputs must be the same on every run and machine.
class Lcg {
public:
    // The unsigned 64-bit product wraps, which serves as the modulus. The low bits of such a
    // generator repeat after short periods, so the shift keeps only the upper 31.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1; n must be positive, as it is the divisor.
    int upTo(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // The fraction is not padded with a zero: draws of 12 and 5 give "12.5", not "12.05". The
    // value is never negative and stays below n.
    std::string num(int n) { return std::to_string(upTo(n)) + "." + std::to_string(upTo(100)); }

private:
    std::uint64_t state_ = 42;
};

// The opening move counts as one of the commands. As the numbers are never negative, relative
// commands only lead right and down, until an absolute one or a close brings the point back.
void appendPathData(std::string& out, Lcg& r, int commands) {
    out += "M" + r.num(1000) + " " + r.num(700);
    static const char kinds[] = "LlHhVvCcSsQqTtAaZ";
    for (int i = 1; i < commands; ++i) {
        // sizeof counts the terminating null, so the 1 is taken off to draw only from the 17
        // letters.
        const char c = kinds[r.upTo(sizeof kinds - 1)];
        out += ' ';
        out += c;
        switch (c) {
        case 'L':
        case 'l':
        case 'T':
        case 't': out += r.num(100) + "," + r.num(100); break;
        case 'H':
        case 'h':
        case 'V':
        case 'v': out += r.num(100); break;
        case 'C':
        case 'c':
            out += r.num(100) + "," + r.num(100) + " " + r.num(100) + "," + r.num(100) + " " + r.num(100) + "," +
                   r.num(100);
            break;
        case 'S':
        case 's':
        case 'Q':
        case 'q': out += r.num(100) + "," + r.num(100) + " " + r.num(100) + "," + r.num(100); break;
        case 'A':
        case 'a':
            // Radii, rotation, the two flags, then the end point. The flags must be exactly 0 or
            // 1, hence upTo(2).
            out += r.num(50) + " " + r.num(50) + " " + std::to_string(r.upTo(90)) + " " + std::to_string(r.upTo(2)) +
                   " " + std::to_string(r.upTo(2)) + " " + r.num(100) + "," + r.num(100);
            break;
        default: // Z: the next command needs a current point, which the close gives
            break;
        }
    }
}

} // namespace

QByteArray generateScene() {
    Lcg r;
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1366" height="768" viewBox="0 0 1366 768">
<defs>
)";
    // The fills below draw from upTo(40), so this count has to cover it or some references would
    // find no gradient.
    for (int i = 0; i < 40; ++i) {
        s += "<linearGradient id=\"lg" + std::to_string(i) + "\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"" +
             std::to_string(r.upTo(100)) + "%\">\n";
        // The stops fall at 0, 50 and 100 percent. Colours are decimal numbers from 100000 to
        // 999998, so they have six digits without padding and also read as hex.
        for (int k = 0; k < 3; ++k)
            s += "  <stop offset=\"" + std::to_string(k * 50) + "%\" stop-color=\"#" +
                 std::to_string(100000 + r.upTo(899999)) + "\" stop-opacity=\"0." + std::to_string(r.upTo(10)) +
                 "\"/>\n";
        s += "</linearGradient>\n";
    }
    s += "</defs>\n";
    int elements = 44;
    int group = 0;
    // The size is tested only between groups, so the text ends somewhat above the limit but no
    // group is cut short.
    while (s.size() < 1'000'000) {
        s += "<g id=\"obj" + std::to_string(group++) + "\" transform=\"translate(" + r.num(1366) + "," + r.num(768) +
             ") rotate(" + std::to_string(r.upTo(360)) + ")\" fill=\"url(#lg" + std::to_string(r.upTo(40)) +
             ")\" stroke=\"#333\" stroke-width=\"" + r.num(4) + "\">\n";
        ++elements;
        for (int k = 0; k < 8; ++k) {
            // Seven equally likely draws; paths own two of them and so turn up twice as often as
            // any other shape.
            switch (r.upTo(7)) {
            case 0:
                s += "  <rect x=\"" + r.num(100) + "\" y=\"" + r.num(100) + "\" width=\"" + r.num(200) +
                     "\" height=\"" + r.num(200) + "\" rx=\"" + r.num(10) + "\" style=\"fill:#" +
                     std::to_string(100000 + r.upTo(899999)) + ";opacity:0.9\"/>\n";
                break;
            case 1:
                s += "  <circle cx=\"" + r.num(100) + "\" cy=\"" + r.num(100) + "\" r=\"" + r.num(50) +
                     "\" fill=\"rgb(" + std::to_string(r.upTo(256)) + "," + std::to_string(r.upTo(256)) + ",0)\"/>\n";
                break;
            case 2:
                s += "  <ellipse cx=\"" + r.num(100) + "\" cy=\"" + r.num(100) + "\" rx=\"" + r.num(50) + "\" ry=\"" +
                     r.num(30) + "\" fill=\"none\"/>\n";
                break;
            case 3:
            case 4:
                s += "  <path d=\"";
                // Between 10 and 39 commands.
                appendPathData(s, r, 10 + r.upTo(30));
                s += "\" fill-rule=\"evenodd\"/>\n";
                break;
            case 5:
                s += "  <polygon points=\"";
                for (int p = 0; p < 8; ++p) s += r.num(200) + "," + r.num(200) + " ";
                s += "\" fill=\"#" + std::to_string(100000 + r.upTo(899999)) + "\"/>\n";
                break;
            default:
                s += "  <text x=\"" + r.num(100) + "\" y=\"" + r.num(100) +
                     "\" font-family=\"Arial\" font-size=\"18\">Task " + std::to_string(r.upTo(1000)) +
                     " <tspan font-weight=\"bold\">answer</tspan></text>\n";
                ++elements; // the tspan
                break;
            }
            ++elements;
        }
        s += "</g>\n";
        // The counter has already moved on, so after obj9 it is 10 and the reference picks one of
        // obj0 to obj9. The target is therefore already written, and since the use stands outside
        // the groups it cannot contain itself.
        if (group % 10 == 0) {
            s += "<use xlink:href=\"#obj" + std::to_string(r.upTo(group)) + "\" x=\"" + r.num(50) + "\" y=\"" +
                 r.num(50) + "\"/>\n";
            ++elements;
        }
    }
    s += "</svg>\n";
    (void)elements;
    return QByteArray::fromStdString(s);
}

QByteArray generatePathData(int commands) {
    Lcg r;
    std::string d;
    appendPathData(d, r, commands);
    return QByteArray::fromStdString(d);
}

QByteArray generatePathDocument(int commands) {
    // Wraps the same text that generatePathData returns for this count, so the two can be compared
    // directly.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><path d=\"" +
           generatePathData(commands) + "\" fill=\"none\" stroke=\"black\"/></svg>";
}

} // namespace tvbench
