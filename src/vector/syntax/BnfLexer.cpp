/*
 * Reads numbers, flags, identifiers, colour components and bracketed arguments from one string
 * through a shared cursor, pos_. The try readers skip separators and return none when nothing
 * fits; nextFloat and nextFlag turn that none into a ParseError built by error(). Numbers take two
 * stages: matchNumber measures the text without moving the cursor, then convertNumber turns that
 * stretch into a double, by exact arithmetic where it can and by std::from_chars otherwise. A
 * failed try leaves the separators skipped, so a caller that must go back has to save pos() and
 * restore it with setPos().
 */
#include "syntax/BnfLexer.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tv {

namespace {

// ASCII digits only, unlike QChar::isDigit: the conversions subtract u'0' and narrow to char,
// which other scripts' digits would break.
inline bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

inline char16_t asciiLower(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

inline bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace

// Covers only the blanks from 0x80 up; isSeparator and isSpace test the ASCII ones first, so a
// plain space gives false here.
bool BnfLexer::isUnicodeSpace(char16_t u) {
    switch (u) {
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return u >= 0x2000 && u <= 0x200A;
    }
}

void BnfLexer::skipWhitespace() {
    while (pos_ < size_ && isSeparator(data_[pos_])) ++pos_;
}

std::optional<QString> BnfLexer::tryNextMatch(const QRegularExpression& re) {
    skipWhitespace();
    // Matching the full text at an offset keeps the captured positions in text coordinates, so
    // they compare directly with pos_.
    const QRegularExpressionMatch m =
        re.match(text_, pos_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedStart() != pos_) return std::nullopt;
    pos_ += m.capturedLength();
    return m.captured();
}

// A match holds at least one digit, so 0 can stand for no match. Numbers may touch: "1.5.5" gives
// 3 here and then 2 for ".5", and "10-5" splits before the sign.
qsizetype BnfLexer::matchNumber(qsizetype p) const {
    // [-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?
    qsizetype i = p;
    if (i < size_ && (data_[i] == u'-' || data_[i] == u'+')) ++i;
    const qsizetype intStart = i;
    while (i < size_ && isDigit(data_[i])) ++i;
    const qsizetype intDigits = i - intStart;
    if (i < size_ && data_[i] == u'.') {
        qsizetype k = i + 1;
        while (k < size_ && isDigit(data_[k])) ++k;
        if (k > i + 1)
            i = k; // the fraction supplies the required digits
        else if (intDigits == 0)
            return 0; // "." without digits on either side
        // else: a trailing "." is not part of the number
    } else if (intDigits == 0) {
        return 0;
    }
    if (i < size_ && (data_[i] == u'e' || data_[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < size_ && (data_[k] == u'-' || data_[k] == u'+')) ++k;
        const qsizetype expStart = k;
        while (k < size_ && isDigit(data_[k])) ++k;
        // The exponent counts only if it has digits. In "2em" the length stays 1, which leaves
        // "em" for the unit test in tryNextFloat.
        if (k > expStart) i = k;
    }
    return i - p;
}

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case, without copying: at most 15 significant digits and a decimal exponent of at
// most 22 either way. The digits then form an exact integer below 2^53 and the power of ten is
// exact, so one multiplication or division gives the correctly rounded value. False when the
// number needs the general conversion.
bool convertSimpleNumber(const QChar* p, const QChar* end, double& out) {
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
    quint64 mantissa = 0;
    int significant = 0;
    int exponent = 0;
    bool fraction = false;
    for (; p < end; ++p) {
        const char16_t u = p->unicode();
        if (u == u'.') {
            fraction = true;
            continue;
        }
        if (u < u'0' || u > u'9') break;
        // Zeros before the first nonzero digit do not use up the 15 digits, but after the point
        // they still shift the exponent: "0.005" ends as 5 with exponent -3.
        if (mantissa == 0 && u == u'0') { // a leading zero
            if (fraction) --exponent;
            continue;
        }
        if (++significant > 15) return false;
        mantissa = mantissa * 10 + (u - u'0');
        // The point is dropped and remembered in the exponent: "12.5" becomes 125 with exponent
        // -1, so 125 / 10.
        if (fraction) --exponent;
    }
    if (p < end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == u'-' || *p == u'+')) expNegative = *p++ == u'-';
        int e = 0;
        for (int digits = 0; p < end && isDigit(*p); ++p) {
            // The limit of four digits keeps e far from int overflow; longer exponents, even
            // zero-padded ones, take the general path.
            if (++digits > 4) return false;
            e = e * 10 + (p->unicode() - u'0');
        }
        exponent += expNegative ? -e : e;
    }
    // Tested before the exponent range, so "0e999" is zero at once; "-0" keeps its sign.
    if (mantissa == 0) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    if (exponent < -22 || exponent > 22) return false;
    double v = double(mantissa);
    // Negative powers of ten have no exact double, so a negative exponent divides by the exact
    // positive power instead of multiplying by an inexact one.
    v = exponent < 0 ? v / kExactPowersOfTen[-exponent] : v * kExactPowersOfTen[exponent];
    out = negative ? -v : v;
    return true;
}

} // namespace

