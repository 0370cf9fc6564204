#include "platform/framework/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

std::optional<ScreenInfo>& Override() {
  static std::optional<ScreenInfo> screen;
  return screen;
}

// Global coordinates have their origin at screen 0's top-left corner.
QPoint Origin() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? primary->geometry().topLeft() : QPoint();
}

}  // namespace

ScreenInfo Screen(int index) {
  if (Override()) return *Override();
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (index > 0 && index < screens.size()) {
    screen = screens[index];
    if (screen == QGuiApplication::primaryScreen()) screen = screens[0];
  }
  if (screen == nullptr) return {};
  const QRect full = screen->geometry().translated(-Origin());
  const QRect available = screen->availableGeometry().translated(-Origin());
  return ScreenInfo{full.x(),      full.y(),      full.width(),     full.height(),
                    available.x(), available.y(), available.width(), available.height()};
}

void OverrideScreen(std::optional<ScreenInfo> screen) { Override() = screen; }

}  // namespace platform
