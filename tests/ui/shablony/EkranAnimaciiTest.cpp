// The animation template in an offscreen window: where the objects stand and how opaque they
// are along the timeline, pause and play of the picture and the narration together, the end
// reported once, and a new scene bundle starting over.
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"
#include "ui/shablony/ZrazokAnimacii.h"

// Refers to the static QML plugin by name, so that the linker keeps it; without that reference the
// qrc:/Tovika page and its types may be left out of the binary.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
const QString kAnim = QStringLiteral(TOVIKA_SOURCE_DIR "/../shared/packages/ref-1/materials/anim/");

// A file that cannot be read gives an empty string, so a wrong path shows up as a wrong object
// count in the tests and not as a read error.
QString z4ytaty(const QString& shlyakh) {
    QFile f(shlyakh);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

/// A scene bundle as the game screen hands it over: the template reads two of its fields.
class ZaminaSceny : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tekst MEMBER tekst CONSTANT)
    Q_PROPERTY(bool pershaScena MEMBER pershaScena CONSTANT)
public:
    ZaminaSceny(QString t, bool persha, QObject* parent) : QObject(parent), tekst(std::move(t)), pershaScena(persha) {}
    QString tekst;
    bool pershaScena;
};

/// The shared player as the template sees it: playing or not, paused and resumed.
class ZaminaProgravacha : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
public:
    bool isPlaying() const { return graye; }
    Q_INVOKABLE void pause() {
        ++pauzy;
        graye = false;
        emit isPlayingChanged();
    }
    Q_INVOKABLE void resume() {
        ++prodovzhennya;
        graye = true;
        emit isPlayingChanged();
    }
    // Tests also set this flag directly to stand for a narration that has ended. No signal goes
    // out then, so a QML binding on isPlaying keeps its old value, while a fresh read of the
    // property sees the new one.
    bool graye = true;
    int pauzy = 0, prodovzhennya = 0;
signals:
    void isPlayingChanged();
};

/// The game screen as the template sees it.
class ZaminaGry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* scena READ scena NOTIFY scenaChanged)
    Q_PROPERTY(QObject* progravach READ progravach CONSTANT)
public:
    QObject* scena() const { return scena_; }
    QObject* progravach() { return &progravach_; }
    void pokazaty(const QString& tekst, bool persha) {
        // Each bundle is a child of the game object and earlier ones are kept until it is
        // destroyed, so the page may still hold the old bundle while it reacts to scenaChanged.
        // The pointer is set before the signal, so that a reader gets the new scene.
        scena_ = new ZaminaSceny(tekst, persha, this);
        emit scenaChanged();
    }
    Q_INVOKABLE void perevirka_gotovo() { ++gotovo; }
    Q_INVOKABLE void startZvuk() { ++startZvukiv; }
    ZaminaProgravacha progravach_;
    int gotovo = 0, startZvukiv = 0;
signals:
    void scenaChanged();

private:
    QObject* scena_ = nullptr;
};

class EkranAnimaciiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ZaminaGry> gra;
    std::unique_ptr<QQuickView> view;
    EkranAnimaciiState* stan = nullptr;
    QQuickItem* stsena = nullptr;

    void vidkryty(const QString& tekst, bool persha) {
        gra = std::make_unique<ZaminaGry>();
        gra->pokazaty(tekst, persha);
        view = std::make_unique<QQuickView>();
        // Set before setSource(), because that call creates the root object; the scene is already
        // in gra by then, so the page finds it at its start.
        view->setInitialProperties({{QStringLiteral("gra"), QVariant::fromValue<QObject*>(gra.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Tovika/EkranAnimacii.qml")));
        QVERIFY2(view->status() == QQuickView::Ready,
                 qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
        view->resize(1366, 768);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        stan = view->rootObject()->property("stan").value<EkranAnimaciiState*>();
        stsena = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("stsena"));
        QVERIFY(stan && stsena);
    }

    // Where a point of an object's box is drawn on the stage, as the scene graph places it.
    QPointF naStseni(const QString& id, QPointF tochka) {
        ObjectAnimacii* o = stan->object(id);
        // An unknown id gives a point far from the expected one, so the position check fails first
        // and the opacity line after it is not reached with a null object.
        return o ? o->mapToItem(stsena, tochka) : QPointF(-1e9, -1e9);
    }

private slots:
    void cleanup() {
        // The page goes first, since it still refers to gra. This runs after each test and after
        // each data row.
        view.reset();
        gra.reset();
    }

    void startsAFirstSceneTwoSecondsInAndAsksForItsSound() {
        vidkryty(z4ytaty(kAnim + "lichba_yabluka.html"), true);
        QCOMPARE(stan->kilkist(), 7);
        QCOMPARE(stan->tryvalistMs(), 12000);
        QCOMPARE(stan->pochatkoveZnachennya(), 2.0 / 12);
        QVERIFY(stan->pratsyuye());
        QCOMPARE(gra->startZvukiv, 1);
        QVERIFY(stan->problemy().isEmpty());
        // Later objects lie on top: the stage keeps the scene's order.
        const auto dity = stsena->childItems();
        QCOMPARE(dity.size(), 7);
        QCOMPARE(dity.first()->objectName(), QStringLiteral("ch_1_derevo"));
        QCOMPARE(dity.last()->objectName(), QStringLiteral("ch_7_ryad"));
    }

    void objectsAtChosenTimelineValues_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("tochka"); // a point of the object's box
        QTest::addColumn<QPointF>("naStseni");
        QTest::addColumn<double>("opacity");
        // The tree stands where its starting transform puts it, all along.
        QTest::newRow("tree at 0.5") << 0.5 << "ch_1_derevo" << QPointF(0, 0) << QPointF(180, 120) << 1.0;
        // An apple is hidden until 0.25, pops in on the tree, flies in six steps to the basket.
        QTest::newRow("apple 1 before") << 0.2 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(330, 245) << 0.0;
        // A keyframe counts from its own value on: at 0.25 exactly the apple is already shown, at
        // 0.2 it is not.
        QTest::newRow("apple 1 pops in") << 0.25 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(330, 245) << 1.0;
        // x 610 is halfway between 330 and 890, but y 264.5 lies well above the halfway 359, so
        // the flight is an arc and not a straight line.
        QTest::newRow("apple 1 mid-flight")
            << 0.33 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(610, 264.5) << 1.0;
        QTest::newRow("apple 1 in basket") << 0.9 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(890, 473) << 1.0;
        QTest::newRow("apple 3 in basket") << 1.0 << "ch_4_yabluko_3" << QPointF(0, 0) << QPointF(1015, 438) << 1.0;
        // The card's place is in its keyframes; at 0.84 it grows by 1.2 about its centre.
        QTest::newRow("card hidden") << 0.5 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 0.0;
        QTest::newRow("card shown") << 0.8 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 1.0;
        QTest::newRow("card grown, centre") << 0.85 << "ch_6_kartka" << QPointF(80, 100) << QPointF(1080, 210) << 1.0;
        // The centre (1080, 210) stays put, and the corner moves out from it: 1080 - 80 * 1.2 =
        // 984 and 210 - 100 * 1.2 = 90.
        QTest::newRow("card grown, corner") << 0.85 << "ch_6_kartka" << QPointF(0, 0) << QPointF(984, 90) << 1.0;
        QTest::newRow("card back") << 0.9 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 1.0;
        // The row fades in over three keyframes.
        QTest::newRow("row 0.3") << 0.91 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 0.3;
        // Between keyframes the last one reached holds: 0.93 gives 0.6 exactly, with no blend
        // towards 1.
        QTest::newRow("row 0.6") << 0.93 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 0.6;
        QTest::newRow("row 1") << 0.99 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 1.0;
    }

    void objectsAtChosenTimelineValues() {
        QFETCH(double, t);
        QFETCH(QString, id);
        QFETCH(QPointF, tochka);
        QFETCH(QPointF, naStseni);
        QFETCH(double, opacity);
        vidkryty(z4ytaty(kAnim + "lichba_yabluka.html"), true);
        // Places the timeline at t and leaves it stopped, so no frame moves the objects between
        // this line and the checks.
        stan->pokazatyMyt(t);
        QVERIFY(!stan->pratsyuye());
        // this-> is needed because the fetched column naStseni hides the method of the same name.
        const QPointF p = this->naStseni(id, tochka);
        QVERIFY2(std::abs(p.x() - naStseni.x()) < 0.01 && std::abs(p.y() - naStseni.y()) < 0.01,
                 qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        QCOMPARE(stan->object(id)->opacity(), opacity);
    }

    void keyframesAreReachedAtOnceOrOverAShortTransition() {
        vidkryty(z4ytaty(kAnim + "lichba_yabluka.html"), true);
        stan->pokazatyMyt(0.89);
        ObjectAnimacii* ryad = stan->object(QStringLiteral("ch_7_ryad"));
        ObjectAnimacii* yabluko = stan->object(QStringLiteral("ch_2_yabluko_1"));
        QCOMPARE(ryad->opacity(), 0.0);
        // Ticks of the controller: a 0 to 1 jump shows at once, 0 to 0.3 fades over 60 ms.
        stan->pokazatyMyt(0.2);
        // No event loop runs between this call and the check, so an opacity of 1 here cannot come
        // from a transition that has finished in the meantime.
        yabluko->pokazaty(0.25);
        QCOMPARE(yabluko->opacity(), 1.0);
        // Puts the row at opacity 0 with no transition, so that the next call has a known start to
        // fade from. Right after it the opacity is still under 0.3; the target is reached once
        // events are processed.
        ryad->pokazatyOdrazu(0.89);
        ryad->pokazaty(0.9);
        QVERIFY(ryad->opacity() < 0.3);
        QTRY_COMPARE_WITH_TIMEOUT(ryad->opacity(), 0.3, 1000);
    }

    void pauseHoldsPictureAndNarrationPlayContinuesBoth() {
        vidkryty(z4ytaty(kAnim + "try_yabluka.html"), false);
        QCOMPARE(stan->pochatkoveZnachennya(), 0.0);
        QTRY_VERIFY(stan->chas() > 0.02);
        const long long rozbory = kilkistRozboriv();

        stan->toggleAnimacia();
        QCOMPARE(gra->progravach_.pauzy, 1);
        QVERIFY(!stan->pratsyuye());
        QVERIFY(!view->rootObject()
                     ->findChild<QObject*>(QStringLiteral("knopkaGrai"))
                     ->property("text")
                     .toString()
                     .contains(u'\u275A'));
        const double stoit = stan->chas();
        // A timeline still running would move by 300 / 8000 = 0.0375 in this time, so equal values
        // mean it stood still.
        QTest::qWait(300);
        QCOMPARE(stan->chas(), stoit);

        stan->toggleAnimacia();
        QCOMPARE(gra->progravach_.prodovzhennya, 1);
        QVERIFY(stan->pratsyuye());
        QTRY_VERIFY(stan->chas() > stoit + 0.01);
        // Once the narration has ended, pause still holds the picture.
        gra->progravach_.graye = false;
        stan->toggleAnimacia();
        QVERIFY(!stan->pratsyuye());
        // Still one pause: the player was not playing, so the toggle stopped the picture and left
        // the player alone. The choice between pause and play follows the picture, not the
        // narration.
        QCOMPARE(gra->progravach_.pauzy, 1);
        // The frames moved the objects without parsing a single picture again.
        QCOMPARE(kilkistRozboriv(), rozbory);
        QCOMPARE(gra->gotovo, 0);
    }

    void theEndIsReportedOnce() {
        ZrazokObjekta o;
        o.id = QStringLiteral("ch_1");
        o.duration = QStringLiteral("1.2s");
        vidkryty(zrazokSceny({o}), false);
        QCOMPARE(stan->tryvalistMs(), 1200);
        QTRY_COMPARE_WITH_TIMEOUT(gra->gotovo, 1, 3000);
        QVERIFY(stan->zaversheno());
        QCOMPARE(stan->chas(), 1.0);
        // Play after the end does not run the timeline again.
        gra->progravach_.graye = false;
        stan->toggleAnimacia();
        QTest::qWait(200);
        QCOMPARE(gra->gotovo, 1);
        QVERIFY(!stan->pratsyuye());
    }

    void durations_data() {
        QTest::addColumn<QString>("tryvalist");
        QTest::addColumn<bool>("persha");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("pochatok");
        QTest::addColumn<bool>("odrazu"); // done without running
        QTest::newRow("10 s, first scene") << "10s" << true << 10000 << 0.2 << false;
        // The start is two seconds over the whole seconds of the duration: 2 / 10 = 0.2 here as
        // well, where 2 / 10.9 would give 0.183.
        QTest::newRow("10.9 s, first scene") << "10.9s" << true << 10900 << 0.2 << false;
        // Less than one whole second leaves nothing to divide by, so the scene starts at its end,
        // 1.0, and is done at once.
        QTest::newRow("shorter than a second, first scene") << "0.5s" << true << 500 << 1.0 << true;
        QTest::newRow("zero") << "0s" << false << 0 << 0.0 << true;
        // 1e12 s is 1e15 ms, far beyond an int, so the limit has to apply before the value is
        // converted to one.
        QTest::newRow("absurdly long is cut")
            << "1e12s" << false << EkranAnimaciiState::kMaxTryvalistMs << 0.0 << false;
        QTest::newRow("does not read") << "forevers" << false << EkranAnimaciiState::kZapasnaTryvalistMs << 0.0
                                       << false;
        QTest::newRow("negative does not read")
            << "-5s" << false << EkranAnimaciiState::kZapasnaTryvalistMs << 0.0 << false;
    }

    void durations() {
        QFETCH(QString, tryvalist);
        QFETCH(bool, persha);
        QFETCH(int, ms);
        QFETCH(double, pochatok);
        QFETCH(bool, odrazu);
        ZrazokObjekta o;
        o.id = QStringLiteral("ch_1");
        o.duration = tryvalist;
        vidkryty(zrazokSceny({o}), persha);
        QCOMPARE(stan->tryvalistMs(), ms);
        QCOMPARE(stan->pochatkoveZnachennya(), pochatok);
        if (odrazu) {
            QTRY_COMPARE(gra->gotovo, 1);
        } else {
            QVERIFY(stan->pratsyuye());
        }
    }

    void brokenScenesStillEnd_data() {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<int>("objektiv");
        QString dvaIdy = zrazokSceny({ZrazokObjekta{QStringLiteral("ch_1")}, ZrazokObjekta{QStringLiteral("ch_2")}});
        // Strips the class from the second object, leaving two ids and one element marked as an
        // object; the scene is still expected to show both.
        dvaIdy.replace(QStringLiteral("class=\"object\" id=\"ch_2\""), QStringLiteral("id=\"ch_2\""));
        ZrazokObjekta nezakrytyi{QStringLiteral("ch_1")};
        nezakrytyi.zakryty = false;
        nezakrytyi.duration = QStringLiteral("1s");
        ZrazokObjekta zlaKartynka{QStringLiteral("ch_1")};
        zlaKartynka.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><<</g>");
        zlaKartynka.duration = QStringLiteral("1s");
        QTest::newRow("ids != objs") << dvaIdy << 2;
        QTest::newRow("keyframe list never closes") << zrazokSceny({nezakrytyi}) << 1;
        QTest::newRow("picture does not parse") << zrazokSceny({zlaKartynka}) << 1;
        QTest::newRow("nothing in it") << QStringLiteral("not a scene") << 0;
    }

    void brokenScenesStillEnd() {
        QFETCH(QString, tekst);
        QFETCH(int, objektiv);
        vidkryty(tekst, false);
        QCOMPARE(stan->kilkist(), objektiv);
        QVERIFY(!stan->problemy().isEmpty());
        // The timeline still runs to its end, so the pupil is not stuck on a broken scene.
        gra->progravach_.graye = false;
        // Jumps close to the end and plays on from there, so only the last hundredth of the
        // timeline is waited for, whatever duration the broken scene ended up with.
        stan->pokazatyMyt(0.99);
        stan->toggleAnimacia();
        QTRY_COMPARE_WITH_TIMEOUT(gra->gotovo, 1, 5000);
    }

    void aNewBundleStartsOver() {
        vidkryty(z4ytaty(kAnim + "lichba_yabluka.html"), true);
        // Stops the old scene at 0.95, so the checks below prove a restart: a small time and a
        // running timeline cannot be left over from it.
        stan->pokazatyMyt(0.95);
        QPointer<ObjectAnimacii> staryi = stan->object(QStringLiteral("ch_1_derevo"));
        gra->pokazaty(z4ytaty(kAnim + "try_yabluka.html"), false);
        QCOMPARE(stan->kilkist(), 5);
        QCOMPARE(stsena->childItems().size(), 5);
        // No event loop has run since the new bundle came, so the old objects must be deleted
        // while the signal is handled, not later through deleteLater().
        QVERIFY(staryi.isNull());
        QCOMPARE(stan->tryvalistMs(), 8000);
        QVERIFY(stan->chas() < 0.1);
        QVERIFY(stan->pratsyuye());
        QCOMPARE(gra->startZvukiv, 2);
        QCOMPARE(stan->object(QStringLiteral("ch_32_odne"))->opacity(), 0.0);
    }
};

QTEST_MAIN(EkranAnimaciiTest)
#include "EkranAnimaciiTest.moc"
