#pragma once
// Colours, pictures and the drawing context handed to paint events.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/ref.h"

class QPainter;
class QPixmap;

namespace platform {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  // 0 is opaque, 255 fully transparent.
  uint8_t alpha = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color RGB(int red, int green, int blue, int alpha = 0) {
  return Color{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
               static_cast<uint8_t>(alpha)};
}

// From &hAARRGGBB as the framework writes colour values.
constexpr Color ColorFromValue(uint32_t value) {
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF);
}

class Picture {
 public:
  explicit Picture(std::unique_ptr<QPixmap> pixmap);
  ~Picture();
  int Width() const;
  int Height() const;
  const QPixmap& Pixmap() const;

 private:
  std::unique_ptr<QPixmap> pixmap_;
};

// A picture of the bundle's Resources folder by name (name.png), or nil.
Ref<Picture> LoadBundlePicture(const std::string& name);

class Graphics {
 public:
  Graphics(QPainter& painter, int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  void SetForeColor(Color color);
  Color ForeColor() const { return foreColor_; }
  void SetTextFont(const std::string& font);
  void SetTextSize(double points);
  void SetBold(bool bold);
  double TextAscent() const;

  void FillRect(int x, int y, int width, int height);
  void DrawString(const std::string& text, int x, int baselineY);
  void DrawPicture(const Picture& picture, int x, int y);

  QPainter& Painter() { return painter_; }

 private:
  void ApplyFont();
  QPainter& painter_;
  int width_;
  int height_;
  Color foreColor_;
  std::string font_;
  double size_ = 0;
  bool bold_ = false;
};

}  // namespace platform
