#pragma once
// Menus: a menu bar is a menu item whose children are the menus. Items are
// found by name; a command's handler is bound to its item's Action.
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/ref.h"

namespace platform {

class MenuItem {
 public:
  MenuItem() = default;
  explicit MenuItem(std::string text) : Text(std::move(text)) {}
  virtual ~MenuItem() = default;

  std::string Name;
  bool AutoEnable = true;
  // "&" marks the access letter and stays part of the text; "-" makes the
  // item a separator.
  std::string Text;
  bool Visible = true;
  // "Cmd+Q" and the like: the Command key stands for Control here.
  std::string KeyboardShortcut;
  // Runs when the item is chosen; True means handled.
  std::function<bool()> Action;

  void Append(Ref<MenuItem> item);
  int Count() const { return static_cast<int>(children_.size()); }
  Ref<MenuItem> Item(int index) const;
  // The direct child of that name, or nil.
  Ref<MenuItem> Child(const std::string& name) const;
  // The item of that name anywhere below this one, or nil.
  Ref<MenuItem> FindItem(const std::string& name) const;
  bool IsSeparator() const { return Text == "-"; }

  // What choosing the item does: runs its Action.
  virtual void Choose();

 private:
  std::vector<Ref<MenuItem>> children_;
};

// An item that the desktop may show in the application's own menu.
class ApplicationMenuItem : public MenuItem {};

// The quit command: choosing it asks the application to quit.
class QuitMenuItem : public MenuItem {
 public:
  void Choose() override;
};

class MenuBar : public MenuItem {};

}  // namespace platform
