/*
 * Implements a 2D affine transform held as the top two rows of a 3x3 matrix, row by row, with the
 * bottom row implied as 0 0 1. Factories build the basic transforms, multiplyBy chains them, and
 * conversions reorder the six entries for consumers with another layout. The number formatter at
 * the end serves the matrix's text form.
 */
#include "syntax/Affine.h"

#include <QHashFunctions>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tv {

namespace {

[[noreturn]] void outOfRange() {
    throw std::out_of_range("Index out of range");
}

} // namespace

double Affine::get(int row, int column) const {
    if (row < 0 || row > 2 || column < 0 || column > 2) outOfRange();
    if (row == 2) return column == 2 ? 1.0 : 0.0;
    return m_[size_t(row * 3 + column)];
}

// Exact comparison without tolerance: +0 equals -0, which the hash has to match, and a matrix
// holding NaN doesn't equal itself.
bool Affine::operator==(const Affine& other) const {
    return m_ == other.m_;
}

QString Affine::toString() const {
    QString s = QStringLiteral("Affine:\n");
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            s += QLatin1Char('\t');
            s += formatDouble(get(r, c));
        }
        s += QLatin1Char('\n');
    }
    return s;
}

// Expands to a 4x4 matrix listed column by column, so the translation lands at indices 12 and 13
// and z is left unchanged.
std::array<double, 16> Affine::forCanvas() const {
    return {m_[0], m_[3], 0.0, 0.0, //
            m_[1], m_[4], 0.0, 0.0, //
            0.0,   0.0,   1.0, 0.0, //
            m_[2], m_[5], 0.0, 1.0};
}

QPointF Affine::transformed(QPointF p) const {
    return QPointF(p.x() * m_[0] + p.y() * m_[1] + m_[2], p.x() * m_[3] + p.y() * m_[4] + m_[5]);
}

// Translation plays no part. Zero means the plane collapses to a line or a point, so the transform
// can't be inverted.
double Affine::determinant() const {
    return m_[0] * m_[4] - m_[1] * m_[3];
}

bool Affine::isIdentity() const {
    return m_[0] == 1.0 && m_[1] == 0.0 && m_[2] == 0.0 && m_[3] == 0.0 && m_[4] == 1.0 && m_[5] == 0.0;
}

MutableAffine Affine::mutableCopy() const {
    MutableAffine r;
    static_cast<Affine&>(r) = *this;
    return r;
}

QTransform Affine::toQTransform() const {
    // QTransform uses row vectors: x' = m11*x + m21*y + dx.
    return QTransform(m_[0], m_[3], m_[1], m_[4], m_[2], m_[5]);
}

size_t Affine::hash() const {
    size_t seed = 0;
    for (double v : m_) seed = qHashMulti(seed, v == 0.0 ? 0.0 : v); // +0 and -0 hash alike
    return seed;
}

size_t qHash(const Affine& a, size_t seed) noexcept {
    return a.hash() ^ seed;
}

MutableAffine MutableAffine::translation(double tx, double ty) {
    return MutableAffine(1, 0, tx, 0, 1, ty);
}

MutableAffine MutableAffine::scale(double sx, double sy) {
    return MutableAffine(sx, 0, 0, 0, sy, 0);
}

// Maps (1, 0) to (cos, sin), so a positive angle turns from the x axis towards the y axis.
MutableAffine MutableAffine::rotation(double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return MutableAffine(c, -s, 0, s, c, 0);
}

MutableAffine MutableAffine::skewX(double radians) {
    return MutableAffine(1, std::tan(radians), 0, 0, 1, 0);
}

MutableAffine MutableAffine::skewY(double radians) {
    return MutableAffine(1, 0, 0, std::tan(radians), 1, 0);
}

// SVG lists a matrix by columns, while the entries are stored by rows: 1 2 3 4 5 6 becomes 1 3 5 2
// 4 6.
MutableAffine MutableAffine::fromSvg(double a, double b, double c, double d, double e, double f) {
    return MutableAffine(a, c, e, b, d, f);
}

// Row 2 can be read through get but not set, because it isn't stored.
void MutableAffine::set(int row, int column, double value) {
    if (row < 0 || row > 1 || column < 0 || column > 2) outOfRange();
    m_[size_t(row * 3 + column)] = value;
}

// Computes this times other, so other acts on a point first. A translation by (10, 0) multiplied
// by a scale of 2 takes (1, 1) to (2, 2) and then to (12, 2).
void MutableAffine::multiplyBy(const Affine& other) {
    const auto& a = m_;
    const auto& b = other.entries();
    // The whole right side is built before the assignment, so the old entries are read throughout,
    // even when other is this same matrix.
    m_ = {a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
          a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]};
}

QString formatDouble(double v) {
    // NaN, infinities and zeros leave early; the code below needs text with an exponent, and the
    // first two have none.
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (v == 0.0) return std::signbit(v) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    // Shortest round-trip digits in scientific form, then laid out like the usual
    // script-language number text: plain decimals for exponents -7 < e < 21.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    *res.ptr = '\0';
    const char* p = buf;
    std::string out;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    std::string digits;
    const char* e = std::strchr(p, 'e');
    for (const char* q = p; q < e; ++q)
        if (*q != '.') digits += *q;
    const int exp = std::atoi(e + 1);
    const int k = int(digits.size());
    // For 1.5 the digits are 15 and n is 1; for 0.001 the digit is 1 and n is -2.
    const int n = exp + 1; // position of the decimal point relative to the digits
    // Whole numbers are padded with zeros and keep a ".0": 100 has k = 1 and n = 3 and becomes
    // 100.0.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n));
        out += '.';
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // For 0.001, n = -2 puts two zeros between the point and the digit.
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        // Everything else takes an exponent with an explicit sign: 1e21 has n = 22 and gives
        // 1e+21, and 1.5e-7 has n = -6 and stays 1.5e-7.
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1) >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace tv
