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
    static QCoro::Task<std::optional<QByteArray>>
    dai(QString adresa, std::function<bool(const QByteArray&)> prydatni = {}, bool* zMerezhi = nullptr);

    /// The disk cache directory: the application cache directory + "/eskizy".
    static QString katalog();
    /// The disk file for an address: the first 32 hex digits of the SHA-256 of the address.
    static QString fileFor(const QString& adresa);
    /// Forgets the memory map (tests; a new run starts with it empty).
    static void zabuty();

private:
    static QHash<QString, std::optional<QByteArray>>& map();
};
