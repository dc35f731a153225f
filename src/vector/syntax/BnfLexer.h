#pragma once

// The number lexer: a cursor over a string, written by hand (it reads every number of every
// path). All matching is anchored at the cursor; separators are white space and commas.

#include "syntax/ParseError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>

class QRegularExpression;

namespace tv {

class BnfLexer {
public:
    explicit BnfLexer(const QString& text) : text_(text), data_(text_.constData()), size_(text_.size()) {}

    const QString& text() const { return text_; }
    qsizetype pos() const { return pos_; }
    void setPos(qsizetype p) { pos_ = p < 0 ? 0 : (p > size_ ? size_ : p); }
    bool atEnd() const { return pos_ >= size_; }

    // Advance over separators ("[\s,]*").
    void skipWhitespace();

    // Skip separators, then match the expression at the cursor; on success advance past it and
    // return the matched text. (For expressions without a dedicated reader below.)
    std::optional<QString> tryNextMatch(const QRegularExpression& re);

    // Skip separators and read "[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?"; then skip separators
    // and consume a unit "cm", "mm", "in", "em" or "ex" (any case), scaling the number by
    // 37.79527559055118, 3.7795275590551185, 96, 16 or 8. None when there is no number.
    std::optional<double> tryNextFloat();
    // As tryNextFloat; no number raises "float expected".
    double nextFloat();

    // Skip separators and read "0" (false) or "1" (true).
    std::optional<bool> tryNextFlag();
    // As tryNextFlag; anything else raises "flag expected".
    bool nextFlag();

    // Skip separators and read "[a-zA-Z]+".
    std::optional<QString> tryNextIdentifier();

    // Repeat (skip separators, match) until a match fails; the matched texts.
    QStringList getList(const QRegularExpression& re);
    // getList with the number expression (no units), each converted to a double.
    QList<double> getFloatList();
    // getList with "[0-9.]+%?" (colour components); stops after `limit` items.
    QStringList getColorComponentList(qsizetype limit = std::numeric_limits<qsizetype>::max());

    // One character; at the end raises "Unexpected EOF".
    QChar getNextChar();

    // Skip separators; expects "(" (else raises "Expected \"(\", got " + character), then
    // returns the text up to the matching ")" (nested parentheses kept). The end of the text
    // raises "Unexpected EOF".
    QString getNextFunctionArgs();

    // The text from the cursor on.
    QString getRemaining() const { return text_.mid(pos_); }

    // The error for this position: message + " at character position " + cursor, the
    // excerpt and a caret line (see the .cpp). Callers throw it: throw lexer.error("...").
    ParseError error(const QString& message) const;

    // A separator character: white space (as "\s" in a script regular expression) or ",".
    static bool isSeparator(QChar c) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u',' || (u >= 9 && u <= 13)) return true;
        return u >= 0x80 && isUnicodeSpace(u);
    }
    static bool isSpace(QChar c) {
        const char16_t u = c.unicode();
        if (u == u' ' || (u >= 9 && u <= 13)) return true;
        return u >= 0x80 && isUnicodeSpace(u);
    }
    static bool isUnicodeSpace(char16_t u);

    // Reads a whole text as a decimal number ("[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?",
    // blanks around allowed); none when it is not one.
    static std::optional<double> parseDouble(QStringView s);

    // Converts the ASCII number text [begin, end) matched by the number grammar; overflow
    // gives an infinity, underflow zero. Never allocates for texts under 128 characters.
    static double convertNumber(const QChar* begin, const QChar* end);

private:
    // Length of the number grammar's match at p (0 if none).
    qsizetype matchNumber(qsizetype p) const;

    QString text_;
    const QChar* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

} // namespace tv
