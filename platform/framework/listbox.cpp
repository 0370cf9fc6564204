#include "platform/framework/listbox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "platform/framework/dispatch.h"
#include "platform/framework/input.h"
#include "platform/framework/snapshot.h"
#include "platform/framework/startfonts.h"
#include "platform/framework/text.h"
#include "platform/framework/tooltip.h"
#include "platform/framework/window.h"

namespace platform {
namespace {

constexpr int kTextPadding = 3;
// A wheel notch as Qt counts it.
constexpr int kWheelStep = 120;
// How often a list holding the keyboard looks for a press outside it; a
// person's click holds the button down for several times as long.
constexpr int kFocusWatchInterval = 5;
// How long the cells whose text needs other fonts wait for their frame: the
// event loop goes idle once, which sends the frame before it to the display.
constexpr int kOtherFontsDelay = 5;
constexpr const char* kFitWidth = "fit";

struct Row {
  std::vector<std::string> cells;
  std::string tag;
  bool selected = false;
};

// Whether the font itself lacks a character of the text, which the toolkit
// then looks for in other fonts: it asks fontconfig for a list of them and
// matches them one by one, the slowest part of drawing a line.
bool NeedsOtherFonts(const QFont& font, const QString& text) {
  // Latin letters in a family that fontconfig lists without the Latin
  // script (a font for Arabic, say) are taken as lacking, without loading
  // the font: the answer only decides which frame draws the text.
  const bool latinLetters = std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x80 && c.isLetter();
  });
  if (latinLetters) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(font.family());
    if (!systems.isEmpty() && !systems.contains(QFontDatabase::Latin)) return true;
  }
  const QRawFont own = QRawFont::fromFont(font);
  if (!own.isValid()) return false;
  for (const char32_t c : text.toUcs4()) {
    if (!own.supportsCharacter(c)) return true;
  }
  return false;
}

}  // namespace

struct Listbox::Impl {
  std::vector<Row> rows;
  int columnCount = 1;
  std::vector<std::string> widthSpecs;
  // The widths of the "fit" columns, worked out when first asked for after
  // a change of the texts or the font; -1 until then.
  std::vector<int> fittedWidths;
  std::vector<Alignment> alignments;
  SelectionType selectionType = SelectionType::Single;
  int defaultRowHeight = 0;
  // The height of a row sized from the text, kept from the last change of
  // the font or its size.
  int textRowHeight = 0;
  std::string font = "System";
  double textSize = 0;
  GridLines horizontal = GridLines::Default;
  GridLines vertical = GridLines::Default;
  bool focused = false;
  // The press during which the list took the keyboard (the press on a
  // button that opens it) is not a press outside it.
  bool heldSinceFocus = false;
  QTimer focusWatch;
};

