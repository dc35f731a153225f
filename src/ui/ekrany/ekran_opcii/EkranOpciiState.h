#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The settings screen's state: theme, interface language and sound volume, read from the
/// settings store once when the screen opens; every choice is stored and applied at once.
class EkranOpciiState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// 0 system, 1 light, 2 dark.
    Q_PROPERTY(int tema READ tema NOTIFY temaChanged)
    /// The marked language row: "system", "uk", "en", or "" when the stored one is unknown.
    Q_PROPERTY(QString mova READ mova NOTIFY movaChanged)
    /// 0.0 to 1.0.
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    /// The application's version as the profile menu shows it.
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    explicit EkranOpciiState(QObject* parent = nullptr);

    int tema() const { return tema_; }
    QString mova() const { return mova_; }
    double volume() const { return volume_; }
    static QString version();
    /// Stores the volume under "gu4nist", which each sound reads as it starts.
    void setVolume(double volume);

    /// Stores and applies a theme (0 system, 1 light, 2 dark).
    Q_INVOKABLE void zberegtyTemu(int tema);
    /// Marks a language row and stores and applies it ("system" follows the system).
    Q_INVOKABLE void vybratyMovu(const QString& kod);
    /// Stores and applies a language without moving the mark (the top bar's buttons).
    Q_INVOKABLE static void zberegtyMovu(const QString& kod);
    /// The language's own name: "Українська", "English", "?" for "system", else "".
    Q_INVOKABLE static QString fullName(const QString& kod);
    /// The flag asset of a country code ("UA" gives "assets/ua.svg").
    Q_INVOKABLE static QString flag(const QString& country);

signals:
    void temaChanged();
    void movaChanged();
    void volumeChanged();

private:
    int tema_ = 1;
    QString mova_;
    double volume_ = 1.0;
};
