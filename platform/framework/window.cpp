#include "platform/framework/window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#if TOVALITH_QT_PRIVATE
// The one way to hand the toolkit input as if the window system had sent it.
#include <qpa/qwindowsysteminterface.h>
#endif

#include "platform/framework/control.h"
#include "platform/framework/dispatch.h"
#include "platform/framework/menu.h"
#include "platform/framework/screen.h"
#include "platform/x11/x11press.h"
#include "platform/x11/x11windowhints.h"

namespace platform {
namespace {

std::vector<std::shared_ptr<Window>>& Registry() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

// Closed windows wait here until the event that closed them is over.
std::vector<std::shared_ptr<Window>>& Graveyard() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

bool contextualPress = false;

// Whether the window is the modal window or lies above it (a dialog or menu
// of its own).
bool OfModalWindow(const QWindow* window, const QWindow* modal) {
  for (; window != nullptr; window = window->transientParent()) {
    if (window == modal) return true;
  }
  return false;
}

// A press on a window that a modal window blocks brings the modal window
// forward, as desktops do for a modal dialog: the toolkit drops such a press
// without a word, and the window pressed would look alive but ignore the
// user.
class ModalWindowForward final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ModalWindowForward(QObject* parent) : QObject(parent) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr) return false;
    const unsigned long pressed = x11::PressedWindow(eventType, message);
    if (pressed == 0) return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const bool blocked = std::any_of(windows.begin(), windows.end(), [&](const QWindow* window) {
      return window->handle() != nullptr && window->winId() == pressed && !OfModalWindow(window, modal);
    });
    // Once the toolkit has taken in the press: the window manager lets the
    // modal window take the focus for the user's latest action.
    if (blocked) {
      QTimer::singleShot(0, modal, [modal] {
        modal->raise();
        modal->requestActivate();
      });
    }
    return false;
  }
};

#if TOVALITH_QT_PRIVATE
// Clicks the X server dropped from the master pointer while a window
// manager's click grab held it (see lostclicks.h), handed to the toolkit
// where they belong, just before the master pointer's next event.
class DroppedClickRecovery final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit DroppedClickRecovery(QObject* parent) : QObject(parent) { clicks_.MapButtons(x11::PointerMap()); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (x11::PointerMapChanged(eventType, message)) {
      clicks_.MapButtons(x11::PointerMap());
      return false;
    }
    const std::optional<x11::PointerButton> button = x11::DeviceButton(eventType, message);
    if (!button) return false;
    if (!button->master) {
      clicks_.Slave(button->event);
      return false;
    }
    for (const x11::ButtonEvent& dropped : clicks_.Master(button->event)) Deliver(dropped);
    return false;
  }

 private:
  static void Deliver(const x11::ButtonEvent& event) {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto window = std::find_if(windows.begin(), windows.end(), [&](const QWindow* w) {
      return w->handle() != nullptr && w->winId() == event.window;
    });
    if (window == windows.end()) return;
    // Queued ahead of the event being filtered, which the toolkit queues
    // once this returns. The dropped click is the primary button's, the
    // toolkit's left button whatever the pointer's map.
    QWindowSystemInterface::handleMouseEvent(*window, event.time, QPointF(event.x, event.y),
                                             QPointF(event.rootX, event.rootY),
                                             event.press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                             event.press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                                             x11::ToolkitModifiers(event.modifiers));
  }

  x11::LostClicks clicks_;
};
#endif

// Once for the program, with its first window.
void WatchNativeEvents() {
  static constexpr char kName[] = "ModalWindowForward";
  if (qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* forward = new ModalWindowForward(qApp);
  forward->setObjectName(kName);
  qApp->installNativeEventFilter(forward);
#if TOVALITH_QT_PRIVATE
  qApp->installNativeEventFilter(new DroppedClickRecovery(qApp));
#endif
}

}  // namespace

