#include "windows/TStringGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {
// Adds one row as the program's fillers do: the former trailing empty row takes the texts and
// a new empty row follows.
void AddRow(TStringGrid& aGrid, const QStringList& aTexts) {
  aGrid.SetRowCount(aGrid.RowCount() + 1);
  const int row = aGrid.RowCount() - 2;
  for (int c = 0; c < aTexts.size(); ++c)
    aGrid.SetCells(c, row, aTexts[c]);
}

QStringList Column(const TStringGrid& aGrid, int aCol) {
  QStringList texts;
  for (int r = 0; r < aGrid.RowCount(); ++r)
    texts << aGrid.Cells(aCol, r);
  return texts;
}
} // namespace

TEST(TStringGrid, StartsWithTheHeaderAndOneEmptyRow) {
  TStringGrid grid;
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(1, grid.Table()->model()->rowCount());
  EXPECT_EQ(QString(), grid.Cells(0, 0));
  EXPECT_EQ(QString(), grid.Cells(0, 1));
  EXPECT_EQ(1, grid.Row());
}

TEST(TStringGrid, FillingKeepsOneEmptyRowAfterTheLast) {
  TStringGrid grid;
  grid.SetColCount(3);
  AddRow(grid, {"", "1", "Abertura"});
  AddRow(grid, {"", "2", "Meio"});
  AddRow(grid, {"", "3", "Fim"});
  EXPECT_EQ(5, grid.RowCount());
  EXPECT_EQ((QStringList{"", "Abertura", "Meio", "Fim", ""}), Column(grid, 2));
  EXPECT_EQ(QString(), grid.Cells(0, 0)); // the header row carries no text
}

// Filling in one step replaces what was there, keeps one empty row after the last and leaves
// the current row where it was.
TEST(TStringGrid, FillingInOneStepReplacesTheRows) {
  const struct {
    int before, count;
    QStringList column; // column 1, rows 1 on
  } cases[] = {
      {0, 3, {"b1", "b2", "b3", ""}},
      {5, 2, {"b1", "b2", ""}},
      {2, 0, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowSelect(true);
    for (int i = 0; i < c.before; ++i)
      AddRow(grid, {"x", "y"});
    grid.SetRow(1);
    grid.FillRows(c.count, [](int aRow, QString* aCells) {
      aCells[0] = QString("a%1").arg(aRow);
      aCells[1] = QString("b%1").arg(aRow);
    });
    EXPECT_EQ(c.column, Column(grid, 1).mid(1));
    EXPECT_EQ(QString(), grid.Cells(0, grid.RowCount() - 1));
    EXPECT_EQ(1, grid.Row());
    EXPECT_EQ(0, grid.Table()->currentIndex().row());
  }
}

TEST(TStringGrid, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetCells(2, 1, "x");
  grid.SetCells(0, 2, "x");
  grid.SetCells(-1, 1, "x");
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(2, grid.ColCount());
  EXPECT_EQ(QString(), grid.Cells(2, 1));
  EXPECT_EQ(QString(), grid.Cells(0, 2));
  EXPECT_EQ(QString(), grid.Cells(0, -1));
}

TEST(TStringGrid, ClearingEmptiesEveryRowAndLeavesTwo) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetCells(1, 0, "cabeçalho");
  AddRow(grid, {"a", "b"});
  AddRow(grid, {"c", "d"});
  grid.ClearRows();
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(QString(), grid.Cells(0, 1));
  EXPECT_EQ(QString(), grid.Cells(1, 1));
  EXPECT_EQ(QString("cabeçalho"), grid.Cells(1, 0)); // row 0 is not touched
  // Rows added after a clear come back empty.
  grid.SetRowCount(4);
  EXPECT_EQ((QStringList{"cabeçalho", "", "", ""}), Column(grid, 1));

  TStringGrid fresh; // already at two rows
  fresh.ClearRows();
  EXPECT_EQ(2, fresh.RowCount());
}

TEST(TStringGrid, NeverFewerThanTwoRows) {
  TStringGrid grid;
  for (int count : {1, 0, -5}) {
    grid.SetRowCount(count);
    EXPECT_EQ(2, grid.RowCount()) << count;
  }
}

TEST(TStringGrid, SizesAreInDesignPixelsAndNeverShrink) {
  TStringGrid grid;
  grid.SetColCount(3);
  grid.SetColWidths(1, 223);
  grid.SetDefaultRowHeight(15);
  EXPECT_EQ(223, grid.ColWidths(1));
  EXPECT_EQ(15, grid.DefaultRowHeight());
  EXPECT_GE(grid.Table()->columnWidth(1), 223);
  EXPECT_GE(grid.Table()->verticalHeader()->defaultSectionSize(), 15);
  EXPECT_GT(grid.Table()->verticalHeader()->defaultSectionSize(),
            grid.Table()->fontMetrics().height()); // text is never clipped
}

