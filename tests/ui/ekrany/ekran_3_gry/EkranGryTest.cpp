// The game screen driven in a real (offscreen) window over the reference collection, with a
// stand-in template that reports right, wrong and done when told to.
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/Scena.h"
#include "gra/SharedPictures.h"
#include "gra/GameContent.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "gra/TemplateRegistry.h"
#include "zvuk/Progravach.h"

// The QML module is imported here as a static plugin. Without this macro the linker may drop it,
// and the window in initTestCase could not load its screens.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
// The reference collection on disk; initTestCase links it into the cache directory under the name
// 9001, the collection number used throughout.
const QString kRef = QStringLiteral(TOVIKA_REF1_DIR);
const QUrl kZamina =
    QUrl::fromLocalFile(QStringLiteral(TOVIKA_SOURCE_DIR "/tests/ui/ekrany/ekran_3_gry/ShablonZamina.qml"));
// Registered for Shablon_0_anim only; the other template names share kZamina.
const QUrl kZaminaAnim =
    QUrl::fromLocalFile(QStringLiteral(TOVIKA_SOURCE_DIR "/tests/ui/ekrany/ekran_3_gry/ShablonZaminaAnim.qml"));

// One call of the mark sender: collection, task and mark. The defaulted equality lets a test
// compare whole lists, so a doubled or missing send fails as surely as a wrong mark.
struct Vidpravka {
    QString kod, id;
    int ocinka;
    bool operator==(const Vidpravka&) const = default;
};
} // namespace

// All tests share one engine, one window and one loaded collection, so a test that changes the
// content or the options has to put them back. A typical test opens a task with vidkryty, plays it
// through skazaty, presses buttons through klik, and calls chekatySceny after each step that loads
// a scene.
class EkranGryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Created in initTestCase and owned by the test object. The finders below use it unchecked, so
    // they work only once the window has been loaded.
    QQmlApplicationEngine* engine_ = nullptr;
    // Filled by the sender installed in initTestCase and emptied by zabutyOcinky.
    QList<Vidpravka> vidpravky_;
    QStringList spilni_; // what the shared player was asked to play

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(engine_->rootObjects().first()); }
    QQuickItem* stack() const { return window()->findChild<QQuickItem*>("stack"); }
    // Looks through the whole window by type, so it cannot tell two topics screens apart. The
    // keyboard test, which stacks a second one, reads the state from the top page instead.
    IgryState* igry() const { return window()->findChild<IgryState*>(); }
    QQuickItem* verkh() const { return qvariant_cast<QQuickItem*>(stack()->property("currentItem")); }
    // Searches the top page only, so it is null while the topics screen is on top. Waiting for it
    // to be non-null is how vidkryty learns that the game page has arrived.
    EkranGryState* gra() const { return verkh() ? verkh()->findChild<EkranGryState*>() : nullptr; }
    // Items made by a Repeater are found through the item tree, not the object tree.
    static QQuickItem* znaity(QQuickItem* korin, const QString& name) {
        // A null root gives null, so a search with no current page ends quietly instead of
        // crashing.
        if (!korin) return nullptr;
        if (korin->objectName() == name) return korin;
        for (QQuickItem* dytyna : korin->childItems())
            if (QQuickItem* z = znaity(dytyna, name)) return z;
        return nullptr;
    }
    QQuickItem* item(const char* name) const { return znaity(verkh(), QString::fromLatin1(name)); }
    // Needs the game page on top, because the holder item is used unchecked. The result is null
    // while the holder has no template loaded.
    QQuickItem* shablon() const { return qvariant_cast<QQuickItem*>(item("shablon")->property("item")); }

    // Clicks the centre of the named item through real mouse events, so an item that is covered or
    // disabled does not react as it would to a direct call. A failed check leaves only this
    // helper; the calling test runs on.
    void klik(const char* name) {
        QQuickItem* it = item(name);
        QVERIFY2(it, name);
        QTRY_VERIFY2(it->width() > 1 && it->height() > 1, name); // its picture has loaded
        const QPointF c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, c.toPoint());
    }
    void skazaty(const char* method, const QVariant& arg = {}) {
        QQuickItem* t = shablon();
        QVERIFY(t);
        if (arg.isValid()) {
            QVERIFY(QMetaObject::invokeMethod(t, method, Q_ARG(QVariant, arg)));
        } else {
            QVERIFY(QMetaObject::invokeMethod(t, method));
        }
    }
    // Waits until the scene asked for last is on show.
    void chekatySceny() {
        // The order matters: the finders are null-checked from left to right, and only when a
        // scene exists and loading is over is the template looked at.
        QTRY_VERIFY_WITH_TIMEOUT(gra() && gra()->scena() && !gra()->zavantazhennya(), 5000);
        // The template must also be bound to this game state; otherwise a following skazaty could
        // speak to a template not yet connected to it.
        QTRY_VERIFY(shablon() && shablon()->property("gra").value<QObject*>() == gra());
    }
    // Opens a task from a known state, with topic and task counted from zero. The old game page
    // has to be gone before startGry, or gra() could find the previous state and the waits would
    // pass too early.
    void vidkryty(int tema, int zada4a) {
        QMetaObject::invokeMethod(window(), "doKorenya");
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        // Cleared before the start, because the start sound may be asked for while the scene is
        // still loading.
        spilni_.clear();
        igry()->startGry(tema, zada4a);
        QTRY_VERIFY(gra());
        QTRY_VERIFY(!stack()->property("busy").toBool()); // the page has slid into place
        chekatySceny();
    }
    // Drops the marks stored under keys beginning with 9001 and the recorded sends together, so
    // that neither can leak into the next check.
    void zabutyOcinky() {
        for (const QString& k : store().keys())
            if (k.startsWith("9001")) store().remove(k);
        vidpravky_.clear();
    }
    // A task with no stored mark reads as 1, which is why the value 1 in the data table below
    // stands for "nothing stored".
    int zberezhena(const char* id) { return opcii_getInt(klyu4("9001", id)).value_or(1); }

