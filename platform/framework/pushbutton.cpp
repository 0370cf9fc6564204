/*
 * Backs PushButton with a QPushButton subclass. It passes mouse presses and releases through
 * Dispatch to the button's handlers, and keeps the caption on that widget. A release reaches
 * MouseUp only when MouseDown answered true for the same press, and a button without MouseDown
 * never gets one.
 */
#include "platform/framework/pushbutton.h"

#include <QMouseEvent>
#include <QPushButton>

#include "platform/framework/dispatch.h"
#include "platform/framework/window.h"

namespace platform {
namespace {

class PushButtonWidget final : public QPushButton {
 public:
  PushButtonWidget(PushButton& button, QWidget* parent) : QPushButton(parent), button_(button) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The base class runs first, so the native button keeps its own press handling before the
    // handler is called.
    QPushButton::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // Dispatch passes back MouseDown's answer, which decides whether the matching release is
    // delivered.
    pressHandled_ = Dispatch("PushButton.MouseDown", [&] { return button_.Event_MouseDown(at.x(), at.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPushButton::mouseReleaseEvent(event);
    if (!pressHandled_) return;
    // Cleared before delivery, so each press gives at most one MouseUp.
    pressHandled_ = false;
    const QPoint at = event->position().toPoint();
    Dispatch("PushButton.MouseUp", [&] { button_.Event_MouseUp(at.x(), at.y()); });
  }

 private:
  PushButton& button_;
  bool pressHandled_ = false;
};

}  // namespace

PushButton::PushButton(Window& owner, std::string name) : Control(owner, std::move(name)) {
  SetWidget(new PushButtonWidget(*this, owner.NativeWidget()));
}

std::string PushButton::Caption() const { return static_cast<QPushButton*>(NativeWidget())->text().toStdString(); }

void PushButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(NativeWidget())->setText(QString::fromStdString(caption));
}

bool PushButton::Event_MouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }

void PushButton::Event_MouseUp(int x, int y) {
  if (MouseUp) MouseUp(x, y);
}

}  // namespace platform
