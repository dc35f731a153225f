// ShablonyOknoTest: "templates in a window" (docs/glossary.md).
// The tapping templates in a window: ref-1's variants played through real pointer events at
// the answer key's points and once by keyboard alone, with the reports reaching the page's
// signals; the helper figure's hand flying to its target and back to rest; the focus ring.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <memory>

#include "gra/TemplateRegistry.h"
#include "ui/ekrany/shablony/Shablony.h"
#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "Gra.h"
#include "Ref1.h"
#include "PageRecorder.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

/// The game screen as a template sees it: the scene it hands over and the calls that take
/// the reports.
class EkranGryZamina : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* scena READ scena NOTIFY scenaChanged)
    Q_PROPERTY(bool menuVidkryte MEMBER menuVidkryte)
public:
    QObject* scena() const { return scena_; }
    void setScena(QObject* s) {
        scena_ = s;
        emit scenaChanged();
    }
    QStringList vsi;
    bool menuVidkryte = false;
    Q_INVOKABLE void perevirka_gotovo() { vsi << "gotovo"; }
    Q_INVOKABLE void perevirka_pravylno(const QString& id) { vsi << "pravylno " + id; }
    Q_INVOKABLE void perevirka_pomylka(bool pomi4nyk = false) { vsi << (pomi4nyk ? "pomylka pomi4nyk" : "pomylka"); }
    Q_INVOKABLE void ozvu4ka(const QString& id) { vsi << "ozvu4ka " + id; }
    Q_INVOKABLE void pomi4nyk() {
        vsi << "menyu";
        menuVidkryte = true;
    }
signals:
    void scenaChanged();

private:
    QObject* scena_ = nullptr;
};

struct Okno {
    std::unique_ptr<Scena> scena;
    std::unique_ptr<QQuickView> view;
    QQuickItem* root = nullptr;
    TemplateState* stan = nullptr;
    PageRecorder zapys;
    double masshtab = 1;

    /// The picture on show is the state's latest (the lookup answers for it).
    bool namalovano() const { return stan->lookup()->lookup()->si() == stan->si().get(); }
    QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(name); }
    QPoint naEkrani(QPointF p) const { return (p * masshtab).toPoint(); }
    void tap(QPointF p) {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, naEkrani(p));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, naEkrani(p));
        if (!QTest::qWaitFor([this] { return namalovano(); }, 2000)) qWarning() << "the new picture was not painted";
    }
    void klavisha(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(view.get(), k, m);
        if (!QTest::qWaitFor([this] { return namalovano(); }, 2000)) qWarning() << "the new picture was not painted";
    }
};

std::unique_ptr<Okno> vidkryty(const QString& qml, std::unique_ptr<Scena> scena, double masshtab = 1) {
    auto o = std::make_unique<Okno>();
    o->scena = std::move(scena);
    o->masshtab = masshtab;
    o->view = std::make_unique<QQuickView>();
    QQmlComponent c(o->view->engine(), QUrl("qrc:/Tovika/" + qml));
    QVariantMap pochatok;
    if (o->scena) pochatok["scena"] = QVariant::fromValue(static_cast<QObject*>(o->scena.get()));
    o->root = qobject_cast<QQuickItem*>(c.createWithInitialProperties(pochatok));
    if (!o->root) {
        qWarning() << c.errors();
        return nullptr;
    }
    // The game screen scales its stage to the window; the page works in stage units.
    o->root->setTransformOrigin(QQuickItem::TopLeft);
    o->root->setScale(masshtab);
    o->view->setContent(QUrl(), nullptr, o->root);
    o->view->resize(int(1366 * masshtab), int(768 * masshtab));
    o->view->show();
    if (!QTest::qWaitForWindowExposed(o->view.get())) return nullptr;
    o->stan = qobject_cast<TemplateState*>(o->root->property("stan").value<QObject*>());
    for (const char* s : {SIGNAL(gotovo()), SIGNAL(pravylno(QString)), SIGNAL(pomylka(bool)), SIGNAL(ozvu4ka(QString)),
                          SIGNAL(menyu())}) {
        const QByteArray slot = QByteArray("1") + (s + 1);
        QObject::connect(o->root, s, &o->zapys, slot.constData());
    }
    o->root->forceActiveFocus();
    if (!QTest::qWaitFor([&] { return o->namalovano(); }, 3000)) return nullptr;
    // The helper figure and the hand are built-in pictures loaded in the background.
    if (!QTest::qWaitFor([&] { return o->item("pomi4nyk1")->width() > 1 && o->item("pyka")->width() > 1; }, 3000))
        return nullptr;
    return o;
}

