#include "platform/framework/graphics.h"

#include <QFont>
#include <cmath>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "platform/framework/bundle.h"
#include "platform/framework/startfonts.h"

namespace platform {
namespace {

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue, 255 - color.alpha); }

}  // namespace

Picture::Picture(std::unique_ptr<QPixmap> pixmap) : pixmap_(std::move(pixmap)) {}
Picture::~Picture() = default;
int Picture::Width() const { return pixmap_->width(); }
int Picture::Height() const { return pixmap_->height(); }
const QPixmap& Picture::Pixmap() const { return *pixmap_; }

Ref<Picture> LoadBundlePicture(const std::string& name) {
  // Every picture is a PNG, which the toolkit reads itself: told so, the
  // reader asks none of the image-format plugins, each a library to load.
  QImageReader reader(QString::fromStdString(BundleResourcesPath() + "/" + name + ".png"), "png");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return MakeRef<Picture>(std::make_unique<QPixmap>(QPixmap::fromImage(image)));
}

Graphics::Graphics(QPainter& painter, int width, int height) : painter_(painter), width_(width), height_(height) {}

void Graphics::SetForeColor(Color color) {
  foreColor_ = color;
  painter_.setPen(ToQColor(color));
}

void Graphics::SetTextFont(const std::string& font) {
  font_ = font;
  ApplyFont();
}

void Graphics::SetTextSize(double points) {
  size_ = points;
  ApplyFont();
}

void Graphics::SetBold(bool bold) {
  bold_ = bold;
  ApplyFont();
}

void SetFontFamily(QFont& font, const std::string& family) {
  const QString name = family.empty() || family == "System" ? QFont().family() : QString::fromStdString(family);
  FontFamilyAsked(name);
  font.setFamily(name);
}

void Graphics::ApplyFont() {
  QFont font = painter_.font();
  SetFontFamily(font, font_);
  // A point of the program's drawing is one pixel, as the list control
  // counts it: a 9-point letter must fit an 11-pixel box whatever the
  // screen's resolution.
  if (size_ > 0) font.setPixelSize(static_cast<int>(std::lround(size_)));
  font.setBold(bold_);
  painter_.setFont(font);
}

double Graphics::TextAscent() const { return QFontMetricsF(painter_.font()).ascent(); }

double Graphics::TextWidth(const std::string& text) const {
  return QFontMetricsF(painter_.font()).horizontalAdvance(QString::fromStdString(text));
}

void Graphics::FillRect(int x, int y, int width, int height) {
  painter_.fillRect(x, y, width, height, ToQColor(foreColor_));
}

void Graphics::DrawString(const std::string& text, int x, int baselineY) {
  painter_.drawText(x, baselineY, QString::fromStdString(text));
}

void Graphics::DrawPicture(const Picture& picture, int x, int y) { painter_.drawPixmap(x, y, picture.Pixmap()); }

}  // namespace platform
