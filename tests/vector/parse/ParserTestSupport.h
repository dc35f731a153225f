#pragma once

#include "parse/SvgParser.h"
#include "syntax/ParseError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Readable failures: gtest finds this through argument-dependent lookup.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tvtest {

/// What one parse gave: the document or the ParseError text, and every warning in order.
struct Parsed {
    std::shared_ptr<tv::SvgDOM> dom;
    tv::SvgIdLookup ids;
    QStringList warnings;
    std::optional<QString> error;

    const tv::SvgRoot& root() const { return *dom->root; }
    /// The n-th child of the root, as the given node class (null when of another class).
    template <typename T>
    T* child(std::size_t n) const {
        return n < dom->root->children.size() ? dynamic_cast<T*>(dom->root->children[n].get()) : nullptr;
    }
};

inline Parsed parseSvg(const std::string& text, QList<tv::ExportedIdPattern> exported = {}) {
    Parsed r;
    tv::StringSvgParser parser(
        QByteArray::fromStdString(text), [&r](const QString& w) { r.warnings.append(w); }, std::move(exported));
    try {
        parser.parse();
        r.dom = parser.svg;
        r.ids = parser.idLookup;
    } catch (const tv::ParseError& e) {
        r.error = e.toString();
    }
    return r;
}

} // namespace tvtest
