#pragma once

#include "core/PlatformStore.h"

#include <memory>

/// A platform store that is asked until it first fails, and not again in this run: a desktop
/// whose keyring does not exist yet answers each operation with its "create a keyring" prompt,
/// and a pupil who declined it once must not meet it at every mark. After the failure every
/// operation fails at once with the same reason, so the secure store keeps its values in
/// memory for the run.
class AskOnceStore : public PlatformStore {
public:
    explicit AskOnceStore(std::unique_ptr<PlatformStore> platform) : platform_(std::move(platform)) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Result<void>> write(QString key, QString value) override;
    QCoro::Task<Result<void>> remove(QString key) override;

    /// The platform failed in this run and is no longer asked.
    bool refused() const { return !refusal_.isEmpty(); }

private:
    std::unique_ptr<PlatformStore> platform_;
    QString refusal_;
};
