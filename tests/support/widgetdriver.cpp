/*
 * Drives the Qt widgets behind platform controls with synthetic input, and reads back what they
 * drew. Pointer actions resolve the innermost child under a point and send the event straight to
 * it, so it is handled before the call returns. Release, however, goes to the widget holding the
 * mouse grab, so a Press should come first for the pressed widget to get its release. The pixel
 * readers differ in source: PixelAt and InkOf read a platform Snapshot of the owner window,
 * ShownPixels grabs what the screen shows, and CaptionAtRightEdge compares two renders of one
 * button.
 */
#include "tests/support/widgetdriver.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include "platform/framework/snapshot.h"
#include "platform/framework/window.h"

namespace testing_support {
namespace {

// The innermost widget of the control at the point, and the point in its
// coordinates.
std::pair<QWidget*, QPoint> Target(const platform::Control& control, int x, int y) {
  QWidget* widget = control.NativeWidget();
  // childAt gives the deepest visible child at the point, or null over the widget's own area; in
  // that case the widget itself takes the event.
  QWidget* child = widget->childAt(x, y);
  QWidget* target = child != nullptr ? child : widget;
  return {target, target->mapFrom(widget, QPoint(x, y))};
}

// Alpha is dropped: only red, green and blue reach the platform colour.
platform::Color FromQ(QColor color) { return platform::RGB(color.red(), color.green(), color.blue()); }

}  // namespace

void Press(const platform::Control& control, int x, int y) {
  const auto [target, at] = Target(control, x, y);
  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
}

void Release(const platform::Control& control, int x, int y) {
  // The release goes where the press went, as the pointer grab of the
  // window system sends it.
  QWidget* grabber = QWidget::mouseGrabber();
  // Without a grab, for example when no press came first, the release goes to whatever lies under
  // the point.
  QWidget* receiver = grabber != nullptr ? grabber : Target(control, x, y).first;
  // The point is mapped through global coordinates because the grabber need not lie inside the
  // control.
  QTest::mouseRelease(receiver, Qt::LeftButton, Qt::NoModifier,
                      receiver->mapFromGlobal(control.NativeWidget()->mapToGlobal(QPoint(x, y))));
}

void Click(const platform::Control& control, int x, int y) {
  Press(control, x, y);
  Release(control, x, y);
}

void DoubleClick(const platform::Control& control, int x, int y) {
  // A full press and release comes first, so the widget sees the first click before the
  // double-click event.
  Click(control, x, y);
  const auto [target, at] = Target(control, x, y);
  QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

void MoveTo(const platform::Control& control, int x, int y) {
  const auto [target, at] = Target(control, x, y);
  // No button is held, so the widget sees a hover rather than a drag.
  QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

void Wheel(const platform::Control& control, int x, int y, int stepsX, int stepsY) {
  const auto [target, at] = Target(control, x, y);
  // One step is 120 angle units, 15 degrees in eighths of a degree; stepsY = -2 gives an angle
  // delta of (0, -240). The pixel delta stays empty, as a notched wheel reports it.
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(stepsX * 120, stepsY * 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

void Type(const std::string& key) {
  QWidget* receiver = QWidget::keyboardGrabber();
  if (receiver == nullptr) receiver = QApplication::focusWidget();
  // With neither a keyboard grabber nor a focus widget, the key is dropped silently.
  if (receiver == nullptr) return;
  const bool escape = key == "\x1b";
  // Only Escape gets a key code; any other text goes as Key_unknown carrying the text. Only a
  // press is sent, with no release.
  QKeyEvent press(QEvent::KeyPress, escape ? Qt::Key_Escape : Qt::Key_unknown, Qt::NoModifier,
                  QString::fromStdString(key));
  QApplication::sendEvent(receiver, &press);
}

std::string TooltipAt(const platform::Control& control, int x, int y) {
  // A tooltip told to hide fades out for a while, still shown.
  QToolTip::hideText();
  // Waits at most 2 s for the old tip to go, so a tip still fading is not read as the new one;
  // whether it went is not checked.
  static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  const auto [target, at] = Target(control, x, y);
  // A ToolTip help event is what the toolkit sends once the pointer rests; sending it directly
  // skips that delay.
  QHelpEvent rest(QEvent::ToolTip, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &rest);
  return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

platform::Color PixelAt(const platform::Control& control, int x, int y) {
  // The control's Left and Top turn control coordinates into the snapshot's window coordinates.
  return platform::Snapshot(control.Owner()).Pixel(control.Left() + x, control.Top() + y);
}

CellInk InkOf(const platform::Listbox& list, int row, int column) {
  const platform::Snapshot shot(list.Owner());
  // Cells start inside the list's frame, so the frame width is added on both axes.
  const int frame = static_cast<const QFrame*>(list.NativeWidget())->frameWidth();
  int left = list.Left() + frame;
  // Example: Left 10, frame 1, column widths 50 and 40, column 2: left = 10 + 1 + 50 + 40 = 101.
  for (int c = 0; c < column; ++c) left += list.ColumnWidth(c);
  const int right = left + list.ColumnWidth(column);
  // Rows above the scroll position are not drawn: row 5 at scroll position 3 with 16-pixel rows
  // starts 32 pixels below the frame.
  const int top = list.Top() + frame + (row - list.ScrollPosition()) * list.RowHeight();
  CellInk ink;
  for (int y = top; y < top + list.RowHeight(); ++y) {
    // The cell's own background, left of its text.
    const platform::Color background = shot.Pixel(left, y);
    for (int x = left; x < right; ++x) {
      if (shot.Pixel(x, y) == background) continue;
      ink.any = true;
      // right - 2 and right - 1 are the cell's last two pixel columns.
      ink.atRightEdge = ink.atRightEdge || x >= right - 2;
    }
  }
  return ink;
}

bool CaptionAtRightEdge(const platform::BevelButton& button) {
  auto* widget = static_cast<QPushButton*>(button.NativeWidget());
  const QImage with = widget->grab().toImage();
  const QString caption = widget->text();
  // The caption is removed for a second render and restored at once, so only the caption's own
  // pixels differ between the two images.
  widget->setText(QString());
  const QImage without = widget->grab().toImage();
  widget->setText(caption);
  const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
  for (int y = 0; y < with.height(); ++y) {
    // The frame plus one pixel at the right: with a 2-pixel frame on an 80-pixel button, columns
    // 77 to 79.
    for (int x = with.width() - frame - 1; x < with.width(); ++x) {
      if (with.pixel(x, y) != without.pixel(x, y)) return true;
    }
  }
  return false;
}

std::vector<platform::Color> ShownPixels(const platform::Control& control) {
  const QWidget* widget = control.NativeWidget();
  // grabWindow takes a rectangle of the top-level window, so the control's origin is mapped into
  // that window.
  const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
  // This reads frames already on screen rather than painting the widget again.
  const QImage shown = QGuiApplication::primaryScreen()
                           ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), widget->width(),
                                        widget->height())
                           .toImage();
  std::vector<platform::Color> pixels;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) pixels.push_back(FromQ(shown.pixelColor(x, y)));
  }
  return pixels;
}

std::string FamilyWithoutLatin() {
  for (const QString& family : QFontDatabase::families()) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    // Families that report no writing system are skipped, since they cannot show that Latin is
    // absent.
    if (!systems.isEmpty() && !systems.contains(QFontDatabase::Latin)) return family.toStdString();
  }
  return {};
}

namespace {

// Through a pixmap, as every picture is kept and drawn.
std::vector<std::uint32_t> Pixels(const QPixmap& pixmap) {
  // Forcing ARGB32 makes pixel() return the same unpremultiplied word layout whatever format the
  // source had.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
  }
  return pixels;
}

}  // namespace

std::vector<std::uint32_t> PicturePixels(const platform::Picture& picture) { return Pixels(picture.Pixmap()); }

std::vector<std::uint32_t> ToolkitPngPixels(const std::string& path) {
  // The "png" format is forced, so the reader does not guess it from the file name; a failed read
  // gives a null image.
  const QImage image = QImageReader(QString::fromStdString(path), "png").read();
  if (image.isNull()) return {};
  // The image goes through a QPixmap so it takes the same path as a picture's pixels.
  return Pixels(QPixmap::fromImage(image));
}

// The message goes through the toolkit's message handler on the calling thread.
void ToolkitWarning(const std::string& text) { qWarning("%s", text.c_str()); }

platform::Color PaintInto(int width, int height, const std::function<void(platform::Graphics&)>& paint) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    platform::Graphics g(painter, width, height);
    paint(g);
  }
  // A 10 by 6 surface is read at (5, 3).
  return FromQ(image.pixelColor(width / 2, height / 2));
}

// Handles the events pending now, once, without waiting for more to arrive.
void ProcessEvents() { QApplication::processEvents(); }

}  // namespace testing_support