class ListboxWidget final : public QAbstractScrollArea {
 public:
  ListboxWidget(Listbox& list, QWidget* parent) : QAbstractScrollArea(parent), list_(list) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  }

  // Where the rows lie, in the list's coordinates: inside the border, left
  // of the scroll bar while it shows. Worked out from the list's own size,
  // so that it holds for a list that has not been shown yet as well.
  QRect RowArea() const {
    const int frame = frameWidth();
    QRect area(frame, frame, width() - 2 * frame, height() - 2 * frame);
    if (RowsOutOfView() > 0 && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
      area.setWidth(area.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    }
    return area;
  }
  int RowsInView() const {
    const int frame = frameWidth();
    return std::max(1, (height() - 2 * frame) / std::max(1, list_.RowHeight()));
  }
  int RowsOutOfView() const { return std::max(0, list_.ListCount() - RowsInView()); }
  QPoint ToList(QPointF viewportPoint) const { return viewportPoint.toPoint() + RowArea().topLeft(); }

  // Keeps the scroll range in whole rows: the last row can come to the
  // bottom edge, no further.
  void UpdateScrollRange() {
    verticalScrollBar()->setRange(0, RowsOutOfView());
    verticalScrollBar()->setPageStep(RowsInView());
  }

  void ReleaseKeyboard() {
    if (!list_.impl_->focused) return;
    list_.impl_->focused = false;
    list_.impl_->focusWatch.stop();
    qApp->removeEventFilter(this);
    releaseKeyboard();
    Dispatch("Listbox.LostFocus", [&] { list_.Event_LostFocus(); });
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
  }
  void mousePressEvent(QMouseEvent* event) override;
  // The second press of a double click is a press like the first.
  void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!pressHandled_ || event->button() != Qt::LeftButton) return;
    pressHandled_ = false;
    const QPoint at = ToList(event->position());
    Dispatch("Listbox.MouseUp", [&] { list_.Event_MouseUp(at.x(), at.y()); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = ToList(event->position());
    Dispatch("Listbox.MouseMove", [&] { list_.Event_MouseMove(at.x(), at.y()); });
  }
  void enterEvent(QEnterEvent*) override {
    Dispatch("Listbox.MouseEnter", [&] { list_.Event_MouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    Dispatch("Listbox.MouseExit", [&] { list_.Event_MouseExit(); });
  }
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void hideEvent(QHideEvent*) override {
    ReleaseKeyboard();
    // Fonts of the rows' own (a list of fonts, each row in its font) go
    // with the list: a few megabytes when it showed a score of fonts.
    if (std::exchange(drewInOtherFonts_, false)) ReleaseFonts();
  }
  // A press anywhere else in the program takes the keyboard from the list.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && !list_.impl_->heldSinceFocus) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget != this && !isAncestorOf(widget)) ReleaseKeyboard();
    }
    return false;
  }

 private:
  Listbox& list_;
  bool pressHandled_ = false;
  QPoint wheelRest_;
  // Some cell's text was drawn in a font family other than the list's.
  bool drewInOtherFonts_ = false;
  // The cells, by row and column, whose text was last drawn cut short.
  std::set<std::pair<int, int>> cutCells_;
  // Set while the cells whose text needs other fonts are drawn: for every
  // list, since a list that lies over or under another one paints with it.
  static bool drawingOtherFonts_;
};

bool ListboxWidget::drawingOtherFonts_ = false;

void ListboxWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().base());
  const Listbox::Impl& impl = *list_.impl_;
  const int rowHeight = list_.RowHeight();
  const int first = list_.ScrollPosition();
  const int width = RowArea().width();
  const int height = RowArea().height();
  const QFont listFont = list_.CellFont();

  // Worked out once: each width depends on every column's.
  std::vector<int> columnWidths;
  for (int column = 0; column < impl.columnCount; ++column) columnWidths.push_back(list_.ColumnWidth(column));

  // Cells whose text needs other fonts are drawn in a frame of their own
  // right after this one, so that the rest shows without waiting for the
  // search for those fonts.
  QRegion later;
  for (int row = first; row < list_.ListCount() && (row - first) * rowHeight < height; ++row) {
    const int top = (row - first) * rowHeight;
    int left = 0;
    for (int column = 0; column < impl.columnCount && left < width; ++column) {
      const int cellWidth = columnWidths[column];
      const QRect cell(left, top, cellWidth, rowHeight);
      left += cellWidth;
      if (!event->rect().intersects(cell)) continue;
      painter.save();
      painter.setClipRect(cell);
      painter.translate(cell.topLeft());
      painter.setFont(listFont);
      Graphics g(painter, cell.width(), cell.height());
      const bool selected = impl.rows[row].selected;
      if (!Dispatch("Listbox.CellBackgroundPaint", [&] { return list_.Event_CellBackgroundPaint(g, row, column); }) &&
          selected) {
        painter.fillRect(0, 0, cell.width(), cell.height(), palette().highlight());
      }
      const QColor textColour = selected ? palette().highlightedText().color() : palette().text().color();
      g.SetForeColor(RGB(textColour.red(), textColour.green(), textColour.blue()));
      const int baseline = (rowHeight + painter.fontMetrics().ascent() - painter.fontMetrics().descent()) / 2;
      const bool textPainted = Dispatch(
          "Listbox.CellTextPaint", [&] { return list_.Event_CellTextPaint(g, row, column, kTextPadding, baseline); });
      if (painter.font().family() != listFont.family()) drewInOtherFonts_ = true;
      if (!textPainted) {
        const Listbox::Alignment alignment =
            column < static_cast<int>(impl.alignments.size()) ? impl.alignments[column] : Listbox::Alignment::Default;
        const Qt::Alignment horizontal = alignment == Listbox::Alignment::Center  ? Qt::AlignHCenter
                                         : alignment == Listbox::Alignment::Right ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
        const QString text = QString::fromStdString(list_.Cell(row, column));
        if (!drawingOtherFonts_ && !Snapshot::Drawing() && NeedsOtherFonts(painter.font(), text)) {
          later += cell;
        } else {
          const QRect textArea(kTextPadding, 0, cell.width() - 2 * kTextPadding, cell.height());
          // One character wider than its cell (a wide glyph of the grid) is
          // shown as far as it goes rather than replaced by the ellipsis.
          const QString shown = text.toUcs4().size() > 1
                                    ? painter.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width())
                                    : text;
          if (shown != text) {
            cutCells_.insert({row, column});
          } else {
            cutCells_.erase({row, column});
          }
          painter.drawText(textArea, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
      }
      painter.restore();
    }
  }

  if (!later.isEmpty()) {
    QTimer::singleShot(kOtherFontsDelay, this, [this, later] {
      // The list fills what it paints: told so for this repaint, the
      // toolkit draws these cells alone instead of everything under them
      // first. Not for good, since then a repaint of the list's frame would
      // leave the rows out, taking them for drawn by the list itself.
      // They look through every installed font for the characters.
      AllFontsNeeded();
      drawingOtherFonts_ = true;
      viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
      viewport()->repaint(later);
      viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
      drawingOtherFonts_ = false;
    });
  }

  const QPen dotted(palette().mid().color(), 1, Qt::DotLine);
  painter.setPen(dotted);
  if (impl.horizontal == Listbox::GridLines::ThinDotted) {
    const int rows = std::min(list_.ListCount() - first, height / std::max(1, rowHeight) + 1);
    for (int row = 1; row <= rows; ++row) painter.drawLine(0, row * rowHeight - 1, width, row * rowHeight - 1);
  }
  if (impl.vertical == Listbox::GridLines::ThinDotted) {
    int left = 0;
    for (int column = 0; column + 1 < impl.columnCount && left < width; ++column) {
      left += columnWidths[column];
      painter.drawLine(left - 1, 0, left - 1, height);
    }
  }
}

void ListboxWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = ToList(event->position());
  pressHandled_ = Dispatch("Listbox.MouseDown", [&] { return list_.Event_MouseDown(at.x(), at.y()); });
  if (pressHandled_) return;
  const int row = list_.RowFromXY(at.x(), at.y());
  const int column = list_.ColumnFromXY(at.x(), at.y());
  if (row < 0 || column < 0) return;
  if (Dispatch("Listbox.CellClick", [&] { return list_.Event_CellClick(row, column, at.x(), at.y()); })) return;
  if (list_.impl_->selectionType == Listbox::SelectionType::Multiple &&
      (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
    list_.impl_->rows[row].selected = !list_.impl_->rows[row].selected;
    viewport()->update();
  } else {
    list_.SetListIndex(row);
  }
}

void ListboxWidget::wheelEvent(QWheelEvent* event) {
  // Qt counts a turn away from the user as positive; the list's later rows
  // lie the other way.
  wheelRest_ += event->angleDelta();
  const int deltaX = -(wheelRest_.x() / kWheelStep);
  const int deltaY = -(wheelRest_.y() / kWheelStep);
  wheelRest_ = QPoint(wheelRest_.x() % kWheelStep, wheelRest_.y() % kWheelStep);
  if (deltaX == 0 && deltaY == 0) return;
  const QPoint at = ToList(event->position());
  if (Dispatch("Listbox.MouseWheel", [&] { return list_.Event_MouseWheel(at.x(), at.y(), deltaX, deltaY); })) return;
  list_.SetScrollPosition(list_.ScrollPosition() + deltaY);
}

void ListboxWidget::keyPressEvent(QKeyEvent* event) {
  std::string key;
  switch (event->key()) {
    case Qt::Key_Escape: key = "\x1b"; break;
    case Qt::Key_Up: key = "\x1e"; break;
    case Qt::Key_Down: key = "\x1f"; break;
    case Qt::Key_Left: key = "\x1c"; break;
    case Qt::Key_Right: key = "\x1d"; break;
    default: key = event->text().toStdString(); break;
  }
  if (key.empty()) return;
  if (Dispatch("Listbox.KeyDown", [&] { return list_.Event_KeyDown(key); })) return;
  // The list's own keys: the arrows move the selection by one row.
  const int step = key == "\x1e" ? -1 : key == "\x1f" ? 1 : 0;
  if (step == 0) return;
  list_.SetListIndex(std::clamp(list_.ListIndex() + step, 0, list_.ListCount() - 1));
}

