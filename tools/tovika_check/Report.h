// The findings and plays of one package check, and their two printed forms.
#pragma once

#include <QList>
#include <QString>
#include <QTextStream>
#include <nlohmann/json.hpp>

namespace tovika::check {

enum class Severity : std::uint8_t { Error, Warning };

/// One thing wrong with a package: where (the file and, when it concerns one, the task and
/// variant), what is wrong and how an author fixes it.
struct Finding {
    Severity severity = Severity::Error;
    QString file;    ///< relative to the materials directory, as the content file names it
    QString variant; ///< "task 1102 › variant 2", "" when it concerns no variant
    QString what;
    QString fix;
};

/// One headless play of a variant (or a group of steps) through the app's template states.
struct Play {
    QString variant;   ///< "task 1102 › variant 2", "task 1103 › group 1"
    QString template_; ///< the template names of its steps, joined by " + "
    QString how;       ///< "right moves" or "one wrong move first"
    bool played = false;
    int errors = 0;
    int mark = 0;     ///< the mark the game screen would give; 0 when not played to its end
    int expected = 0; ///< 4 for right moves, 3 with one wrong move
    QString note;     ///< why it was not played, or what the wrong move was
    bool ok() const { return !played || mark == expected; }
};

/// Everything found in one package.
struct Report {
    QString package;
    QList<Finding> findings;
    QList<Play> plays;

    void error(const QString& file, const QString& variant, const QString& what, const QString& fix);
    void warning(const QString& file, const QString& variant, const QString& what, const QString& fix);
    int errors() const;
    int warnings() const;
    /// No errors, and every play that ran ended with the mark it must.
    bool passed() const;

    /// The readable form: findings grouped by file, then one line per play, then a summary.
    void printText(QTextStream& out) const;
    nlohmann::ordered_json toJson() const;
};

} // namespace tovika::check
