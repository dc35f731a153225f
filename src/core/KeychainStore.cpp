#include "core/KeychainStore.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>
#include <memory>
#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace {

template <typename Job>
struct JobDeleter {
    void operator()(Job* job) const { job->deleteLater(); }
};

template <typename Job>
std::unique_ptr<Job, JobDeleter<Job>> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<Job, JobDeleter<Job>> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

QCoro::Task<Result<std::optional<QString>>> KeychainStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError) co_return std::optional<QString>(job->textData());
    if (job->error() == QKeychain::EntryNotFound) co_return std::optional<QString>();
    co_return fail(job->errorString());
}

QCoro::Task<Result<void>> KeychainStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError) co_return success();
    co_return fail(job->errorString());
}

QCoro::Task<Result<void>> KeychainStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) co_return success();
    const QString why = job->errorString();
    // Some back ends refuse to delete what is not there; only an entry still readable is a
    // deletion that failed.
    const auto left = co_await read(key);
    if (left && !*left) co_return success();
    co_return fail(why);
}

bool KeychainStore::reopen() {
#if defined(Q_OS_LINUX)
    // QtKeychain talks to the Secret Service through libsecret, which keeps one connection and
    // one session for the whole process. When the keyring daemon dies the bus starts a new
    // one, and every later call fails on the old session ("The session wrapping the secret
    // does not exist") until libsecret is told to drop it. Only an already loaded libsecret is
    // touched: without it QtKeychain has no session to drop.
    void* lib = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    using Disconnect = void (*)();
    auto* disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "secret_service_disconnect"));
    if (disconnect) disconnect();
    dlclose(lib);
    return disconnect != nullptr;
#else
    return false;
#endif
}
