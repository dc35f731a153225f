// The animation template in an offscreen window: where the objects stand and how opaque they
// are along the timeline, pause and play of the picture and the narration together, the end
// reported once, and a new scene bundle starting over.
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "quick/ScalableImageWidget.h"

#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"
#include "ui/ekrany/shablony/AnimationSceneSample.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
const QString kAnim = QStringLiteral(TOVIKA_REF1_DIR "/materials/anim/");

QString readFile(const QString& shlyakh) {
    QFile f(shlyakh);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

/// A scene bundle as the game screen hands it over: the template reads two of its fields.
class FakeScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tekst MEMBER tekst CONSTANT)
    Q_PROPERTY(bool pershaScena MEMBER pershaScena CONSTANT)
public:
    FakeScene(QString t, bool first, QObject* parent) : QObject(parent), tekst(std::move(t)), pershaScena(first) {}
    QString tekst;
    bool pershaScena;
};

/// The shared player as the template sees it: playing or not, paused and resumed.
class FakePlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
public:
    bool isPlaying() const { return playing; }
    Q_INVOKABLE void pause() {
        ++pauses;
        playing = false;
        emit isPlayingChanged();
    }
    Q_INVOKABLE void resume() {
        ++resumes;
        playing = true;
        emit isPlayingChanged();
    }
    bool playing = true;
    int pauses = 0, resumes = 0;
signals:
    void isPlayingChanged();
};

/// The game screen as the template sees it.
class FakeGame : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* scena READ scena NOTIFY scenaChanged)
    Q_PROPERTY(QObject* progravach READ progravach CONSTANT)
public:
    QObject* scena() const { return scena_; }
    QObject* progravach() { return &progravach_; }
    void install(const QString& tekst, bool first) {
        scena_ = new FakeScene(tekst, first, this);
        emit scenaChanged();
    }
    Q_INVOKABLE void perevirka_gotovo() { ++gotovo; }
    Q_INVOKABLE void startZvuk() { ++startSounds; }
    FakePlayer progravach_;
    int gotovo = 0, startSounds = 0;
signals:
    void scenaChanged();

private:
    QObject* scena_ = nullptr;
};

class EkranAnimaciiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeGame> gra;
    std::unique_ptr<QQuickView> view;
    EkranAnimaciiState* state = nullptr;
    QQuickItem* stage = nullptr;

    void open(const QString& tekst, bool first) {
        gra = std::make_unique<FakeGame>();
        gra->install(tekst, first);
        view = std::make_unique<QQuickView>();
        view->setInitialProperties({{QStringLiteral("gra"), QVariant::fromValue<QObject*>(gra.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Tovika/EkranAnimacii.qml")));
        QVERIFY2(view->status() == QQuickView::Ready,
                 qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
        view->resize(1366, 768);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        state = view->rootObject()->property("stan").value<EkranAnimaciiState*>();
        stage = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("stage"));
        QVERIFY(state && stage);
    }

    // Where a point of an object's box is drawn on the stage, as the scene graph places it.
    QPointF toStage(const QString& id, QPointF point) {
        ObjectAnimacii* o = state->object(id);
        return o ? o->mapToItem(stage, point) : QPointF(-1e9, -1e9);
    }

private slots:
    void cleanup() {
        view.reset();
        gra.reset();
    }

    void startsAFirstSceneTwoSecondsInAndAsksForItsSound() {
        open(readFile(kAnim + "lichba_yabluka.html"), true);
        QCOMPARE(state->count(), 7);
        QCOMPARE(state->durationMs(), 12000);
        QCOMPARE(state->startValue(), 2.0 / 12);
        QVERIFY(state->running());
        QCOMPARE(gra->startSounds, 1);
        QVERIFY(state->problems().isEmpty());
        // Later objects lie on top: the stage keeps the scene's order.
        const auto children = stage->childItems();
        QCOMPARE(children.size(), 7);
        QCOMPARE(children.first()->objectName(), QStringLiteral("ch_1_derevo"));
        QCOMPARE(children.last()->objectName(), QStringLiteral("ch_7_ryad"));
    }

    void objectsAtChosenTimelineValues_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("point"); // a point of the object's box
        QTest::addColumn<QPointF>("toStage");
        QTest::addColumn<double>("opacity");
        // The tree stands where its starting transform puts it, all along.
        QTest::newRow("tree at 0.5") << 0.5 << "ch_1_derevo" << QPointF(0, 0) << QPointF(180, 120) << 1.0;
        // An apple is hidden until 0.25, pops in on the tree, flies in six steps to the basket.
        QTest::newRow("apple 1 before") << 0.2 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(330, 245) << 0.0;
        QTest::newRow("apple 1 pops in") << 0.25 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(330, 245) << 1.0;
        QTest::newRow("apple 1 mid-flight")
            << 0.33 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(610, 264.5) << 1.0;
        QTest::newRow("apple 1 in basket") << 0.9 << "ch_2_yabluko_1" << QPointF(35, 35) << QPointF(890, 473) << 1.0;
        QTest::newRow("apple 3 in basket") << 1.0 << "ch_4_yabluko_3" << QPointF(0, 0) << QPointF(1015, 438) << 1.0;
        // The card's place is in its keyframes; at 0.84 it grows by 1.2 about the point its
        // origin of 50% 50% names, x / 25 - 1 = 1 on both axes: its bottom-right corner.
        QTest::newRow("card hidden") << 0.5 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 0.0;
        QTest::newRow("card shown") << 0.8 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 1.0;
        QTest::newRow("card grown, bottom-right stays")
            << 0.85 << "ch_6_kartka" << QPointF(160, 200) << QPointF(1160, 310) << 1.0;
        QTest::newRow("card grown, centre") << 0.85 << "ch_6_kartka" << QPointF(80, 100) << QPointF(1064, 190) << 1.0;
        QTest::newRow("card grown, top-left") << 0.85 << "ch_6_kartka" << QPointF(0, 0) << QPointF(968, 70) << 1.0;
        QTest::newRow("card back") << 0.9 << "ch_6_kartka" << QPointF(0, 0) << QPointF(1000, 110) << 1.0;
        // The row fades in over three keyframes.
        QTest::newRow("row 0.3") << 0.91 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 0.3;
        QTest::newRow("row 0.6") << 0.93 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 0.6;
        QTest::newRow("row 1") << 0.99 << "ch_7_ryad" << QPointF(0, 0) << QPointF(975, 330) << 1.0;
    }

    void objectsAtChosenTimelineValues() {
        QFETCH(double, t);
        QFETCH(QString, id);
        QFETCH(QPointF, point);
        QFETCH(QPointF, toStage);
        QFETCH(double, opacity);
        open(readFile(kAnim + "lichba_yabluka.html"), true);
        state->showAt(t);
        QVERIFY(!state->running());
        const QPointF p = this->toStage(id, point);
        QVERIFY2(std::abs(p.x() - toStage.x()) < 0.01 && std::abs(p.y() - toStage.y()) < 0.01,
                 qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        QCOMPARE(state->object(id)->opacity(), opacity);
    }

    void keyframesAreReachedAtOnceOrOverAShortTransition() {
        open(readFile(kAnim + "lichba_yabluka.html"), true);
        state->showAt(0.89);
        ObjectAnimacii* row = state->object(QStringLiteral("ch_7_ryad"));
        ObjectAnimacii* apple = state->object(QStringLiteral("ch_2_yabluko_1"));
        QCOMPARE(row->opacity(), 0.0);
        // Ticks of the controller: a 0 to 1 jump shows at once, 0 to 0.3 fades over 60 ms.
        state->showAt(0.2);
        apple->showAt(0.25);
        QCOMPARE(apple->opacity(), 1.0);
        row->jumpTo(0.89);
        row->showAt(0.9);
        QVERIFY(row->opacity() < 0.3);
        QTRY_COMPARE_WITH_TIMEOUT(row->opacity(), 0.3, 1000);
    }

    void pauseHoldsPictureAndNarrationPlayContinuesBoth() {
        open(readFile(kAnim + "try_yabluka.html"), false);
        QCOMPARE(state->startValue(), 0.0);
        QTRY_VERIFY(state->value() > 0.02);
        const long long pictureParses = pictureParseCount();

        // The button's icons are drawn pictures, not font glyphs that a font may lack.
        auto* knopka = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("playPause"));
        QVERIFY(knopka);
        const auto ikonka = [knopka] {
            auto* w = qobject_cast<tv::ScalableImageWidget*>(knopka->property("contentItem").value<QQuickItem*>());
            return w && w->status() == tv::ScalableImageWidget::Status::Ready ? w->asset() : QString();
        };
        QTRY_COMPARE(ikonka(), QStringLiteral("assets/igry/res/knopkaPauza.svg"));
        state->toggleAnimacia();
        QCOMPARE(gra->progravach_.pauses, 1);
        QVERIFY(!state->running());
        QTRY_COMPARE(ikonka(), QStringLiteral("assets/igry/res/knopkaGrai.svg"));
        const double held = state->value();
        QTest::qWait(300);
        QCOMPARE(state->value(), held);

        // Play from the keyboard: Space on the template.
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(gra->progravach_.resumes, 1);
        QVERIFY(state->running());
        QTRY_VERIFY(state->value() > held + 0.01);
        // Once the narration has ended, pause still holds the picture.
        gra->progravach_.playing = false;
        state->toggleAnimacia();
        QVERIFY(!state->running());
        QCOMPARE(gra->progravach_.pauses, 1);
        // The frames moved the objects without parsing a single picture again.
        QCOMPARE(pictureParseCount(), pictureParses);
        QCOMPARE(gra->gotovo, 0);
    }

    void theEndIsReportedOnce() {
        SampleObject o;
        o.id = QStringLiteral("ch_1");
        o.duration = QStringLiteral("1.2s");
        open(sampleScene({o}), false);
        QCOMPARE(state->durationMs(), 1200);
        QTRY_COMPARE_WITH_TIMEOUT(gra->gotovo, 1, 3000);
        QVERIFY(state->completed());
        QCOMPARE(state->value(), 1.0);
        // Play after the end does not run the timeline again.
        gra->progravach_.playing = false;
        state->toggleAnimacia();
        QTest::qWait(200);
        QCOMPARE(gra->gotovo, 1);
        QVERIFY(!state->running());
    }

    void durations_data() {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("readOrigin");
        QTest::addColumn<bool>("atOnce"); // done without running
        QTest::newRow("10 s, first scene") << "10s" << true << 10000 << 0.2 << false;
        QTest::newRow("10.9 s, first scene") << "10.9s" << true << 10900 << 0.2 << false;
        QTest::newRow("shorter than a second, first scene") << "0.5s" << true << 500 << 1.0 << true;
        QTest::newRow("zero") << "0s" << false << 0 << 0.0 << true;
        QTest::newRow("absurdly long is cut") << "1e12s" << false << EkranAnimaciiState::kMaxDurationMs << 0.0 << false;
    }

    void durations() {
        QFETCH(QString, duration);
        QFETCH(bool, first);
        QFETCH(int, ms);
        QFETCH(double, readOrigin);
        QFETCH(bool, atOnce);
        SampleObject o;
        o.id = QStringLiteral("ch_1");
        o.duration = duration;
        open(sampleScene({o}), first);
        QCOMPARE(state->durationMs(), ms);
        QCOMPARE(state->startValue(), readOrigin);
        if (atOnce) {
            QTRY_COMPARE(gra->gotovo, 1);
        } else {
            QVERIFY(state->running());
        }
    }

    // A scene whose timeline can't be read shows nothing, runs nothing and is never done (the
    // game screen's buttons lead on); a picture that does not parse leaves its object blank
    // and the scene plays to its end.
    void brokenScenes_data() {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("plays");
        QString twoIds = sampleScene({SampleObject{QStringLiteral("ch_1")}, SampleObject{QStringLiteral("ch_2")}});
        twoIds.replace(QStringLiteral("class=\"object\" id=\"ch_2\""), QStringLiteral("id=\"ch_2\""));
        SampleObject unclosed{QStringLiteral("ch_1")};
        unclosed.closed = false;
        unclosed.duration = QStringLiteral("1s");
        SampleObject badPicture{QStringLiteral("ch_1")};
        badPicture.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><<</g>");
        badPicture.duration = QStringLiteral("1s");
        SampleObject noDuration{QStringLiteral("ch_1")};
        noDuration.duration = QStringLiteral("forevers");
        SampleObject negative{QStringLiteral("ch_1")};
        negative.duration = QStringLiteral("-5s");
        QTest::newRow("ids != objs") << twoIds << false;
        QTest::newRow("keyframe list never closes") << sampleScene({unclosed}) << false;
        QTest::newRow("duration does not read") << sampleScene({noDuration}) << false;
        QTest::newRow("negative duration") << sampleScene({negative}) << false;
        QTest::newRow("nothing in it") << QStringLiteral("not a scene") << false;
        QTest::newRow("picture does not parse") << sampleScene({badPicture}) << true;
    }

    void brokenScenes() {
        QFETCH(QString, tekst);
        QFETCH(bool, plays);
        open(tekst, false);
        QVERIFY(!state->problems().isEmpty());
        QCOMPARE(state->count(), plays ? 1 : 0);
        QCOMPARE(stage->childItems().isEmpty(), !plays);
        QCOMPARE(gra->startSounds, plays ? 1 : 0); // a stopped scene asks for no narration
        // Play near the end: a scene that plays ends, a stopped one does not start.
        gra->progravach_.playing = false;
        state->showAt(0.99);
        state->toggleAnimacia();
        if (plays) {
            QTRY_COMPARE_WITH_TIMEOUT(gra->gotovo, 1, 5000);
        } else {
            QVERIFY(!state->running());
            QTest::qWait(300);
            QCOMPARE(gra->gotovo, 0);
        }
    }

    void aNewBundleStartsOver() {
        open(readFile(kAnim + "lichba_yabluka.html"), true);
        state->showAt(0.95);
        QPointer<ObjectAnimacii> old = state->object(QStringLiteral("ch_1_derevo"));
        gra->install(readFile(kAnim + "try_yabluka.html"), false);
        QCOMPARE(state->count(), 5);
        QCOMPARE(stage->childItems().size(), 5);
        QVERIFY(old.isNull());
        QCOMPARE(state->durationMs(), 8000);
        QVERIFY(state->value() < 0.1);
        QVERIFY(state->running());
        QCOMPARE(gra->startSounds, 2);
        QCOMPARE(state->object(QStringLiteral("ch_32_odne"))->opacity(), 0.0);
    }
};

QTEST_MAIN(EkranAnimaciiTest)
#include "EkranAnimaciiTest.moc"