TEST(TStringGrid, RowIsTheFirstSelectedRow) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowSelect(true);
  grid.SetRangeSelect(true);
  grid.SetRowCount(8);
  grid.SetRow(5);
  EXPECT_EQ(5, grid.Row());
  // A range from row 6 up to row 3: the first selected row is the topmost.
  auto* selection = grid.Table()->selectionModel();
  selection->select(
      QItemSelection(grid.Table()->model()->index(2, 0), grid.Table()->model()->index(5, 1)),
      QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(3, grid.Row());
  // Shrinking below the current row falls back to row 1.
  grid.ClearRows();
  EXPECT_EQ(1, grid.Row());
}

TEST(TStringGrid, SelectionUnitsFollowTheOptions) {
  TStringGrid grid;
  EXPECT_EQ(QAbstractItemView::SelectItems, grid.Table()->selectionBehavior());
  EXPECT_EQ(QAbstractItemView::SingleSelection, grid.Table()->selectionMode());
  grid.SetRowSelect(true);
  grid.SetRangeSelect(true);
  EXPECT_EQ(QAbstractItemView::SelectRows, grid.Table()->selectionBehavior());
  EXPECT_EQ(QAbstractItemView::ExtendedSelection, grid.Table()->selectionMode());
  EXPECT_EQ(QAbstractItemView::NoEditTriggers, grid.Table()->editTriggers());
}

TEST(TStringGrid, ScrollsARowToTheTop) {
  TStringGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(60);
  for (int r = 1; r < 60; ++r)
    grid.SetCells(0, r, QString::number(r));
  grid.resize(200, 150);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  EXPECT_EQ(1, grid.TopRow());
  grid.SetTopRow(20);
  EXPECT_EQ(20, grid.TopRow());
  grid.SetTopRow(3);
  EXPECT_EQ(3, grid.TopRow());
  grid.SetTopRow(0); // the header row cannot scroll: nothing happens
  EXPECT_EQ(3, grid.TopRow());
}

TEST(TStringGrid, DoubleClickIsReportedWithTheRowSelected) {
  TStringGrid grid;
  grid.SetColCount(1);
  grid.SetRowSelect(true);
  grid.SetRowCount(5);
  for (int r = 1; r < 4; ++r)
    grid.SetCells(0, r, QString("mark %1").arg(r));
  grid.resize(200, 150);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QSignalSpy clicks(&grid, &TStringGrid::DblClick);
  QTableView* table = grid.Table();
  const QPoint inRow2 = table->visualRect(table->model()->index(1, 0)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, inRow2);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, inRow2);
  EXPECT_EQ(1, clicks.count());
  EXPECT_EQ(2, grid.Row());
  EXPECT_EQ(QString("mark 2"), grid.Cells(0, grid.Row()));
  EXPECT_EQ(nullptr, table->indexWidget(table->model()->index(1, 0))); // no editor opened
}

TEST(TStringGrid, MovesRowsWithTheirTexts) {
  struct Case {
    int from, to;
    QStringList expected; // column 0, rows 1 to 4
  };
  const Case cases[] = {
      {1, 3, {"B", "C", "A", "D"}}, {4, 1, {"D", "A", "B", "C"}},
      {2, 2, {"A", "B", "C", "D"}}, {0, 2, {"A", "B", "C", "D"}}, // the header row does not move
      {2, 9, {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    TStringGrid grid;
    grid.SetColCount(2);
    for (const char* name : {"A", "B", "C", "D"})
      AddRow(grid, {name, QString(name).toLower()});
    grid.MoveRow(c.from, c.to);
    QStringList names = Column(grid, 0).mid(1, 4);
    EXPECT_EQ(c.expected, names) << c.from << " -> " << c.to;
    EXPECT_EQ(c.expected.join("").toLower(), Column(grid, 1).mid(1, 4).join(""));
    EXPECT_EQ(6, grid.RowCount());
  }
}

TEST(TStringGrid, DraggingARowMovesIt) {
  TStringGrid grid;
  grid.SetColCount(1);
  grid.SetRowSelect(true);
  grid.SetRowMoving(true);
  for (const char* name : {"A", "B", "C"})
    AddRow(grid, {name});
  grid.resize(200, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QSignalSpy moved(&grid, &TStringGrid::RowMoved);
  QWidget* viewport = grid.Table()->viewport();
  const auto at = [&](int aRow) {
    return grid.Table()->visualRect(grid.Table()->model()->index(aRow - 1, 0)).center();
  };
  const auto send = [&](QEvent::Type aType, QPoint aPos, Qt::MouseButtons aButtons) {
    QMouseEvent event(aType, aPos, viewport->mapToGlobal(aPos), Qt::LeftButton, aButtons, {});
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, at(1), Qt::LeftButton);
  send(QEvent::MouseMove, at(2), Qt::LeftButton);
  send(QEvent::MouseMove, at(3), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at(3), Qt::NoButton);
  ASSERT_EQ(1, moved.count());
  EXPECT_EQ(1, moved[0][0].toInt());
  EXPECT_EQ(3, moved[0][1].toInt());
  EXPECT_EQ((QStringList{"", "B", "C", "A", ""}), Column(grid, 0));
  EXPECT_EQ(3, grid.Row());
}

} // namespace od
