/*
 * Builds each control's toolkit widget as a child of its window's native widget, and turns the
 * widget's events into the control's Event_ methods, each run through Dispatch under a name such
 * as "Canvas.MouseDown". Control keeps the widget pointer that SetWidget stores, and every
 * geometry, visibility and help tag call reads it, so a subclass constructor calls SetWidget
 * before any of them. The canvas, the arrows, the button and the rectangle draw themselves in
 * private widget classes. Their settings live on those widgets and are reached by casting
 * NativeWidget back to the widget's class.
 */
#include "platform/framework/control.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include "platform/framework/dispatch.h"
#include "platform/framework/window.h"

namespace platform {
namespace {

// Forwards paint and mouse events to its Canvas. Mouse tracking makes moves arrive even while no
// button is held, and NoFocus keeps the canvas out of keyboard focus.
class CanvasWidget final : public QWidget {
 public:
  CanvasWidget(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The backdrop is drawn first, at its own size from the top left, so whatever the Paint
    // handler draws lies over it.
    if (canvas_.Backdrop()) painter.drawPixmap(0, 0, canvas_.Backdrop()->Pixmap());
    Graphics g(painter, width(), height());
    Dispatch("Canvas.Paint", [&] { canvas_.Event_Paint(g); });
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // Remembers whether MouseDown asked for this press's MouseUp; when no handler is bound, the
    // press counts as unclaimed.
    pressHandled_ = Dispatch("Canvas.MouseDown", [&] { return canvas_.Event_MouseDown(at.x(), at.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release is passed on only after a press that MouseDown claimed, and only once, because the
    // flag is cleared first.
    if (!pressHandled_) return;
    pressHandled_ = false;
    const QPoint at = event->position().toPoint();
    Dispatch("Canvas.MouseUp", [&] { canvas_.Event_MouseUp(at.x(), at.y()); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    Dispatch("Canvas.MouseMove", [&] { canvas_.Event_MouseMove(at.x(), at.y()); });
  }
  void enterEvent(QEnterEvent*) override {
    Dispatch("Canvas.MouseEnter", [&] { canvas_.Event_MouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    Dispatch("Canvas.MouseExit", [&] { canvas_.Event_MouseExit(); });
  }

 private:
  Canvas& canvas_;
  bool pressHandled_ = false;
};

// Two arrow buttons, up above down. A held arrow repeats after a pause,
// as a stepper does.
class ArrowsWidget final : public QWidget {
 public:
  ArrowsWidget(UpDownArrows& arrows, QWidget* parent) : QWidget(parent), arrows_(arrows) {
    repeat_.setTimerType(Qt::PreciseTimer);
    // The press starts the timer with kRepeatDelay, and each timeout sets the interval to
    // kRepeatInterval, so a held arrow raises at the press, again after 400 ms, then every 80 ms.
    QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
      repeat_.setInterval(kRepeatInterval);
      Raise();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const QStyle::SubControl part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      QStyleOption arrow;
      arrow.initFrom(this);
      const bool up = part == QStyle::SC_SpinBoxUp;
      // The top half is the up arrow and the rest is the down arrow; with a height of 21, up
      // covers rows 0 to 9 and down the 11 rows from row 10.
      arrow.rect = up ? QRect(0, 0, width(), height() / 2) : QRect(0, height() / 2, width(), height() - height() / 2);
      // Only the pressed arrow gets the palette's mid colour behind it.
      if (pressed_ == part) painter.fillRect(arrow.rect, palette().mid());
      style()->drawPrimitive(up ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown, &arrow, &painter, this);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Only the left button presses an arrow; a y below half the height picks the up arrow.
    pressed_ = event->position().y() < height() / 2.0 ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
    update();
    // Raises once right away; the timer then takes over the repeats.
    Raise();
    repeat_.start(kRepeatDelay);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    // A release of any button ends the repeat and clears the pressed look.
    repeat_.stop();
    pressed_ = QStyle::SC_None;
    update();
  }

 private:
  static constexpr int kRepeatDelay = 400;
  static constexpr int kRepeatInterval = 80;
  // Raises nothing while pressed_ is SC_None.
  void Raise() {
    if (pressed_ == QStyle::SC_SpinBoxUp) Dispatch("UpDownArrows.Up", [&] { arrows_.Event_Up(); });
    if (pressed_ == QStyle::SC_SpinBoxDown) Dispatch("UpDownArrows.Down", [&] { arrows_.Event_Down(); });
  }
  UpDownArrows& arrows_;
  QTimer repeat_;
  QStyle::SubControl pressed_ = QStyle::SC_None;
};

// A push button whose caption may sit at its left edge, and ends in an
// ellipsis where it is too long for the button. Drawn here rather than
// through a style sheet: a style sheet brings the toolkit's style sheet
// machinery and CSS parser along, about half a megabyte of memory.
class ButtonWidget final : public QPushButton {
 public:
  explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {}
  bool captionLeft = false;

 protected:
  // A centred caption goes through the style's whole push button drawing, with its text cut to
  // fit. A left caption has the bevel drawn alone, and its text is then drawn here.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!captionLeft) {
      const QRect caption = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
      option.text = Shown(option.text, caption.width());
      painter.drawControl(QStyle::CE_PushButton, option);
      return;
    }
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // Inside the bevel's frame, with an inset on the left.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // visualRect mirrors the inset rectangle for right-to-left layouts, so there the inset sits on
    // the right.
    QRect caption = QStyle::visualRect(option.direction, option.rect,
                                       option.rect.adjusted(frame + kCaptionInset, frame, -frame, -frame));
    // A checked or sunken button shifts its caption by the style's button shift metrics.
    if (option.state & (QStyle::State_On | QStyle::State_Sunken)) {
      caption.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Where the style does not underline shortcuts, the mnemonic marker is hidden instead.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, caption, flags, option.palette, option.state & QStyle::State_Enabled,
                          Shown(option.text, caption.width()), QPalette::ButtonText);
  }
  // The help tag; without one, a caption cut short shows whole.
  bool event(QEvent* event) override {
    // Every event other than a tooltip request, and a tooltip request when a help tag is set, goes
    // to the toolkit as usual.
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty()) return QPushButton::event(event);
    // cut_ holds what the last paint found, so the full caption shows only when the drawn one was
    // elided; otherwise any open tooltip is hidden.
    if (cut_) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    } else {
      QToolTip::hideText();
    }
    // Returning true marks the tooltip event as handled.
    return true;
  }

 private:
  static constexpr int kCaptionInset = 6;
  // The caption as it fits in that width, cut short with an ellipsis.
  QString Shown(const QString& caption, int width) {
    const QString shown = fontMetrics().elidedText(caption, Qt::ElideRight, width);
    // Each paint sets this, and the tooltip handling in event reads it.
    cut_ = shown != caption;
    return shown;
  }
  bool cut_ = false;
};

class RectangleWidget final : public QWidget {
 public:
  explicit RectangleWidget(QWidget* parent) : QWidget(parent) {}
  // A new rectangle has a white fill and a one-pixel border; both border colours start as Color's
  // zero values, which draw black.
  Color fill = RGB(255, 255, 255);
  int borderWidth = 1;
  Color topLeft;
  Color bottomRight;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Alpha is not read here: the fill and the border are drawn opaque.
    painter.fillRect(rect(), QColor(fill.red, fill.green, fill.blue));
    const int b = borderWidth;
    const QColor light(topLeft.red, topLeft.green, topLeft.blue);
    const QColor dark(bottomRight.red, bottomRight.green, bottomRight.blue);
    // The light strips go first along the top and left, then the dark ones along the bottom and
    // right, so the dark colour covers the bottom-left and top-right corners.
    painter.fillRect(0, 0, width(), b, light);
    painter.fillRect(0, 0, b, height(), light);
    painter.fillRect(0, height() - b, width(), b, dark);
    painter.fillRect(width() - b, 0, b, height(), dark);
  }
};

}  // namespace

Control::Control(Window& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Control::~Control() = default;

// Names the widget after the control and keeps it out of keyboard focus; widget_ is null until
// this runs.
void Control::SetWidget(QWidget* widget) {
  widget_ = widget;
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->setFocusPolicy(Qt::NoFocus);
}

int Control::Left() const { return widget_->x(); }
int Control::Top() const { return widget_->y(); }
int Control::Width() const { return widget_->width(); }
int Control::Height() const { return widget_->height(); }
void Control::SetLeft(int left) { widget_->move(left, widget_->y()); }
void Control::SetTop(int top) { widget_->move(widget_->x(), top); }
void Control::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
// Uses isHidden, so a control counts as visible when it was not hidden itself, even while its
// window is not shown.
bool Control::Visible() const { return !widget_->isHidden(); }
void Control::SetVisible(bool visible) { widget_->setVisible(visible); }
bool Control::Enabled() const { return widget_->isEnabled(); }
void Control::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
std::string Control::HelpTag() const { return widget_->toolTip().toStdString(); }
void Control::SetHelpTag(const std::string& helpTag) { widget_->setToolTip(QString::fromStdString(helpTag)); }
void Control::Invalidate() { widget_->update(); }

void Control::Event_Open() {
  if (Open) Open();
}

Canvas::Canvas(Window& owner, std::string name) : Control(owner, std::move(name)) {
  // The widget's parent is the window's native widget, which deletes it as a toolkit child; the
  // control's destructor leaves it alone.
  SetWidget(new CanvasWidget(*this, owner.NativeWidget()));
}

void Canvas::SetBackdrop(Ref<Picture> picture) {
  backdrop_ = std::move(picture);
  // Repaints, so the new backdrop, or its removal when the Ref is null, shows at the next paint.
  Invalidate();
}

void Canvas::Event_Paint(Graphics& g) {
  if (Paint) Paint(g);
}
// With no handler bound, the press is not claimed, so its release raises no MouseUp.
bool Canvas::Event_MouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }
void Canvas::Event_MouseUp(int x, int y) {
  if (MouseUp) MouseUp(x, y);
}
void Canvas::Event_MouseMove(int x, int y) {
  if (MouseMove) MouseMove(x, y);
}
void Canvas::Event_MouseEnter() {
  if (MouseEnter) MouseEnter();
}
void Canvas::Event_MouseExit() {
  if (MouseExit) MouseExit();
}

Label::Label(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* label = new QLabel(owner.NativeWidget());
  // PlainText keeps markup in the text from being rendered. The label lets mouse events through to
  // the widgets under it.
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetWidget(label);
}

std::string Label::Text() const { return static_cast<QLabel*>(NativeWidget())->text().toStdString(); }

void Label::SetText(const std::string& text) {
  static_cast<QLabel*>(NativeWidget())->setText(QString::fromStdString(text));
}

void Label::SetAlignment(Alignment alignment) {
  // Left, and any value other than Center or Right, aligns left; the text is always centred
  // vertically.
  const Qt::Alignment horizontal = alignment == Alignment::Center  ? Qt::AlignHCenter
                                   : alignment == Alignment::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
  static_cast<QLabel*>(NativeWidget())->setAlignment(horizontal | Qt::AlignVCenter);
}

BevelButton::BevelButton(Window& owner, std::string name) : Control(owner, std::move(name)) {
  auto* button = new ButtonWidget(owner.NativeWidget());
  // Each click raises Action through Dispatch. The connection's context is the button, so it goes
  // away with the widget.
  QObject::connect(button, &QPushButton::clicked, button, [this] { Dispatch("BevelButton.Action", [&] { Event_Action(); }); });
  SetWidget(button);
}

std::string BevelButton::Caption() const { return static_cast<QPushButton*>(NativeWidget())->text().toStdString(); }

void BevelButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(NativeWidget())->setText(QString::fromStdString(caption));
}

void BevelButton::SetCaptionAlignment(CaptionAlignment alignment) {
  // Left sets captionLeft and Center clears it; the repaint then lays the caption out the new way.
  static_cast<ButtonWidget*>(NativeWidget())->captionLeft = alignment == CaptionAlignment::Left;
  Invalidate();
}

void BevelButton::SetTextFont(const std::string& font) {
  // Starts from the widget's current font, so whatever SetFontFamily leaves untouched stays as it
  // was.
  QFont qfont = NativeWidget()->font();
  SetFontFamily(qfont, font);
  NativeWidget()->setFont(qfont);
}

void BevelButton::Event_Action() {
  if (Action) Action();
}

UpDownArrows::UpDownArrows(Window& owner, std::string name) : Control(owner, std::move(name)) {
  SetWidget(new ArrowsWidget(*this, owner.NativeWidget()));
}

void UpDownArrows::Event_Up() {
  if (Up) Up();
}

void UpDownArrows::Event_Down() {
  if (Down) Down();
}

Rectangle::Rectangle(Window& owner, std::string name) : Control(owner, std::move(name)) {
  SetWidget(new RectangleWidget(owner.NativeWidget()));
}

void Rectangle::SetFillColor(Color color) {
  // The widget reads its settings at the next paint, which Invalidate asks for.
  static_cast<RectangleWidget*>(NativeWidget())->fill = color;
  Invalidate();
}

void Rectangle::SetBorderWidth(int width) {
  static_cast<RectangleWidget*>(NativeWidget())->borderWidth = width;
  Invalidate();
}

void Rectangle::SetBorderColors(Color topLeft, Color bottomRight) {
  auto* widget = static_cast<RectangleWidget*>(NativeWidget());
  widget->topLeft = topLeft;
  widget->bottomRight = bottomRight;
  Invalidate();
}

}  // namespace platform
