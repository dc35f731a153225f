#pragma once

#include "core/Result.h"

#include <QString>
#include <QCoro/QCoroTask>
#include <optional>

/// Where the secure store keeps its entries: the platform's encrypted store, or a stand-in.
/// Every operation says whether the platform store did it, so that a failure is never taken
/// for an absent key or a done deletion.
class PlatformStore {
public:
    virtual ~PlatformStore() = default;
    /// The value, none when the key is absent, or why the platform store could not be read.
    virtual QCoro::Task<Result<std::optional<QString>>> read(QString key) = 0;
    virtual QCoro::Task<Result<void>> write(QString key, QString value) = 0;
    /// Deleting an absent key succeeds.
    virtual QCoro::Task<Result<void>> remove(QString key) = 0;
    /// Drops the connection to the platform's store so that the next operation opens a new
    /// one; true when there was one to drop. A store whose daemon was restarted keeps failing
    /// on the old session until then.
    virtual bool reopen() { return false; }
};
