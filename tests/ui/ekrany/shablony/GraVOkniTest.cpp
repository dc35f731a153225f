// GraVOkniTest: "the game in the window" (docs/glossary.md).
// The real game screen over the reference collection, with the real templates, played only
// through pointer and key events on the window: taps that still count after the menu's repeat
// and next, the first frame of an arranging scene painted whole, keyboard play that goes on
// after the menu, Escape that opens the menu in every template, the topics carousel that stays
// on the topic just played, and every task of ref-1 played twice in a row (repeat, then next)
// by mouse and by keyboard, each variant ending with the mark its play earns.
#include <QPainter>
#include <QtQml/QQmlExtensionPlugin>
#include <functional>

#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "canvas/ScalingTransform.h"
#include "gra/Scena.h"
#include "ui/ekrany/shablony/TemplateState.h"
#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"

#include "Ref1GameWindow.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// One move of a right play: a tap (na unset) or a drag, aimed at an object (and a field).
struct Khid {
    QPointF z;
    std::optional<QPointF> na;
    QString objekt;
    QString pole;
};

Khid tap(QPointF p, const QString& objekt) {
    return {p, std::nullopt, objekt, {}};
}
Khid tyag(QPointF z, QPointF na, const QString& objekt, const QString& pole) {
    return {z, na, objekt, pole};
}

// The right plays of the answer key, per task id and variant label.
const std::map<QString, std::vector<Khid>>& pravylniIhry() {
    static const std::map<QString, std::vector<Khid>> ihry = {
        {"517/1.1", {tap({983, 460}, "koshyk_3")}},
        {"517/2.1", {tap({383, 470}, "tarilka_2")}},
        {"517/2.2", {tap({808, 400}, "karta_2")}},
        {"503/1",
         {tap({445, 386}, "kachka_1"), tap({835, 366}, "kachka_2"), tap({348, 560}, "ryba_1"),
          tap({628, 600}, "ryba_2"), tap({988, 540}, "ryba_3")}},
        {"620/1", {tap({983, 400}, "trykutnyk")}},
        {"620/2", {tap({900, 420}, "trykutnyk")}},
        {"620/3", {tap({330, 420}, "trykutnyk_1"), tap({1040, 430}, "trykutnyk_2")}},
        {"611/1", {tap({430, 420}, "mjach_velykyi"), tap({800, 480}, "mjach_malyi")}},
        {"634/1",
         {tyag({330, 200}, {380, 515}, "m_chervonyi_1", "koshyk_chervonyi"),
          tyag({840, 200}, {380, 515}, "m_chervonyi_2", "koshyk_chervonyi"),
          tyag({500, 200}, {946, 515}, "m_synii_1", "koshyk_synii"),
          tyag({1010, 200}, {946, 515}, "m_synii_2", "koshyk_synii")}},
        {"634/2",
         {tyag({573, 161}, {290, 450}, "kubyk_chervonyi_1", "korobka_chervona"),
          tyag({773, 161}, {1076, 450}, "kubyk_synii_1", "korobka_synia"),
          tyag({773, 501}, {290, 450}, "kubyk_chervonyi_2", "korobka_chervona"),
          tyag({573, 501}, {1076, 450}, "kubyk_synii_2", "korobka_synia")}},
        {"745/1",
         {tyag({533, 560}, {383, 330}, "namystyna_r", "pole_1"), tyag({833, 560}, {583, 330}, "namystyna_b", "pole_2"),
          tyag({533, 560}, {783, 330}, "namystyna_r", "pole_3"), tyag({833, 560}, {983, 330}, "namystyna_b", "pole_4"),
          tap({1080, 560}, "perevirka")}},
        {"702/1",
         {tyag({683, 560}, {433, 290}, "chyslo_1", "pole_a"), tyag({933, 560}, {683, 290}, "chyslo_2", "pole_b"),
          tyag({433, 560}, {933, 290}, "chyslo_3", "pole_c"), tap({1150, 290}, "perevirka")}},
    };
    return ihry;
}

// ref-1's task ids per topic, in their sorted order.
const int kZada4i[3][3] = {{501, 517, 503}, {620, 611, 634}, {745, 702, 731}};

// The variant on show as "task id/variant label".
QString imyaSceny(const EkranGryState* gra) {
    if (!gra || !gra->scena()) return {};
    return QStringLiteral("%1/%2").arg(kZada4i[gra->tema()][gra->indeksZada4i()]).arg(gra->nomerVariantu());
}

