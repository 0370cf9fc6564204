#include "platform/framework/checkbox.h"

#include <QCheckBox>

#include "platform/framework/dispatch.h"
#include "platform/framework/window.h"

namespace platform {

CheckBox::CheckBox(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* box = new QCheckBox(owner.NativeWidget());
  // Qt reports a change only when the state really changed, whoever made it.
  QObject::connect(box, &QCheckBox::toggled, [this] { Dispatch("CheckBox.Action", [&] { Event_Action(); }); });
  SetWidget(box);
  // Reachable with the Tab key in windows that take the keyboard focus.
  box->setFocusPolicy(Qt::StrongFocus);
}

std::string CheckBox::Caption() const { return static_cast<QCheckBox*>(NativeWidget())->text().toStdString(); }

void CheckBox::SetCaption(const std::string& caption) {
  static_cast<QCheckBox*>(NativeWidget())->setText(QString::fromStdString(caption));
}

bool CheckBox::Value() const { return static_cast<QCheckBox*>(NativeWidget())->isChecked(); }

void CheckBox::SetValue(bool value) { static_cast<QCheckBox*>(NativeWidget())->setChecked(value); }

void CheckBox::Event_Action() {
  if (Action) Action();
}

}  // namespace platform
