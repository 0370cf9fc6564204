/*
 * Keeps a menu tree in which each item holds its children in order, found by index or by name.
 * Choosing an item runs its Action.
 */
#include "platform/framework/menu.h"

#include "platform/framework/application.h"

namespace platform {

void MenuItem::Append(Ref<MenuItem> item) { children_.push_back(std::move(item)); }

Ref<MenuItem> MenuItem::Item(int index) const {
  // An index that is out of range gives nil rather than throwing.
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
    // The search is depth-first: a child's whole subtree is searched before its later siblings.
    if (Ref<MenuItem> found = child->FindItem(name)) return found;
  }
  return nullptr;
}

void MenuItem::Choose() {
  if (Action) Action();
}

void QuitMenuItem::Choose() {
  // Quits only when there is no Action or the Action returns false.
  if (Action && Action()) return;
  Application::Current().Quit();
}

}  // namespace platform
