/*
 * Two exceptions that hold their message in two forms: the std::runtime_error base stores the
 * prefixed text for what(), while message_ keeps the bare text, from which toString() builds the
 * prefixed form again.
 */
#include "syntax/ParseError.h"

namespace tv {

ParseError::ParseError(const QString& message)
    : std::runtime_error((QStringLiteral("ParseError(") + message + QLatin1Char(')')).toStdString()),
      message_(message) {}

QString ParseError::toString() const {
    return QStringLiteral("ParseError(") + message_ + QLatin1Char(')');
}

NumberFormatError::NumberFormatError(const QString& message)
    : std::runtime_error((QStringLiteral("FormatException: ") + message).toStdString()), message_(message) {}

QString NumberFormatError::toString() const {
    return QStringLiteral("FormatException: ") + message_;
}

} // namespace tv
