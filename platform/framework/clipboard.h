#pragma once
// The general pasteboard: one entry of several representations, written to
// the desktop's clipboard when the object is closed.
#include <memory>
#include <string>

#include "platform/framework/styledtext.h"

namespace platform {

class Clipboard {
 public:
  Clipboard();
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // Raw bytes under a type. "public.rtf" is offered as text/rtf and as
  // text/richtext; other types as they are named.
  void AddRawData(const std::string& data, const std::string& type);
  // The RTF export of styled text also offers the same text as text/html,
  // which most applications read when they read no RTF.
  void AddRawData(const RichTextData& data, const std::string& type);
  // Plain text.
  void SetText(const std::string& text);

  // What the clipboard holds now, whoever wrote it.
  std::string Text() const;
  std::string RawData(const std::string& type) const;

  // Writes the entry, at once or, while the entry before it awaits its
  // paste, in its turn (see PasteQueue); the object is empty afterwards.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
