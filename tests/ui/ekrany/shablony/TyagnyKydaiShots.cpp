// Screenshots of the drag-and-drop template for the docs: a ball dragged over its basket
// (drawn half transparent), the scene after that right drop, and an arranging scene played by
// keyboard with a bead held over a field.
//   xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb ui_tyagny_kydai_znimky <folder>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QTest>
#include <cstdio>
#include <memory>

#include "Gra.h"
#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"

// Plays two drag-and-drop scenes in a real window and saves pictures at chosen moments. Stsena
// holds one opened scene and its page; vidkryty has to succeed before its other methods are used,
// since it sets the state they read. Mouse and key events go to the view, and kadr lets the
// painting catch up between them. The keyboard scene runs only if the sorting one saved both its
// pictures.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

struct Stsena {
    // Stands before the view so that it outlives the page, which holds a raw pointer to it.
    std::unique_ptr<Scena> scena;
    QQuickView view;
    // Null until vidkryty finds it on the page; namalovano and kadr dereference it unchecked.
    EkranTyagnyKydaiState* stan = nullptr;

    bool vidkryty(const QString& imya, const char* shablon, const std::optional<QString>& scenario) {
        scena = refScena(imya, scenario);
        QQmlComponent c(view.engine(), QUrl("qrc:/Tovika/EkranTyagnyKydai.qml"));
        auto* root = qobject_cast<QQuickItem*>(c.createWithInitialProperties(
            {{"shablon", QString(shablon)}, {"scena", QVariant::fromValue(static_cast<QObject*>(scena.get()))}}));
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
            return false;
        }
        view.setContent(QUrl(), nullptr, root);
        view.resize(1366, 768);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) return false;
        stan = qobject_cast<EkranTyagnyKydaiState*>(root->property("stan").value<QObject*>());
        root->forceActiveFocus();
        auto* figura = root->findChild<QQuickItem*>("pomi4nyk1");
        return QTest::qWaitFor([&] { return namalovano() && figura->width() > 1; }, 5000);
    }
    bool namalovano() const { return stan->lookup()->lookup()->si() == stan->si().get(); }
    // Waits at most two seconds and drops the result, so a late frame doesn't stop the play,
    // whereas vidkryty fails on its own wait.
    void kadr() {
        (void)QTest::qWaitFor([&] { return namalovano(); }, 2000);
    }
    // Moves in eight equal steps, painting after each. The press point itself is not repeated, and
    // the last step lands exactly on na, where the release follows. From (330, 200) to (380, 515)
    // the first move goes to (336.25, 239.375), rounded to (336, 239).
    void vesty(QPointF z, QPointF na) {
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(&view, (z + (na - z) * (i / 8.0)).toPoint());
            kadr();
        }
    }
    // The path is printed only after the file is written, so the output lists just the finished
    // pictures.
    bool zberehty(const QString& out) {
        QTest::qWait(50);
        if (!view.grabWindow().save(out)) return false;
        std::printf("%s\n", qPrintable(out));
        return true;
    }
};

bool sortuvannya(const QString& dir) {
    Stsena s;
    if (!s.vidkryty("z634_v1", "Shablon_2_drag_and_drop", std::nullopt)) return false;
    const QPointF m{330, 200}, koshyk{380, 515};
    QTest::mousePress(&s.view, Qt::LeftButton, {}, m.toPoint());
    s.kadr();
    s.vesty(m, koshyk);
    // Must come before the release, while the button still holds the ball over the basket.
    if (!s.zberehty(dir + "/drag-mid.png")) return false;
    QTest::mouseRelease(&s.view, Qt::LeftButton, {}, koshyk.toPoint());
    s.kadr();
    return s.zberehty(dir + "/drag-right-drop.png");
}

bool klaviatura(const QString& dir) {
    Stsena s;
    if (!s.vidkryty("z745_1", "Shablon_5_drag_and_drop", QString("copy"))) return false;
    // One bead placed by pointer, then the blue one picked up by keyboard and held over the
    // second field.
    QTest::mousePress(&s.view, Qt::LeftButton, {}, QPoint(533, 560));
    s.vesty({533, 560}, {383, 330});
    QTest::mouseRelease(&s.view, Qt::LeftButton, {}, QPoint(383, 330));
    s.kadr();
    // Stops after ten presses at the latest, so an id that is never focused can't hang the run.
    for (int n = 0; n < 10 && s.stan->fokusId() != "namystyna_b"; ++n) QTest::keyClick(&s.view, Qt::Key_Tab);
    QTest::keyClick(&s.view, Qt::Key_Return);
    s.kadr();
    // Picking up has already moved the focus to a field, so a single Tab carries the bead on to
    // the next one.
    QTest::keyClick(&s.view, Qt::Key_Tab);
    s.kadr();
    return s.zberehty(dir + "/drag-keyboard.png");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    return sortuvannya(dir) && klaviatura(dir) ? 0 : 1;
}
