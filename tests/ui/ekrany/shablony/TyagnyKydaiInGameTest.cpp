// The drag-and-drop template inside the game screen on the reference collection: the game
// screen loads it for task 702 under its arranging name, the page takes the scene and the name
// from the game screen in whatever order they come, and an arrangement judged wrong once and
// then right ends the task with the mark for one error.
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/SharedPictures.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"

#include "Ref1GameWindow.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

class TyagnyKydaiInGameTest : public QObject {
    Q_OBJECT

    Ref1GameWindow okno_;

    IgryState* igry() const { return okno_.igry(); }
    EkranGryState* gra() const { return okno_.gra(); }
    EkranTyagnyKydaiState* stan() const { return okno_.shablon<EkranTyagnyKydaiState>(); }

private slots:
    void initTestCase() {
        EkranGryState::vidpravnyk() = [](const QString&, const QString&, int) {};
        QVERIFY(okno_.open(this));
    }

    void arrangingByMovingEarnsThreeWithOneError() {
        for (const QString& k : store().keys())
            if (k.startsWith("9001")) store().remove(k);
        igry()->startGry(2, 1); // task 702, numbers in order
        QTRY_VERIFY(gra());
        QTRY_VERIFY_WITH_TIMEOUT(stan() && !stan()->si().isNull(), 5000);
        EkranTyagnyKydaiState* s = stan();
        QCOMPARE(gra()->shablon(), QStringLiteral("Shablon_5_drag_and_drop"));
        QCOMPARE(s->shablon(), gra()->shablon());
        QCOMPARE(s->polyaIds(), (QStringList{"pole_a", "pole_b", "pole_c"}));
        // The scene view has painted the scene, so its lookup answers.
        QTRY_VERIFY(s->lookup()->lookup()->si() == s->si().get());
        auto tyag = [&](QPointF z, QPointF na) {
            s->natysnuty(z);
            s->pereity(na);
            QTest::qWait(20);
            s->vidpustyty(na);
            QTRY_VERIFY(s->lookup()->lookup()->si() == s->si().get());
        };
        tyag({683, 560}, {433, 290});   // 1 → a
        tyag({433, 560}, {683, 290});   // 3 → b
        tyag({933, 560}, {933, 290});   // 2 → c
        tyag({1150, 290}, {1150, 290}); // the check: 1 3 2 is wrong
        QCOMPARE(gra()->pomylky(), 1);
        QVERIFY(!gra()->menuVidkryte());
        tyag({683, 290}, {933, 290}); // 3 and 2 change places
        tyag({1150, 290}, {1150, 290});
        QTRY_VERIFY_WITH_TIMEOUT(gra()->menuVidkryte(), 3000);
        QCOMPARE(gra()->ocinka(), 3);
        QCOMPARE(opcii_getInt(klyu4("9001", "702")).value_or(1), 3);
    }
};

QTEST_MAIN(TyagnyKydaiInGameTest)
#include "TyagnyKydaiInGameTest.moc"