private slots:
    void initTestCase() {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded; later
        // calls have no effect.
        QQuickStyle::setStyle("Material");
        QVERIFY(dir_.isValid());
        // The options live in a temporary directory that goes away with the test object.
        openOpcii(dir_.filePath("opcii.conf"));
        domiky().domik = QCoro::waitFor(zavantazhKartynku("assets/domik.svg"));
        domiky().domikGreen = QCoro::waitFor(zavantazhKartynku("assets/domikGreen.svg"));
        domiky().domikPusto = QCoro::waitFor(zavantazhKartynku("assets/domikPusto.svg"));
        const QString igryDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/igry";
        QVERIFY(QDir().mkpath(igryDir));
        // QFile::link fails when the link name is taken, so a link left by an earlier run is
        // removed first. Only the link goes, not the collection it points to.
        QFile::remove(igryDir + "/9001");
        QVERIFY(QFile::link(kRef, igryDir + "/9001"));
        for (const char* nazva : {"Shablon_1_vubor_pravilnogo", "Shablon_2_drag_and_drop", "Shablon_5_drag_and_drop",
                                  "Shablon_3_multitach"})
            TemplateRegistry::instance().zareiestruvaty(nazva, kZamina);
        TemplateRegistry::instance().zareiestruvaty("Shablon_0_anim", kZaminaAnim);
        // Replaces the sender, so marks are recorded here instead of being sent. The lambda holds
        // this test object and must not be called after it is gone.
        EkranGryState::vidpravnyk() = [this](const QString& kod, const QString& id, int ocinka) {
            vidpravky_.append({kod, id, ocinka});
        };
        // The registry, pictures and sender are set up before this point, because loading the
        // window starts the topics screen at once.
        engine_ = new QQmlApplicationEngine(this);
        engine_->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "stack"; anchors.fill: parent }
                function doKorenya() { while (stack.depth > 1) stack.pop(null, StackView.Immediate) }
                function pokazaty(url, vlastyvosti) { stack.push(url, vlastyvosti) }
                Component.onCompleted: stack.push("qrc:/Tovika/EkranTem.qml", { kodZbirnyka: 9001 })
            })");
        QVERIFY(!engine_->rootObjects().isEmpty());
        QTRY_VERIFY(igry() && igry()->gotovo());
        // The tests compare icons by indexing ikonPraktika with a mark, so the shared pictures
        // must have arrived before the first test runs.
        QTRY_VERIFY_WITH_TIMEOUT(spilniKartynky().fonNazad && !spilniKartynky().ikonPraktika.empty(), 10000);
        // Requests of every player come through this one signal; the pointer comparison keeps
        // those of the topics screen's player. Only the file name is stored, so expectations do
        // not depend on where the collection lies.
        connect(&Progravach::zapyty(), &ZapytyZvukiv::zapytano, this, [this](Progravach* p, const QString& shlyakh) {
            if (p == igry()->progravach()) spilni_.append(QFileInfo(shlyakh).fileName());
        });
    }

    // Qt Test runs this before each test function and also before each data row, so rows do not
    // see each other's marks.
    void init() { zabutyOcinky(); }

    void nextOnTheLastTaskStartsTheFirstAndTheStripFollows() {
        vidkryty(0, 2); // task 503, the last of "Лічба"
        QCOMPARE(gra()->indeksZada4i(), 2);
        QCOMPARE(gra()->nazvaTemy(), QStringLiteral("1. Лічба"));
        QCOMPARE(gra()->smuga().size(), 3);
        QVERIFY(gra()->smuga()[2].toMap()["potochna"].toBool());
        gra()->pomi4nyk(); // the next button is on the menu
        // The menu fades in; the click waits until it is fully shown.
        QTRY_VERIFY(item("menu")->property("opacity").toDouble() == 1.0);
        klik("dali");
        chekatySceny();
        // The topic has three tasks, so next from index 2 comes round to index 0 of the same
        // topic.
        QCOMPARE(gra()->indeksZada4i(), 0);
        QCOMPARE(gra()->shablon(), QStringLiteral("Shablon_0_anim"));
        QVERIFY(!gra()->menuVidkryte());
        // A strip icon starts its task with a fresh error count.
        skazaty("pomylka", false);
        QCOMPARE(gra()->pomylky(), 1);
        klik("zada4a2");
        chekatySceny();
        QCOMPARE(gra()->indeksZada4i(), 2);
        // The count was 1 before the strip icon was pressed, so 0 shows that it belongs to the
        // attempt and is not carried over to the next task.
        QCOMPARE(gra()->pomylky(), 0);
        QVERIFY(gra()->smuga()[2].toMap()["potochna"].toBool());
        QVERIFY(!gra()->smuga()[0].toMap()["potochna"].toBool());
    }

    // Each row gives the errors made, whether they are reported as hints, and the mark already
    // stored. With nothing stored, 0, 1 and 2 errors give 4, 3 and 2. When the stored mark is at
    // least as good, it is the one shown and nothing is sent.
    void errorsGiveTheMarkAndOnlyABetterMarkIsStoredAndSent_data() {
        QTest::addColumn<int>("pomylky");
        QTest::addColumn<bool>("pomi4nyk");
        QTest::addColumn<int>("stored"); // before the attempt
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("storedAfter");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no error") << 0 << false << 1 << 4 << 4 << true;
        QTest::newRow("one error") << 1 << false << 1 << 3 << 3 << true;
        QTest::newRow("two errors") << 2 << false << 1 << 2 << 2 << true;
        // Five hints still give 2, the same as two errors, so the mark does not sink further with
        // the count.
        QTest::newRow("five hints") << 5 << true << 1 << 2 << 2 << true;
        QTest::newRow("worse than stored") << 3 << false << 4 << 4 << 4 << false;
        // One error earns 3, which beats the stored 2: it is shown, stored and sent.
        QTest::newRow("better than stored") << 1 << false << 2 << 3 << 3 << true;
        QTest::newRow("as good as stored") << 0 << false << 4 << 4 << 4 << false;
    }

    void errorsGiveTheMarkAndOnlyABetterMarkIsStoredAndSent() {
        QFETCH(const int, pomylky);
        QFETCH(const bool, pomi4nyk);
        QFETCH(const int, stored);
        QFETCH(const int, shown);
        QFETCH(const int, storedAfter);
        QFETCH(const bool, sent);
        vidkryty(1, 0); // task 620: one scene, alternatives
        // Clears whatever opening the task may have left before the row's own stored mark is
        // written.
        zabutyOcinky();
        if (stored > 1) opcii_setInt(klyu4("9001", "620"), stored);
        // The attempt starts over so that it begins with the mark just stored.
        gra()->povtory();
        chekatySceny();
        // The sign tells whether the menu is hidden: a stored 2 reads as -2 here and, after one
        // error and the finish, as 3. With nothing stored it is -1.
        QCOMPARE(gra()->ocinka(), -stored); // the menu hides; the prize would show the stored mark
        for (int i = 0; i < pomylky; ++i) skazaty("pomylka", pomi4nyk);
        skazaty("gotovo");
        QCOMPARE(gra()->ocinka(), shown);
        QVERIFY(gra()->menuVidkryte());
        QCOMPARE(zberezhena("620"), storedAfter);
        // The whole list is compared, so the finish must send exactly once or not at all.
        const QList<Vidpravka> ochikuvano = sent ? QList<Vidpravka>{{"9001", "620", shown}} : QList<Vidpravka>{};
        QCOMPARE(vidpravky_, ochikuvano);
        // The prize follows the mark shown, while the strip icon checked next follows the stored
        // one.
        QCOMPARE(gra()->pryz(), tv::ScalableImageValue(spilniKartynky().ikonPraktika[std::size_t(shown)]));
        QCOMPARE(gra()->smuga()[0].toMap()["ikonka"].value<tv::ScalableImageValue>(),
                 tv::ScalableImageValue(spilniKartynky().ikonPraktika[std::size_t(storedAfter)]));
    }

    // Checks which sound is asked for when a task opens, by way of the requests recorded in
    // spilni_, not by listening to playback.
    void theStartSoundFollowsTheRules() {
        struct Case {
            int tema, zada4a;
            QStringList allowed; // the one sound the shared player is asked for (any of these)
        };
        const QList<Case> cases{
            {0, 0, {"z501_ukr.mp3"}}, // animation, first scene: the task's sound
            {0, 2, {"z503_ukr.mp3"}}, // no sound of its own: the task's
            {2, 2, {"z731_ukr.mp3"}}, // unknown template, still picture
            {2, 0, {"z745_ukr.mp3"}},
            {1, 2, {"z634_ukr.mp3", "v634_2_ukr.mp3"}}, // alternatives: the variant's own, or the task's
        };
        for (const Case& c : cases) {
            vidkryty(c.tema, c.zada4a);
            // Exactly one request is expected, so a task sound followed by a variant sound would
            // fail even if both names were allowed.
            QCOMPARE(spilni_.size(), 1);
            QVERIFY2(c.allowed.contains(spilni_[0]), qPrintable(spilni_[0]));
            // The allowed list accepts either name; this narrows it to the one that fits the
            // variant actually chosen.
            if (c.tema == 1) QCOMPARE(spilni_[0], gra()->nomerVariantu() == "2" ? "v634_2_ukr.mp3" : "z634_ukr.mp3");
        }
        // Task 620: variant 3 has its own sound.
        vidkryty(1, 0);
        // A repeat may bring another variant, so the expected name is worked out anew from the
        // variant on show in each round. Many rounds make it likelier that both outcomes are met.
        for (int i = 0; i < 40; ++i) {
            spilni_.clear();
            gra()->povtory();
            chekatySceny();
            QCOMPARE(spilni_, QStringList{gra()->nomerVariantu() == "3" ? "v620_3_ukr.mp3" : "z620_ukr.mp3"});
        }
        // No variant sound and no task sound: silent.
        auto& zada4a = igry()->gra()->zmist["topics"][2]["tasks"][2];
        // The task's sound is blanked in the content that the topics screen holds, and the game
        // opened next starts from that content.
        const auto bulo = zada4a["task_audiofile"];
        zada4a["task_audiofile"] = "";
        vidkryty(2, 2);
        // Restored before the check, because a failed QVERIFY returns at once and would leave the
        // shared content changed for later tests.
        zada4a["task_audiofile"] = bulo;
        QVERIFY(spilni_.isEmpty());
    }

    void theHelperFigureTogglesTheMenuAndThePrizeRepeats() {
        // Stored before the task is opened, so the attempt starts with it.
        opcii_setInt(klyu4("9001", "611"), 3);
        vidkryty(1, 1);
        QQuickItem* menu = item("menu");
        // A hidden menu must also be disabled, or its buttons could still be reached.
        QVERIFY(!menu->isVisible() && !menu->isEnabled());
        klik("pomi4nyk");
        QVERIFY(gra()->menuVidkryte());
        QCOMPARE(gra()->ocinka(), 3); // the stored mark
        QCOMPARE(gra()->pryz(), tv::ScalableImageValue(spilniKartynky().ikonPraktika[3]));
        QVERIFY(menu->isEnabled());
        QTRY_COMPARE(menu->property("opacity").toDouble(), 1.0);
        QVERIFY(!item("shablon")->isEnabled()); // the template is dimmed and out of reach
        klik("pomi4nyk");
        QVERIFY(!gra()->menuVidkryte());
        // Closing changes the state at once but the picture fades, so invisibility is waited for.
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(item("shablon")->isEnabled());
        // Open again and tap the prize: the task starts over.
        klik("pomi4nyk");
        QTRY_COMPARE(menu->property("opacity").toDouble(), 1.0);
        skazaty("pomylka", false);
        // Kept only for comparing addresses after the restart; it is not dereferenced.
        Scena* bula = gra()->scena();
        klik("pryz");
        chekatySceny();
        QVERIFY(gra()->scena() != bula);
        QCOMPARE(gra()->indeksZada4i(), 1);
        QCOMPARE(gra()->pomylky(), 0);
        QVERIFY(!gra()->menuVidkryte());
        // Escape closes an open menu.
        gra()->pomi4nyk();
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!gra()->menuVidkryte());
    }

    // A mark earned in the game must show on the topics screen without reopening it. The finish
    // opens the menu, which holds the back button.
    void backReturnsToTheTopicsWithFreshMarks() {
        vidkryty(2, 0);
        skazaty("gotovo");
        QCOMPARE(zberezhena("745"), 4);
        // The spy is set up before the click, so a change signalled during the return is not
        // missed.
        QSignalSpy onovleno(igry(), &IgryState::temyChanged);
        klik("nazad");
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        QVERIFY(!igry()->progravach()->isPlaying());
        QTRY_VERIFY(!onovleno.isEmpty());
        const QVariantMap tema = igry()->temy()[2].toMap();
        QCOMPARE(tema["zada4i"].toList()[0].toMap()["ikonka"].value<tv::ScalableImageValue>(),
                 tv::ScalableImageValue(spilniKartynky().ikonPraktika[4]));
    }

    // Three requests are made without returning to the event loop between them, so several loads
    // may be under way together. The index goes 0, 1, 2 and the repeat keeps it at 2.
    void rapidNextNextRepeatEndsOnTheSceneOfTheTaskOnShow() {
        vidkryty(1, 0); // 620
        QSignalSpy sceny(gra(), &EkranGryState::scenaChanged);
        gra()->dali();    // 611
        gra()->dali();    // 634
        gra()->povtory(); // 634 again
        chekatySceny();
        QCOMPARE(gra()->indeksZada4i(), 2);
        // Reads that finished before the next request may have shown their scene; none of
        // them may come after the last request's scene.
        QVERIFY(!sceny.isEmpty());
        // The count is taken once the last scene is shown and must stay the same for 300 ms; a
        // late scene from an earlier request would raise it.
        const int pislya = sceny.size();
        QTest::qWait(300);
        QCOMPARE(sceny.size(), pislya);
        const QStringList ids = gra()->scena()->ids();
        QVERIFY2(ids.contains("koshyk_chervonyi") || ids.contains("korobka_chervona"), qPrintable(ids.join(',')));
        // Only the last request is compared, since the opening of 620 has already left its own
        // sound in the list.
        QCOMPARE(spilni_.last(), gra()->nomerVariantu() == "2" ? "v634_2_ukr.mp3" : "z634_ukr.mp3");
    }

    void aSceneThatDoesNotParseLeavesThePreviousSceneAndWorkingButtons() {
        auto& variant = igry()->gra()->zmist["topics"][2]["tasks"][2]["variants"][0];
        // Task 731's scene path is swapped for each broken one in turn and put back after the
        // loop.
        const auto bulo = variant["html"];
        for (const char* zlamana : {"/tutorialu.json", "/html_file/nema.svg"}) {
            vidkryty(2, 1); // 702
            // Changed while 702 is on show, so a working scene is there to be kept when the next
            // one fails.
            variant["html"] = zlamana;
            Scena* bula = gra()->scena();
            QSignalSpy ne(gra(), &EkranGryState::scenaNeVdalasya);
            spilni_.clear();
            gra()->dali(); // 731, broken
            QTRY_COMPARE_WITH_TIMEOUT(ne.size(), 1, 5000);
            // The scene stays that of 702, although the task index has already moved on to 731.
            // That is why the next press leads to index 0 and not to 731 again.
            QCOMPARE(gra()->scena(), bula);
            QVERIFY(!gra()->zavantazhennya());
            QVERIFY(spilni_.isEmpty()); // no sound starts
            gra()->pomi4nyk();
            QTRY_COMPARE(item("menu")->property("opacity").toDouble(), 1.0);
            klik("dali"); // the buttons still work: 745
            chekatySceny();
            QCOMPARE(gra()->indeksZada4i(), 0);
            QVERIFY(gra()->scena()->ids().contains("namystyna_r"));
        }
        variant["html"] = bulo;
    }

    void theTopicsScreenWorksByKeyboardAlone() {
        // A topics screen over another page, as the app shows it over the catalogue.
        QMetaObject::invokeMethod(window(), "doKorenya");
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        // The remembered page has to be written before the screen is pushed; the new screen is
        // expected to open on page 1 because of it.
        opcii().setInt("9001storinka", 1);
        const QVariantMap vlastyvosti{{"kodZbirnyka", 9001}};
        QVERIFY(QMetaObject::invokeMethod(window(), "pokazaty", Q_ARG(QVariant, "qrc:/Tovika/EkranTem.qml"),
                                          Q_ARG(QVariant, vlastyvosti)));
        QTRY_COMPARE(stack()->property("depth").toInt(), 2);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // Taken from the top page, because two topics screens are now on the stack.
        auto* temy = qvariant_cast<QObject*>(verkh()->property("stan"));
        QTRY_VERIFY(temy->property("gotovo").toBool());
        QCOMPARE(temy->property("potochnaStorinka").toInt(), 1);
        // Names the focused item, falling back to its class name, or gives an empty string when
        // nothing has the focus. The added suffix makes a comparison fail when the focus is there
        // but not visibly marked.
        const auto fokus = [this]() -> QString {
            QQuickItem* f = window()->activeFocusItem();
            QString imya = !f ? QString() : f->objectName().isEmpty() ? f->metaObject()->className() : f->objectName();
            // Only a visibly marked item counts as the focus a pupil can follow.
            if (f && f->metaObject()->indexOfProperty("visualFocus") >= 0 && !f->property("visualFocus").toBool())
                imya += " (not shown)";
            return imya;
        };
        // Presses a key the given number of times and records the focus after each press, so a
        // mismatch shows the whole path walked.
        const auto obkhid = [&](Qt::Key klavisha, int skilky) {
            QStringList shlyakh;
            for (int i = 0; i < skilky; ++i) {
                QTest::keyClick(window(), klavisha);
                shlyakh.append(fokus());
            }
            return shlyakh;
        };
        // The focus starts, visibly, on the picture of the page on show; Tab walks that page only:
        // its tasks in order, then the page buttons, the back control, and round again.
        QTRY_COMPARE(fokus(), QStringLiteral("kartynkaTemy1"));
        const QStringList kolo{"zada4a1_0", "zada4a1_1", "zada4a1_2",  "storinka0",
                               "storinka1", "storinka2", "backButton", "kartynkaTemy1"};
        QCOMPARE(obkhid(Qt::Key_Tab, 8), kolo);
        // The same round backwards: from the picture it goes to backButton, storinka2, storinka1,
        // storinka0, the three tasks from last to first, and the picture again.
        QStringList nazad = QStringList{"kartynkaTemy1"} + kolo.mid(0, 7);
        std::reverse(nazad.begin(), nazad.end());
        QCOMPARE(obkhid(Qt::Key_Backtab, 8), nazad);
        QCOMPARE(obkhid(Qt::Key_Backtab, 1), QStringList{"backButton"});
        // A page button turns the carousel; the next round goes through the page now on show.
        QCOMPARE(obkhid(Qt::Key_Backtab, 1), QStringList{"storinka2"});
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(temy->property("potochnaStorinka").toInt(), 2);
        // The focus is still on storinka2, so one Tab reaches backButton and the next enters page
        // 2, not page 1.
        QCOMPARE(obkhid(Qt::Key_Tab, 3), (QStringList{"backButton", "kartynkaTemy2", "zada4a2_0"}));
        // Turning the page by the arrows from a task keeps the focus on the page on show.
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE(temy->property("potochnaStorinka").toInt(), 1);
        QTRY_COMPARE(fokus(), QStringLiteral("kartynkaTemy1"));
        // Enter and Space open the focused task; Escape opens the game's menu, the back button
        // by keys comes back with the focus, shown, on that task.
        QCOMPARE(obkhid(Qt::Key_Tab, 2), (QStringList{"zada4a1_0", "zada4a1_1"}));
        // The second key needs the focus back on the same task, which the last check of the first
        // round ensures.
        for (const Qt::Key klavisha : {Qt::Key_Return, Qt::Key_Space}) {
            QTest::keyClick(window(), klavisha);
            QTRY_COMPARE(stack()->property("depth").toInt(), 3);
            QTRY_VERIFY(gra());
            QCOMPARE(gra()->tema(), 1);
            QCOMPARE(gra()->indeksZada4i(), 1);
            // Escape is pressed only after the page has slid in, so that the key meets a settled
            // game page.
            QTRY_VERIFY(!stack()->property("busy").toBool());
            QTest::keyClick(window(), Qt::Key_Escape);
            QVERIFY(gra()->menuVidkryte());
            // Escape opens the menu but must not leave the game, so the depth stays at 3.
            QCOMPARE(stack()->property("depth").toInt(), 3);
            QQuickItem* knopkaNazad = item("nazad");
            // Tabs until the back button has the focus, whatever the number of stops before it.
            // The limit of 20 ends the loop if it is never reached, and the comparison after it
            // then fails.
            for (int n = 0; n < 20 && window()->activeFocusItem() != knopkaNazad; ++n)
                QTest::keyClick(window(), Qt::Key_Tab);
            QCOMPARE(window()->activeFocusItem(), knopkaNazad);
            QTest::keyClick(window(), Qt::Key_Return);
            QTRY_COMPARE(stack()->property("depth").toInt(), 2);
            QTRY_VERIFY(!stack()->property("busy").toBool());
            QTRY_COMPARE(fokus(), QStringLiteral("zada4a1_1"));
        }
        // Escape on the topics leaves them.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        // Removes the remembered page, so topics screens opened later do not start from it.
        opcii().remove("9001storinka");
    }

    // Takes the pages above the first one down while the engine and window still exist.
    void cleanupTestCase() { QMetaObject::invokeMethod(window(), "doKorenya"); }
};

// Supplies main and the application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(EkranGryTest)
#include "EkranGryTest.moc"