QString qmlFor(const Gra& g) {
    return QString(g.scena).startsWith("z503") ? "EkranBagatoDotykiv.qml" : "EkranVybirPravilno.qml";
}

} // namespace

class TestShablonyOkno : public QObject {
    Q_OBJECT

private slots:
    void pointer_data() {
        QTest::addColumn<int>("vybir");
        QTest::addColumn<int>("index");
        int i = 0;
        for (const Gra& g : ref1Vybir()) QTest::newRow(g.nazva) << 1 << i++;
        i = 0;
        for (const Gra& g : ref1Bagato()) QTest::newRow(g.nazva) << 0 << i++;
    }

    // Every variant, played with presses at the answer key's points.
    void pointer() {
        QFETCH(int, vybir);
        QFETCH(int, index);
        const Gra g = (vybir ? ref1Vybir() : ref1Bagato())[std::size_t(index)];
        auto o = vidkryty(qmlFor(g), refScena(g.scena, g.scenario));
        QVERIFY(o);
        int i = 0;
        for (const Khid& k : g.khody) {
            o->tap(k.p);
            QCOMPARE(o->zapys.zabraty(), k.zvity);
            for (const QString& id : k.nemaie) QVERIFY2(!o->stan->lookup()->exportedIds().contains(id), qPrintable(id));
            for (const QString& id : k.namalovani)
                QVERIFY2(o->stan->lookup()->exportedIds().contains(id), qPrintable(id));
            ++i;
        }
        QCOMPARE(o->zapys.vsi.count("gotovo"), 1);
    }

    // A stage scaled into a smaller window still takes its taps in stage units.
    void pointerOnAScaledStage() {
        auto o = vidkryty("EkranVybirPravilno.qml", refScena("z620_v3"), 0.5);
        QVERIFY(o);
        o->tap({330, 420});
        o->tap({570, 420});
        o->tap({1040, 430});
        QCOMPARE(o->zapys.zabraty(), (QStringList{"ozvu4ka trykutnyk_1", "pravylno trykutnyk_1", "ozvu4ka kolo",
                                                  "pomylka", "ozvu4ka trykutnyk_2", "gotovo"}));
    }

    void keyboard_data() { pointer_data(); }

    // The same variants by keyboard alone: Tab to the object, Enter or Space on it.
    void keyboard() {
        QFETCH(int, vybir);
        QFETCH(int, index);
        const Gra g = (vybir ? ref1Vybir() : ref1Bagato())[std::size_t(index)];
        auto o = vidkryty(qmlFor(g), refScena(g.scena, g.scenario));
        QVERIFY(o);
        QQuickItem* ring = o->item("fokus");
        QVERIFY(ring);
        bool space = false;
        for (const Khid& k : g.khody) {
            if (k.objekt.isEmpty()) continue; // a keyboard cannot tap beside every object
            for (int n = 0; n < 20 && o->stan->fokusId() != k.objekt; ++n) o->klavisha(Qt::Key_Tab);
            QCOMPARE(o->stan->fokusId(), k.objekt);
            QVERIFY(ring->isVisible());
            const QRectF b = o->stan->lookup()->bounds(k.objekt);
            QCOMPARE(QRectF(ring->x(), ring->y(), ring->width(), ring->height()), b.adjusted(-8, -8, 8, 8));
            o->klavisha(space ? Qt::Key_Space : Qt::Key_Return);
            space = !space;
            QCOMPARE(o->zapys.zabraty(), k.zvity);
        }
        QCOMPARE(o->zapys.vsi.count("gotovo"), 1);
        o->klavisha(Qt::Key_H);
        o->klavisha(Qt::Key_Escape);
        QCOMPARE(o->zapys.zabraty(), (QStringList{"pomylka pomi4nyk", "menyu"}));
    }

