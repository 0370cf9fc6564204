/*
 * Reports screens relative to the primary screen's top-left corner. GlobalOrigin reads that
 * corner, and Screen shifts the chosen screen's full and available geometry by it. Once
 * OverrideScreen is given a value, every Screen call returns it.
 */
#include "platform/framework/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

std::optional<ScreenInfo>& Override() {
  static std::optional<ScreenInfo> screen;
  return screen;
}

}  // namespace

DesktopPoint GlobalOrigin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return {};
  return {primary->geometry().x(), primary->geometry().y()};
}

ScreenInfo Screen(int index) {
  if (Override()) return *Override();
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Zero, negative and out-of-range indexes give the primary screen. An index that lands on the
  // primary screen gets screens[0] in its place, so the primary is always screen 0.
  if (index > 0 && index < screens.size()) {
    screen = screens[index];
    if (screen == QGuiApplication::primaryScreen()) screen = screens[0];
  }
  if (screen == nullptr) return {};
  const DesktopPoint origin = GlobalOrigin();
  const QRect full = screen->geometry().translated(-origin.x, -origin.y);
  const QRect available = screen->availableGeometry().translated(-origin.x, -origin.y);
  return ScreenInfo{full.x(),      full.y(),      full.width(),     full.height(),
                    available.x(), available.y(), available.width(), available.height()};
}

void OverrideScreen(std::optional<ScreenInfo> screen) { Override() = screen; }

}  // namespace platform