bool ListboxWidget::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QPoint at = ToList(help->pos());
  const std::pair<int, int> cell(list_.RowFromXY(at.x(), at.y()), list_.ColumnFromXY(at.x(), at.y()));
  // A tooltip the program shows itself stays.
  if (!Tooltip::ShownText().empty()) return true;
  if (cutCells_.count(cell) == 1) {
    QToolTip::showText(help->globalPos(), QString::fromStdString(list_.Cell(cell.first, cell.second)), viewport());
  } else {
    QToolTip::hideText();
  }
  return true;
}

Listbox::Listbox(Window& owner, std::string name) : Control(owner, std::move(name)), impl_(std::make_unique<Impl>()) {
  auto* widget = new ListboxWidget(*this, owner.NativeWidget());
  impl_->focusWatch.setInterval(kFocusWatchInterval);
  QObject::connect(&impl_->focusWatch, &QTimer::timeout, widget, [this, widget] {
    const PointerState pointer = Input().Pointer();
    if (!pointer.buttonDown) impl_->heldSinceFocus = false;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (pointer.buttonDown && !impl_->heldSinceFocus && !area.contains(pointer.x, pointer.y)) {
      widget->ReleaseKeyboard();
    }
  });
  SetWidget(widget);
  FontChanged();
}

Listbox::~Listbox() = default;

namespace {
ListboxWidget& WidgetOf(const Listbox& list) { return *static_cast<ListboxWidget*>(list.NativeWidget()); }
}  // namespace

int Listbox::ColumnCount() const { return impl_->columnCount; }

void Listbox::SetColumnCount(int count) {
  impl_->columnCount = std::max(1, count);
  Invalidate();
}

void Listbox::SetColumnWidths(const std::string& widths) {
  impl_->widthSpecs = Split(widths, ",");
  impl_->fittedWidths.clear();
  Invalidate();
}

int Listbox::ColumnWidth(int column) const {
  if (column < 0 || column >= impl_->columnCount) return 0;
  auto spec = [&](int c) { return c < static_cast<int>(impl_->widthSpecs.size()) ? impl_->widthSpecs[c] : "*"; };
  auto shares = [&](int c) { return spec(c).empty() || spec(c).find('*') != std::string::npos; };
  auto own = [&](int c) { return spec(c) == kFitWidth ? FittedWidth(c) : static_cast<int>(Val(spec(c))); };
  if (!shares(column)) return own(column);
  // Fixed widths first; the rest is shared by "*" and the columns without a
  // width of their own.
  int fixed = 0;
  int shared = 0;
  for (int c = 0; c < impl_->columnCount; ++c) {
    if (shares(c)) {
      ++shared;
    } else {
      fixed += own(c);
    }
  }
  const int rest = std::max(0, WidgetOf(*this).RowArea().width() - fixed);
  return shared > 0 ? rest / shared : 0;
}

QFont Listbox::CellFont() const {
  QFont font = NativeWidget()->font();
  SetFontFamily(font, impl_->font);
  // The cells are sized in pixels, and so is their text.
  if (impl_->textSize > 0) font.setPixelSize(static_cast<int>(std::lround(impl_->textSize)));
  return font;
}

int Listbox::FittedWidth(int column) const {
  if (static_cast<int>(impl_->fittedWidths.size()) <= column) impl_->fittedWidths.resize(column + 1, -1);
  int& width = impl_->fittedWidths[column];
  if (width >= 0) return width;
  // Measured only when asked for, after the list first shows: the font is
  // not loaded while the window is being made.
  const QFontMetricsF metrics(CellFont());
  double widest = 0;
  for (int row = 0; row < ListCount(); ++row) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(Cell(row, column))));
  }
  width = static_cast<int>(std::ceil(widest)) + 2 * kTextPadding;
  return width;
}

void Listbox::SetColumnAlignment(int column, Alignment alignment) {
  if (column < 0) return;
  if (column >= static_cast<int>(impl_->alignments.size())) impl_->alignments.resize(column + 1, Alignment::Default);
  if (impl_->alignments[column] == alignment) return;
  impl_->alignments[column] = alignment;
  Invalidate();
}

