#pragma once

#include "core/PlatformStore.h"

/// The platform's encrypted store through QtKeychain (Secret Service, KWallet, Windows
/// Credential Manager, macOS Keychain), never with its insecure file fallback.
class KeychainStore : public PlatformStore {
public:
    explicit KeychainStore(QString service) : service_(std::move(service)) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Result<void>> write(QString key, QString value) override;
    QCoro::Task<Result<void>> remove(QString key) override;
    bool reopen() override;

private:
    QString service_;
};
