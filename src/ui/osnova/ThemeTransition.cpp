#include "ui/osnova/ThemeTransition.h"

#include <QPainter>
#include <QQuickWindow>

ThemeTransition::ThemeTransition(QQuickItem* parent) : QQuickPaintedItem(parent), fade_(this, "opacity") {
    fade_.setStartValue(1.0);
    fade_.setEndValue(0.0);
    fade_.setDuration(200);
    setVisible(false);
    // Only a picture: taps go to whatever lies below it.
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&fade_, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State now) {
        emit runningChanged();
        if (now == QAbstractAnimation::Stopped) finished();
    });
}

void ThemeTransition::setTheme(int theme) {
    if (theme == theme_) return;
    theme_ = theme;
    emit themeChanged();
    if (theme_ == applied_) return;

    QQuickWindow* win = window();
    // Before the window is shown there is no old look to keep: the first theme just applies.
    if (isComponentComplete() && win && win->isVisible()) {
        // The window as the pupil sees it now, a fade in progress and open dialogs included.
        QImage now = win->grabWindow();
        fade_.stop();
        before_ = std::move(now);
    }
    applied_ = theme_;
    emit appliedThemeChanged();
    if (before_.isNull()) return;
    setOpacity(1.0);
    setVisible(true);
    update();
    fade_.start();
}

void ThemeTransition::setDuration(int ms) {
    if (ms == fade_.duration()) return;
    fade_.setDuration(ms);
    emit durationChanged();
}

void ThemeTransition::paint(QPainter* painter) {
    if (!before_.isNull()) painter->drawImage(boundingRect(), before_);
}

void ThemeTransition::componentComplete() {
    QQuickPaintedItem::componentComplete();
    applied_ = theme_;
    emit appliedThemeChanged();
}

void ThemeTransition::finished() {
    setVisible(false);
    before_ = QImage();
}
