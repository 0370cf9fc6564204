#include "platform/framework/control.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/framework/dispatch.h"
#include "platform/framework/window.h"

namespace platform {
namespace {

class CanvasWidget final : public QWidget {
 public:
  CanvasWidget(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (canvas_.Backdrop()) painter.drawPixmap(0, 0, canvas_.Backdrop()->Pixmap());
    Graphics g(painter, width(), height());
    Dispatch("Canvas.Paint", [&] { canvas_.Event_Paint(g); });
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    pressHandled_ = Dispatch("Canvas.MouseDown", [&] { return canvas_.Event_MouseDown(at.x(), at.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!pressHandled_) return;
    pressHandled_ = false;
    const QPoint at = event->position().toPoint();
    Dispatch("Canvas.MouseUp", [&] { canvas_.Event_MouseUp(at.x(), at.y()); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    Dispatch("Canvas.MouseMove", [&] { canvas_.Event_MouseMove(at.x(), at.y()); });
  }
  void enterEvent(QEnterEvent*) override {
    Dispatch("Canvas.MouseEnter", [&] { canvas_.Event_MouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    Dispatch("Canvas.MouseExit", [&] { canvas_.Event_MouseExit(); });
  }

 private:
  Canvas& canvas_;
  bool pressHandled_ = false;
};

}  // namespace

Control::Control(Window& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Control::~Control() = default;

void Control::SetWidget(QWidget* widget) {
  widget_ = widget;
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->setFocusPolicy(Qt::NoFocus);
}

int Control::Left() const { return widget_->x(); }
int Control::Top() const { return widget_->y(); }
int Control::Width() const { return widget_->width(); }
int Control::Height() const { return widget_->height(); }
void Control::SetLeft(int left) { widget_->move(left, widget_->y()); }
void Control::SetTop(int top) { widget_->move(widget_->x(), top); }
void Control::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
bool Control::Visible() const { return !widget_->isHidden(); }
void Control::SetVisible(bool visible) { widget_->setVisible(visible); }
bool Control::Enabled() const { return widget_->isEnabled(); }
void Control::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
std::string Control::HelpTag() const { return widget_->toolTip().toStdString(); }
void Control::SetHelpTag(const std::string& helpTag) { widget_->setToolTip(QString::fromStdString(helpTag)); }
void Control::Invalidate() { widget_->update(); }

void Control::Event_Open() {
  if (Open) Open();
}

Canvas::Canvas(Window& owner, std::string name) : Control(owner, std::move(name)) {
  SetWidget(new CanvasWidget(*this, owner.NativeWidget()));
}

void Canvas::SetBackdrop(Ref<Picture> picture) {
  backdrop_ = std::move(picture);
  Invalidate();
}

void Canvas::Event_Paint(Graphics& g) {
  if (Paint) Paint(g);
}
bool Canvas::Event_MouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }
void Canvas::Event_MouseUp(int x, int y) {
  if (MouseUp) MouseUp(x, y);
}
void Canvas::Event_MouseMove(int x, int y) {
  if (MouseMove) MouseMove(x, y);
}
void Canvas::Event_MouseEnter() {
  if (MouseEnter) MouseEnter();
}
void Canvas::Event_MouseExit() {
  if (MouseExit) MouseExit();
}

Label::Label(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* label = new QLabel(owner.NativeWidget());
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetWidget(label);
}

std::string Label::Text() const { return static_cast<QLabel*>(NativeWidget())->text().toStdString(); }

void Label::SetText(const std::string& text) {
  static_cast<QLabel*>(NativeWidget())->setText(QString::fromStdString(text));
}

void Label::SetAlignment(Alignment alignment) {
  const Qt::Alignment horizontal = alignment == Alignment::Center  ? Qt::AlignHCenter
                                   : alignment == Alignment::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
  static_cast<QLabel*>(NativeWidget())->setAlignment(horizontal | Qt::AlignVCenter);
}

}  // namespace platform