// Items made by a Repeater or a delegate are found through the item tree, not the object tree.
QQuickItem* znaity(QQuickItem* korin, const QString& name) {
    if (!korin) return nullptr;
    if (korin->objectName() == name) return korin;
    for (QQuickItem* dytyna : korin->childItems())
        if (QQuickItem* z = znaity(dytyna, name)) return z;
    return nullptr;
}

bool useredyni(const QQuickItem* item, const QQuickItem* korin) {
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (p == korin) return true;
    return false;
}

} // namespace

class GraVOkniTest : public QObject {
    Q_OBJECT

    Ref1GameWindow okno_;
    int variant_ = 0; // the variant (or step group) the next task start plays

    QQuickWindow* window() const { return okno_.window(); }
    IgryState* igry() const { return okno_.igry(); }
    EkranGryState* gra() const { return okno_.gra(); }
    TemplateState* stan() const { return okno_.shablon<TemplateState>(); }
    QQuickItem* item(const char* name) const { return znaity(okno_.top(), QString::fromLatin1(name)); }
    QQuickItem* shablon() const { return qvariant_cast<QQuickItem*>(item("shablon")->property("item")); }
    int hlybyna() const { return okno_.stack()->property("depth").toInt(); }
    /// Under a virtual display, TOVIKA_ZNIMKY names a folder for the frames worth looking at.
    void znimok(const QString& imya) const {
        const QString kudy = qEnvironmentVariable("TOVIKA_ZNIMKY");
        if (!kudy.isEmpty()) window()->grabWindow().save(kudy + "/" + imya + ".png");
    }

    QPoint naEkrani(QPointF p) const {
        // The template's stage is the game screen's canvas, scaled to the window.
        return item("polotno")->mapToScene(p).toPoint();
    }
    void klik(const char* name) {
        QQuickItem* it = item(name);
        QVERIFY2(it, name);
        QTRY_VERIFY2(it->isVisible() && it->width() > 1 && it->height() > 1, name);
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    }
    void klavisha(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(window(), k, m);
        QTest::qWait(5);
    }
    /// The scene asked for last is installed in its template and painted.
    bool chekatySceny() {
        return QTest::qWaitFor(
            [this] {
                if (!gra() || !gra()->scena() || gra()->zavantazhennya() || !shablon()) return false;
                if (gra()->shablon().contains(QLatin1String("anim")))
                    return okno_.shablon<EkranAnimaciiState>() && okno_.shablon<EkranAnimaciiState>()->count() > 0;
                if (shablon()->objectName() == QLatin1String("shablonKartynka")) return true;
                TemplateState* s = stan();
                return s && s->scena() == gra()->scena() && !s->si().isNull() &&
                       s->lookup()->lookup()->si() == s->si().get();
            },
            5000);
    }
    void doTem() {
        if (hlybyna() > 1 && gra()) gra()->nazad();
        QTRY_COMPARE(hlybyna(), 1);
        QTRY_VERIFY(!okno_.stack()->property("busy").toBool());
    }
    void vidkryty(int tema, int zada4a) {
        doTem();
        for (const QString& k : store().keys())
            if (k.startsWith("9001")) store().remove(k);
        igry()->startGry(tema, zada4a);
        QTRY_VERIFY(gra());
        QTRY_VERIFY(!okno_.stack()->property("busy").toBool());
        QVERIFY(chekatySceny());
    }