class WindowWidget final : public QWidget {
 public:
  explicit WindowWidget(Window& window) : window_(window) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent*) override {
    Dispatch("Window.MouseEnter", [&] { window_.Event_MouseEnter(); });
  }
  void contextMenuEvent(QContextMenuEvent* event) override { ShowContextualMenu(event->pos(), event->globalPos()); }
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent*) override { window_.RaiseMovedIfChanged(); }
  void resizeEvent(QResizeEvent*) override { window_.RaiseResizedIfChanged(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowContextualMenu(QPoint at, QPoint global);
  Window& window_;
  bool pressHandled_ = false;
};

struct Window::Impl {
  std::unique_ptr<WindowWidget> widget;
  std::vector<std::shared_ptr<Control>> controls;
  WindowFrame frame = WindowFrame::Document;
  WindowLevel level = WindowLevel::Normal;
  bool titledClosableOnly = false;
  bool resizable = true;
  bool closeButton = true;
  bool hasBackColor = false;
  Color backColor;
  Ref<Picture> backdrop;
  Ref<platform::MenuBar> menuBar;
  bool visible = true;  // what the program asked for
  bool opened = false;  // Open has been raised
  bool closed = false;
  // None until the window is first placed: a new window has no position of
  // its own yet, so placing it raises Moved wherever it lands.
  std::optional<QPoint> lastPosition;
  QSize lastSize;
  // Where a shown window goes once the handler that moves it is over: the
  // moves a handler makes, and those its Moved handlers make in turn, reach
  // the screen as one, so no place in between is ever seen.
  std::optional<QRect> pendingGeometry;

  QRect Geometry() const { return pendingGeometry ? *pendingGeometry : widget->geometry(); }

  void Place(const QRect& geometry) {
    if (!widget->isVisible()) {
      pendingGeometry.reset();
      widget->setGeometry(geometry);
      return;
    }
    if (!pendingGeometry) QTimer::singleShot(0, widget.get(), [this] { ApplyPendingGeometry(); });
    pendingGeometry = geometry;
  }

  void ApplyPendingGeometry() {
    if (!pendingGeometry) return;
    const QRect geometry = *pendingGeometry;
    pendingGeometry.reset();
    widget->setGeometry(geometry);
  }

  void Show() {
    // Qt asks the window manager to keep the corner of a window's inside
    // where it was placed (Static gravity) unless the window was placed by
    // its frame. Without a frame both are one corner; placed by the frame it
    // gets NorthWest gravity. fluxbox puts a title bar on a new window before
    // it reads the Motif hints, so with Static gravity a frameless window
    // placed less than a title bar's height below the screen's top seemed to
    // it to stick out of the screen, and it placed the window itself.
    if (!widget->isVisible() && widget->windowFlags().testFlag(Qt::FramelessWindowHint)) {
      const QRect geometry = widget->geometry();
      (void)widget->winId();
      QWindow& window = *widget->windowHandle();
      // The size first: a frame position keeps the native window's size.
      window.setGeometry(geometry);
      window.setFramePosition(geometry.topLeft());
    }
    // Neither kind of window is one a user switches to.
    if (!widget->isVisible() && (frame == WindowFrame::GlobalFloating || frame == WindowFrame::PlainBox)) {
      x11::SetSkipTaskbarHints(*widget);
    }
    widget->show();
  }
};

void WindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Dispatch("Window.Activate", [&] { window_.Event_Activate(); });
  }
  // A window manager that minimises a window offering no minimise button
  // would leave it open to the program but out of the user's reach: it
  // closes instead, through the program's own path.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && window_.impl_->titledClosableOnly) {
    QTimer::singleShot(0, this, [this] { window_.Close(); });
  }
  QWidget::changeEvent(event);
}

void WindowWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (window_.impl_->hasBackColor) {
    const Color c = window_.impl_->backColor;
    painter.fillRect(rect(), QColor(c.red, c.green, c.blue));
  }
  if (window_.impl_->backdrop) painter.drawPixmap(0, 0, window_.impl_->backdrop->Pixmap());
  Graphics g(painter, width(), height());
  Dispatch("Window.Paint", [&] { window_.Event_Paint(g); });
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  contextualPress = event->button() == Qt::RightButton ||
                    (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
  pressHandled_ = Dispatch("Window.MouseDown", [&] { return window_.Event_MouseDown(at.x(), at.y()); });
  // Qt sends its own context-menu event for the right button only.
  if (contextualPress && event->button() == Qt::LeftButton) {
    ShowContextualMenu(at, event->globalPosition().toPoint());
  }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressHandled_) return;
  pressHandled_ = false;
  const QPoint at = event->position().toPoint();
  Dispatch("Window.MouseUp", [&] { window_.Event_MouseUp(at.x(), at.y()); });
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  Dispatch("Window.MouseMove", [&] { window_.Event_MouseMove(at.x(), at.y()); });
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window manager's close button: the window decides, then closes
  // through the program's own path.
  event->ignore();
  if (window_.impl_->closed) return;
  const bool cancel = Dispatch("Window.CancelClose", [&] { return window_.Event_CancelClose(false); });
  if (!cancel) window_.Close();
}

