// Not a test: renders the counting-apples animation of the reference collection at several
// moments of its timeline into PNG files (docs/screenshots/animation/animation-*.png), for a look by eye.
//
//   tovika_animation_screenshots <output folder>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots/animation");
    QFile f(QStringLiteral(TOVIKA_REF1_DIR "/materials/anim/lichba_yabluka.html"));
    if (!f.open(QIODevice::ReadOnly)) {
        qCritical("the reference scene is missing: %s", qPrintable(f.fileName()));
        return 1;
    }
    QQuickView view;
    view.setColor(Qt::white);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/Tovika/EkranAnimacii.qml")));
    if (view.status() != QQuickView::Ready) return 1;
    view.resize(1366, 768);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    auto* state = view.rootObject()->property("stan").value<EkranAnimaciiState*>();
    state->start(QString::fromUtf8(f.readAll()), true);

    // The start of a first scene, an apple popping in, an apple in flight, the first two in the
    // basket, the card grown, and the end with the row of three.
    const double times[] = {2.0 / 12, 0.25, 0.33, 0.6, 0.85, 1.0};
    int n = 0;
    for (double t : times) {
        state->showAt(t);
        QTest::qWait(150);
        const QString fileName = outDir + QStringLiteral("/animation-%1.png").arg(++n);
        if (!view.grabWindow().save(fileName)) return 1;
        qInfo("%s at t = %.3f", qPrintable(fileName), t);
    }
    return 0;
}
