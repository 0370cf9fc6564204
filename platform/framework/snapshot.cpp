/*
 * Grabs a window's widget into an RGB32 image and reads pixels from it. A file-wide flag lets
 * Drawing report that a grab is in progress.
 */
#include "platform/framework/snapshot.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/framework/window.h"

namespace platform {
namespace {
bool drawing = false;
}  // namespace

struct Snapshot::Impl {
  QImage image;
};

Snapshot::Snapshot(const Window& window) : impl_(std::make_unique<Impl>()) {
  drawing = true;
  // RGB32 pixels are always opaque, so Pixel reads only red, green and blue.
  impl_->image = window.NativeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  drawing = false;
}

bool Snapshot::Drawing() { return drawing; }

Snapshot::~Snapshot() = default;

int Snapshot::Width() const { return impl_->image.width(); }
int Snapshot::Height() const { return impl_->image.height(); }

Color Snapshot::Pixel(int x, int y) const {
  const QRgb rgb = impl_->image.pixel(x, y);
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace platform
