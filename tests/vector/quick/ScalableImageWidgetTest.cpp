// The display control in a QML scene: it shows a picture, answers taps through its lookup
// only after the first paint, sizes itself by its scale, shares loads between controls on
// equal sources and never shows a load it no longer waits for.
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <cmath>
#include <limits>

#include "edit/SvgDOMManager.h"
#include "quick/ScalableImageWidget.h"
#include "document/SvgGraph.h"

// Pulls the static QML plugin into the executable, so that `import Tovika` resolves in the scenes
// compiled from strings below; a linker may drop a static plugin that no code names. The tests
// build such a scene with view(), find controls by objectName and drive them from C++, or use a
// bare widget with a cache of its own.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

using namespace tv;

namespace {

// 200 by 100: a red box (exported as "box") at the left, a green one ("other") at the right.
const char* kScene = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">\n"
                     "  <rect id=\"box\" x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>\n"
                     "  <rect id=\"other\" x=\"100\" y=\"0\" width=\"100\" height=\"100\" fill=\"#00ff00\"/>\n"
                     "</svg>";

// The handler's parent is the control and parent.parent the root Item, whose `tapped` the test
// reads. The control fills the root, so window, root and control coordinates are the same.
const char* kTappable =
    "\n"
    "import QtQuick\n"
    "import Tovika\n"
    "Item {\n"
    "    width: 400; height: 200\n"
    "    property var tapped: []\n"
    "    ScalableImageWidget {\n"
    "        id: shown\n"
    "        objectName: \"shown\"\n"
    "        anchors.fill: parent\n"
    "        lookup: ExportedIDLookup { id: hitTest; objectName: \"lookup\" }\n"
    "        TapHandler { onTapped: (point) => parent.parent.tapped = hitTest.hits(point.position) }\n"
    "    }\n"
    "}";

// Both rectangles are exported by id; an id left out of the list would be unknown to the lookup.
// The empty second argument stands for the warning callback.
ScalableImagePtr scene() {
    return ScalableImage::fromSvgString(kScene, {}, {"box", "other"});
}

// Another scene of the same size: a title strip, two shapes where the first scene has none,
// and the red box of the first one, drawn the same.
const char* kOtherScene = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">\n"
                          "  <g id=\"title\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"12\" fill=\"#3949ab\"/></g>\n"
                          "  <g id=\"a\"><circle cx=\"140\" cy=\"60\" r=\"30\" fill=\"#fb8c00\"/></g>\n"
                          "  <g id=\"b\"><rect x=\"20\" y=\"70\" width=\"60\" height=\"20\" fill=\"#00897b\"/></g>\n"
                          "  <rect id=\"box\" x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\""
                          " fill-opacity=\"0.3\"/>\n"
                          "</svg>";

ScalableImagePtr otherScene() {
    return ScalableImage::fromSvgString(kOtherScene, {}, {"title", "a", "b"});
}

// The picture painted whole, as the control fits it, on the window's white.
QImage wholePaint(const ScalableImagePtr& si, QSize size, double dpr) {
    QImage out(size * dpr, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    ScalingTransform({0, 0}, QSizeF(size), BoxFit::contain, si->viewport()).applyToCanvas(p);
    si->paint(p);
    return out;
}

// Pixels that differ by more than antialiasing can explain.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
                std::abs(qBlue(p) - qBlue(q)) > 6)
                ++n;
        }
    return n;
}

using Step = std::function<void(QQuickView&, ScalableImageWidget&)>;

// The editable document of the other scene, made anew for each case.
std::unique_ptr<SvgDOMManager>& managerSlot() {
    static std::unique_ptr<SvgDOMManager> m;
    return m;
}
SvgDOMManager& manager() {
    return *managerSlot();
}
std::shared_ptr<SvgGroup> group(const char* id) {
    for (const auto& c : manager().dom().root->children)
        if (c && c->id == QString::fromLatin1(id)) return std::static_pointer_cast<SvgGroup>(c);
    return nullptr;
}

} // namespace

class TestScalableImageWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view(const char* qml) {
        // The engine belongs to the view, so objects created with it must not outlive the view.
        // setContent() hands over the root item, which the view deletes when it is destroyed.
        auto v = std::make_unique<QQuickView>();
        QQmlComponent c(v->engine());
        c.setData(qml, QUrl("qrc:/test.qml"));
        auto* root = qobject_cast<QQuickItem*>(c.create());
        if (!root) qWarning() << c.errors();
        v->setContent(QUrl(), nullptr, root);
        return v;
    }