    void tapnuty(QPointF p) {
        QTest::mousePress(window(), Qt::LeftButton, {}, naEkrani(p));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, naEkrani(p));
        QTest::qWait(10);
    }
    void tyagnuty(QPointF z, QPointF na) {
        QTest::mousePress(window(), Qt::LeftButton, {}, naEkrani(z));
        for (int i = 1; i <= 6; ++i) {
            QTest::mouseMove(window(), naEkrani(z + (na - z) * (i / 6.0)));
            QTest::qWait(5);
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, naEkrani(na));
        QTest::qWait(10);
    }
    /// Tab (at most a round of the scene) until the ring is on that object.
    void fokusNa(const QString& id) {
        for (int n = 0; n < 30 && stan()->fokusId() != id; ++n) klavisha(Qt::Key_Tab);
        QCOMPARE(stan()->fokusId(), id);
    }
    /// The focus within the template, on the ring's object, after keyboard play resumed.
    void vTemplati() {
        QVERIFY2(useredyni(window()->activeFocusItem(), shablon()),
                 qPrintable(QStringLiteral("the key focus is on %1, not on the scene")
                                .arg(window()->activeFocusItem() ? window()->activeFocusItem()->objectName()
                                                                 : QStringLiteral("nothing"))));
    }
    /// Tab until a button of the game screen has the focus, then Enter.
    void natysnutyKlavishamy(const char* name) {
        QQuickItem* it = item(name);
        QVERIFY2(it, name);
        for (int n = 0; n < 40 && window()->activeFocusItem() != it; ++n) klavisha(Qt::Key_Tab);
        QVERIFY2(window()->activeFocusItem() == it, name);
        klavisha(Qt::Key_Return);
    }

    /// Plays the variant on show to its end by the answer key, by pointer or by keyboard.
    void zigraty(bool klaviatura) {
        for (int krok = 0; krok < 3 && !gra()->menuVidkryte(); ++krok) {
            QVERIFY(chekatySceny());
            const QString nomer = gra()->nomerVariantu();
            if (gra()->shablon().contains(QLatin1String("anim"))) {
                // The timeline is moved close to its end; the end itself is played.
                EkranAnimaciiState* a = okno_.shablon<EkranAnimaciiState>();
                a->showAt(0.97);
                for (int i = 0; i < 3 && !a->running(); ++i) {
                    if (klaviatura)
                        klavisha(Qt::Key_Space);
                    else
                        klik("playPause");
                }
                QVERIFY(a->running());
            } else {
                const QString scena = imyaSceny(gra());
                const auto gra0 = pravylniIhry().find(scena);
                QVERIFY2(gra0 != pravylniIhry().end(), qPrintable("no play for " + scena));
                for (const Khid& k : gra0->second) {
                    if (!klaviatura) {
                        if (k.na)
                            tyagnuty(k.z, *k.na);
                        else
                            tapnuty(k.z);
                    } else {
                        fokusNa(k.objekt);
                        klavisha(Qt::Key_Return);
                        if (k.na) {
                            fokusNa(k.pole);
                            klavisha(Qt::Key_Return);
                        }
                    }
                }
            }
            // The next step of a group, or the menu.
            QVERIFY2(QTest::qWaitFor([&] { return gra()->menuVidkryte() || gra()->nomerVariantu() != nomer; }, 12000),
                     qPrintable("variant " + nomer + " did not end"));
        }
        QVERIFY(gra()->menuVidkryte());
        QCOMPARE(gra()->ocinka(), 4);
    }

