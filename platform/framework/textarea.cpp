#include "platform/framework/textarea.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

#include "platform/framework/window.h"

namespace platform {
namespace {

// Shows the styled text on white inside a border, with a vertical scroll
// bar. The text is laid out only when it is painted: laying out text loads
// fonts, which an area that is never seen must not cost at start.
class TextAreaWidget final : public QAbstractScrollArea {
 public:
  TextAreaWidget(const StyledText& text, QWidget* parent) : QAbstractScrollArea(parent), text_(text) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    viewport()->setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    QTextDocument document;
    document.setHtml(QString::fromStdString(text_.HTMLData()));
    document.setTextWidth(viewport()->width());
    document.drawContents(&painter, viewport()->rect());
  }

 private:
  const StyledText& text_;
};

}  // namespace

TextArea::TextArea(Window& owner, std::string name) : Control(owner, std::move(name)) {
  SetWidget(new TextAreaWidget(styled_, owner.NativeWidget()));
}

TextArea::~TextArea() = default;

std::string TextArea::Text() const { return styled_.Text(); }

void TextArea::SetText(const std::string& text) {
  styled_.SetText(text);
  selStart_ = static_cast<int>(styled_.Length());
  selLength_ = 0;
  Invalidate();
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
  Invalidate();
}

void TextArea::SetSelTextFont(const std::string& font) {
  styled_.SetFont(selStart_, selLength_, font);
  Invalidate();
}

const platform::StyledText& TextArea::StyledText() const { return styled_; }

}  // namespace platform
