#include "platform/framework/tooltip.h"

#include <QApplication>
#include <QCursor>
#include <QToolTip>
#include <QWidget>

namespace platform::Tooltip {
namespace {
// How long an auto-hiding tooltip stays, and "until hidden" for the others.
constexpr int kAutoHideMilliseconds = 5000;
constexpr int kForever = 24 * 60 * 60 * 1000;
// Qt's tooltip fades out after it is told to hide; what it shows meanwhile
// no longer counts.
std::string shown;
}  // namespace

void Show(const std::string& text, int x, int y, bool autoHide) {
  const QPoint pointer = QCursor::pos();
  QWidget* under = QApplication::widgetAt(pointer);
  const QPoint at = under != nullptr ? under->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  QToolTip::showText(at, QString::fromStdString(text), under, QRect(), autoHide ? kAutoHideMilliseconds : kForever);
  shown = text;
}

void Hide() {
  QToolTip::hideText();
  shown.clear();
}

std::string ShownText() { return QToolTip::isVisible() ? shown : std::string(); }

}  // namespace platform::Tooltip
