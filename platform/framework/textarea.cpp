#include "platform/framework/textarea.h"

#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "platform/framework/window.h"

namespace platform {

TextArea::TextArea(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* edit = new QTextEdit(owner.NativeWidget());
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setLineWrapMode(QTextEdit::WidgetWidth);
  SetWidget(edit);
  edit->viewport()->setFocusPolicy(Qt::NoFocus);
}

TextArea::~TextArea() = default;

std::string TextArea::Text() const { return styled_.Text(); }

void TextArea::SetText(const std::string& text) {
  styled_.SetText(text);
  selStart_ = static_cast<int>(styled_.Length());
  selLength_ = 0;
  Changed();
}

int TextArea::SelStart() const { return selStart_; }

void TextArea::SetSelStart(int start) {
  selStart_ = std::clamp(start, 0, static_cast<int>(styled_.Length()));
  selLength_ = 0;
}

int TextArea::SelLength() const { return selLength_; }

void TextArea::SetSelLength(int length) {
  selLength_ = std::clamp(length, 0, static_cast<int>(styled_.Length()) - selStart_);
}

void TextArea::SetSelTextSize(double points) {
  styled_.SetSize(selStart_, selLength_, points);
  Changed();
}

void TextArea::SetSelTextFont(const std::string& font) {
  styled_.SetFont(selStart_, selLength_, font);
  Changed();
}

const platform::StyledText& TextArea::StyledText() const { return styled_; }

void TextArea::Changed() {
  // The model is the text; the widget shows it once the program's changes
  // of this event are over, so a run of setters renders it once.
  if (syncPosted_) return;
  syncPosted_ = true;
  QTimer::singleShot(0, NativeWidget(), [this] {
    syncPosted_ = false;
    static_cast<QTextEdit*>(NativeWidget())->setHtml(QString::fromStdString(styled_.HTMLData()));
  });
}

}  // namespace platform