double BnfLexer::convertNumber(const QChar* begin, const QChar* end) {
    double simple;
    if (convertSimpleNumber(begin, end, simple)) return simple;
    // std::from_chars accepts a leading minus but not a plus.
    if (begin < end && *begin == u'+') ++begin;
    const qsizetype n = end - begin;
    char small[128];
    std::string big;
    char* buf = small;
    if (n >= qsizetype(sizeof small)) {
        big.resize(size_t(n));
        buf = big.data();
    }
    // The narrowing loses nothing as long as the caller passes text of the number grammar, which
    // is ASCII. No terminator is needed because from_chars takes an end pointer.
    for (qsizetype i = 0; i < n; ++i) buf[i] = char(begin[i].unicode());
    double v = 0.0;
    const auto res = std::from_chars(buf, buf + n, v);
    if (res.ec == std::errc()) return v;
    if (res.ec != std::errc::result_out_of_range) return 0.0;

    // Out of range: an infinity when the magnitude is too large, else (too small) zero.
    const QChar* p = begin;
    // A range error leaves v unchanged and does not tell too large from too small, so the text is
    // scanned again to estimate its power of ten.
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
    bool seenNonZero = false, inFraction = false;
    long long intDigits = 0, leadingFractionZeros = 0;
    for (; p < end && (isDigit(*p) || *p == u'.'); ++p) {
        if (*p == u'.') {
            inFraction = true;
            continue;
        }
        if (!seenNonZero) {
            if (*p == u'0') {
                if (inFraction) ++leadingFractionZeros;
                continue;
            }
            seenNonZero = true;
        }
        if (!inFraction) ++intDigits;
    }
    long long exponent = 0;
    if (p < end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == u'-' || *p == u'+')) expNegative = *p++ == u'-';
        // Digits past this bound are consumed but not added, so the exponent cannot overflow
        // however long it is.
        for (; p < end && isDigit(*p); ++p)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (p->unicode() - u'0');
        if (expNegative) exponent = -exponent;
    }
    // "1e400" has one integer digit, giving 401 and an infinity; "0.001e-400" has two zeros after
    // the point, giving -402 and zero.
    const long long magnitude = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
    const double r = (seenNonZero && magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -r : r;
}

std::optional<double> BnfLexer::tryNextFloat() {
    skipWhitespace();
    const qsizetype len = matchNumber(pos_);
    if (len == 0) return std::nullopt;
    double v = convertNumber(data_ + pos_, data_ + pos_ + len);
    pos_ += len;
    // Separators may stand between number and unit, as in "5 mm". They stay consumed even when no
    // unit follows.
    skipWhitespace();
    if (size_ - pos_ >= 2) {
        const char16_t a = asciiLower(data_[pos_]);
        const char16_t b = asciiLower(data_[pos_ + 1]);
        double factor = 0.0;
        if (a == u'c' && b == u'm')
            factor = 37.79527559055118;
        else if (a == u'm' && b == u'm')
            factor = 3.7795275590551185;
        else if (a == u'i' && b == u'n')
            factor = 96.0;
        else if (a == u'e' && b == u'm')
            factor = 16.0;
        else if (a == u'e' && b == u'x')
            factor = 8.0; // the x-height taken as half the fixed em, as design tools do
        // A factor of zero means that no unit was found; the letters then stay for the caller, for
        // instance as the next path command. "2in" gives 192.
        if (factor != 0.0) {
            pos_ += 2;
            v *= factor;
        }
    }
    return v;
}

double BnfLexer::nextFloat() {
    const auto v = tryNextFloat();
    if (!v) throw error(QStringLiteral("float expected"));
    return *v;
}

// Takes a single character, so flags may run into what follows: "0110" reads as false, true and
// then the number 10.
std::optional<bool> BnfLexer::tryNextFlag() {
    skipWhitespace();
    if (pos_ < size_) {
        const QChar c = data_[pos_];
        if (c == u'0' || c == u'1') {
            ++pos_;
            return c == u'1';
        }
    }
    return std::nullopt;
}

bool BnfLexer::nextFlag() {
    const auto f = tryNextFlag();
    if (!f) throw error(QStringLiteral("flag expected"));
    return *f;
}

// Stops at the first character that is not an ASCII letter, so "skewX(30)" gives "skewX" with the
// cursor on the bracket.
std::optional<QString> BnfLexer::tryNextIdentifier() {
    skipWhitespace();
    const qsizetype start = pos_;
    while (pos_ < size_ && isAsciiLetter(data_[pos_])) ++pos_;
    if (pos_ == start) return std::nullopt;
    return text_.mid(start, pos_ - start);
}

