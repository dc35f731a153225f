#include "core/AskOnceStore.h"

namespace {
// A refusal with no words of its own still has to read as a failure in the log.
QString reasonOf(const QString& error) {
    return error.isEmpty() ? QStringLiteral("the platform's store failed") : error;
}
} // namespace

QCoro::Task<Result<std::optional<QString>>> AskOnceStore::read(QString key) {
    if (refused()) co_return fail(refusal_);
    auto value = co_await platform_->read(key);
    if (!value) refusal_ = reasonOf(value.error());
    co_return value;
}

QCoro::Task<Result<void>> AskOnceStore::write(QString key, QString value) {
    if (refused()) co_return fail(refusal_);
    auto written = co_await platform_->write(key, value);
    if (!written) refusal_ = reasonOf(written.error());
    co_return written;
}

QCoro::Task<Result<void>> AskOnceStore::remove(QString key) {
    if (refused()) co_return fail(refusal_);
    auto removed = co_await platform_->remove(key);
    if (!removed) refusal_ = reasonOf(removed.error());
    co_return removed;
}
