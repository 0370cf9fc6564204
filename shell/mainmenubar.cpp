/*
 * Builds the one menu bar of the run. The constructor appends the File menu and then the Edit
 * menu. Each menu's title item is looked up again by name and filled with items made by MakeItem.
 * Instance creates the bar on its first call and returns that same bar afterwards.
 */
#include "shell/mainmenubar.h"

#include <memory>
#include <string>

#include "shell/module1.h"

namespace {

// Creates the item as the given subclass, so Quit and application items keep their special kind,
// and returns it as a plain menu item; every item is visible and enables itself.
template <class Item = platform::MenuItem>
platform::Ref<platform::MenuItem> MakeItem(const std::string& name, const std::string& text,
                                           const std::string& shortcut) {
  auto item = std::make_shared<Item>();
  item->Name = name;
  item->AutoEnable = true;
  item->Text = text;
  item->Visible = true;
  item->KeyboardShortcut = shortcut;
  return platform::Ref<platform::MenuItem>(std::shared_ptr<platform::MenuItem>(item));
}

}  // namespace

MainMenuBar::MainMenuBar() {
  Untitled0();
  Untitled1();
}

void MainMenuBar::Untitled0() {
  Append(MakeItem("FileMenu", "&File", ""));
  // The title item is looked up by the name just given to it, and the File entries are appended
  // under it.
  const platform::Ref<platform::MenuItem> file = Child("FileMenu");
  file->Append(MakeItem<platform::QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
  // An empty language code gives these localized captions in the user's language.
  file->Append(MakeItem("FileLoadState", Module1::LoadState(""), ""));
  file->Append(MakeItem("FileSaveState", Module1::SaveState(""), ""));
  file->Append(MakeItem<platform::ApplicationMenuItem>("FileAboutTovalith", Module1::AboutTovalith(""), ""));
  file->Append(MakeItem<platform::ApplicationMenuItem>("FilePreferences", Module1::Preferences(""), ""));
}

void MainMenuBar::Untitled1() {
  Append(MakeItem("EditMenu", "&Edit", ""));
  const platform::Ref<platform::MenuItem> edit = Child("EditMenu");
  edit->Append(MakeItem("EditUndo", "&Undo", "Cmd+Z"));
  edit->Append(MakeItem("EditSeparator1", "-", ""));
  edit->Append(MakeItem("EditCut", "Cu&t", "Cmd+X"));
  edit->Append(MakeItem("EditCopy", "&Copy", "Cmd+C"));
  edit->Append(MakeItem("EditPaste", "&Paste", "Cmd+V"));
  edit->Append(MakeItem("EditClear", "&Delete", ""));
  edit->Append(MakeItem("EditSeparator2", "-", ""));
  edit->Append(MakeItem("EditSelectAll", "Select &All", "Cmd+A"));
}

platform::Ref<MainMenuBar> MainMenuBar::Instance() {
  static platform::Ref<MainMenuBar> instance = platform::MakeRef<MainMenuBar>();
  return instance;
}
