#include "app/WindowGeometry.h"

#include "core/Opcii.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <memory>

namespace WindowGeometry {

namespace {
const QString kWidth = QStringLiteral("windowWidth");
const QString kHeight = QStringLiteral("windowHeight");
const QString kFullScreen = QStringLiteral("windowFullScreen");
const QString kMaximized = QStringLiteral("windowMaximized");
// Room for the title bar and frame that the window manager adds around the window.
constexpr int kFrame = 48;
} // namespace

QSize fitted(const QSize& stored, const QRect& available) {
    QSize size = stored.isValid() && !stored.isEmpty() ? stored : kDesigned;
    if (available.isValid()) {
        const QSize room(std::max(kMinimum.width(), available.width() - kFrame / 2),
                         std::max(kMinimum.height(), available.height() - kFrame));
        size = size.boundedTo(room);
    }
    return size.expandedTo(kMinimum);
}

void restoreAndShow(QQuickWindow* window) {
    if (!window) return;
    Opcii& settings = opcii();
    const QSize stored(settings.getInt(kWidth).value_or(0), settings.getInt(kHeight).value_or(0));
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize size = fitted(stored, available);
    window->resize(size);
    if (available.isValid())
        window->setPosition(available.x() + (available.width() - size.width()) / 2,
                            available.y() + std::max(0, (available.height() - size.height()) / 2));

    if (settings.getInt(kFullScreen).value_or(0) == 1)
        window->showFullScreen();
    else if (settings.getInt(kMaximized).value_or(0) == 1)
        window->showMaximized();
    else
        window->show();

    // Only a windowed size is the pupil's choice: full screen and maximised take the screen's.
    // The resize into full screen may come before the change of state that explains it, so
    // the size before the last one is kept to fall back on.
    struct Sizes {
        QSize last, beforeLast;
    };
    auto sizes = std::make_shared<Sizes>(Sizes{size, size});
    const auto keepSize = [window, sizes] {
        if (window->visibility() != QWindow::Windowed || window->size() == sizes->last) return;
        sizes->beforeLast = sizes->last;
        sizes->last = window->size();
        opcii().setInt(kWidth, sizes->last.width());
        opcii().setInt(kHeight, sizes->last.height());
    };
    QObject::connect(window, &QWindow::widthChanged, window, keepSize);
    QObject::connect(window, &QWindow::heightChanged, window, keepSize);
    QObject::connect(window, &QWindow::visibilityChanged, window, [window, sizes](QWindow::Visibility v) {
        // Hidden and minimised say nothing about how the window should open next time.
        if (v == QWindow::Hidden || v == QWindow::Minimized) return;
        opcii().setInt(kFullScreen, v == QWindow::FullScreen ? 1 : 0);
        opcii().setInt(kMaximized, v == QWindow::Maximized ? 1 : 0);
        if (v != QWindow::Windowed && window->size() == sizes->last) {
            sizes->last = sizes->beforeLast;
            opcii().setInt(kWidth, sizes->last.width());
            opcii().setInt(kHeight, sizes->last.height());
        }
    });
}

} // namespace WindowGeometry