void WindowWidget::ShowContextualMenu(QPoint at, QPoint global) {
  MenuItem base;
  const bool show =
      Dispatch("Window.ConstructContextualMenu", [&] { return window_.Event_ConstructContextualMenu(base, at.x(), at.y()); });
  if (!show || base.Count() == 0) return;
  QMenu menu;
  std::vector<std::pair<QAction*, Ref<MenuItem>>> entries;
  for (int i = 0; i < base.Count(); ++i) {
    const Ref<MenuItem> item = base.Item(i);
    if (item->IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    entries.emplace_back(menu.addAction(QString::fromStdString(item->Text)), item);
  }
  QAction* chosen = menu.exec(global);
  const auto entry =
      std::find_if(entries.begin(), entries.end(), [chosen](const auto& e) { return e.first == chosen; });
  if (entry == entries.end()) return;
  const Ref<MenuItem> item = entry->second;
  Dispatch("Window.ContextualMenuAction", [&] { return window_.Event_ContextualMenuAction(*item); });
}

Window::Window() : impl_(std::make_unique<Impl>()) {
  WatchNativeEvents();
  impl_->widget = std::make_unique<WindowWidget>(*this);
  ApplyFlags();
}

Window::~Window() {
  // A window still referenced when the toolkit has already gone (at exit)
  // has no widget left to destroy.
  if (QCoreApplication::instance() == nullptr) (void)impl_->widget.release();
}

void Window::ApplyFlags() {
  Qt::WindowFlags flags = Qt::Window;
  switch (impl_->frame) {
    case WindowFrame::Document:
      break;
    case WindowFrame::MovableModal:
      // A dialog with a title bar that keeps the input from the program's
      // other windows while it is open, without stopping the code that
      // showed it; like a modal panel it stays above floating windows.
      flags = Qt::Dialog | Qt::WindowStaysOnTopHint;
      break;
    case WindowFrame::PlainBox:
      flags |= Qt::FramelessWindowHint;
      break;
    case WindowFrame::GlobalFloating:
      flags = Qt::Tool | Qt::WindowDoesNotAcceptFocus;
      if (!impl_->closeButton) flags |= Qt::FramelessWindowHint;
      break;
  }
  if (impl_->level != WindowLevel::Normal || impl_->frame == WindowFrame::GlobalFloating) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  // A plain box at the help level sits at exact coordinates above every
  // window, panels included: the window manager does not manage it.
  if (impl_->level == WindowLevel::Help && impl_->frame == WindowFrame::PlainBox) {
    flags |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
  }
  if (impl_->titledClosableOnly) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  }
  QWidget& widget = *impl_->widget;
  // Windows that never take the focus must not take it when they appear.
  widget.setAttribute(Qt::WA_ShowWithoutActivating, flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  // Qt shows help tags in the active window only; these windows never are.
  widget.setAttribute(Qt::WA_AlwaysShowToolTips, flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  const bool shown = widget.isVisible();
  impl_->ApplyPendingGeometry();
  const QRect geometry = widget.geometry();
  widget.setWindowFlags(flags);
  widget.setWindowModality(impl_->frame == WindowFrame::MovableModal ? Qt::ApplicationModal : Qt::NonModal);
  widget.setGeometry(geometry);
  if (!impl_->resizable || impl_->titledClosableOnly) widget.setFixedSize(geometry.size());
  // Window managers add minimise, maximise and full-screen buttons that no
  // toolkit flag takes away; the hints go on the native window the flags
  // have just made, before it is mapped.
  if (impl_->titledClosableOnly) x11::SetCloseOnlyHints(widget);
  if (shown) impl_->Show();
}

void Window::SetFrame(WindowFrame frame) {
  impl_->frame = frame;
  ApplyFlags();
}

WindowFrame Window::Frame() const { return impl_->frame; }

void Window::SetTitle(const std::string& title) { impl_->widget->setWindowTitle(QString::fromStdString(title)); }
std::string Window::Title() const { return impl_->widget->windowTitle().toStdString(); }

void Window::SetBackColor(Color color) {
  impl_->hasBackColor = true;
  impl_->backColor = color;
  Invalidate();
}

void Window::SetBackdrop(Ref<Picture> picture) {
  impl_->backdrop = std::move(picture);
  Invalidate();
}

void Window::SetMenuBar(Ref<platform::MenuBar> menuBar) { impl_->menuBar = std::move(menuBar); }
Ref<MenuBar> Window::MenuBar() const { return impl_->menuBar; }

void Window::SetCloseButton(bool closeButton) {
  impl_->closeButton = closeButton;
  ApplyFlags();
}

void Window::SetResizable(bool resizable) {
  impl_->resizable = resizable;
  if (!resizable) {
    impl_->widget->setFixedSize(impl_->widget->size());
  } else {
    impl_->widget->setMinimumSize(0, 0);
    impl_->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

// The toolkit places windows in the window system's coordinates; the program
// counts from screen 0's corner.
int Window::Left() const { return impl_->Geometry().x() - GlobalOrigin().x; }
int Window::Top() const { return impl_->Geometry().y() - GlobalOrigin().y; }
int Window::Width() const { return impl_->Geometry().width(); }
int Window::Height() const { return impl_->Geometry().height(); }

void Window::SetLeft(int left) {
  QRect g = impl_->Geometry();
  g.moveLeft(left + GlobalOrigin().x);
  impl_->Place(g);
  RaiseMovedIfChanged();
}

void Window::SetTop(int top) {
  QRect g = impl_->Geometry();
  g.moveTop(top + GlobalOrigin().y);
  impl_->Place(g);
  RaiseMovedIfChanged();
}

void Window::SetWidth(int width) {
  QWidget& widget = *impl_->widget;
  impl_->ApplyPendingGeometry();
  if (!impl_->resizable || impl_->titledClosableOnly) widget.setFixedWidth(width);
  widget.setGeometry(QRect(widget.geometry().topLeft(), QSize(width, widget.height())));
  RaiseResizedIfChanged();
}

void Window::SetHeight(int height) {
  QWidget& widget = *impl_->widget;
  impl_->ApplyPendingGeometry();
  if (!impl_->resizable || impl_->titledClosableOnly) widget.setFixedHeight(height);
  widget.setGeometry(QRect(widget.geometry().topLeft(), QSize(widget.width(), height)));
  RaiseResizedIfChanged();
}

void Window::RaiseMovedIfChanged() {
  const QPoint position = impl_->Geometry().topLeft();
  if (position == impl_->lastPosition) return;
  impl_->lastPosition = position;
  Dispatch("Window.Moved", [&] { Event_Moved(); });
}

void Window::RaiseResizedIfChanged() {
  const QSize size = impl_->widget->size();
  if (size == impl_->lastSize) return;
  impl_->lastSize = size;
  Dispatch("Window.Resized", [&] { Event_Resized(); });
}

bool Window::Visible() const { return impl_->visible && !impl_->closed; }

void Window::SetVisible(bool visible) {
  if (impl_->closed) return;
  impl_->visible = visible;
  if (!impl_->opened) return;
  if (visible) {
    impl_->Show();
  } else {
    impl_->widget->hide();
  }
}

void Window::Show() {
  SetVisible(true);
  if (impl_->opened && !impl_->closed) impl_->widget->raise();
}

void Window::Hide() { SetVisible(false); }

void Window::Close() {
  if (impl_->closed) return;
  impl_->closed = true;
  Dispatch("Window.Close", [&] { Event_Close(); });
  impl_->widget->hide();
  auto& registry = Registry();
  const auto it = std::find_if(registry.begin(), registry.end(),
                               [this](const std::shared_ptr<Window>& w) { return w.get() == this; });
  if (it == registry.end()) return;
  Graveyard().push_back(*it);
  registry.erase(it);
  QTimer::singleShot(0, [] { Graveyard().clear(); });
}

bool Window::IsOpen() const { return impl_->opened && !impl_->closed; }

void Window::Invalidate() { impl_->widget->update(); }

void Window::SetLevel(WindowLevel level) {
  impl_->level = level;
  ApplyFlags();
}

void Window::SetAlphaValue(double alpha) { impl_->widget->setWindowOpacity(alpha); }

void Window::SetTitledClosableOnly() {
  impl_->titledClosableOnly = true;
  ApplyFlags();
}

bool Window::IsContextualClick() { return contextualPress; }

QWidget* Window::NativeWidget() const { return impl_->widget.get(); }

const std::vector<std::shared_ptr<Control>>& Window::Controls() const { return impl_->controls; }

std::vector<Ref<Window>> Window::OpenWindows() {
  std::vector<Ref<Window>> windows;
  for (const auto& window : Registry()) windows.emplace_back(window);
  return windows;
}

void Window::Adopt(std::shared_ptr<Control> control) { impl_->controls.push_back(std::move(control)); }

void Window::RaiseOpen() {
  // Dialogs open in the middle of the main screen, clear of the windows
  // that sit at its edges; the Open events may place them elsewhere.
  if (impl_->frame == WindowFrame::MovableModal) {
    const ScreenInfo screen = Screen(0);
    const DesktopPoint origin = GlobalOrigin();
    impl_->widget->move(origin.x + screen.AvailableLeft + (screen.AvailableWidth - Width()) / 2,
                        origin.y + screen.AvailableTop + (screen.AvailableHeight - Height()) / 2);
  }
  Registry().push_back(shared_from_this());
  impl_->lastSize = impl_->widget->size();
  for (const auto& control : impl_->controls) {
    Dispatch("Control.Open", [&] { control->Event_Open(); });
  }
  Dispatch("Window.Open", [&] { Event_Open(); });
  impl_->opened = true;
  if (impl_->visible && !impl_->closed) impl_->Show();
}

}  // namespace platform
