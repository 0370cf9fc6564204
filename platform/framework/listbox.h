#pragma once
// A list of rows of text cells in columns, drawn by the list itself with
// paint events that let its window paint a cell's background or set the
// font and colour of its text. Rows scroll by whole rows: the scroll
// position is the first row shown. A text too wide for its cell ends in an
// ellipsis and shows whole in a tooltip while the pointer rests on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/control.h"
#include "platform/framework/graphics.h"

class QFont;

namespace platform {

class Listbox : public Control {
 public:
  enum class SelectionType { Single, Multiple };
  enum class GridLines { Default, None, ThinDotted };
  enum class Alignment { Default, Left, Center, Right };

  Listbox(Window& owner, std::string name);
  ~Listbox() override;

  // Columns.
  int ColumnCount() const;
  void SetColumnCount(int count);
  // Comma-separated widths in pixels; "*" takes what the others leave, a
  // missing entry shares that rest as well; "fit" is as wide as the
  // column's widest text in the list's font.
  void SetColumnWidths(const std::string& widths);
  int ColumnWidth(int column) const;
  void SetColumnAlignment(int column, Alignment alignment);

  // Rows.
  int ListCount() const;
  // Adds a row whose first cells hold the given texts.
  void AddRow(const std::vector<std::string>& cells);
  std::string Cell(int row, int column) const;
  // Column -1 sets the whole row from a text split at its tabs, one field a
  // column from column 0; a row with fewer fields keeps the other cells.
  void SetCell(int row, int column, const std::string& text);
  std::string RowTag(int row) const;
  void SetRowTag(int row, const std::string& tag);
  // Sorts the rows ascending on a column's text, ignoring case; rows with
  // equal texts keep their order. Tags and the selection move with the rows.
  void Sort(int column);

  // The selection: the first selected row, -1 when none.
  int ListIndex() const;
  // Selects just that row (none for -1) and scrolls it into view.
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelectionType(SelectionType type);

  // Pixels; 0 or less sizes the rows from the text size.
  int RowHeight() const;
  void SetDefaultRowHeight(int height);
  int ScrollPosition() const;
  void SetScrollPosition(int row);

  std::string TextFont() const;
  void SetTextFont(const std::string& font);
  // One point to a pixel, as the rows and columns are counted; 0 is the
  // default size.
  double TextSize() const;
  void SetTextSize(double points);

  void SetGridLinesHorizontal(GridLines lines);
  void SetGridLinesVertical(GridLines lines);
  void SetHasBorder(bool border);
  // A vertical scroll bar that shows only while some rows lie out of view.
  void SetScrollBarVertical(bool shown);

  // The row and the column under a point given in the list's coordinates;
  // -1 where there is none (outside the rows, left of the first column).
  int RowFromXY(int x, int y) const;
  int ColumnFromXY(int x, int y) const;
  // Repaints one cell; -1 for the row or the column repaints all of them.
  void InvalidateCell(int row, int column);

  // Gives the list the keyboard: keys come to KeyDown while the user's
  // application keeps its focus, until the list hides or the user presses
  // the mouse button anywhere outside the list (LostFocus).
  void SetFocus();
  bool HasFocus() const;

  // Events. A Boolean result of True reports the event as handled: a
  // handled press selects nothing and its release comes to MouseUp, a
  // handled background paint means the handler painted the cell, a handled
  // cell click selects nothing, a handled wheel or key does nothing more.
  std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;
  // The list draws the cell's text afterwards in the font and colour that
  // the handler left in g, unless it returns True.
  std::function<bool(Graphics& g, int row, int column, int x, int y)> CellTextPaint;
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> MouseMove;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  // Whole wheel steps; a positive deltaY goes towards the later rows, a
  // positive deltaX to the right.
  std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
  // A press on a cell that MouseDown did not handle; x and y in the list's
  // coordinates.
  std::function<bool(int row, int column, int x, int y)> CellClick;
  // The typed text; Escape is character 27.
  std::function<bool(const std::string& key)> KeyDown;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;

  virtual bool Event_CellBackgroundPaint(Graphics& g, int row, int column);
  virtual bool Event_CellTextPaint(Graphics& g, int row, int column, int x, int y);
  virtual bool Event_MouseDown(int x, int y);
  virtual void Event_MouseUp(int x, int y);
  virtual void Event_MouseMove(int x, int y);
  virtual void Event_MouseEnter();
  virtual void Event_MouseExit();
  virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
  virtual bool Event_CellClick(int row, int column, int x, int y);
  virtual bool Event_KeyDown(const std::string& key);
  virtual void Event_GotFocus();
  virtual void Event_LostFocus();

 private:
  friend class ListboxWidget;
  void FontChanged();
  // The list's font at its text size, as its cells are drawn.
  QFont CellFont() const;
  // The width of the widest text of a column, padding included.
  int FittedWidth(int column) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
