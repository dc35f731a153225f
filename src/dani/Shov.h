// Shov: "keeping", the cached fetcher (docs/glossary.md).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

/// The cached fetcher: covers are fetched once per run and kept on disk under "/eskizy" of the
/// cache directory, so that they and the last catalogue answer survive without a connection.
class Shov {
public:
    /// The bytes at the address: from memory (except for the catalogue, which is always asked
    /// afresh), else from the network, else from the disk cache; none when no source has them.
    /// Network bytes that `prydatni` rejects count as a failure, so that an error page never
    /// replaces a good answer in the disk cache.
    /// `zMerezhi`, when given, tells whether the bytes came from the network just now.
    /// Addresses other than http(s) give none at once.
    static QCoro::Task<std::optional<QByteArray>>
    dai(QString adresa, std::function<bool(const QByteArray&)> prydatni = {}, bool* zMerezhi = nullptr);

    /// The disk cache directory: the application cache directory + "/eskizy".
    static QString katalog();
    /// The disk file for an address: the first 32 hex digits of the SHA-256 of the address.
    static QString fileFor(const QString& adresa);
    /// Forgets the memory map (tests; a new run starts with it empty).
    static void zabuty();
    /// Brings the disk cache's covers within the setting "eskizy_max_bajtiv" (256 MiB when not
    /// set), the least recently written first; runs by itself every 64 covers written.
    static void obrizaty();

private:
    static QHash<QString, std::optional<QByteArray>>& map();
};
