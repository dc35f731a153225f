#pragma once

#include <QString>

#include <stdexcept>

namespace tv {

// A problem that stops a parse (or, inside the SVG parser, one element). what() is the text
// form, "ParseError(" + message + ")".
class ParseError : public std::runtime_error {
public:
    explicit ParseError(const QString& message);
    const QString& message() const { return message_; }
    QString toString() const;

private:
    QString message_;
};

// A number that does not read as one (a hex colour with a character that is not a hex digit,
// a colour component that is not an integer). The SVG parser catches it per element, like a
// ParseError. what() is the text form, "FormatException: " + message.
class NumberFormatError : public std::runtime_error {
public:
    explicit NumberFormatError(const QString& message);
    const QString& message() const { return message_; }
    QString toString() const;

private:
    QString message_;
};

} // namespace tv
