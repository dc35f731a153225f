// The app's marks path as a process of its own, for the kill-and-restart test: the real
// repository and the real secure store on the platform's keyring, killed by SIGKILL right
// after its Nth keyring write or deletion, as a pupil's device dies at any moment.
//
//   marks_kill_app --base URL --settings FILE --run prelude|scenario|term|verify [--kill-at N]
//
// "scenario" prints "kept <login> <key> <mark>" once a mark's writes are finished (a mark the
// test then holds the app to), "writes <n>" at its end. "verify" signs every account in and
// hands over what the device holds. "term" gets SIGTERM while a mark is being stored.
#include "core/KeychainStore.h"
#include "core/Opcii.h"
#include "core/PlatformStore.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "core/TermSignal.h"
#include "dani/BooksRepository.h"
#include "dani/MarksFallbackFile.h"
#include "dani/Shov.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

class KillingStore : public PlatformStore {
public:
    KillingStore(QString service, int killAt) : inner_(std::move(service)), killAt_(killAt) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override { co_return co_await inner_.read(key); }
    QCoro::Task<Result<void>> write(QString key, QString value) override {
        auto r = co_await inner_.write(key, value);
        counted();
        co_return r;
    }
    QCoro::Task<Result<void>> remove(QString key) override {
        auto r = co_await inner_.remove(key);
        counted();
        co_return r;
    }
    bool reopen() override { return qEnvironmentVariableIsSet("TOVIKA_NO_REOPEN") ? false : inner_.reopen(); }
    int writes = 0;

private:
    void counted() {
        ++writes;
        if (writes == killAt_) {
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
        }
    }
    KeychainStore inner_;
    int killAt_;
};

KillingStore* killing = nullptr;
int exitCode = 1;

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const QString kPupil = QStringLiteral("pupil");
const QString kPupilParol = QStringLiteral("Sekret-Parol-7731");
const QString kOlena = QStringLiteral("olena");
const QString kOlenaParol = QStringLiteral("sonechko-5");

void settle() {
    (void)secureStore().finishPending(std::chrono::seconds(10));
}

// The game screen's order: the report first (it queues the mark), then the results.
QCoro::Task<void> earn(BooksRepository& repo, QString kod, QString id, int mark) {
    auto report = repo.vidpravResultat(kod, id, mark);
    opcii_setInt(klyu4(kod, id), mark);
    (void)co_await std::move(report);
    settle();
    say(QStringLiteral("kept %1 %2 %3").arg(repo.login(), klyu4(kod, id)).arg(mark));
}

QCoro::Task<void> signIn(BooksRepository& repo, QString login, QString parol) {
    (void)co_await repo.zapytaiZbirnyky(login, parol);
    settle();
}

QCoro::Task<int> run(QString what, QString base) {
    if (what == QStringLiteral("prelude")) {
        // A device on which both pupils have signed in before (their catalogues are cached),
        // and which holds no marks.
        co_await secureStore().eraseAll();
        MarksFallbackFile().remove();
        QDir(Shov::katalog()).removeRecursively();
    }
    // Start-up: the table from the stored record.
    const auto all = co_await secureStore().readAll();
    store() = ResultsTable::fromText(all.contains(QStringLiteral("results"))
                                         ? std::optional<QString>(all.value(QStringLiteral("results")))
                                         : std::nullopt);
    BooksRepository repo(base);
    if (qEnvironmentVariableIsSet("TOVIKA_KILL_DEBUG"))
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            std::fprintf(stderr, "%s %s = %s\n", qPrintable(what), qPrintable(it.key()), qPrintable(it.value()));
    if (what == QStringLiteral("prelude")) {
        co_await signIn(repo, kOlena, kOlenaParol);
        co_await signIn(repo, kPupil, kPupilParol);
    } else if (what == QStringLiteral("scenario")) {
        co_await signIn(repo, QString(), QString());
        co_await earn(repo, QStringLiteral("9001"), QStringLiteral("501"), 4);
        co_await earn(repo, QStringLiteral("9001"), QStringLiteral("502"), 3);
        co_await signIn(repo, kOlena, kOlenaParol);
        co_await earn(repo, QStringLiteral("101"), QStringLiteral("7"), 4);
        (void)co_await repo.vyhid();
        settle();
        co_await signIn(repo, kPupil, kPupilParol);
        co_await earn(repo, QStringLiteral("9001"), QStringLiteral("503"), 2);
    } else if (what == QStringLiteral("term")) {
        // A log-out or shutdown sends SIGTERM while the mark's writes are still on their way.
        co_await signIn(repo, QString(), QString());
        auto report = repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("504"), 4);
        opcii_setInt(klyu4(QStringLiteral("9001"), QStringLiteral("504")), 4);
        exitCode = 0; // quitting on the signal is the expected end
        ::raise(SIGTERM);
        (void)co_await std::move(report);
    } else if (what == QStringLiteral("reopen")) {
        // One write, then a pause in which the keyring daemon can be replaced (the file
        // named by --go appears when it has been), then another write from the same process.
        const bool first = (co_await secureStore().write(QStringLiteral("probe"), QStringLiteral("1"))).ok();
        say(QStringLiteral("first write %1").arg(first ? QStringLiteral("stored") : QStringLiteral("failed")));
        const QString go =
            QCoreApplication::arguments().value(QCoreApplication::arguments().indexOf(QStringLiteral("--go")) + 1);
        while (!QFile::exists(go)) co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        const auto second = co_await secureStore().write(QStringLiteral("probe"), QStringLiteral("2"));
        say(QStringLiteral("second write %1").arg(second ? QStringLiteral("stored") : second.error()));
    } else if (what == QStringLiteral("verify")) {
        co_await signIn(repo, QString(), QString());
        co_await signIn(repo, kPupil, kPupilParol);
        co_await signIn(repo, kOlena, kOlenaParol);
        co_await signIn(repo, kPupil, kPupilParol);
    }
    settle();
    say(QStringLiteral("writes %1").arg(killing->writes));
    co_return 0;
}

QCoro::Task<void> mainTask(QString what, QString base) {
    exitCode = co_await run(what, base);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovika"));
    QCoreApplication::setApplicationName(QStringLiteral("tovika_marks_kill_app"));
    const QStringList args = app.arguments();
    auto arg = [&](const char* name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    auto store = std::make_unique<KillingStore>(QCoreApplication::applicationName(), arg("--kill-at").toInt());
    killing = store.get();
    useProcessPlatformStore(std::move(store));
    quitOnTermSignal();
    (void)secureStore(); // its writes are finished when the application quits
    openOpcii(arg("--settings"));
    opcii().setInt(QStringLiteral("merezha_termin_ms"), 2000);
    opcii().setInt(QStringLiteral("merezha_tysha_ms"), 1500);
    QTimer::singleShot(0, [&] { (void)mainTask(arg("--run"), arg("--base")); });
    app.exec();
    return exitCode;
}