    // Tab walks the objects in reading order and wraps; Shift+Tab walks back.
    void tabOrder() {
        auto o = vidkryty("EkranVybirPravilno.qml", refScena("z517_2_2"));
        QVERIFY(o);
        QStringList forward, back;
        for (int n = 0; n < 5; ++n) {
            o->klavisha(Qt::Key_Tab);
            forward << o->stan->fokusId();
        }
        QCOMPARE(forward, (QStringList{"karta_3", "karta_1", "karta_2", "karta_4", "karta_3"}));
        for (int n = 0; n < 3; ++n) {
            o->klavisha(Qt::Key_Backtab, Qt::ShiftModifier);
            back << o->stan->fokusId();
        }
        QCOMPARE(back, (QStringList{"karta_4", "karta_2", "karta_1"}));
        QVERIFY(o->zapys.vsi.isEmpty());
    }

    // The ring leaves objects that leave the scene.
    void ringFollowsTheScene() {
        auto o = vidkryty("EkranBagatoDotykiv.qml", refScena("z503_1"));
        QVERIFY(o);
        o->tap({445, 386});
        for (int n = 0; n < 20 && o->stan->fokusId() != "kachka_2"; ++n) o->klavisha(Qt::Key_Tab);
        o->klavisha(Qt::Key_Return);
        QCOMPARE(o->zapys.zabraty(), (QStringList{"ozvu4ka kachka_1", "ozvu4ka kachka_2", "pravylno kachka_2"}));
        QVERIFY(!o->stan->fokusId().isEmpty());
        QVERIFY(o->stan->fokusId() != "kachka_2");
        QVERIFY(o->stan->lookup()->exportedIds().contains(o->stan->fokusId()));
    }

    // The game screen finds both templates under the names the content file uses.
    void registered() {
        TemplateRegistry r;
        zareiestruvatyShablony(r);
        QVERIFY(r.maye("Shablon_1_vubor_pravilnogo"));
        QVERIFY(r.maye("Shablon_3_multitach"));
        for (const char* nazva : {"Shablon_1_vubor_pravilnogo", "Shablon_3_multitach"}) {
            QQmlEngine engine;
            QQmlComponent c(&engine, r.komponent(nazva));
            std::unique_ptr<QObject> item(c.create());
            QVERIFY2(item, qPrintable(c.errorString()));
            QVERIFY(item->property("stan").value<QObject*>()->inherits(
                QByteArray(nazva).contains("multitach") ? "EkranBagatoDotykivState" : "EkranVybirPravilnoState"));
        }
    }

