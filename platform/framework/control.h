#pragma once
// Controls of a window. Geometry is in the window's content coordinates,
// also for a control that lies inside another one. A control's events are
// callables that its window binds to its own handler methods; a control
// class's own handling is its virtual Event_ methods, which raise them.
#include <functional>
#include <string>

#include "platform/framework/graphics.h"
#include "platform/framework/ref.h"

class QWidget;

namespace platform {

class Window;

class Control {
 public:
  Control(Window& owner, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Window& Owner() const { return owner_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetBounds(int left, int top, int width, int height);
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  std::string HelpTag() const;
  void SetHelpTag(const std::string& helpTag);
  void Invalidate();

  std::function<void()> Open;
  virtual void Event_Open();

  QWidget* NativeWidget() const { return widget_; }

 protected:
  // The control's widget, a child of the window's content area.
  void SetWidget(QWidget* widget);

 private:
  Window& owner_;
  std::string name_;
  QWidget* widget_ = nullptr;
};

// A drawing surface with its own mouse events and a backdrop picture.
class Canvas : public Control {
 public:
  Canvas(Window& owner, std::string name);

  void SetBackdrop(Ref<Picture> picture);
  Ref<Picture> Backdrop() const { return backdrop_; }

  std::function<void(Graphics&)> Paint;
  // True asks for the MouseUp of the same press.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> MouseMove;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;

  virtual void Event_Paint(Graphics& g);
  virtual bool Event_MouseDown(int x, int y);
  virtual void Event_MouseUp(int x, int y);
  virtual void Event_MouseMove(int x, int y);
  virtual void Event_MouseEnter();
  virtual void Event_MouseExit();

 private:
  Ref<Picture> backdrop_;
};

// One line of text.
class Label : public Control {
 public:
  enum class Alignment { Left = 1, Center = 2, Right = 3 };
  Label(Window& owner, std::string name);
  std::string Text() const;
  void SetText(const std::string& text);
  void SetAlignment(Alignment alignment);
};

// A push button with a text caption.
class BevelButton : public Control {
 public:
  enum class CaptionAlignment { Left, Center };
  BevelButton(Window& owner, std::string name);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetCaptionAlignment(CaptionAlignment alignment);
  // "System" is the desktop's own font.
  void SetTextFont(const std::string& font);
  // Raised by a release inside the button after a press on it.
  std::function<void()> Action;
  virtual void Event_Action();
};

// A pair of small arrow buttons, up above down. Holding one repeats it.
class UpDownArrows : public Control {
 public:
  UpDownArrows(Window& owner, std::string name);
  std::function<void()> Up;
  std::function<void()> Down;
  virtual void Event_Up();
  virtual void Event_Down();
};

// A filled rectangle with a border.
class Rectangle : public Control {
 public:
  Rectangle(Window& owner, std::string name);
  void SetFillColor(Color color);
  void SetBorderWidth(int width);
  void SetBorderColors(Color topLeft, Color bottomRight);
};

}  // namespace platform