QStringList BnfLexer::getList(const QRegularExpression& re) {
    QStringList r;
    for (;;) {
        const qsizetype before = pos_;
        const auto m = tryNextMatch(re);
        if (!m) break;
        r.append(*m);
        // The empty match has already been appended, so it appears once in the result.
        if (pos_ == before) break; // an expression that matches nothing would never end
    }
    return r;
}

// Goes to matchNumber directly because tryNextFloat would consume a unit: "1 2mm" gives 1 and 2
// and stops before "mm".
QList<double> BnfLexer::getFloatList() {
    QList<double> r;
    for (;;) {
        skipWhitespace();
        const qsizetype len = matchNumber(pos_);
        if (len == 0) break;
        r.append(convertNumber(data_ + pos_, data_ + pos_ + len));
        pos_ += len;
    }
    return r;
}

// Items stay text so that the caller can still see a percent sign. A sign ends the list, and a run
// such as "1.2.3" is one item, since dots are not counted.
QStringList BnfLexer::getColorComponentList(qsizetype limit) {
    QStringList r;
    while (r.size() < limit) {
        skipWhitespace();
        const qsizetype start = pos_;
        qsizetype i = pos_;
        while (i < size_ && (isDigit(data_[i]) || data_[i] == u'.')) ++i;
        if (i == start) break;
        if (i < size_ && data_[i] == u'%') ++i;
        r.append(text_.mid(start, i - start));
        pos_ = i;
    }
    return r;
}

// Does not skip separators; a caller that wants the next meaningful character calls skipWhitespace
// first.
QChar BnfLexer::getNextChar() {
    if (pos_ >= size_) throw error(QStringLiteral("Unexpected EOF"));
    return data_[pos_++];
}

QString BnfLexer::getNextFunctionArgs() {
    skipWhitespace();
    const QChar c = getNextChar();
    // getNextChar has already advanced, so the reported position is one past the unexpected
    // character.
    if (c != u'(') throw error(QStringLiteral("Expected \"(\", got ") + c);
    const qsizetype start = pos_;
    qsizetype depth = 1;
    for (;;) {
        if (pos_ >= size_) throw error(QStringLiteral("Unexpected EOF"));
        const QChar d = data_[pos_++];
        if (d == u'(') {
            ++depth;
        } else if (d == u')') {
            if (--depth == 0) break;
        }
    }
    // The cursor is now past the closing bracket, hence the minus one: "(a(b)c)" gives "a(b)c".
    return text_.mid(start, pos_ - 1 - start);
}

ParseError BnfLexer::error(const QString& message) const {
    // The excerpt is the whole text, except that past position 30 it starts 30 characters
    // before the cursor with "..." in front, and that an excerpt longer than 67 characters is
    // cut to its first 64 followed by "...". The caret sits under the cursor.
    QString excerpt;
    qsizetype caret = pos_;
    qsizetype from = 0;
    QString prefix;
    if (pos_ > 30) {
        // With the cursor at 50 in a text of 200, the excerpt starts at 20 and the caret moves to
        // 33, three dots plus 30 characters. The 183 characters are then cut to 64 plus "...".
        from = pos_ - 30;
        prefix = QStringLiteral("...");
        caret = 33;
    }
    const qsizetype available = size_ - from;
    if (prefix.size() + available > 67)
        excerpt = (prefix + text_.mid(from, 64 - prefix.size())) + QStringLiteral("...");
    else
        excerpt = prefix + text_.mid(from);
    return ParseError(message + QStringLiteral(" at character position ") + QString::number(pos_) + QLatin1Char('\n') +
                      excerpt + QLatin1Char('\n') + QString(caret, QLatin1Char(' ')) + QLatin1Char('^'));
}

// Strict where matchNumber is lenient: the whole text must be one number, so "12px" and "1e" give
// none instead of a shorter match. Only blanks are trimmed, so a comma also fails.
std::optional<double> BnfLexer::parseDouble(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    if (b == e) return std::nullopt;
    qsizetype i = b;
    if (s[i] == u'+' || s[i] == u'-') ++i;
    qsizetype digits = 0;
    while (i < e && isDigit(s[i])) ++i, ++digits;
    if (i < e && s[i] == u'.') {
        ++i;
        while (i < e && isDigit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, which admits "5." and ".5" but not
    // ".".
    if (digits == 0) return std::nullopt;
    if (i < e && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < e && (s[i] == u'+' || s[i] == u'-')) ++i;
        const qsizetype expStart = i;
        while (i < e && isDigit(s[i])) ++i;
        if (i == expStart) return std::nullopt;
    }
    if (i != e) return std::nullopt;
    return convertNumber(s.data() + b, s.data() + e);
}

} // namespace tv
