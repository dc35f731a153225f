// The drag-and-drop template in a window: ref-1's drag variants played through real pointer
// press, move and release at the answer key's points, and once by keyboard alone, with the
// reports reaching the page's signals; the hint's two legs; registration under both names.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <memory>

#include "gra/TemplateRegistry.h"
#include "ui/ekrany/shablony/Shablony.h"
#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"
#include "Gra.h"
#include "Ref1Drag.h"
#include "PageRecorder.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

struct Okno {
    std::unique_ptr<Scena> scena;
    std::unique_ptr<QQuickView> view;
    QQuickItem* root = nullptr;
    EkranTyagnyKydaiState* stan = nullptr;
    PageRecorder zapys;
    QStringList& zvity = zapys.vsi;

    bool namalovano() const { return stan->lookup()->lookup()->si() == stan->si().get(); }
    QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(name); }
    void kadr() {
        if (!QTest::qWaitFor([this] { return namalovano(); }, 2000)) qWarning() << "the new picture was not painted";
    }
    void natysnuty(QPointF p) {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, p.toPoint());
        kadr();
    }
    /// A drag's moves, in steps, each painted before the next, as on a screen.
    void vesty(QPointF z, QPointF na) {
        for (int i = 1; i <= 6; ++i) {
            QTest::mouseMove(view.get(), (z + (na - z) * (i / 6.0)).toPoint());
            kadr();
        }
    }
    void vidpustyty(QPointF p) {
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, p.toPoint());
        kadr();
    }
    void klavisha(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(view.get(), k, m);
        kadr();
    }
    /// What each field holds, as the scene's markup says.
    QString trymaie(const QString& pole) const {
        for (const Pole& p : stan->polya())
            if (p.id() == pole) return QString::fromUtf8(p.element.attribute("data-tpl5cur").value());
        return "(no field)";
    }
};

std::unique_ptr<Okno> vidkryty(const TyagGra& g) {
    auto o = std::make_unique<Okno>();
    o->scena = refScena(g.scena, g.scenario);
    o->view = std::make_unique<QQuickView>();
    QQmlComponent c(o->view->engine(), QUrl("qrc:/Tovika/EkranTyagnyKydai.qml"));
    o->root = qobject_cast<QQuickItem*>(c.createWithInitialProperties(
        {{"shablon", QString(g.shablon)}, {"scena", QVariant::fromValue(static_cast<QObject*>(o->scena.get()))}}));
    if (!o->root) {
        qWarning() << c.errors();
        return nullptr;
    }
    o->view->setContent(QUrl(), nullptr, o->root);
    o->view->resize(1366, 768);
    o->view->show();
    if (!QTest::qWaitForWindowExposed(o->view.get())) return nullptr;
    o->stan = qobject_cast<EkranTyagnyKydaiState*>(o->root->property("stan").value<QObject*>());
    for (const char* sig : {SIGNAL(gotovo()), SIGNAL(pravylno(QString)), SIGNAL(pomylka(bool)),
                            SIGNAL(ozvu4ka(QString)), SIGNAL(menyu())}) {
        const QByteArray slot = QByteArray("1") + (sig + 1);
        QObject::connect(o->root, sig, &o->zapys, slot.constData());
    }
    o->root->forceActiveFocus();
    if (!QTest::qWaitFor([&] { return o->namalovano(); }, 3000)) return nullptr;
    if (!QTest::qWaitFor([&] { return o->item("pomi4nyk1")->width() > 1 && o->item("pyka")->width() > 1; }, 3000))
        return nullptr;
    return o;
}

QStringList zabraty(QStringList& l) {
    QStringList out = l;
    l.clear();
    return out;
}

// After a move: the reports, the objects drawn and gone, what the fields hold; no drag left.
void perevirka(Okno& o, const Tyag& k, int i) {
    const QString khid = QStringLiteral("move %1").arg(i);
    QCOMPARE(zabraty(o.zvity), k.zvity);
    QVERIFY2(o.stan->dragId().isEmpty(), qPrintable(khid));
    const QStringList drawn = o.stan->lookup()->exportedIds();
    for (const QString& id : k.namalovani) QVERIFY2(drawn.contains(id), qPrintable(khid + " draws " + id));
    for (const QString& id : k.nemaie) QVERIFY2(!drawn.contains(id), qPrintable(khid + " hides " + id));
    for (auto it = k.trymaie.begin(); it != k.trymaie.end(); ++it) QCOMPARE(o.trymaie(it.key()), it.value());
}