private slots:
    void showsThePictureAndHitTestsTapsOnlyAfterThePaint() {
        auto v = view(kTappable);
        auto* w = v->rootObject()->findChild<ScalableImageWidget*>("shown");
        auto* lookup = v->rootObject()->findChild<ExportedIDLookupObject*>("lookup");
        QVERIFY(w && lookup);
        w->setPicture(scene());
        // Nothing painted yet: the lookup knows no picture.
        QVERIFY(lookup->hits({50, 50}).isEmpty());
        QVERIFY(lookup->exportedIds().isEmpty());

        // A view that is not shown renders nothing, which is why the empty results above hold even
        // though the picture is already set.
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        // Exposure alone does not prove that a frame was drawn; grabWindow() renders the scene, so
        // the lookup has its picture from here on.
        const QImage frame = v->grabWindow();
        // Contained: 200 by 100 scaled by 2 exactly fills 400 by 200.
        QCOMPARE(frame.pixelColor(20, 100), QColor(Qt::red));
        // Window x = 380 is picture x = 190, inside "other" (100 to 200); x = 20 above is picture
        // x = 10, inside "box".
        QCOMPARE(frame.pixelColor(380, 100), QColor(Qt::green));

        QCOMPARE(lookup->exportedIds(), QStringList({"box", "other"}));
        // Halved, this point is (50, 50) in the picture, in "box"; the later click at (300, 150)
        // is (150, 75), in "other".
        QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_COMPARE(v->rootObject()->property("tapped").toStringList(), QStringList({"box"}));
        QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(300, 150));
        QTRY_COMPARE(v->rootObject()->property("tapped").toStringList(), QStringList({"other"}));
        // The right edge of "box" in the control is x = 200: it belongs to "other" only.
        QCOMPARE(lookup->hits({200, 50}), QStringList({"other"}));
    }

    void sizeFollowsTheScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("own size") << 1.0 << QSizeF(200, 100);
        QTest::newRow("half") << 0.5 << QSizeF(100, 50);
        QTest::newRow("all the space offered") << std::numeric_limits<double>::infinity() << QSizeF(640, 480);
    }

    void sizeFollowsTheScale() {
        QFETCH(double, scale);
        QFETCH(QSizeF, size);
        // The scene gives the control no width, height or anchors, so its size can come from the
        // picture and the scale only.
        auto v = view("import QtQuick\nimport Tovika\nItem { width: 640; height: 480\n"
                      "ScalableImageWidget { objectName: \"w\" } }");
        auto* w = v->rootObject()->findChild<ScalableImageWidget*>("w");
        w->setPicture(scene());
        w->setPictureScale(scale);
        QCOMPARE(w->size(), size);
        // Only the infinite scale may react to this change: the finite rows must keep their 200
        // and 100.
        v->rootObject()->setWidth(700); // a scale of +infinity keeps following the parent
        QCOMPARE(w->width(), std::isinf(scale) ? 700.0 : size.width());
    }

    void aPictureBindsFromOneControlToAnother() {
        // Screens bind pictures from their state objects; the value crosses QML intact.
        auto v = view("import QtQuick\nimport Tovika\nItem { width: 100; height: 100\n"
                      "ScalableImageWidget { id: first; objectName: \"first\" }\n"
                      "ScalableImageWidget { objectName: \"second\"; picture: first.picture } }");
        auto* first = v->rootObject()->findChild<ScalableImageWidget*>("first");
        auto* second = v->rootObject()->findChild<ScalableImageWidget*>("second");
        const auto si = scene();
        first->setPicture(si);
        // Pointers are compared, so the second control must hold the same object, not an equal
        // copy. No event loop runs in between: the change signal has to update the binding at
        // once.
        QCOMPARE(second->shownPicture(), si);
        QCOMPARE(second->implicitWidth(), 200.0);
    }

    void equalAssetSourcesShareOneLoad() {
        auto v = view("import QtQuick\nimport Tovika\nItem { width: 100; height: 100\n"
                      "ScalableImageWidget { objectName: \"a\"; asset: \"assets/domik.svg\" }\n"
                      "ScalableImageWidget { objectName: \"b\"; asset: \"assets/domik.svg\" } }");
        auto* a = v->rootObject()->findChild<ScalableImageWidget*>("a");
        auto* b = v->rootObject()->findChild<ScalableImageWidget*>("b");
        // Loads end asynchronously; QTRY_COMPARE runs the event loop until the status arrives or
        // its timeout passes.
        QTRY_COMPARE(a->status(), ScalableImageWidget::Status::Ready);
        QTRY_COMPARE(b->status(), ScalableImageWidget::Status::Ready);
        QVERIFY(a->shownPicture());
        QCOMPARE(a->shownPicture(), b->shownPicture()); // parsed once
        auto& cache = ScalableImageCache::defaultCache();
        // Built separately from the controls' own sources, so the cache must find the entry by
        // value.
        const auto key = ScalableImageSource::fromSvg("assets/domik.svg");
        QCOMPARE(cache.referenceCount(key), 2);
        delete b;
        QCOMPARE(cache.referenceCount(key), 1); // kept for the other
        // Destroying the view destroys the remaining control, and with the last reference the
        // entry goes too.
        v.reset();
        QVERIFY(!cache.contains(key));
    }

    void aSourceChangedDuringALoadShowsTheSecondPicture() {
        ScalableImageCache cache;
        // Started but not finished, this promise keeps its future pending, which holds the first
        // load in Loading for as long as the test wants.
        QPromise<QString> slowText;
        slowText.start();
        const auto slow = ScalableImageSource::fromSvgFile(std::make_shared<const QFileInfo>("slow.svg"),
                                                           [&slowText] { return slowText.future(); });
        const auto quick = ScalableImageSource::fromSvgFile(std::make_shared<const QFileInfo>("quick.svg"),
                                                            [] { return QtFuture::makeReadyFuture(QString(kScene)); });

        ScalableImageWidget w;
        // Set before the source, so that the load goes into this local cache, where the last check
        // looks for it.
        w.setCache(&cache);
        w.setSource(slow);
        QCOMPARE(w.status(), ScalableImageWidget::Status::Loading);
        w.setSource(quick);
        QTRY_COMPARE(w.status(), ScalableImageWidget::Status::Ready);
        const auto second = w.shownPicture();
        // The size tells the pictures apart: the quick one is 200 by 100, the slow one 7 by 7.
        QCOMPARE(second->viewport(), QRectF(0, 0, 200, 100));
        // The first load ends after the change: it is not shown.
        slowText.addResult(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"7\"/>"));
        slowText.finish();
        // Gives the event loop time to deliver the late result; without it the next check could
        // pass before anything had a chance to replace the picture.
        QTest::qWait(50);
        QCOMPARE(w.shownPicture(), second);
        QVERIFY(!cache.contains(slow));
    }

    // Every way a picture comes to replace the one on show ends with the frame a whole paint
    // of the new picture gives: the texture is never left holding parts of the old one, nor
    // left empty where a narrowed repaint was asked for before the first whole one.
    void everyReplacementPaintsTheWholeNewPicture_data() {
        // Before the change: the window shows the first scene, shows the control empty, or
        // is not shown yet.
        QTest::addColumn<QString>("before");
        QTest::addColumn<Step>("change");
        const Step newScene = [](QQuickView&, ScalableImageWidget& w) { w.setPicture(otherScene()); };
        const Step readTwice = [](QQuickView&, ScalableImageWidget& w) {
            w.setPicture(otherScene());
            w.setPicture(otherScene());
        };
        QTest::newRow("a new scene") << "painted" << newScene;
        // What a template does when a second input makes it read its scene again: the same
        // document rebuilt with an edit, before the first picture was ever painted.
        const Step buildTwice = [](QQuickView&, ScalableImageWidget& w) {
            w.setPicture(manager().build());
            group("a")->display = false;
            w.setPicture(manager().build());
        };
        QTest::newRow("a first picture, rebuilt before the first frame") << "empty" << buildTwice;
        QTest::newRow("a first picture, rebuilt before the window shows") << "unshown" << buildTwice;
        QTest::newRow("a new scene, rebuilt before its frame") << "painted" << buildTwice;
        QTest::newRow("a new scene, read again before its frame") << "painted" << readTwice;
        QTest::newRow("the same scene read again")
            << "painted" << Step([](QQuickView&, ScalableImageWidget& w) { w.setPicture(scene()); });
        QTest::newRow("rebuilt after edits") << "painted" << Step([](QQuickView&, ScalableImageWidget& w) {
            w.setPicture(manager().build());
            QTest::qWait(30);
            group("a")->display = false;
            w.setPicture(manager().build());
            group("b")->display = false;
            group("a")->display = true;
            w.setPicture(manager().build());
            // Edits of a picture already painted whole are still painted where they change.
            QVERIFY2(w.lastRepaintArea().width() * w.lastRepaintArea().height() < 0.8 * w.width() * w.height(),
                     "an edit repainted the whole control");
        });
        QTest::newRow("another picture from a source (a theme's)")
            << "painted" << Step([](QQuickView&, ScalableImageWidget& w) {
                   w.setAsset(QStringLiteral("assets/domikGreen.svg"));
                   QTRY_COMPARE(w.status(), ScalableImageWidget::Status::Ready);
               });
        QTest::newRow("a resize") << "painted" << Step([](QQuickView& v, ScalableImageWidget&) {
            v.rootObject()->setSize(QSizeF(300, 260));
        });
        QTest::newRow("a new scene while hidden") << "painted" << Step([](QQuickView&, ScalableImageWidget& w) {
            w.setVisible(false);
            QTest::qWait(30);
            w.setPicture(otherScene());
            w.setVisible(true);
        });
    }

    void everyReplacementPaintsTheWholeNewPicture() {
        QFETCH(QString, before);
        QFETCH(Step, change);
        managerSlot() = std::make_unique<SvgDOMManager>(SvgDOMManager::fromString(kOtherScene, {"title", "a", "b"}));
        auto v = view("import QtQuick\nimport Tovika\nRectangle { width: 400; height: 200; color: \"white\"\n"
                      "ScalableImageWidget { objectName: \"w\"; anchors.fill: parent } }");
        auto* w = v->rootObject()->findChild<ScalableImageWidget*>("w");
        v->resize(400, 200);
        if (before != QLatin1String("unshown")) {
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        }
        if (before == QLatin1String("painted")) {
            w->setPicture(scene());
            QTRY_VERIFY(differing(v->grabWindow(), wholePaint(scene(), QSize(400, 200), v->devicePixelRatio())) == 0);
        }
        change(*v, *w);
        if (!v->isVisible()) {
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        }
        v->resize(v->rootObject()->size().toSize());
        QTest::qWait(30);
        const QImage frame = v->grabWindow();
        const QImage whole = wholePaint(w->shownPicture(), v->rootObject()->size().toSize(), v->devicePixelRatio());
        const int n = differing(frame, whole);
        if (n) {
            frame.save(QDir::temp().filePath("replacement-frame.png"));
            whole.save(QDir::temp().filePath("replacement-whole.png"));
        }
        QVERIFY2(n == 0, qPrintable(QStringLiteral("%1 pixels of the frame differ from a whole paint").arg(n)));
    }

    // A round clip (a topic's picture in its circle) leaves the corners of a square picture
    // unpainted and the circle whole.
    void aClipRadiusClipsToTheRoundedShape() {
        auto v = view("import QtQuick\nimport Tovika\nRectangle { width: 200; height: 100; color: \"white\"\n"
                      "ScalableImageWidget { objectName: \"w\"; width: 100; height: 100; clipRadius: 50 } }");
        auto* w = v->rootObject()->findChild<ScalableImageWidget*>("w");
        w->setPicture(
            ScalableImage::fromSvgString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                         "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>",
                                         {}));
        v->resize(200, 100);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        const QImage frame = v->grabWindow();
        for (const QPoint corner : {QPoint(4, 4), QPoint(95, 4), QPoint(4, 95), QPoint(95, 95)})
            QCOMPARE(frame.pixelColor(corner), QColor(Qt::white));
        for (const QPoint inside : {QPoint(50, 50), QPoint(50, 2), QPoint(2, 50), QPoint(97, 50)})
            QCOMPARE(frame.pixelColor(inside), QColor(Qt::red));
    }

    void aFailedLoadShowsTheErrorComponent() {
        auto v =
            view("import QtQuick\nimport Tovika\nItem { width: 100; height: 100\n"
                 "ScalableImageWidget { objectName: \"w\"; asset: \"assets/missing.svg\"\n"
                 "  error: Component { Rectangle { objectName: \"failed\"; implicitWidth: 30; implicitHeight: 20 } }"
                 " } }");
        auto* w = v->rootObject()->findChild<ScalableImageWidget*>("w");
        QTRY_COMPARE(w->status(), ScalableImageWidget::Status::Error);
        QCOMPARE(w->shownPicture(), ScalableImage::blank());
        QVERIFY(w->findChild<QQuickItem*>("failed"));
        // The implicit size of the error item becomes the size of the control, as no picture gives
        // it one.
        QCOMPARE(w->size(), QSizeF(30, 20));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestScalableImageWidget)
#include "ScalableImageWidgetTest.moc"
