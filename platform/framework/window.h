#pragma once
// Windows. A window class builds its layout and controls in its
// constructor; New<W>() then raises the controls' Open events and the
// window's own, and shows the window unless it was made invisible. An open
// window lives until it is closed, whoever holds a reference to it.
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/graphics.h"
#include "platform/framework/ref.h"

class QWidget;

namespace platform {

class Control;
class MenuBar;
class MenuItem;

enum class WindowFrame {
  Document = 0,
  MovableModal = 1,
  // No title bar, no buttons.
  PlainBox = 4,
  // A floating tool window above other applications' windows that never
  // takes the keyboard focus, so typing stays in the user's application.
  GlobalFloating = 7,
};

enum class WindowLevel {
  Normal,
  // Above ordinary windows.
  Floating,
  // Above ordinary and floating windows; a plain box also above panels.
  Help,
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Layout.
  void SetFrame(WindowFrame frame);
  WindowFrame Frame() const;
  void SetTitle(const std::string& title);
  std::string Title() const;
  void SetBackColor(Color color);
  void SetBackdrop(Ref<Picture> picture);
  void SetMenuBar(Ref<platform::MenuBar> menuBar);
  Ref<platform::MenuBar> MenuBar() const;
  void SetResizable(bool resizable);
  // A floating window without a close button has no title bar either: its
  // own top strip stands in for one.
  void SetCloseButton(bool closeButton);

  // The content area in global coordinates. Changing the position or the
  // size raises Moved or Resized at once, whoever changes it; a shown window
  // reaches its new place on the screen when the handler that moved it is
  // over, so the places it passes through on the way are never seen.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  bool Visible() const;
  void SetVisible(bool visible);
  void Show();
  void Hide();
  // Raises Close and takes the window away for good.
  void Close();
  bool IsOpen() const;
  void Invalidate();

  // Window-system hints.
  void SetLevel(WindowLevel level);
  void SetAlphaValue(double alpha);
  // Leaves a title bar with a close button only, at a fixed size.
  void SetTitledClosableOnly();

  // The window's own events.
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // True cancels the close (and a quit that asked for it).
  virtual bool Event_CancelClose(bool /*appQuitting*/) { return false; }
  virtual void Event_Activate() {}
  virtual void Event_Paint(Graphics& /*g*/) {}
  virtual void Event_Moved() {}
  virtual void Event_Resized() {}
  virtual void Event_MouseEnter() {}
  // True asks for the MouseUp of the same press.
  virtual bool Event_MouseDown(int /*x*/, int /*y*/) { return false; }
  virtual void Event_MouseUp(int /*x*/, int /*y*/) {}
  virtual void Event_MouseMove(int /*x*/, int /*y*/) {}
  // Fill `base` and return True to show it as the contextual menu.
  virtual bool Event_ConstructContextualMenu(MenuItem& /*base*/, int /*x*/, int /*y*/) { return false; }
  virtual bool Event_ContextualMenuAction(MenuItem& /*hitItem*/) { return false; }

  // Whether the press being handled is a contextual click: the right
  // button, or Control with the primary button.
  static bool IsContextualClick();

  QWidget* NativeWidget() const;
  const std::vector<std::shared_ptr<Control>>& Controls() const;

  // The open windows, oldest first.
  static std::vector<Ref<Window>> OpenWindows();

 protected:
  // Adds a control in creation order; later controls lie over earlier ones.
  template <class C, class... Args>
  Ref<C> AddControl(Args&&... args) {
    auto control = std::make_shared<C>(*this, std::forward<Args>(args)...);
    Adopt(control);
    return Ref<C>(control);
  }

 private:
  template <class W, class... Args>
  friend Ref<W> New(Args&&... args);
  friend class WindowWidget;
  void Adopt(std::shared_ptr<Control> control);
  void RaiseOpen();
  void ApplyFlags();
  void RaiseMovedIfChanged();
  void RaiseResizedIfChanged();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Creates a window of class W, raises its Open events and shows it.
template <class W, class... Args>
Ref<W> New(Args&&... args) {
  auto window = std::make_shared<W>(std::forward<Args>(args)...);
  window->RaiseOpen();
  return Ref<W>(window);
}

// The single instance of a window class that is reached through its class
// name: the open one, or a new one when none is open.
template <class W>
Ref<W> ImplicitInstance() {
  static Ref<W> instance;
  if (!instance || !instance->IsOpen()) instance = New<W>();
  return instance;
}

}  // namespace platform
