#pragma once

#include <QImage>
#include <QPropertyAnimation>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// Makes a theme change visible as a change: when `theme` changes, it keeps a picture of the
/// window as it looked, switches `appliedTheme` (which the window binds its theme to) and fades
/// the old picture out over the new colours. Every page, text, control and open dialog changes
/// together, whatever the style can or cannot animate on its own.
class ThemeTransition : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The theme asked for.
    Q_PROPERTY(int theme READ theme WRITE setTheme NOTIFY themeChanged)
    /// The theme the window shows; follows `theme` once the old look is kept.
    Q_PROPERTY(int appliedTheme READ appliedTheme NOTIFY appliedThemeChanged)
    /// Length of the fade in milliseconds.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    /// True while the old look is fading out.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit ThemeTransition(QQuickItem* parent = nullptr);

    int theme() const { return theme_; }
    void setTheme(int theme);
    int appliedTheme() const { return applied_; }
    int duration() const { return fade_.duration(); }
    void setDuration(int ms);
    bool running() const { return fade_.state() == QAbstractAnimation::Running; }

    /// The fade itself (tests step through it).
    QPropertyAnimation& fade() { return fade_; }

    void paint(QPainter* painter) override;

signals:
    void themeChanged();
    void appliedThemeChanged();
    void durationChanged();
    void runningChanged();

protected:
    void componentComplete() override;

private:
    void finished();

    int theme_ = 0;
    int applied_ = 0;
    QImage before_;
    QPropertyAnimation fade_;
};
