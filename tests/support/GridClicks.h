#pragma once
// Clicks on the lists of a window, as a user makes them.

#include "windows/TStringGrid.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

namespace od {

// Double-clicks row aRow (from 1) of a list, after a click that selects it.
inline void DoubleClickRow(const TStringGrid& aGrid, int aRow) {
  QTableView* table = aGrid.Table();
  const QPoint at = table->visualRect(table->model()->index(aRow - 1, 0)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

} // namespace od