int Listbox::ListCount() const { return static_cast<int>(impl_->rows.size()); }

void Listbox::AddRow(const std::vector<std::string>& cells) {
  impl_->rows.push_back(Row{cells, {}, false});
  impl_->fittedWidths.clear();
  WidgetOf(*this).UpdateScrollRange();
  Invalidate();
}

std::string Listbox::Cell(int row, int column) const {
  if (row < 0 || row >= ListCount() || column < 0) return {};
  const std::vector<std::string>& cells = impl_->rows[row].cells;
  return column < static_cast<int>(cells.size()) ? cells[column] : std::string();
}

void Listbox::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= ListCount()) return;
  std::vector<std::string>& cells = impl_->rows[row].cells;
  impl_->fittedWidths.clear();
  if (column == -1) {
    const std::vector<std::string> fields = Split(text, "\t");
    if (cells.size() < fields.size()) cells.resize(fields.size());
    std::copy(fields.begin(), fields.end(), cells.begin());
  } else if (column >= 0) {
    if (static_cast<int>(cells.size()) <= column) cells.resize(column + 1);
    cells[column] = text;
  }
  InvalidateCell(row, column);
}

std::string Listbox::RowTag(int row) const {
  return row >= 0 && row < ListCount() ? impl_->rows[row].tag : std::string();
}

void Listbox::SetRowTag(int row, const std::string& tag) {
  if (row >= 0 && row < ListCount()) impl_->rows[row].tag = tag;
}

