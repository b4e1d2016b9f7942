#pragma once
// The string grid every list of the program is built on. It keeps the row model the program
// computes with:
// - row 0 is a fixed header row without text (shown as the table's header strip);
// - RowCount counts that header row, so a grid with one empty line has RowCount 2, and the
//   rows a user sees are 1 to RowCount - 1;
// - Cells(col, row) is the text of one cell, "" where nothing was written;
// - filled grids keep one empty row after the last filled one (the fillers see to that).
// Sizes (column widths, row height) are in design pixels and grow with the user's font.
//
// The grid only displays and reports: a double click or a row moved by the user is emitted,
// and whoever owns the window decides what it means.
//
// The texts live in one flat table model (no item object per cell), and the view asks only for
// the rows it shows, so a grid of tens of thousands of rows fills and opens in time that grows
// with the rows and costs a string per cell.

#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>

class QTableView;

namespace od {

class TStringGrid : public QWidget {
  Q_OBJECT
public:
  explicit TStringGrid(QWidget* aParent = nullptr);

  // Rows including the header row 0. Never below 2 (the header and one row), as a grid with a
  // fixed row always keeps one row under it; rows removed lose their texts.
  int RowCount() const;
  void SetRowCount(int aCount);
  int ColCount() const;
  void SetColCount(int aCount);

  // Reading outside the grid gives ""; writing outside it is ignored (the grid never grows by
  // itself). Row 0 holds the header texts, empty in every grid of the program.
  QString Cells(int aCol, int aRow) const;
  void SetCells(int aCol, int aRow, const QString& aText);

  // In design pixels.
  int ColWidths(int aCol) const;
  void SetColWidths(int aCol, int aWidth);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int aHeight);

  // Whole rows or single cells; one row/cell or ranges of them.
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool aRowSelect);
  bool RangeSelect() const { return FRangeSelect; }
  void SetRangeSelect(bool aRangeSelect);
  // Lets the user drag a row to another place (the texts move with it; RowMoved follows).
  bool RowMoving() const { return FRowMoving; }
  void SetRowMoving(bool aRowMoving);

  // The first row visible under the header; setting it scrolls that row to the top (as far as
  // the rows below it allow).
  int TopRow() const;
  void SetTopRow(int aRow);
  // The first selected row; the current row when nothing is selected, and 1 when there is no
  // current row either (a grid always has a row 1).
  int Row() const;
  // Makes aRow current and selects it (its first column in cell selection).
  void SetRow(int aRow);

  // Empties the grid: every cell of every column in rows 1 to RowCount - 1 is set to "", then
  // RowCount := 2. Row 0 is not touched.
  void ClearRows();

  // Empties the grid as ClearRows does, then gives it aCount rows and the trailing empty one in
  // one step: aFill writes the cells of row aRow (1 to aCount), aCells[c] for column c.
  void FillRows(int aCount, const std::function<void(int aRow, QString* aCells)>& aFill);

  // Moves row aFrom to aTo (both from 1), shifting the rows between, as a drag does.
  void MoveRow(int aFrom, int aTo);

  // The name a screen reader says for the grid, given to the table that takes the focus.
  void SetAccessibleName(const QString& aName);
  // The table underneath, for looks and for tests; its rows are the grid's rows 1 and up.
  QTableView* Table() const { return FTable; }
  // What a cell shows beyond its text: aStyle(aRow, aCol, aRole) gives the data of any other
  // role (an icon, a colour, an accessible description) of the cell at aCol of grid row aRow
  // (from 1), or none. RefreshStyle says that what it gives has changed.
  void SetCellStyle(std::function<QVariant(int aRow, int aCol, int aRole)> aStyle);
  void RefreshStyle();

signals:
  // A double click anywhere in the rows area, or Enter; read Row() for the row.
  void DblClick();
  // The user dragged row aFrom to aTo (both from 1).
  void RowMoved(int aFrom, int aTo);

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void ApplySizes();
  void ApplySelection();

  class TModel;
  TModel* FModel;
  QTableView* FTable;
  QVector<int> FColWidths; // design pixels
  int FDefaultRowHeight = 24;
  bool FRowSelect = false;
  bool FRangeSelect = false;
  bool FRowMoving = false;
};

} // namespace od
