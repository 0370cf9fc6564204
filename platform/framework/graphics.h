#pragma once
// Colours, pictures and the drawing context handed to paint events.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/color.h"
#include "platform/framework/ref.h"

class QFont;
class QPainter;
class QPixmap;

namespace platform {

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

// Gives a font the family the framework names: "System" or no name is the
// desktop's own family.
void SetFontFamily(QFont& font, const std::string& family);

// Lets go of every font drawn with so far (built with a Qt version whose
// font cache this was tested with, CMakeLists.txt); the fonts still shown
// are set up again at their next drawing.
void ReleaseFonts();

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
  // The advance of the text in the current font and size.
  double TextWidth(const std::string& text) const;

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