void tyagGra_data() {
    QTest::addColumn<int>("index");
    int i = 0;
    for (const TyagGra& g : ref1Tyagny()) QTest::newRow(g.nazva) << i++;
}

} // namespace

class TestTyagnyKydaiWindow : public QObject {
    Q_OBJECT

private slots:
    void pointer_data() { tyagGra_data(); }

    // Every drag variant with presses, moves and releases at the answer key's points.
    void pointer() {
        QFETCH(int, index);
        const TyagGra g = ref1Tyagny()[std::size_t(index)];
        auto o = vidkryty(g);
        QVERIFY(o);
        int i = 0;
        for (const Tyag& k : g.khody) {
            const QRectF pered = o->stan->lookup()->bounds(k.objekt);
            o->natysnuty(k.z);
            if (k.vyd != Tyag::Vyd::Klik) {
                QCOMPARE(o->stan->dragId(), k.objekt);
                o->vesty(k.z, k.na);
                // The object follows the pointer.
                QCOMPARE(o->stan->lookup()->bounds(k.objekt).center(), pered.center() + (k.na - k.z));
            }
            if (k.vyd == Tyag::Vyd::Skasovano) {
                // The system takes the pointer away (a gesture, a window over it).
                o->item("tyagnennya")->ungrabMouse();
                o->kadr();
                QTest::mouseRelease(o->view.get(), Qt::LeftButton, {}, k.na.toPoint());
                QCOMPARE(o->stan->lookup()->bounds(k.objekt), pered);
            } else {
                o->vidpustyty(k.na);
            }
            perevirka(*o, k, i++);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(o->zvity.count("gotovo"), 0); // all taken by the checks above
    }

    void keyboard_data() { tyagGra_data(); }

    // The same by keyboard alone: Tab to the object, Enter lifts it, Tab to the field (or the
    // spot beside them), Enter drops it there; Escape puts it back.
    void keyboard() {
        QFETCH(int, index);
        const TyagGra g = ref1Tyagny()[std::size_t(index)];
        auto o = vidkryty(g);
        QVERIFY(o);
        QQuickItem* ring = o->item("fokus");
        int i = 0;
        auto tabDo = [&](const QString& id) {
            for (int n = 0; n < 30 && o->stan->fokusId() != id; ++n) o->klavisha(Qt::Key_Tab);
        };
        for (const Tyag& k : g.khody) {
            tabDo(k.objekt);
            QCOMPARE(o->stan->fokusId(), k.objekt);
            QVERIFY(ring->isVisible());
            const QRectF pered = o->stan->lookup()->bounds(k.objekt);
            o->klavisha(Qt::Key_Return);
            if (k.vyd != Tyag::Vyd::Klik) {
                QCOMPARE(o->stan->pidnyato(), k.objekt);
                const bool bezPolya = k.pole.isEmpty();
                if (bezPolya && !o->stan->rozstanovka()) {
                    o->klavisha(Qt::Key_Escape); // sorting has no spot beside the fields
                } else {
                    // Arrows walk the fields as Tab does.
                    for (int n = 0; n < 12; ++n) {
                        const QString f = o->stan->fokusId();
                        if (bezPolya ? !o->stan->polyaIds().contains(f) : f == k.pole) break;
                        o->klavisha(n % 2 ? Qt::Key_Tab : Qt::Key_Right);
                    }
                    if (!bezPolya) {
                        QCOMPARE(o->stan->fokusId(), k.pole);
                        // Held over the field: drawn there, lifted a little, half transparent.
                        const QRectF nad = o->stan->lookup()->bounds(k.objekt);
                        QVERIFY(nad.center().y() < o->stan->lookup()->bounds(k.pole).center().y());
                    }
                    o->klavisha(k.vyd == Tyag::Vyd::Skasovano ? Qt::Key_Escape : Qt::Key_Return);
                }
                if (k.vyd == Tyag::Vyd::Skasovano) QCOMPARE(o->stan->lookup()->bounds(k.objekt), pered);
            }
            perevirka(*o, k, i++);
            if (QTest::currentTestFailed()) return;
        }
        o->klavisha(Qt::Key_H);
        o->klavisha(Qt::Key_Escape);
        QCOMPARE(zabraty(o->zvity), (QStringList{"pomylka pomi4nyk", "menyu"}));
    }

    void hint_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<QString>("pole");
        QTest::newRow("sorting") << 0 << "m_chervonyi_1"
                                 << "koshyk_chervonyi";
        QTest::newRow("sorting in steps") << 1 << "kubyk_chervonyi_1"
                                          << "korobka_chervona";
        QTest::newRow("arranging, copy") << 2 << "namystyna_b"
                                         << "pole_1";
        QTest::newRow("arranging, move") << 3 << "chyslo_1"
                                         << "pole_a";
    }

