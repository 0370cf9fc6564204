#pragma once
// A multi-line area of styled text. The program edits it through the
// selection: the selection setters style the selected range, or the style
// of what is typed next when the selection is empty. The user reads it but
// does not type into it.
#include <string>

#include "platform/framework/control.h"
#include "platform/framework/styledtext.h"

namespace platform {

class TextArea : public Control {
 public:
  TextArea(Window& owner, std::string name);
  ~TextArea() override;

  std::string Text() const;
  // Replaces the text, in the default style; the selection becomes empty
  // at its end.
  void SetText(const std::string& text);
  // In characters (code points).
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  void SetSelTextSize(double points);
  void SetSelTextFont(const std::string& font);

  const platform::StyledText& StyledText() const;

 private:
  platform::StyledText styled_;
  int selStart_ = 0;
  int selLength_ = 0;
};

}  // namespace platform
