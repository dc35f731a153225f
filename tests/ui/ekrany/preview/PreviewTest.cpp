// The author's preview in a window: the real start-up on a package folder, a scene saved on
// disk while it is on show, every variant and group of the reference package chosen, and the
// checker's right moves played in the window to the done report.
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include "app/Startup.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "gra/GameContent.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "ui/ekrany/preview/PreviewState.h"
#include "ustanovka/Unpacker.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
const QString kStoredResults = QStringLiteral("{445tt1: 4}");
// The scene's background, and what the saved scene makes of it.
const QByteArray kLightSky = "fill=\"#E4F5FC\"";
const QByteArray kRed = "fill=\"#FF0000\"";
} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QStringList sent_; // marks the game screen handed to the service link

    PreviewState& preview() { return PreviewState::instance(); }
    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(engine_->rootObjects().value(0)); }
    EkranGryState* gra() { return preview().gra(); }
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* f = find(child, name)) return f;
        return nullptr;
    }
    QQuickItem* shablonLoader() {
        QQuickItem* page = gra() ? qobject_cast<QQuickItem*>(gra()->parent()) : nullptr;
        return find(page, QStringLiteral("shablon"));
    }

    // Starts the application on the package as `tovika --preview` does.
    void openApp(const QString& path) {
        engine_.reset();
        QVERIFY2(preview().open(path), qPrintable(path));
        preview().start(200);
        engine_ = std::make_unique<QQmlApplicationEngine>();
        QCoro::waitFor(startup(*engine_, dir_.filePath(QStringLiteral("opcii.conf"))));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(preview().igry() && preview().igry()->gotovo(), 10000);
    }
    void openTask(int tema, int zada4a) {
        preview().igry()->startGry(tema, zada4a);
        QTRY_VERIFY(gra() && gra()->tema() == tema);
        waitForScene();
    }
    void waitForScene() {
        QTRY_VERIFY_WITH_TIMEOUT(gra() && gra()->scena() && !gra()->zavantazhennya(), 5000);
        QTRY_VERIFY(shablonLoader() && shablonLoader()->property("item").value<QObject*>());
    }
    // Pixels of the window as pure red as the saved scene's background.
    int redPixels() {
        const QImage shot = window()->grabWindow();
        int red = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                if (shot.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
        return red;
    }

private slots:
    void initTestCase() {
        QQuickStyle::setStyle("Material");
        QVERIFY(dir_.isValid());
        // A pupil's marks from before: a preview must neither read them nor write over them.
        QVERIFY(QCoro::waitFor(secureStore().write("results", kStoredResults)));
        EkranGryState::vidpravnyk() = [this](const QString& kod, const QString& id, int ocinka) {
            sent_ << QStringLiteral("%1/%2: %3").arg(kod, id).arg(ocinka);
        };
    }

    void aSavedSceneShowsOnTheSameTaskAndNoMarkGoesAnywhere() {
        // Collection 202 as the installer lays it out, in a folder of the author's.
        const QString folder = dir_.filePath(QStringLiteral("202"));
        QVERIFY(rozpakuvatyArkhiv(QStringLiteral(TOVIKA_CONTENT_DIR "/202.zip"), folder, 1 << 30));
        openApp(folder);
        QCOMPARE(preview().kod(), 202);
        QVERIFY(window()->title().contains(QStringLiteral("/202")));
        auto* band = window()->findChild<QQuickItem*>(QStringLiteral("previewBand"));
        QVERIFY(band && band->isVisible() && band->height() > 0);
        QCOMPARE(preview().errors(), 0);

        openTask(0, 1); // task 2102, choose the right one, two alternatives
        preview().choose(1);
        QTRY_COMPARE(gra()->nomerVariantu(), QStringLiteral("2"));
        waitForScene();
        QCOMPARE(gra()->failSceny(), QStringLiteral("/html_file/z2102_2.svg"));
        QCOMPARE(preview().onShow(), QStringLiteral("task 2102 › variant 2"));
        QTRY_COMPARE(redPixels(), 0);

        // Saved as editors save: a new file renamed over the old one.
        const QString scene = folder + QStringLiteral("/materials/html_file/z2102_2.svg");
        QFile old(scene);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QByteArray text = old.readAll();
        old.close();
        QVERIFY(text.contains(kLightSky));
        text.replace(kLightSky, kRed);
        const Scena* before = gra()->scena();
        QElapsedTimer clock;
        clock.start();
        QSaveFile save(scene);
        QVERIFY(save.open(QIODevice::WriteOnly));
        save.write(text);
        QVERIFY(save.commit());
        QTRY_VERIFY_WITH_TIMEOUT(gra()->scena() != before && !gra()->zavantazhennya(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(redPixels() > 10000, 5000);
        qInfo("the saved scene was on show %lld ms after the save", clock.elapsed());
        QCOMPARE(gra()->tema(), 0);
        QCOMPARE(gra()->indeksZada4i(), 1);
        QCOMPARE(gra()->nomerVariantu(), QStringLiteral("2"));

        // Right moves to the done report: the mark shows, and goes nowhere.
        preview().setPace(0.05);
        preview().showRightMoves(shablonLoader());
        QTRY_VERIFY_WITH_TIMEOUT(gra()->menuVidkryte(), 10000);
        QCOMPARE(gra()->ocinka(), 4);
        QVERIFY(store().isEmpty());
        QCOMPARE(sent_, QStringList());
        QCOMPARE(QCoro::waitFor(secureStore().read("results")), std::optional<QString>(kStoredResults));

        // The content file saved: the same task and variant come back from the new content.
        QFile content(folder + QStringLiteral("/materials/tutorialu.json"));
        QVERIFY(content.open(QIODevice::ReadOnly));
        const QByteArray json = content.readAll();
        content.close();
        QVERIFY(content.open(QIODevice::WriteOnly | QIODevice::Truncate));
        content.write(json + "\n");
        content.close();
        const int reloads = preview().reloads();
        QTRY_VERIFY_WITH_TIMEOUT(preview().reloads() > reloads, 5000);
        waitForScene();
        QTRY_COMPARE(gra()->nomerVariantu(), QStringLiteral("2"));
        QCOMPARE(gra()->indeksZada4i(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(redPixels() > 10000, 5000);
    }

    void everyChoiceOfTheReferenceTasksIsReachedAndItsRightMovesEndIt() {
        openApp(QStringLiteral(TOVIKA_REF1_DIR));
        preview().setPace(0.02);

        // Each finding that names a task opens it, from the topics or from another game screen.
        int opened = 0;
        for (int i = 0; i < preview().findings().size(); ++i) {
            const QString where = preview().findings()[i].toMap()["where"].toString();
            const auto place = preview().locate(where);
            if (!place) continue;
            preview().openFinding(i);
            QTRY_VERIFY_WITH_TIMEOUT(gra() && gra()->tema() == (*place)[0] && gra()->indeksZada4i() == (*place)[1],
                                     5000);
            waitForScene();
            if ((*place)[2] >= 0) QTRY_COMPARE(gra()->vybir(), (*place)[2]);
            QVERIFY2(where.startsWith(preview().onShow().section(QStringLiteral(" › "), 0, 0)), qPrintable(where));
            ++opened;
        }
        QVERIFY(opened > 0);

        // F2 hides the bar and shows it again.
        auto* panel = window()->findChild<QQuickItem*>(QStringLiteral("previewPanel"));
        QVERIFY(panel && panel->isVisible());
        QTest::keyClick(window(), Qt::Key_F2);
        QTRY_VERIFY(!panel->isVisible());
        QTest::keyClick(window(), Qt::Key_F2);
        QTRY_VERIFY(panel->isVisible());

        const auto& topics = preview().igry()->gra()->zmist["topics"];
        int interactive = 0;
        for (int t = 0; t < int(topics.size()); ++t) {
            for (int z = 0; z < int(topics[std::size_t(t)]["tasks"].size()); ++z) {
                if (!gra() || gra()->tema() != t) {
                    if (gra()) gra()->nazad();
                    QTRY_VERIFY_WITH_TIMEOUT(!gra(), 5000);
                    openTask(t, z);
                } else {
                    gra()->vybraty(z);
                }
                QTRY_COMPARE(gra()->indeksZada4i(), z);
                waitForScene();
                const QStringList choices = preview().choices();
                QVERIFY(!choices.isEmpty());
                for (int c = 0; c < choices.size(); ++c) {
                    preview().choose(c);
                    QTRY_COMPARE(gra()->vybir(), c);
                    waitForScene();
                    QTRY_VERIFY2(preview().onShow().contains(choices[c]), qPrintable(preview().onShow()));
                    const QString label = gra()->nomerVariantu();
                    if (choices[c].startsWith(QLatin1String("group")))
                        QCOMPARE(label.section('.', 0, 0), choices[c].section(' ', 1));
                    else
                        QCOMPARE(QStringLiteral("variant ") + label, choices[c]);
                    // Still pictures and animations have no moves to show.
                    const QString shablon = gra()->shablon();
                    if (shablon.contains(QLatin1String("anim")) || shablon == QLatin1String("Shablon_7_kartynka"))
                        continue;
                    ++interactive;
                    preview().showRightMoves(shablonLoader());
                    QTRY_VERIFY_WITH_TIMEOUT(gra()->menuVidkryte() || !preview().showing(), 20000);
                    QVERIFY2(gra()->menuVidkryte(), qPrintable(preview().onShow() + ": " + preview().showProblem()));
                    QCOMPARE(gra()->ocinka(), 4);
                    qInfo("%s (%s): done with mark 4", qPrintable(preview().onShow()), qPrintable(shablon));
                }
            }
        }
        QVERIFY(interactive > 0);
        QVERIFY(store().isEmpty());
        QCOMPARE(sent_, QStringList());
    }

    void cleanupTestCase() {
        engine_.reset();
        QCoro::waitFor(secureStore().eraseAll());
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