    // The hint: an error without its sound; the hand flies to the object, then on to the
    // field, shrinking, fades there and goes back to rest.
    void hint() {
        QFETCH(int, index);
        QFETCH(QString, objekt);
        QFETCH(QString, pole);
        auto o = vidkryty(ref1Tyagny()[std::size_t(index)]);
        QVERIFY(o);
        QQuickItem* pyka = o->item("pyka");
        // The first leg ends in the instant the second begins: the places the hand passes
        // through are recorded rather than sampled.
        std::vector<QPointF> mistsia;
        auto zapysaty = [&] { mistsia.emplace_back(pyka->x(), pyka->y()); };
        connect(pyka, &QQuickItem::xChanged, this, zapysaty);
        connect(pyka, &QQuickItem::yChanged, this, zapysaty);
        QTest::mouseClick(o->view.get(), Qt::LeftButton, {}, QPoint(1238 + 60, 539 + 74));
        QCOMPARE(zabraty(o->zvity), QStringList{"pomylka pomi4nyk"});
        const QPointF c1 = o->stan->lookup()->bounds(objekt).center();
        const QPointF c2 = o->stan->lookup()->bounds(pole).center();
        QCOMPARE(QPointF(o->stan->pykaPoleX(), o->stan->pykaPoleY()), c2);
        QTRY_COMPARE_WITH_TIMEOUT(pyka->scale(), 1.0, 1000);
        QCOMPARE(pyka->opacity(), 0.99);
        QTRY_VERIFY_WITH_TIMEOUT(QPointF(pyka->x(), pyka->y()) == c2, 4000);
        QVERIFY(std::find(mistsia.begin(), mistsia.end(), c1) != mistsia.end());
        QTRY_COMPARE_WITH_TIMEOUT(pyka->scale(), 0.55, 500);
        QTRY_COMPARE_WITH_TIMEOUT(pyka->opacity(), 0.0, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(pyka->x(), 1307.0, 500);
        QVERIFY(o->zvity.isEmpty());
    }

    // The game screen finds the page under both names, and the page tells them apart.
    void registered() {
        TemplateRegistry r;
        zareiestruvatyShablony(r);
        for (const char* nazva : {"Shablon_2_drag_and_drop", "Shablon_5_drag_and_drop"}) {
            QVERIFY(r.maye(nazva));
            QQmlEngine engine;
            QQmlComponent c(&engine, r.komponent(nazva));
            std::unique_ptr<QObject> item(c.createWithInitialProperties({{"shablon", QString(nazva)}}));
            QVERIFY2(item, qPrintable(c.errorString()));
            auto* stan = qobject_cast<EkranTyagnyKydaiState*>(item->property("stan").value<QObject*>());
            QVERIFY(stan);
            QCOMPARE(stan->rozstanovka(), QByteArray(nazva).contains("_5_"));
        }
    }
};

QTEST_MAIN(TestTyagnyKydaiWindow)
#include "TyagnyKydaiWindowTest.moc"
