#include "platform/framework/graphics.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <png.h>

#include <QFont>
#include <cmath>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/framework/bundle.h"
#include "platform/framework/startfonts.h"

#if TOVALITH_QT_PRIVATE
// The toolkit's cache of the fonts it has drawn with. Built only with the Qt
// versions this was tested with (CMakeLists.txt): the private header's
// contents change without notice.
#include <private/qfont_p.h>
#endif

namespace platform {
namespace {

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue, 255 - color.alpha); }

// Every picture is a PNG, read with libpng itself: the toolkit's reader
// first reads the descriptions of all its image-format plugins, which costs
// more at start-up than the pictures. The image is the one the toolkit's
// reader gives: 32-bit pixels, with alpha where the file has it.
QImage ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return {};
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // The toolkit's 32-bit pixel is one word, alpha in its top byte; alpha is
  // 255 throughout where the file has none.
  png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull() || png_image_finish_read(&png, nullptr, image.bits(),
                                              static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    png_image_free(&png);
    return {};
  }
  return image;
}

}  // namespace

Picture::Picture(std::unique_ptr<QPixmap> pixmap) : pixmap_(std::move(pixmap)) {}
Picture::~Picture() = default;
int Picture::Width() const { return pixmap_->width(); }
int Picture::Height() const { return pixmap_->height(); }
const QPixmap& Picture::Pixmap() const { return *pixmap_; }

Ref<Picture> LoadBundlePicture(const std::string& name) {
  const QImage image = ReadPng(BundleResourcesPath() + "/" + name + ".png");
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

// The toolkit keeps every font it has drawn with (the font file mapped, its
// layout tables copied, its glyphs rendered) for as long as it runs, unless
// told otherwise; the memory freed goes back to the system at once.
void ReleaseFonts() {
#if TOVALITH_QT_PRIVATE
  // The cache is the calling thread's own, and only the one GUI thread
  // draws text.
  QFontCache::instance()->clear();
#endif
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace platform