void Listbox::Sort(int column) {
  // Each row's text is converted once, not at every comparison: a list of
  // all the installed fonts has thousands of rows.
  struct SortKey {
    QString text;
    std::size_t row;
  };
  std::vector<SortKey> keys;
  keys.reserve(impl_->rows.size());
  for (std::size_t row = 0; row < impl_->rows.size(); ++row) {
    const std::vector<std::string>& cells = impl_->rows[row].cells;
    keys.push_back({column < static_cast<int>(cells.size()) ? QString::fromStdString(cells[column]) : QString(), row});
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const SortKey& a, const SortKey& b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
  std::vector<Row> sorted;
  sorted.reserve(keys.size());
  for (const SortKey& key : keys) sorted.push_back(std::move(impl_->rows[key.row]));
  impl_->rows = std::move(sorted);
  Invalidate();
}

int Listbox::ListIndex() const {
  const auto it = std::find_if(impl_->rows.begin(), impl_->rows.end(), [](const Row& row) { return row.selected; });
  return it == impl_->rows.end() ? -1 : static_cast<int>(it - impl_->rows.begin());
}

void Listbox::SetListIndex(int row) {
  for (Row& r : impl_->rows) r.selected = false;
  if (row >= 0 && row < ListCount()) {
    impl_->rows[row].selected = true;
    const int shown = WidgetOf(*this).RowsInView();
    if (row < ScrollPosition()) SetScrollPosition(row);
    if (row >= ScrollPosition() + shown) SetScrollPosition(row - shown + 1);
  }
  Invalidate();
}

bool Listbox::Selected(int row) const { return row >= 0 && row < ListCount() && impl_->rows[row].selected; }

void Listbox::SetSelectionType(SelectionType type) { impl_->selectionType = type; }

int Listbox::RowHeight() const {
  return impl_->defaultRowHeight > 0 ? impl_->defaultRowHeight : impl_->textRowHeight;
}

void Listbox::FontChanged() {
  // A line of text and a margin, worked out from the size alone: asking a
  // font for its metrics would load the desktop's fonts before the window
  // first shows, which takes a long time while their cache is cold.
  const double pixels = impl_->textSize > 0 ? impl_->textSize
                                            : QApplication::font().pointSizeF() * NativeWidget()->logicalDpiY() / 72.0;
  impl_->textRowHeight = static_cast<int>(std::ceil(pixels * 1.2)) + 4;
  impl_->fittedWidths.clear();
  WidgetOf(*this).UpdateScrollRange();
  Invalidate();
}

void Listbox::SetDefaultRowHeight(int height) {
  impl_->defaultRowHeight = height;
  WidgetOf(*this).UpdateScrollRange();
  Invalidate();
}

int Listbox::ScrollPosition() const { return WidgetOf(*this).verticalScrollBar()->value(); }

void Listbox::SetScrollPosition(int row) { WidgetOf(*this).verticalScrollBar()->setValue(row); }

std::string Listbox::TextFont() const { return impl_->font; }

void Listbox::SetTextFont(const std::string& font) {
  impl_->font = font;
  FontChanged();
}

double Listbox::TextSize() const { return impl_->textSize; }

void Listbox::SetTextSize(double points) {
  impl_->textSize = points;
  FontChanged();
}

void Listbox::SetGridLinesHorizontal(GridLines lines) { impl_->horizontal = lines; }
void Listbox::SetGridLinesVertical(GridLines lines) { impl_->vertical = lines; }

void Listbox::SetHasBorder(bool border) {
  WidgetOf(*this).setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
  WidgetOf(*this).setLineWidth(1);
}

void Listbox::SetScrollBarVertical(bool shown) {
  WidgetOf(*this).setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int Listbox::RowFromXY(int x, int y) const {
  const QRect area = WidgetOf(*this).RowArea();
  if (!area.contains(x, y)) return -1;
  const int row = (y - area.top()) / RowHeight() + ScrollPosition();
  return row < ListCount() ? row : -1;
}

int Listbox::ColumnFromXY(int x, int y) const {
  const QRect area = WidgetOf(*this).RowArea();
  if (!area.contains(x, y)) return -1;
  const QPoint at = QPoint(x, y) - area.topLeft();
  int left = 0;
  for (int column = 0; column < impl_->columnCount; ++column) {
    left += ColumnWidth(column);
    if (at.x() < left) return column;
  }
  return -1;
}

void Listbox::InvalidateCell(int row, int column) {
  ListboxWidget& widget = WidgetOf(*this);
  if (row < 0 || column < 0) {
    widget.viewport()->update();
    return;
  }
  const int top = (row - ScrollPosition()) * RowHeight();
  int left = 0;
  for (int c = 0; c < column; ++c) left += ColumnWidth(c);
  widget.viewport()->update(QRect(left, top, ColumnWidth(column), RowHeight()));
}

void Listbox::SetFocus() {
  ListboxWidget& widget = WidgetOf(*this);
  if (impl_->focused || !widget.isVisible()) return;
  impl_->focused = true;
  impl_->heldSinceFocus = Input().Pointer().buttonDown;
  // The window never takes the focus from the user's application: the list
  // takes the keyboard instead, for as long as it holds the focus.
  widget.grabKeyboard();
  qApp->installEventFilter(&widget);
  impl_->focusWatch.start();
  Dispatch("Listbox.GotFocus", [&] { Event_GotFocus(); });
}

bool Listbox::HasFocus() const { return impl_->focused; }

bool Listbox::Event_CellBackgroundPaint(Graphics& g, int row, int column) {
  return CellBackgroundPaint ? CellBackgroundPaint(g, row, column) : false;
}
bool Listbox::Event_CellTextPaint(Graphics& g, int row, int column, int x, int y) {
  return CellTextPaint ? CellTextPaint(g, row, column, x, y) : false;
}
bool Listbox::Event_MouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }
void Listbox::Event_MouseUp(int x, int y) {
  if (MouseUp) MouseUp(x, y);
}
void Listbox::Event_MouseMove(int x, int y) {
  if (MouseMove) MouseMove(x, y);
}
void Listbox::Event_MouseEnter() {
  if (MouseEnter) MouseEnter();
}
void Listbox::Event_MouseExit() {
  if (MouseExit) MouseExit();
}
bool Listbox::Event_MouseWheel(int x, int y, int deltaX, int deltaY) {
  return MouseWheel ? MouseWheel(x, y, deltaX, deltaY) : false;
}
bool Listbox::Event_CellClick(int row, int column, int x, int y) {
  return CellClick ? CellClick(row, column, x, y) : false;
}
bool Listbox::Event_KeyDown(const std::string& key) { return KeyDown ? KeyDown(key) : false; }
void Listbox::Event_GotFocus() {
  if (GotFocus) GotFocus();
}
void Listbox::Event_LostFocus() {
  if (LostFocus) LostFocus();
}

}  // namespace platform
