#pragma once
// Modal dialogs: the message box and the open and save file dialogs, and
// the default browser.
#include <functional>
#include <string>

#include "platform/framework/folderitem.h"
#include "platform/framework/ref.h"

namespace platform {

struct MessageDialogButton {
  std::string Caption;
  bool Visible = false;
};

class MessageDialog {
 public:
  enum class Answer { Action, Cancel, Alternate };

  // 0 note, 1 caution, 2 stop, 3 question.
  int Icon = 0;
  MessageDialogButton ActionButton{"OK", true};
  MessageDialogButton CancelButton{"Cancel", false};
  MessageDialogButton AlternateButton{"Don't Save", false};
  std::string Message;
  std::string Explanation;

  // Shows the dialog and waits for the user's choice. Closing the box
  // without a button counts as the cancel button when it is shown, else as
  // the action button. While the session ends nobody can answer: the box
  // is not shown and answers with the action button.
  Answer ShowModal() const;
};

// The open dialog: the chosen file, or nil when the user cancels (or the
// session ends, and nobody can answer). The filter names the kind of file
// the dialog offers.
Ref<FolderItem> GetOpenFolderItem(const std::string& filter);
// The save dialog, proposing the default name: the chosen item, or nil.
Ref<FolderItem> GetSaveFolderItem(const std::string& filter, const std::string& defaultName);

// Opens the address in the default browser; false when no browser could be
// started.
bool ShowURL(const std::string& url);

// What a file dialog asks, for a test that answers it.
struct FileDialogRequest {
  bool save = false;
  std::string filter;
  std::string defaultName;
};

// Let a test answer the dialogs and see the opened addresses instead of a
// user; pass nothing to give them back to the user. A file answer of ""
// cancels the dialog.
void AnswerMessageDialogs(std::function<MessageDialog::Answer(const MessageDialog&)> answer);
void AnswerFileDialogs(std::function<std::string(const FileDialogRequest&)> answer);
// The observer answers whether a browser could be started.
void ObserveShowURL(std::function<bool(const std::string&)> observer);

}  // namespace platform
