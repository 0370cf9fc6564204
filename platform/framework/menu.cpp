#include "platform/framework/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/framework/application.h"
#include "platform/framework/dispatch.h"

namespace platform {
namespace {

QKeySequence ToKeySequence(const std::string& shortcut) {
  QString text = QString::fromStdString(shortcut);
  text.replace("Cmd+", "Ctrl+");
  return QKeySequence(text);
}

void AddEntry(QMenu& menu, const Ref<MenuItem>& item) {
  if (!item->Visible) return;
  if (item->IsSeparator()) {
    menu.addSeparator();
    return;
  }
  if (item->Count() > 0) {
    QMenu* submenu = menu.addMenu(QString::fromStdString(item->Text));
    detail::FillNativeMenu(*submenu, *item);
    return;
  }
  QAction* action = menu.addAction(QString::fromStdString(item->Text));
  action->setShortcut(ToKeySequence(item->KeyboardShortcut));
  if (dynamic_cast<const QuitMenuItem*>(item.Get()) != nullptr) action->setMenuRole(QAction::QuitRole);
  Ref<MenuItem> chosen = item;
  QObject::connect(action, &QAction::triggered, [chosen] { Dispatch("MenuItem.Action", [&] { chosen->Choose(); }); });
}

}  // namespace

void MenuItem::Append(Ref<MenuItem> item) { children_.push_back(std::move(item)); }

Ref<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Ref<MenuItem> MenuItem::Child(const std::string& name) const {
  for (const Ref<MenuItem>& child : children_) {
    if (child->Name == name) return child;
  }
  return nullptr;
}

Ref<MenuItem> MenuItem::FindItem(const std::string& name) const {
  for (const Ref<MenuItem>& child : children_) {
    if (child->Name == name) return child;
    if (Ref<MenuItem> found = child->FindItem(name)) return found;
  }
  return nullptr;
}

void MenuItem::Choose() {
  if (Action) Action();
}

void QuitMenuItem::Choose() {
  if (Action && Action()) return;
  Application::Current().Quit();
}

namespace detail {

void FillNativeMenu(QMenu& menu, const MenuItem& items) {
  for (int i = 0; i < items.Count(); ++i) AddEntry(menu, items.Item(i));
}

void FillNativeMenuBar(QMenuBar& bar, const MenuBar& menus) {
  for (int i = 0; i < menus.Count(); ++i) {
    const Ref<MenuItem> menu = menus.Item(i);
    if (!menu->Visible) continue;
    FillNativeMenu(*bar.addMenu(QString::fromStdString(menu->Text)), *menu);
  }
}

}  // namespace detail

}  // namespace platform
