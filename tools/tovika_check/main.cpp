// tovika-check: checks a game package before it is published.
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "Checker.h"

namespace {

void usage(QTextStream& err) {
    err << "usage: tovika-check [--json] PACKAGE.zip|MATERIALS-DIR ...\n"
           "Checks game packages: the content file, every file it names, every scene and its template's\n"
           "markup, then plays every variant with the app's templates (right moves must give mark 4,\n"
           "one wrong move first mark 3). Exit status: 0 passed, 1 a package failed, 2 usage.\n";
}

} // namespace

int main(int argc, char** argv) {
    // The templates are Qt objects and their pictures lay out text: a GUI application, but
    // never a window, so it runs where no display is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The animation template logs every piece of markup it skips; the report says what
    // matters. The other templates' warnings are taken into the report as they play.
    qputenv("QT_LOGGING_RULES", "tovika.animation.*=false");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList paths;
    bool json = false;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out);
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "tovika-check: unknown option " << a << "\n";
            usage(err);
            return 2;
        } else {
            paths << a;
        }
    }
    if (paths.isEmpty()) {
        usage(err);
        return 2;
    }
    bool passed = true;
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const QString& path : paths) {
        const auto report = tovika::check::checkPackage(path);
        passed = passed && report.passed();
        if (json) {
            all.push_back(report.toJson());
        } else {
            report.printText(out);
            out.flush();
        }
    }
    if (json) out << QString::fromStdString((paths.size() == 1 ? all[0] : all).dump(2)) << "\n";
    return passed ? 0 : 1;
}
