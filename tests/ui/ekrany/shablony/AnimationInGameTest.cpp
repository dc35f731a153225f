// The animation template inside the game screen on the reference collection: the game screen
// picks it for task 501, the start sound is asked for, the shared player is the topics
// screen's, and the end of the timeline finishes the task with the best mark.
#include <QCoro/QCoroTask>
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
#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"
#include "zvuk/Progravach.h"

#include "Ref1GameWindow.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

class AnimationInGameTest : public QObject {
    Q_OBJECT

    Ref1GameWindow okno_;
    QStringList sharedSounds_;
    int sent_ = 0;

    IgryState* igry() const { return okno_.igry(); }
    EkranGryState* gra() const { return okno_.gra(); }
    EkranAnimaciiState* animation() const { return okno_.shablon<EkranAnimaciiState>(); }

private slots:
    void initTestCase() {
        EkranGryState::vidpravnyk() = [this](const QString&, const QString&, int) { ++sent_; };
        QVERIFY(okno_.open(this));
        connect(&Progravach::zapyty(), &ZapytyZvukiv::zapytano, this, [this](Progravach* p, const QString& path) {
            if (p == igry()->progravach()) sharedSounds_.append(QFileInfo(path).fileName());
        });
    }

    void theoryTaskPlaysToItsEndAndEarnsFour() {
        for (const QString& k : store().keys())
            if (k.startsWith("9001")) store().remove(k);
        igry()->startGry(0, 0); // task 501, counting apples
        QTRY_VERIFY(gra());
        QTRY_VERIFY_WITH_TIMEOUT(animation() && animation()->count() == 7, 5000);
        EkranAnimaciiState* a = animation();
        QCOMPARE(gra()->shablon(), QStringLiteral("Shablon_0_anim"));
        QCOMPARE(a->progravach(), igry()->progravach());
        QCOMPARE(a->durationMs(), 12000);
        QCOMPARE(a->startValue(), 2.0 / 12);
        QVERIFY(a->problems().isEmpty());
        // The game screen plays the task's instruction, and the template's start asks for it
        // again.
        QTRY_COMPARE(sharedSounds_, (QStringList{"z501_ukr.mp3", "z501_ukr.mp3"}));

        // Near the end, play runs the rest (a first press may only pause the narration).
        a->showAt(0.98);
        for (int i = 0; i < 3 && !a->running(); ++i) a->toggleAnimacia();
        QVERIFY(a->running());
        QTRY_VERIFY_WITH_TIMEOUT(gra()->menuVidkryte(), 3000);
        QCOMPARE(gra()->ocinka(), 4);
        QCOMPARE(opcii_getInt(klyu4("9001", "501")).value_or(1), 4);
        QCOMPARE(sent_, 1);
    }
};

QTEST_MAIN(AnimationInGameTest)
#include "AnimationInGameTest.moc"