private slots:
    void initTestCase() {
        EkranGryState::vidpravnyk() = [](const QString&, const QString&, int) {};
        EkranGryState::variantChooser() = [this](int n) { return variant_ % n; };
        QVERIFY(okno_.open(this));
    }

    void init() { variant_ = 0; }

    // A task finished by a tap leaves the menu up; the scene of the repeat, of the next task
    // with the same template and of a strip icon must take taps again.
    void tapsCountAfterRepeatNextAndTheStrip() {
        vidkryty(1, 0); // task 620, variant 1: the triangle
        QCOMPARE(imyaSceny(gra()), QStringLiteral("620/1"));
        tapnuty({983, 400});
        QTRY_VERIFY(gra()->menuVidkryte());

        klik("povtor");
        QTRY_VERIFY(!gra()->menuVidkryte());
        QVERIFY(chekatySceny());
        tapnuty({383, 400}); // the circle: wrong
        QTRY_COMPARE(gra()->pomylky(), 1);
        tapnuty({983, 400});
        QTRY_VERIFY2(gra()->menuVidkryte(), "a tap after repeat did not count");
        QTest::qWait(600);
        znimok("menu-after-a-tap-on-the-repeat");
        QCOMPARE(gra()->ocinka(), 4); // the better stored mark stays on the prize

        klik("dali"); // task 611, the same template
        QTRY_COMPARE(gra()->indeksZada4i(), 1);
        QVERIFY(chekatySceny());
        tapnuty({430, 420});
        tapnuty({800, 480});
        QTRY_VERIFY2(gra()->menuVidkryte(), "a tap after next did not count");

        klik("zada4a0"); // back to 620 by the strip
        QTRY_COMPARE(gra()->indeksZada4i(), 0);
        QVERIFY(chekatySceny());
        tapnuty({983, 400});
        QTRY_VERIFY2(gra()->menuVidkryte(), "a tap after a strip icon did not count");
    }

    // The first frame of an arranging scene shows the whole picture: every pixel of the stage
    // (outside the buttons laid over it) is what a whole paint of the template's picture gives.
    void firstFrameOfAnArrangingSceneIsWhole_data() {
        QTest::addColumn<int>("zada4a");
        QTest::newRow("745, copies") << 0;
        QTest::newRow("702, moves") << 1;
    }
    void firstFrameOfAnArrangingSceneIsWhole() {
        QFETCH(int, zada4a);
        vidkryty(2, zada4a);
        QCOMPARE(gra()->shablon(), QStringLiteral("Shablon_5_drag_and_drop"));
        const QImage kadr = window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        znimok(QStringLiteral("first-frame-of-%1").arg(zada4a == 0 ? "745" : "702"));
        QImage tsile(kadr.size(), QImage::Format_RGB32);
        tsile.fill(Qt::white);
        {
            QPainter p(&tsile);
            p.setRenderHint(QPainter::Antialiasing);
            const auto si = stan()->si().get();
            tv::ScalingTransform({0, 0}, QSizeF(1366, 768), tv::BoxFit::contain, si->viewport()).applyToCanvas(p);
            si->paint(p);
        }
        // Clear of the back button, the helper figures and the strip.
        const QRect oblast(150, 90, 1050, 430);
        int rizni = 0;
        for (int y = oblast.top(); y <= oblast.bottom(); ++y)
            for (int x = oblast.left(); x <= oblast.right(); ++x) {
                const QColor a = kadr.pixelColor(x, y), b = tsile.pixelColor(x, y);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) > 6)
                    ++rizni;
            }
        if (rizni >= oblast.width() * oblast.height() / 500) {
            kadr.save(QDir::temp().filePath("arranging-frame.png"));
            tsile.save(QDir::temp().filePath("arranging-whole.png"));
        }
        QVERIFY2(rizni < oblast.width() * oblast.height() / 500,
                 qPrintable(QStringLiteral("%1 pixels of the first frame differ from a whole paint").arg(rizni)));
    }

    // After the menu's repeat and next, Tab walks the scene's objects again and Enter plays
    // them; Escape opens the menu in every template and never leaves the game.
    void keyboardPlayGoesOnAfterTheMenu() {
        vidkryty(1, 0);
        fokusNa("trykutnyk");
        klavisha(Qt::Key_Return);
        QTRY_VERIFY(gra()->menuVidkryte());

        natysnutyKlavishamy("povtor");
        QTRY_VERIFY(!gra()->menuVidkryte());
        QVERIFY(chekatySceny());
        vTemplati();
        QVERIFY2(stan()->fokusId().isEmpty() || !item("fokus")->isVisible(), "a stale focus ring is drawn");
        klavisha(Qt::Key_Tab);
        QVERIFY2(!stan()->fokusId().isEmpty(), "Tab does not reach the scene's objects after repeat");
        znimok("ring-after-the-repeat-by-keys");
        fokusNa("trykutnyk");
        klavisha(Qt::Key_Return);
        QTRY_VERIFY(gra()->menuVidkryte());

        natysnutyKlavishamy("dali");
        QTRY_COMPARE(gra()->indeksZada4i(), 1);
        QVERIFY(chekatySceny());
        vTemplati();
        // Escape asks for the menu, and a second Escape closes it again.
        klavisha(Qt::Key_Escape);
        QVERIFY2(gra() && gra()->menuVidkryte(), "Escape did not open the menu");
        klavisha(Qt::Key_Escape);
        QTRY_VERIFY2(gra() && !gra()->menuVidkryte(), "Escape did not close the menu");
        QCOMPARE(hlybyna(), 2);
        vTemplati();
        fokusNa("mjach_velykyi");
        klavisha(Qt::Key_Return);
        fokusNa("mjach_malyi");
        klavisha(Qt::Key_Return);
        QTRY_VERIFY(gra()->menuVidkryte());
        QCOMPARE(gra()->ocinka(), 4);
    }

    void escapeOpensTheMenuInEveryTemplate_data() {
        QTest::addColumn<int>("tema");
        QTest::addColumn<int>("zada4a");
        QTest::newRow("animation") << 0 << 0;
        QTest::newRow("several touches") << 0 << 2;
        QTest::newRow("choose") << 1 << 1;
        QTest::newRow("sorting") << 1 << 2;
        QTest::newRow("arranging") << 2 << 0;
        QTest::newRow("still picture") << 2 << 2;
    }
    void escapeOpensTheMenuInEveryTemplate() {
        QFETCH(int, tema);
        QFETCH(int, zada4a);
        vidkryty(tema, zada4a);
        znimok(QStringLiteral("escape-%1-before").arg(QTest::currentDataTag()).replace(' ', '-'));
        klavisha(Qt::Key_Escape);
        QVERIFY2(gra() && gra()->menuVidkryte(), "Escape did not open the menu");
        QCOMPARE(hlybyna(), 2);
        klavisha(Qt::Key_Escape);
        QTRY_VERIFY2(gra() && !gra()->menuVidkryte(), "Escape did not close the menu");
        QCOMPARE(hlybyna(), 2);
    }

    // Back from a task that earned a better mark, the carousel shows the topic just played,
    // and that page is the one saved.
    void theCarouselStaysOnTheTopicJustPlayed() {
        doTem();
        for (const QString& k : store().keys())
            if (k.startsWith("9001")) store().remove(k);
        QQuickItem* karusel = item("karusel");
        QVERIFY(karusel);
        klik("storinka1");
        QTRY_COMPARE(karusel->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(!karusel->property("moving").toBool());
        // The page has slid into place (of three pages, the second stands at offset 2).
        QTRY_VERIFY(std::abs(karusel->property("offset").toDouble() - 2) < 1e-6);
        klik("zada4a1_0"); // task 620
        QTRY_VERIFY(gra());
        QTRY_VERIFY(!okno_.stack()->property("busy").toBool());
        QVERIFY(chekatySceny());
        tapnuty({983, 400});
        QTRY_VERIFY(gra()->menuVidkryte());
        klik("nazad");
        QTRY_COMPARE(hlybyna(), 1);
        QTRY_VERIFY(!okno_.stack()->property("busy").toBool());
        QCOMPARE(karusel->property("currentIndex").toInt(), 1);
        QCOMPARE(igry()->potochnaStorinka(), 1);
        znimok("topics-after-the-task");
        QTest::qWait(1300);
        QCOMPARE(opcii().getInt(QStringLiteral("9001storinka")).value_or(-1), 1);
        QCOMPARE(karusel->property("currentIndex").toInt(), 1);
    }

    // Every task of ref-1, each played twice in a row (repeat, then next), the first time by
    // the pointer and the second by keys, or the other way round; every variant and step
    // group comes up once in each way.
    void everyTaskTwiceByPointerAndByKeys_data() {
        QTest::addColumn<bool>("klaviatura");
        QTest::newRow("pointer first") << false;
        QTest::newRow("keys first") << true;
    }
    void everyTaskTwiceByPointerAndByKeys() {
        QFETCH(bool, klaviatura);
        const int tem = 3;
        for (int tema = 0; tema < tem; ++tema) {
            variant_ = klaviatura ? 1 : 0;
            vidkryty(tema, 0);
            for (int z = 0; z < 3; ++z) {
                const QString nazva = QStringLiteral("topic %1, task %2").arg(tema).arg(z);
                QCOMPARE(gra()->indeksZada4i(), z);
                for (int raz = 0; raz < 2; ++raz) {
                    const bool klav = (raz == 1) != klaviatura;
                    // An unknown template name shows a still picture: nothing to play, no mark.
                    if (shablon()->objectName() == QLatin1String("shablonKartynka")) {
                        QTest::qWait(200);
                        QVERIFY(!gra()->menuVidkryte());
                        if (klav)
                            klavisha(Qt::Key_Escape);
                        else
                            klik("pomi4nyk");
                        QVERIFY(gra()->menuVidkryte());
                        QCOMPARE(gra()->ocinka(), 1); // no mark
                        break;
                    }
                    zigraty(klav);
                    if (QTest::currentTestFailed()) {
                        qWarning() << nazva << "play" << raz << (klav ? "by keys" : "by pointer");
                        return;
                    }
                    ++variant_;
                    if (raz == 0) {
                        if (klav)
                            natysnutyKlavishamy("povtor");
                        else
                            klik("povtor");
                        QTRY_VERIFY(!gra()->menuVidkryte());
                    }
                }
                if (klaviatura)
                    natysnutyKlavishamy("dali");
                else
                    klik("dali");
                QTRY_COMPARE(gra()->indeksZada4i(), (z + 1) % 3);
                QVERIFY(chekatySceny());
            }
        }
    }
};

QTEST_MAIN(GraVOkniTest)
#include "GraVOkniTest.moc"
