// Opcii: "options", the settings store (docs/glossary.md).
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

/// The settings store (`opcii`): typed key-value pairs (text, integer, real) over QSettings.
/// Each value keeps its type across restarts; reading a key as another type gives none.
/// Writes are visible at once and reach the disk later.
class Opcii {
public:
    /// Opens the store in the given file (tests) or, with an empty path, the platform's place.
    explicit Opcii(const QString& filePath = {});
    ~Opcii();
    Opcii(const Opcii&) = delete;
    Opcii& operator=(const Opcii&) = delete;

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    bool contains(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void remove(const QString& key);
    /// Removes every key (sign-out).
    void clear();
    /// Writes pending changes to disk now (normally done later by itself).
    void sync();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

/// The process-wide settings store; opened by `openOpcii` during start-up. Called earlier, it
/// logs an error and opens the platform's store.
Opcii& opcii();
/// True once start-up has opened the store.
bool opciiIsOpen();
/// Opens the process-wide store (once); tests may pass their own file.
void openOpcii(const QString& filePath = {});
