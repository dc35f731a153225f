#pragma once

// Two-dimensional affine transforms: a 3 by 3 matrix of doubles whose last row is 0 0 1.
// Affine is the immutable value that render nodes hold; MutableAffine adds the
// constructors and mutators that the parser and the templates use.

#include <QPointF>
#include <QString>
#include <QTransform>

#include <array>

namespace tv {

class MutableAffine;

class Affine {
public:
    // The identity.
    Affine() = default;

    // Entry (row, column), both 0..2; the last row reads 0 0 1. Other indices throw
    // std::out_of_range("Index out of range").
    double get(int row, int column) const;

    // Equality compares the six free entries.
    bool operator==(const Affine& other) const;
    bool operator!=(const Affine& other) const { return !(*this == other); }

    // "Affine:\n" followed by one line per row, each value preceded by a tab.
    QString toString() const;

    // The 4 by 4 matrix a canvas takes, column by column:
    // m00 m10 m20 0  m01 m11 m21 0  0 0 1 0  m02 m12 0 1.
    std::array<double, 16> forCanvas() const;

    // (x, y) -> (x*m00 + y*m01 + m02, x*m10 + y*m11 + m12).
    QPointF transformed(QPointF p) const;
    QPointF transformed(double x, double y) const { return transformed(QPointF(x, y)); }

    double determinant() const;
    bool isIdentity() const;

    MutableAffine mutableCopy() const;

    // The same transform as a QTransform (for painting with Qt).
    QTransform toQTransform() const;

    // Direct access to the six free entries, row by row: m00 m01 m02 m10 m11 m12.
    const std::array<double, 6>& entries() const { return m_; }

    // Hash of the six entries (for sharing equal transforms).
    size_t hash() const;

protected:
    Affine(double m00, double m01, double m02, double m10, double m11, double m12) : m_{m00, m01, m02, m10, m11, m12} {}

    std::array<double, 6> m_{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};

size_t qHash(const Affine& a, size_t seed = 0) noexcept;

class MutableAffine : public Affine {
public:
    // The identity.
    MutableAffine() = default;

    static MutableAffine identity() { return MutableAffine(); }
    static MutableAffine translation(double tx, double ty);
    static MutableAffine scale(double sx, double sy);
    // Radians; [cos -sin; sin cos].
    static MutableAffine rotation(double radians);
    // The off-diagonal entry is the tangent of the angle (radians).
    static MutableAffine skewX(double radians);
    static MutableAffine skewY(double radians);
    // The six numbers a b c d e f of a transform list: [a c e; b d f; 0 0 1].
    static MutableAffine fromSvg(double a, double b, double c, double d, double e, double f);

    // Rows 0..1 and columns 0..2 (the last row is fixed at 0 0 1); other indices throw
    // std::out_of_range("Index out of range").
    void set(int row, int column, double value);

    // this = this * other, so that transforms listed left to right apply in SVG order.
    void multiplyBy(const Affine& other);

    // An immutable copy.
    Affine toAffine() const { return Affine(*this); }

private:
    MutableAffine(double m00, double m01, double m02, double m10, double m11, double m12)
        : Affine(m00, m01, m02, m10, m11, m12) {}
};

// Formats a double as the engine's text forms do: the shortest text that reads back to the
// same value, with ".0" on whole numbers ("1.0", "0.5", "1e+21", "NaN", "Infinity").
QString formatDouble(double v);

} // namespace tv
