// Kill and restart: the app's marks path runs as a process of its own on the real keyring and
// is killed right after each of its keyring writes in turn, while the service is up, down, or
// answered for by something in between. A restart with the service working must then bring
// every mark the app had finished storing to the service, under the pupil who earned it.
//
// The suite runs a sample of the kill points; TOVIKA_KILL_EVERY=1 runs every one of them in
// every mode (by hand, some minutes), and the test prints the number of runs and marks lost.
// TOVIKA_KILL_MODE (a part of a mode's name) and TOVIKA_KILL_ONLY (a kill point) replay one.
#include "FaultyServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Kept {
    QString login, key;
    int mark;
};

struct Outcome {
    bool finished = false; // ended by itself, not killed
    int writes = 0;
    QList<Kept> kept;
};

class MarksKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "dani_marks_kill_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        server.inshiAkaunty = {{QStringLiteral("olena"), QStringLiteral("sonechko-5")}};
        server.kolekcii = {9001, 101};
        ASSERT_TRUE(server.zapustyty());
        port = server.port();
    }

    Outcome app(const QString& what, int killAt = 0) {
        QProcess p;
        p.setProgram(QStringLiteral(TOVIKA_MARKS_KILL_APP));
        p.setArguments({QStringLiteral("--base"), server.adresa(), QStringLiteral("--settings"),
                        dir.filePath(QStringLiteral("opcii.ini")), QStringLiteral("--run"), what,
                        QStringLiteral("--kill-at"), QString::number(killAt)});
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        p.start();
        loop.exec();
        Outcome o;
        // A program that could not start is no run at all, never one that ended well.
        o.finished = p.error() != QProcess::FailedToStart && p.state() == QProcess::NotRunning &&
                     p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.size() == 4 && w[0] == QStringLiteral("kept")) o.kept.append({w[1], w[2], w[3].toInt()});
            if (w.size() == 2 && w[0] == QStringLiteral("writes")) o.writes = w[1].toInt();
        }
        return o;
    }
    QMap<QString, QString>& marksOf(const QString& login) {
        return login == server.login ? server.ocinky : server.ocinkyInshykh[login];
    }

    QTemporaryDir dir;
    FaultyServer server;
    quint16 port = 0;
};

struct Mode {
    const char* name;
    std::function<void(FaultyServer&)> during; // how the service answers while the app runs
};

TEST_F(MarksKill, NoMarkIsLostWhereverTheAppIsKilled) {
    const QByteArray json = "application/json";
    const QByteArray php = "text/html; charset=UTF-8";
    auto reports = [](GotovaVidpovid g) {
        return [g](FaultyServer& s) {
            s.vidpovidiNaZvity = {g};
            s.gotoviNazavzhdy = true;
        };
    };
    const std::vector<Mode> all{
        {"service up", [](FaultyServer&) {}},
        {"service down", [](FaultyServer& s) { s.zupynyty(); }},
        {"reports answered by a proxy's JSON", reports({200, json, R"({"error":"maintenance"})"})},
        {"reports answered with an empty body", reports({200, php, ""})},
        {"reports answered 404 as text", reports({404, "text/plain", "not found"})},
        {"reports answered with an unknown code", reports({200, json, R"({"PRIZNAK":"7"})"})},
        {"reports answered by a page", reports({200, php, "<html>Log in to the hotel network</html>"})},
        {"reports answered 500", reports({500, json, R"({"error":"internal"})"})},
        {"reports and checks answered with no books",
         [json](FaultyServer& s) {
             s.vidpovidiNaZvity = {{200, json, R"({"books":[]})"}};
             s.vidpovidiNaPerevirky = {{200, json, R"({"books":[]})"}};
             s.gotoviNazavzhdy = true;
         }},
    };
    const bool everything = qEnvironmentVariableIntValue("TOVIKA_KILL_EVERY") == 1;
    // In the suite: three modes, every fourth kill point (starting at a different one in each).
    // Reports failing while checks work keep the queue full across a results check, where a
    // kill used to catch the store erased and not yet rewritten.
    const std::vector<Mode> modes = everything ? all : std::vector<Mode>{all[1], all[7], all[8]};
    const int stride = everything ? 1 : 4;
    int runs = 0, lost = 0, misplaced = 0, keptTotal = 0;

    for (size_t m = 0; m < modes.size(); ++m) {
        const Mode& mode = modes[m];
        if (qEnvironmentVariableIsSet("TOVIKA_KILL_MODE") &&
            !QString::fromUtf8(mode.name).contains(qEnvironmentVariable("TOVIKA_KILL_MODE")))
            continue;
        SCOPED_TRACE(mode.name);
        // Once without a kill, to learn how many writes the run makes.
        ASSERT_TRUE(app(QStringLiteral("prelude")).finished);
        mode.during(server);
        const Outcome whole = app(QStringLiteral("scenario"));
        ASSERT_TRUE(whole.finished);
        ASSERT_EQ(whole.kept.size(), 4);
        ASSERT_GT(whole.writes, 4);
        const int only = qEnvironmentVariableIntValue("TOVIKA_KILL_ONLY");
        for (int killAt = 1 + int(m) % stride; killAt <= whole.writes; killAt += stride) {
            if (only && killAt != only) continue;
            SCOPED_TRACE(killAt);
            server.zupynyty();
            ASSERT_TRUE(server.zapustyty(port));
            server.vidpovidiNaZvity.clear();
            server.vidpovidiNaPerevirky.clear();
            server.gotoviNazavzhdy = false;
            server.ocinky.clear();
            server.ocinkyInshykh.clear();
            ASSERT_TRUE(app(QStringLiteral("prelude")).finished);
            mode.during(server);
            // A run may make a write or two fewer than the first (a report answered sooner):
            // a kill point past its end is a run that ended by itself, checked the same way.
            const Outcome killed = app(QStringLiteral("scenario"), killAt);
            // The restart, with the service working.
            server.zupynyty();
            ASSERT_TRUE(server.zapustyty(port));
            server.vidpovidiNaZvity.clear();
            server.vidpovidiNaPerevirky.clear();
            server.gotoviNazavzhdy = false;
            ASSERT_TRUE(app(QStringLiteral("verify")).finished);
            ++runs;
            for (const Kept& k : killed.kept) {
                ++keptTotal;
                if (marksOf(k.login).value(k.key).toInt() < k.mark) {
                    ++lost;
                    ADD_FAILURE() << "lost: " << k.login.toStdString() << " " << k.key.toStdString();
                }
                const QString other = k.login == server.login ? QStringLiteral("olena") : server.login;
                if (marksOf(other).contains(k.key)) {
                    ++misplaced;
                    ADD_FAILURE() << "credited to " << other.toStdString() << ": " << k.key.toStdString();
                }
            }
        }
    }
    std::printf("kill-and-restart: %d runs, %d marks kept before the kill, %d lost, %d credited to another pupil\n",
                runs, keptTotal, lost, misplaced);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(misplaced, 0);
}

// SIGTERM (a log-out, a shutdown) quits as closing the window does: the writes under way end.
TEST_F(MarksKill, SigtermFinishesTheMarksWritesFirst) {
    ASSERT_TRUE(app(QStringLiteral("prelude")).finished);
    server.zupynyty();
    EXPECT_TRUE(app(QStringLiteral("term")).finished);
    ASSERT_TRUE(server.zapustyty(port));
    ASSERT_TRUE(app(QStringLiteral("verify")).finished);
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt504")), QStringLiteral("4"));
}

} // namespace
