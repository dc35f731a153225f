#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

/// Which QML component plays a template name: a plain map that the shell fills at start-up
/// (`zareiestruvatyShablony`); a name nobody registered shows the scene as a still picture,
/// contained and centred.
class TemplateRegistry {
public:
    /// The process-wide registry.
    static TemplateRegistry& instance();

    void zareiestruvaty(const QString& nazva, const QUrl& komponent);
    /// True when a template (not the still picture) plays the name.
    bool maye(const QString& nazva) const { return komponenty_.contains(nazva); }
    /// The component for the name: its template, else the still picture.
    QUrl komponent(const QString& nazva) const;
    /// The still picture's component.
    static QUrl kartynka();

private:
    QHash<QString, QUrl> komponenty_;
};