    // Given the game screen, the page takes its scene from it, reports to it, and asks its
    // helper figure for the menu; the next variant's scene is read afresh.
    void reportsToTheGameScreen() {
        auto o = vidkryty("EkranVybirPravilno.qml", nullptr);
        QVERIFY(o);
        EkranGryZamina gra;
        auto druha = refScena("z517_2_2");
        gra.setScena(druha.get());
        o->root->setProperty("gra", QVariant::fromValue(static_cast<QObject*>(&gra)));
        QCOMPARE(o->stan->scena(), druha.get());
        QVERIFY(QTest::qWaitFor([&] { return o->namalovano(); }, 2000));
        o->tap({308, 400});
        o->tap({808, 400});
        o->klavisha(Qt::Key_H);
        o->klavisha(Qt::Key_Escape);
        QCOMPARE(gra.vsi,
                 (QStringList{"ozvu4ka karta_3", "pomylka", "ozvu4ka karta_2", "gotovo", "pomylka pomi4nyk", "menyu"}));
        QCOMPARE(o->zapys.vsi, gra.vsi); // the page's own signals say the same
        auto tretia = refScena("z517_1_1");
        gra.setScena(tretia.get());
        QCOMPARE(o->stan->scena(), tretia.get());
        QVERIFY(QTest::qWaitFor([&] { return o->namalovano(); }, 2000));
        gra.vsi.clear();
        o->tap({983, 460});
        QCOMPARE(gra.vsi, (QStringList{"ozvu4ka koshyk_3", "gotovo"}));
    }

    void hint_data() {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("scena");
        QTest::addColumn<QString>("tsil");
        QTest::newRow("choose") << "EkranVybirPravilno.qml"
                                << "z517_2_2"
                                << "karta_2";
        QTest::newRow("several touches") << "EkranBagatoDotykiv.qml"
                                         << "z503_1"
                                         << "kachka_1";
    }

    // A tap on the helper figure: an error without its sound, the hand flies to the target's
    // centre, fades and snaps back to rest, and the figure's picture follows.
    void hint() {
        QFETCH(QString, qml);
        QFETCH(QString, scena);
        QFETCH(QString, tsil);
        auto o = vidkryty(qml, refScena(scena));
        QVERIFY(o);
        QQuickItem* pyka = o->item("pyka");
        QQuickItem* figura1 = o->item("pomi4nyk1");
        QQuickItem* figura2 = o->item("pomi4nyk2");
        QVERIFY(pyka && figura1 && figura2);
        QVERIFY(figura1->isVisible() && !figura2->isVisible());
        QCOMPARE(pyka->opacity(), 0.0);
        o->tap({1238 + 60, 539 + 74});
        QCOMPARE(o->zapys.zabraty(), QStringList{"pomylka pomi4nyk"});
        QVERIFY(figura2->isVisible() && !figura1->isVisible());
        QCOMPARE(pyka->opacity(), 0.99);
        const QPointF c = o->stan->lookup()->bounds(tsil).center();
        QTRY_COMPARE_WITH_TIMEOUT(pyka->scale(), 1.0, 1000); // grown in 250 ms, long before it lands
        QTRY_VERIFY_WITH_TIMEOUT(QPointF(pyka->x(), pyka->y()) == c, 2500);
        QTRY_COMPARE_WITH_TIMEOUT(pyka->opacity(), 0.0, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(pyka->x(), 1307.0, 500);
        QCOMPARE(pyka->y(), 626.0);
        QVERIFY(figura1->isVisible());
        QVERIFY(o->zapys.zabraty().isEmpty());
    }

    // A second hint during the flight counts again and retargets the hand.
    void secondHintRetargets() {
        auto o = vidkryty("EkranVybirPravilno.qml", refScena("z620_v3"));
        QVERIFY(o);
        QQuickItem* pyka = o->item("pyka");
        o->tap({1238 + 60, 539 + 74});
        QTest::qWait(300);
        o->tap({1040, 430}); // trykutnyk_2 chosen: the next hint points at trykutnyk_1
        o->tap({1238 + 60, 539 + 74});
        QCOMPARE(o->zapys.zabraty(),
                 (QStringList{"pomylka pomi4nyk", "ozvu4ka trykutnyk_2", "pravylno trykutnyk_2", "pomylka pomi4nyk"}));
        const QPointF c = o->stan->lookup()->bounds("trykutnyk_1").center();
        QTRY_VERIFY_WITH_TIMEOUT(QPointF(pyka->x(), pyka->y()) == c, 2500);
    }
};

QTEST_MAIN(TestShablonyOkno)
#include "ShablonyOknoTest.moc"
