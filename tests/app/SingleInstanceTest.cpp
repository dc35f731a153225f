// One app per user: a second start hands over to the first and ends.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartAsksTheFirstForItsWindow() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.claim());
        int asked = 0;
        connect(&first, &SingleInstance::showRequested, this, [&asked] { ++asked; });

        SingleInstance second(dir.path());
        QVERIFY(!second.claim());
        QTRY_COMPARE(asked, 1);
        SingleInstance third(dir.path());
        QVERIFY(!third.claim());
        QTRY_COMPARE(asked, 2);
    }

    void theLockOfAKilledRunIsTakenOver() {
        QTemporaryDir dir;
        // A lock file as a run leaves it when killed: it names a process that is gone, and the
        // socket beside it is left too.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const qint64 pid = gone.processId() ? gone.processId() : 999999;
        {
            QFile lock(dir.filePath(QStringLiteral("tovika.lock")));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(pid) + "\ntovika\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            QFile socket(dir.filePath(QStringLiteral("tovika.socket")));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        SingleInstance next(dir.path());
        QVERIFY(next.claim());
        SingleInstance after(dir.path());
        QVERIFY(!after.claim());
    }

    void theLockIsFreeAgainWhenTheAppEnds() {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.claim());
        }
        SingleInstance next(dir.path());
        QVERIFY(next.claim());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "SingleInstanceTest.moc"
