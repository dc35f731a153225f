#pragma once

#include <QRect>
#include <QSize>

class QQuickWindow;

/// The main window's size and full-screen state, kept in the settings store from one run to
/// the next, and a first size that fits the screen the window opens on.
namespace WindowGeometry {

/// The size the window was designed for; smaller screens get less.
inline constexpr QSize kDesigned{1366, 768};
/// The least size every screen is usable at.
inline constexpr QSize kMinimum{640, 360};

/// The windowed size to open with: the stored one, or the designed one, in either case made
/// to fit the available area of the screen (never below the minimum).
QSize fitted(const QSize& stored, const QRect& available);

/// Sizes the window from the settings store, shows it (full screen when it was left so), and
/// from then on stores every change of its windowed size and of full screen.
void restoreAndShow(QQuickWindow* window);

} // namespace WindowGeometry
