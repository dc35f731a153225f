// The sound player: requests, restarts, pause and resume, stored volume, and silence when
// the machine has nothing to play on.
#include <QCoro/QCoroTask>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/MyOpcii.h"
#include "core/Opcii.h"
#include "zvuk/Progravach.h"

namespace {
const QString kAudio = QStringLiteral(TOVIKA_REF1_DIR "/materials/storage/audio/");
}

class ProgravachTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests, so the settings are already open on a file in the
    // temporary directory when the first player is made.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        openOpcii(dir_.filePath("opcii.ini"));
    }

    void aSecondSoundReplacesTheFirstFromItsStart() {
        Progravach p;
        QCoro::waitFor(p.play(kAudio + "03_happy_ukr.mp3"));
        // Skipping here, before the wait, keeps a machine without audio output from running into
        // the timeout and failing.
        if (!p.chuty()) QSKIP("no audio output on this machine");
        QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 3000);
        QCoro::waitFor(p.play(kAudio + "01_bad_ukr.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 3000);
        QCOMPARE(p.ostanniiShlyakh(), kAudio + "01_bad_ukr.mp3");
        // Created only once the second sound is playing, so an end signal sent earlier is not
        // counted.
        QSignalSpy ended(&p, &Progravach::zakincheno);
        // "Спробуй ще раз" is short: it ends, proving the first, longer sound was replaced.
        QVERIFY(ended.wait(5000));
    }

    void pauseThenResumeGoesOn() {
        Progravach p;
        QCoro::waitFor(p.play(kAudio + "03_happy_ukr.mp3"));
        if (!p.chuty()) QSKIP("no audio output on this machine");
        QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 3000);
        p.pause();
        // The state may change a little after pause() returns, so it is polled. After the awaited
        // stop() below it is checked at once.
        QTRY_VERIFY(!p.isPlaying());
        p.resume();
        QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 3000);
        QCoro::waitFor(p.stop());
        QVERIFY(!p.isPlaying());
    }

    void aMissingFileIsSilentAndHarmless() {
        Progravach p;
        // The spy listens to the shared object behind zapyty(), not to the player, so the request
        // is seen even though nothing can be played. Argument 0 is the player and argument 1 the
        // path.
        QSignalSpy asked(&Progravach::zapyty(), &ZapytyZvukiv::zapytano);
        QCoro::waitFor(p.play(kAudio + "nema_ukr.mp3"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][1].toString(), kAudio + "nema_ukr.mp3");
        // Lets the event loop run, so a late start or error would show before the check. The calls
        // after it must cope with a player that has no sound.
        QTest::qWait(200);
        QVERIFY(!p.isPlaying());
        p.pause();
        p.resume();
        QCoro::waitFor(p.stop());
    }

    void playersTakeTheVolumeStoredWhenTheyAreMade() {
        // Without a stored value the volume must be 1.0, so anything left under this key has to go
        // first.
        opcii().remove("gu4nist");
        std::unique_ptr<Progravach> unset(Progravach::zGuchnistyu());
        QCOMPARE(unset->volume(), 1.0);
        opcii().setDouble("gu4nist", 0.4);
        std::unique_ptr<Progravach> quiet(Progravach::zGuchnistyu());
        QCOMPARE(quiet->volume(), 0.4);
        opcii().setDouble("gu4nist", 0.9);
        QCOMPARE(quiet->volume(), 0.4); // kept when the setting changes later
        opcii().remove("gu4nist");
    }

    void effectPlayersGoAwayByThemselves() {
        QSignalSpy asked(&Progravach::zapyty(), &ZapytyZvukiv::zapytano);
        // A QPointer turns null when its object is destroyed, which lets the test watch the
        // deletion without owning the player. The connection must exist before efekt() runs, since
        // the signal is the only place the test gets the player from.
        QPointer<Progravach> effect;
        connect(&Progravach::zapyty(), &ZapytyZvukiv::zapytano, this,
                [&](Progravach* p, const QString&) { effect = p; });
        Progravach::efekt(kAudio + "02_good_ukr.mp3");
        QCOMPARE(asked.size(), 1);
        QVERIFY(effect);
        // No skip for machines without audio output here: the player has to delete itself there
        // too.
        QTRY_VERIFY_WITH_TIMEOUT(effect.isNull(), 8000);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(ProgravachTest)
#include "ProgravachTest.moc"
