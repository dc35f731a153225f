// The findings and plays of one package check, and their two printed forms.
#include "Report.h"

#include <algorithm>

namespace tovika::check {

namespace {

// Collects findings and plays, and renders them as text or as JSON. error() and warning() append
// in call order; the totals and the verdict are worked out from the lists on each call, so no
// stored counter can drift from the data. Both printed forms take their verdict from passed() and
// so agree.
std::string u8(const QString& s) {
    return s.toStdString();
}

} // namespace

void Report::error(const QString& file, const QString& variant, const QString& what, const QString& fix) {
    findings.append({Severity::Error, file, variant, what, fix});
}

void Report::warning(const QString& file, const QString& variant, const QString& what, const QString& fix) {
    findings.append({Severity::Warning, file, variant, what, fix});
}

int Report::errors() const {
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const Finding& f) { return f.severity == Severity::Error; }));
}

int Report::warnings() const {
    // Whatever is not an Error counts as a warning; a third severity would be counted here too.
    return int(findings.size()) - errors();
}

bool Report::passed() const {
    // A play that was not run has ok() true, so it does not fail the package; one that ran without
    // ending keeps mark 0 and does.
    return errors() == 0 && std::all_of(plays.begin(), plays.end(), [](const Play& p) { return p.ok(); });
}

void Report::printText(QTextStream& out) const {
    out << "tovika-check " << package << "\n";
    // Errors first, each file's findings together, so an author fixes one file at a time.
    QList<Finding> sorted = findings;
    // Error is declared before Warning and so compares as smaller. The sort is stable: two errors
    // of one file keep the order in which they were reported.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
        if (a.severity != b.severity) return a.severity < b.severity;
        return a.file < b.file;
    });
    for (const Finding& f : sorted) {
        out << "\n" << (f.severity == Severity::Error ? "error" : "warning") << ": " << f.file;
        if (!f.variant.isEmpty()) out << " [" << f.variant << "]";
        out << "\n    " << f.what << "\n";
        if (!f.fix.isEmpty()) out << "    fix: " << f.fix << "\n";
    }
    if (!plays.isEmpty()) out << "\nplays:\n";
    int played = 0, notPlayed = 0, wrongMark = 0;
    for (const Play& p : plays) {
        out << "  " << p.variant << " (" << p.template_ << "), " << p.how << ": ";
        if (!p.played) {
            ++notPlayed;
            out << "not played: " << p.note << "\n";
            continue;
        }
        ++played;
        // Mark 0 stands for a play that ran but did not end. With 4 expected, the line reads "did
        // not end, but it must end with mark 4", and the play is counted in wrongMark.
        if (p.mark == 0) {
            out << "did not end";
        } else {
            out << "mark " << p.mark;
        }
        if (p.ok()) {
            out << ", as it must";
        } else {
            ++wrongMark;
            out << ", but it must end with mark " << p.expected;
        }
        if (!p.note.isEmpty()) out << " (" << p.note << ")";
        out << "\n";
    }
    out << "\n" << errors() << " error(s), " << warnings() << " warning(s); " << played << " play(s) run";
    if (wrongMark) out << ", " << wrongMark << " with the wrong mark";
    if (notPlayed) out << ", " << notPlayed << " not played (checked statically only)";
    out << "\n" << (passed() ? "PASSED" : "FAILED") << "\n";
}

nlohmann::ordered_json Report::toJson() const {
    nlohmann::ordered_json j;
    j["package"] = u8(package);
    j["passed"] = passed();
    j["errors"] = errors();
    j["warnings"] = warnings();
    // Created as an array explicitly, so that a package without findings gives [] and not null.
    // Unlike the text form, the findings keep the order in which they were reported.
    j["findings"] = nlohmann::ordered_json::array();
    for (const Finding& f : findings) {
        j["findings"].push_back({{"severity", f.severity == Severity::Error ? "error" : "warning"},
                                 {"file", u8(f.file)},
                                 {"variant", u8(f.variant)},
                                 {"what", u8(f.what)},
                                 {"fix", u8(f.fix)}});
    }
    j["plays"] = nlohmann::ordered_json::array();
    for (const Play& p : plays) {
        nlohmann::ordered_json o{
            {"variant", u8(p.variant)}, {"template", u8(p.template_)}, {"how", u8(p.how)}, {"played", p.played}};
        // The results are written only for a play that ran; otherwise the defaults, such as mark
        // 0, would look like an outcome.
        if (p.played) {
            o["errors"] = p.errors;
            o["mark"] = p.mark;
            o["expected"] = p.expected;
            o["ok"] = p.ok();
        }
        o["note"] = u8(p.note);
        j["plays"].push_back(o);
    }
    return j;
}

} // namespace tovika::check
