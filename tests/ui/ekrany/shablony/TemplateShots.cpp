// Screenshots of the tapping templates mid-play, for the docs: a choose scene and a
// several-touches scene, each with one move made, the keyboard's focus ring on an object and
// the helper's hand over the next right object.
//   xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb ui_shablony_znimky <folder>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>
#include <cstdio>

#include "Gra.h"
#include "ui/ekrany/shablony/TemplateState.h"

// Opens a template page in a real window, makes one pointer move, walks the focus by keyboard,
// asks for the hand and saves the window as a picture. Both shots go through znimok, which gives
// up with false when the page, a wait or the save fails. The first failure skips the remaining
// shot and makes the exit code 1.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

bool znimok(const QString& qml, const QString& scena, QPointF khid, const QString& fokus, const QString& tsil,
            const QString& out) {
    // Declared before the view so that it is destroyed after it: the page gets only a raw pointer
    // to the scene.
    auto s = refScena(scena);
    QQuickView view;
    QQmlComponent c(view.engine(), QUrl("qrc:/Tovika/" + qml));
    auto* root = qobject_cast<QQuickItem*>(
        c.createWithInitialProperties({{"scena", QVariant::fromValue(static_cast<QObject*>(s.get()))}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return false;
    }
    view.setContent(QUrl(), nullptr, root);
    // The click points given in main are window pixels, so they belong to this size.
    view.resize(1366, 768);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return false;
    auto* stan = qobject_cast<TemplateState*>(root->property("stan").value<QObject*>());
    auto* pyka = root->findChild<QQuickItem*>("pyka");
    auto* figura = root->findChild<QQuickItem*>("pomi4nyk1");
    root->forceActiveFocus();
    // Compares by pointer the picture the lookup answers from with the state's current one; they
    // differ until the view has painted the latest change.
    auto namalovano = [&] { return stan->lookup()->lookup()->si() == stan->si().get(); };
    if (!QTest::qWaitFor([&] { return namalovano() && figura->width() > 1 && pyka->width() > 1; }, 5000)) return false;

    QTest::mouseClick(&view, Qt::LeftButton, {}, khid.toPoint());
    if (!QTest::qWaitFor(namalovano, 2000)) return false;
    // The limit of 20 ends the loop even if the wanted id never takes the focus.
    for (int n = 0; n < 20 && stan->fokusId() != fokus; ++n) QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_H);
    const QPointF c0 = stan->lookup()->bounds(tsil).center();
    // Exact equality holds only once the hand has arrived, so a shot of it on its way is ruled
    // out.
    if (!QTest::qWaitFor([&] { return QPointF(pyka->x(), pyka->y()) == c0; }, 3000)) return false;
    QTest::qWait(30);
    if (!view.grabWindow().save(out)) return false;
    std::printf("%s\n", qPrintable(out));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok =
        znimok("EkranVybirPravilno.qml", "z620_v3", {330, 420}, "kolo", "trykutnyk_2", dir + "/shablon-vybir.png") &&
        znimok("EkranBagatoDotykiv.qml", "z503_1", {445, 386}, "zhaba", "kachka_2", dir + "/shablon-dotyky.png");
    return ok ? 0 : 1;
}
