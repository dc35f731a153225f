// The topics screen's state on the reference collection: pages saved per collection, the
// helper figure's place, homework houses, spoken titles, the search jump and load errors.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "quick/ScalableImageValue.h"
#include "zvuk/Progravach.h"

namespace {
using Entries = QList<QPair<QString, int>>; // results table entries

// The macro must expand to a string literal, as QStringLiteral needs one.
const QString kRef = QStringLiteral(TOVIKA_REF1_DIR);
} // namespace

// Each test opens its own state over a cache directory prepared once in initTestCase, waits until
// it has loaded, then calls it and reads its properties and signals. The options, the results
// store and the house pictures are shared by the whole process, so tests that write keys of
// collection 9001 remove them again.
class EkranTemTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Directory, code and search text are set before start, which begins the loading. The wait
    // ends on success or on a load error, and null comes back only after 5 seconds with neither,
    // so callers must check both the pointer and gotovo().
    std::unique_ptr<IgryState> vidkryty(const QString& poshuk = {}) {
        auto s = std::make_unique<IgryState>();
        s->setKatalogKeshu(dir_.path());
        s->setKodZbirnyka(9001);
        s->setTekstPoshuku(poshuk);
        s->start();
        if (!QTest::qWaitFor([&] { return s->gotovo() || !s->pomylka().isEmpty(); }, 5000)) return nullptr;
        return s;
    }
    // Indexes count from 0. Without a task index this is the house on the topic's page button;
    // with one, the house on that task: (s, 1, 0) is the first task of topic 2.
    static tv::ScalableImageValue domik(const IgryState& s, int tema, int zada4a = -1) {
        const QVariantMap t = s.temy()[tema].toMap();
        const QVariant v = zada4a < 0 ? t["domik"] : t["zada4i"].toList()[zada4a].toMap()["domik"];
        return v.value<tv::ScalableImageValue>();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        openOpcii(dir_.filePath("opcii.conf"));
        QVERIFY(QDir().mkpath(dir_.filePath("igry")));
        // A link puts the reference collection where the state looks for code 9001, without
        // copying it. The tests must therefore not write under that path.
        QVERIFY(QFile::link(kRef, dir_.filePath("igry/9001")));
        // The houses test compares against these three shared pictures, so they are loaded before
        // any state is opened.
        domiky().domik = QCoro::waitFor(zavantazhKartynku("assets/domik.svg"));
        domiky().domikGreen = QCoro::waitFor(zavantazhKartynku("assets/domikGreen.svg"));
        domiky().domikPusto = QCoro::waitFor(zavantazhKartynku("assets/domikPusto.svg"));
    }

    void showsTheTopicsInOrderWithTheirHeadings() {
        auto s = vidkryty();
        QVERIFY(s && s->gotovo());
        QCOMPARE(s->temy().size(), 3);
        const QStringList headings{"Тема 1. ", "Тема 2. ", "Тема 3. "};
        const QStringList titles{"Лічба", "Фігури і кольори", "Порядок"};
        for (int i = 0; i < 3; ++i) {
            const QVariantMap t = s->temy()[i].toMap();
            QCOMPARE(t["zagolovok"].toString(), headings[i]);
            QCOMPARE(t["nazva"].toString(), titles[i]);
            QCOMPARE(t["zada4i"].toList().size(), 3);
            QCOMPARE(t["zada4i"].toList()[2].toMap()["nomer"].toInt(), 3);
        }
    }

    void thePageIsSavedASecondAfterTheLastChangeAndReopensThere() {
        // A page left in the options would open in place of the first one.
        opcii().remove("9001storinka");
        {
            auto s = vidkryty();
            QVERIFY(s && s->gotovo());
            QCOMPARE(s->potochnaStorinka(), 0); // first visit
            // The figure walks along the three pages: half a slot in, then a slot a page.
            QCOMPARE(s->pomi4nykX(), 170.75);
            s->setStorinka(1);
            // A slot is 351.5 wide and the figure stands 5 left of its middle: 175.75 - 5 = 170.75
            // on page 0, then 522.25 and 873.75.
            QCOMPARE(s->pomi4nykX(), 522.25);
            s->setStorinka(2);
            QCOMPARE(s->pomi4nykX(), 873.75);
            s->setStorinka(0);
            s->setStorinka(-1); // before the first comes the last
            QCOMPARE(s->potochnaStorinka(), 2);
            // Four changes have been made and nothing is written yet: each one restarts the wait,
            // and just the last page, 2, is saved.
            QVERIFY(!opcii().getInt("9001storinka"));
            QTRY_COMPARE_WITH_TIMEOUT(opcii().getInt("9001storinka").value_or(-1), 2, 3000);
            s->setStorinka(3); // after the last comes the first
            QCOMPARE(s->potochnaStorinka(), 0);
        } // closed before its second ran out: the change is still saved
        // The inner block ended right after the turn to page 0, so this value was written by the
        // state's destruction and not by its timer.
        QCOMPARE(opcii().getInt("9001storinka").value_or(-1), 0);
        // Written straight to the options, so the page found on reopening can only have come from
        // there.
        opcii().setInt("9001storinka", 2);
        auto znovu = vidkryty();
        QVERIFY(znovu && znovu->gotovo());
        QCOMPARE(znovu->potochnaStorinka(), 2);
        opcii().remove("9001storinka");
    }

    // A home key marks a task as homework and a tt key holds its mark. An empty name expects no
    // house at all, while pusto expects the empty house that a topic without homework shows.
    void housesFollowHomeworkAndMarks_data() {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("task620"); // house on task 620 (topic 2, index 0)
        QTest::addColumn<QString>("page2");   // house on the page button of topic 2
        QTest::addColumn<QString>("page1");   // topic 1 has no homework
        QTest::newRow("nothing stored") << Entries{} << ""
                                        << "pusto"
                                        << "pusto";
        QTest::newRow("marks alone make no homework") << Entries{{"9001tt620", 4}} << ""
                                                      << "pusto"
                                                      << "pusto";
        QTest::newRow("homework not done") << Entries{{"9001home620", 1}} << "domik"
                                           << "domik"
                                           << "pusto";
        // A mark as low as 2 already counts as done.
        QTest::newRow("homework done with 2") << Entries{{"9001home620", 1}, {"9001tt620", 2}} << "green"
                                              << "green"
                                              << "pusto";
        // Task 620 has its mark and turns green, but 611 has none, so the topic's own house stays
        // plain until all its homework is done.
        QTest::newRow("one of two homework tasks done")
            << Entries{{"9001home620", 1}, {"9001tt620", 3}, {"9001home611", 1}} << "green"
            << "domik"
            << "pusto";
    }

    void housesFollowHomeworkAndMarks() {
        QFETCH(const Entries, entries);
        QFETCH(const QString, task620);
        QFETCH(const QString, page2);
        QFETCH(const QString, page1);
        // Turns a picture into a word, so that a failed comparison prints something readable; a
        // question mark stands for a picture that is none of the three.
        const auto imya = [](const tv::ScalableImageValue& v) -> QString {
            if (v.isNull()) return "";
            if (v == tv::ScalableImageValue(domiky().domik)) return "domik";
            if (v == tv::ScalableImageValue(domiky().domikGreen)) return "green";
            if (v == tv::ScalableImageValue(domiky().domikPusto)) return "pusto";
            return "?";
        };
        // Clears the collection's results before and after each row, so no row sees the entries of
        // another.
        const auto zabuty = [] {
            for (const QString& k : store().keys())
                if (k.startsWith("9001")) store().remove(k);
        };
        auto s = vidkryty();
        QVERIFY(s && s->gotovo());
        zabuty();
        for (const auto& [k, v] : entries) store().set(k, QString::number(v));
        // The entries were stored after the state had loaded, so it has to be told to work its
        // houses out again.
        s->onovyty();
        QCOMPARE(imya(domik(*s, 1, 0)), task620);
        QCOMPARE(imya(domik(*s, 1)), page2);
        QCOMPARE(imya(domik(*s, 0)), page1);
        zabuty();
    }

    void tappingTheTopicPictureSpeaksItsTitle() {
        auto s = vidkryty();
        QVERIFY(s && s->gotovo());
        // The requests of all players pass through this one object, which is why the sender is
        // compared with the state's own player below.
        QSignalSpy asked(&Progravach::zapyty(), &ZapytyZvukiv::zapytano);
        s->skazhyNazvu(2);
        QCOMPARE(asked.size(), 1);
        // The file is t10 for the topic at index 2: its name does not follow from the topic's
        // position.
        QCOMPARE(asked[0][1].toString(), dir_.filePath("igry/9001/materials/storage/audio/t10_nazva_ukr.mp3"));
        QVERIFY(asked[0][0].value<Progravach*>() == s->progravach());
    }

    // The text needs five pieces between commas. The last two are topic and task counted from 1,
    // while the signals count from 0: 2,3 becomes page 1 and task 2.
    void theSearchJumpTurnsToTheTopicThenOpensTheTask_data() {
        QTest::addColumn<QString>("poshuk");
        QTest::addColumn<int>("storinka"); // -1: nothing happens
        QTest::addColumn<int>("zada4a");
        QTest::newRow("topic 2, task 3") << "Математика,1,1,2,3" << 1 << 2;
        QTest::newRow("topic 3, task 1") << "Математика,1,1,3,1" << 2 << 0;
        QTest::newRow("four pieces") << "Математика,1,1,2" << -1 << -1;
        QTest::newRow("no comma") << "Математика 1 2 3" << -1 << -1;
        QTest::newRow("not a number") << "Математика,1,1,x,2" << -1 << -1;
        QTest::newRow("no such topic") << "Математика,1,1,9,1" << -1 << -1;
        // The topic exists, so the page still turns; the missing task only stops the opening that
        // would follow.
        QTest::newRow("turns, but no such task") << "Математика,1,1,2,9" << 1 << -1;
    }

    void theSearchJumpTurnsToTheTopicThenOpensTheTask() {
        QFETCH(const QString, poshuk);
        QFETCH(const int, storinka);
        QFETCH(const int, zada4a);
        auto s = vidkryty(poshuk);
        QVERIFY(s && s->gotovo());
        // The spies are attached after loading has finished, so the test relies on the jump coming
        // later than that.
        QSignalSpy turned(s.get(), &IgryState::prokrutyty);
        QSignalSpy opened(s.get(), &IgryState::vidkrytyGru);
        // Where nothing may happen, time must pass before the empty spies prove anything; the
        // other rows go straight on to their own timeouts.
        QTest::qWait(storinka < 0 ? 2600 : 0);
        if (storinka >= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(turned.size(), 1, 3500);
            QCOMPARE(turned[0][0].toInt(), storinka);
            QCOMPARE(turned[0][1].toInt(), 2000);
            if (zada4a >= 0) {
                QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 3500);
                QCOMPARE(opened[0][0].toInt(), storinka);
                QCOMPARE(opened[0][1].toInt(), zada4a);
            } else {
                // Waits longer than the 2000 passed with the turn, so that a late opening would
                // still be caught.
                QTest::qWait(2300);
                QCOMPARE(opened.size(), 0);
            }
        } else {
            QCOMPARE(turned.size(), 0);
            QCOMPARE(opened.size(), 0);
        }
    }

    // Uses its own directory and code 77, which vidkryty cannot open, as it is tied to the shared
    // directory and 9001.
    void aBrokenContentFileIsNamedOnTheScreen() {
        QTemporaryDir kesh;
        QVERIFY(QDir().mkpath(kesh.filePath("igry/77/materials")));
        QFile f(kesh.filePath("igry/77/materials/tutorialu.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The single variant has a number and an audio field but no html, which is the one thing
        // the error is expected to name.
        f.write(R"({"exit_button_coordinates": "1,2", "topics": [{"name": "t_1", "title": "A", "topic_icon": "/a.svg",
                   "tasks": [{"id": 5, "number": 1, "master_template_name": "x", "task_audiofile": "",
                              "variants": [{"variant_number": "1", "variant_audiofile": ""}]}]}]})");
        f.close();
        IgryState s;
        s.setKatalogKeshu(kesh.path());
        s.setKodZbirnyka(77);
        s.start();
        QTRY_VERIFY(!s.pomylka().isEmpty());
        QVERIFY(!s.gotovo());
        // The message must give the whole way down to the fault, with the topic's name and the
        // task's id beside their indexes, so that the entry can be found in the content file.
        for (const char* part : {"topics[0]", "\"t_1\"", "tasks[0] id 5", "variants[0]", "\"html\" is missing"})
            QVERIFY2(s.pomylka().contains(part), qPrintable(s.pomylka()));
    }
};

QTEST_MAIN(EkranTemTest)
#include "EkranTemTest.moc"
