#include "windows/TStringGrid.h"

#include "windows/DesignScale.h"
#include "windows/PlainText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace od {

namespace {
// Grid defaults of a fresh grid: five columns 64 design pixels wide, rows 24 high; the
// program's grids always start with the header and one empty row.
constexpr int DefaultColCount = 5;
constexpr int DefaultColWidth = 64;
constexpr int MinRowCount = 2;

// Header strip: a soft vertical gradient with the grid's lines around each section.
const char* const HeaderStyle = R"(
QHeaderView::section {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dcdfe4);
  border: none;
  border-right: 1px solid #b8bcc4;
  border-bottom: 1px solid #b8bcc4;
  padding: 0px 4px;
})";
} // namespace

// The grid's texts: the table's rows (grid rows 1 and up) row after row in one list, and the
// header texts (grid row 0) beside them. Cells hold plain texts, shown as they are.
class TStringGrid::TModel : public QAbstractTableModel {
public:
  explicit TModel(QObject* aParent) : QAbstractTableModel(aParent) {}

  int rowCount(const QModelIndex& aParent = QModelIndex()) const override {
    return aParent.isValid() ? 0 : FRows;
  }
  int columnCount(const QModelIndex& aParent = QModelIndex()) const override {
    return aParent.isValid() ? 0 : FCols;
  }
  QVariant data(const QModelIndex& aIndex, int aRole) const override {
    if (!aIndex.isValid()) return QVariant();
    // What a cell shows is cut (a name of a megabyte would be laid out whole); the whole text
    // is the cell's EditRole, which copying takes.
    if (aRole == Qt::DisplayRole) return ShownName(Text(aIndex.row(), aIndex.column()));
    if (aRole == Qt::EditRole) return Text(aIndex.row(), aIndex.column());
    return FStyle ? FStyle(aIndex.row() + 1, aIndex.column(), aRole) : QVariant();
  }
  void SetStyle(std::function<QVariant(int, int, int)> aStyle) { FStyle = std::move(aStyle); }
  void StyleChanged() {
    if (FRows > 0 && FCols > 0) emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1));
  }
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override {
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole) return FHeaders.value(aSection);
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
  }
  Qt::ItemFlags flags(const QModelIndex& aIndex) const override {
    return aIndex.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
  }

  // Table row aRow (grid row aRow + 1).
  const QString& Text(int aRow, int aCol) const { return FCells[aRow * FCols + aCol]; }
  void SetText(int aRow, int aCol, const QString& aText) {
    QString& cell = FCells[aRow * FCols + aCol];
    if (cell == aText) return;
    cell = aText;
    const QModelIndex at = index(aRow, aCol);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }
  const QString& Header(int aCol) const { return FHeaders[aCol]; }
  void SetHeader(int aCol, const QString& aText) {
    if (FHeaders[aCol] == aText) return;
    FHeaders[aCol] = aText;
    emit headerDataChanged(Qt::Horizontal, aCol, aCol);
  }

  void SetRows(int aRows) {
    if (aRows > FRows) {
      beginInsertRows(QModelIndex(), FRows, aRows - 1);
      FRows = aRows;
      FCells.resize(qsizetype(FRows) * FCols);
      endInsertRows();
    } else if (aRows < FRows) {
      beginRemoveRows(QModelIndex(), aRows, FRows - 1);
      FRows = aRows;
      FCells.resize(qsizetype(FRows) * FCols);
      endRemoveRows();
    }
  }
  void SetCols(int aCols) {
    if (aCols == FCols) return;
    const int keep = std::min(aCols, FCols);
    QVector<QString> cells(qsizetype(FRows) * aCols);
    for (int r = 0; r < FRows; ++r)
      for (int c = 0; c < keep; ++c)
        cells[r * aCols + c] = FCells[r * FCols + c];
    if (aCols > FCols) {
      beginInsertColumns(QModelIndex(), FCols, aCols - 1);
    } else {
      beginRemoveColumns(QModelIndex(), aCols, FCols - 1);
    }
    const bool grows = aCols > FCols;
    FCells = std::move(cells);
    FCols = aCols;
    FHeaders.resize(aCols);
    if (grows)
      endInsertColumns();
    else
      endRemoveColumns();
  }
  // From a model of one empty row: aCount rows more, inserted after it, and then the texts of
  // grid rows 1 to aCount written by aFill over table rows 0 to aCount - 1, so that the empty
  // row ends the table and the view's current row keeps its place.
  void Fill(int aCount, const std::function<void(int, QString*)>& aFill) {
    if (aCount <= 0) return;
    beginInsertRows(QModelIndex(), FRows, FRows + aCount - 1);
    FRows += aCount;
    FCells.resize(qsizetype(FRows) * FCols);
    // Table row 0 is the grid's row 1: the filled rows start there and the empty one ends.
    for (int r = 0; r < aCount; ++r)
      aFill(r + 1, &FCells[qsizetype(r) * FCols]);
    endInsertRows();
    emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1), {Qt::DisplayRole});
  }

  // Moves table row aFrom to aTo, the rows between shifting by one.
  void MoveRow(int aFrom, int aTo) {
    const auto row = [this](int aRow) { return FCells.begin() + qsizetype(aRow) * FCols; };
    if (aFrom < aTo)
      std::rotate(row(aFrom), row(aFrom + 1), row(aTo + 1));
    else
      std::rotate(row(aTo), row(aFrom), row(aFrom + 1));
    emit dataChanged(index(std::min(aFrom, aTo), 0), index(std::max(aFrom, aTo), FCols - 1),
                     {Qt::DisplayRole});
  }

private:
  int FRows = 0;
  int FCols = 0;
  QVector<QString> FCells;
  QVector<QString> FHeaders;
  std::function<QVariant(int, int, int)> FStyle;
};

// The table under the grid: catches double clicks anywhere in the rows area, keeps the view
// read-only, and carries out row dragging without Qt's drag and drop (which would drop texts
// into cells instead of moving rows).
class TGridTable : public QTableView {
public:
  explicit TGridTable(TStringGrid* aGrid) : QTableView(aGrid), FGrid(aGrid) {}

protected:
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override {
    QTableView::mouseDoubleClickEvent(aEvent);
    if (aEvent->button() == Qt::LeftButton) emit FGrid->DblClick();
  }

  // Enter on the current row does what a double click does, for the keyboard. Copying takes
  // the current cell's whole text, not the part shown.
  void keyPressEvent(QKeyEvent* aEvent) override {
    if (aEvent == QKeySequence::Copy) {
      aEvent->accept();
      if (currentIndex().isValid())
        QGuiApplication::clipboard()->setText(currentIndex().data(Qt::EditRole).toString());
      return;
    }
    if ((aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) &&
        aEvent->modifiers() == Qt::NoModifier) {
      aEvent->accept();
      emit FGrid->DblClick();
      return;
    }
    QTableView::keyPressEvent(aEvent);
  }

  void mousePressEvent(QMouseEvent* aEvent) override {
    FDragFrom = -1;
    FDragging = false;
    if (FGrid->RowMoving() && aEvent->button() == Qt::LeftButton) {
      FDragFrom = rowAt(aEvent->position().toPoint().y());
      FPressPos = aEvent->position().toPoint();
    }
    QTableView::mousePressEvent(aEvent);
  }

  void mouseMoveEvent(QMouseEvent* aEvent) override {
    if (FDragFrom >= 0 && (aEvent->buttons() & Qt::LeftButton)) {
      if (!FDragging && (aEvent->position().toPoint() - FPressPos).manhattanLength() >=
                            QApplication::startDragDistance()) {
        FDragging = true;
        viewport()->setCursor(Qt::SizeVerCursor);
      }
      if (FDragging) return; // the selection stays on the dragged row until it is dropped
    }
    QTableView::mouseMoveEvent(aEvent);
  }

  void mouseReleaseEvent(QMouseEvent* aEvent) override {
    if (FDragging && aEvent->button() == Qt::LeftButton) {
      FDragging = false;
      viewport()->unsetCursor();
      int to = rowAt(aEvent->position().toPoint().y());
      if (to < 0) to = aEvent->position().y() < 0 ? 0 : model()->rowCount() - 1;
      const int from = FDragFrom;
      FDragFrom = -1;
      if (from != to) {
        FGrid->MoveRow(from + 1, to + 1);
        emit FGrid->RowMoved(from + 1, to + 1);
      }
      return;
    }
    FDragFrom = -1;
    QTableView::mouseReleaseEvent(aEvent);
  }

private:
  TStringGrid* FGrid;
  int FDragFrom = -1; // table row where a possible drag started
  QPoint FPressPos;
  bool FDragging = false;
};

TStringGrid::TStringGrid(QWidget* aParent)
    : QWidget(aParent), FModel(new TModel(this)), FTable(new TGridTable(this)),
      FColWidths(DefaultColCount, DefaultColWidth) {
  FTable->setObjectName(QStringLiteral("table"));
  FModel->SetCols(DefaultColCount);
  FModel->SetRows(MinRowCount - 1);
  FTable->setModel(FModel);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setFrameShape(QFrame::NoFrame);
  FTable->setShowGrid(true);
  FTable->setWordWrap(false);
  FTable->setCornerButtonEnabled(false);
  FTable->verticalHeader()->hide();
  FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = FTable->horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setStretchLastSection(false);
  header->setStyleSheet(QString::fromLatin1(HeaderStyle));
  FTable->verticalHeader()->setMinimumSectionSize(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTable);
  setFocusProxy(FTable);
  ApplySelection();
  ApplySizes();
}

int TStringGrid::RowCount() const {
  return FModel->rowCount() + 1;
}

void TStringGrid::SetRowCount(int aCount) {
  // (Row heights are the header's default: new rows need nothing more.)
  FModel->SetRows(std::max(aCount, MinRowCount) - 1);
}

int TStringGrid::ColCount() const {
  return FModel->columnCount();
}

void TStringGrid::SetColCount(int aCount) {
  aCount = std::max(aCount, 1);
  FModel->SetCols(aCount);
  FColWidths.resize(aCount, DefaultColWidth);
  ApplySizes();
}

QString TStringGrid::Cells(int aCol, int aRow) const {
  if (aCol < 0 || aCol >= ColCount() || aRow < 0 || aRow >= RowCount()) return QString();
  return aRow == 0 ? FModel->Header(aCol) : FModel->Text(aRow - 1, aCol);
}

void TStringGrid::SetCells(int aCol, int aRow, const QString& aText) {
  if (aCol < 0 || aCol >= ColCount() || aRow < 0 || aRow >= RowCount()) return;
  if (aRow == 0)
    FModel->SetHeader(aCol, aText);
  else
    FModel->SetText(aRow - 1, aCol, aText);
}

int TStringGrid::ColWidths(int aCol) const {
  return aCol >= 0 && aCol < FColWidths.size() ? FColWidths[aCol] : 0;
}

void TStringGrid::SetColWidths(int aCol, int aWidth) {
  if (aCol < 0 || aCol >= FColWidths.size()) return;
  FColWidths[aCol] = std::max(aWidth, 0);
  ApplySizes();
}

int TStringGrid::DefaultRowHeight() const {
  return FDefaultRowHeight;
}

void TStringGrid::SetDefaultRowHeight(int aHeight) {
  FDefaultRowHeight = std::max(aHeight, 1);
  ApplySizes();
}

void TStringGrid::SetAccessibleName(const QString& aName) {
  setAccessibleName(aName);
  FTable->setAccessibleName(aName);
}

void TStringGrid::SetRowSelect(bool aRowSelect) {
  FRowSelect = aRowSelect;
  ApplySelection();
}

void TStringGrid::SetRangeSelect(bool aRangeSelect) {
  FRangeSelect = aRangeSelect;
  ApplySelection();
}

void TStringGrid::SetRowMoving(bool aRowMoving) {
  FRowMoving = aRowMoving;
}

int TStringGrid::TopRow() const {
  const int row = FTable->rowAt(0);
  return row < 0 ? 1 : row + 1;
}

void TStringGrid::SetTopRow(int aRow) {
  if (aRow < 1 || aRow >= RowCount()) return;
  FTable->scrollTo(FTable->model()->index(aRow - 1, 0), QAbstractItemView::PositionAtTop);
}

int TStringGrid::Row() const {
  const QModelIndexList selected = FTable->selectionModel()->selectedIndexes();
  if (!selected.isEmpty()) {
    int top = selected.first().row();
    for (const QModelIndex& index : selected)
      top = std::min(top, index.row());
    return top + 1;
  }
  const QModelIndex current = FTable->currentIndex();
  return current.isValid() ? current.row() + 1 : 1;
}

void TStringGrid::SetRow(int aRow) {
  if (aRow < 1 || aRow >= RowCount()) return;
  FTable->setCurrentIndex(FModel->index(aRow - 1, 0));
}

void TStringGrid::ClearRows() {
  SetRowCount(MinRowCount);
  for (int c = 0; c < ColCount(); ++c)
    SetCells(c, 1, QString());
}

void TStringGrid::FillRows(int aCount,
                           const std::function<void(int aRow, QString* aCells)>& aFill) {
  ClearRows();
  FModel->Fill(aCount, aFill);
}

void TStringGrid::MoveRow(int aFrom, int aTo) {
  if (aFrom < 1 || aFrom >= RowCount() || aTo < 1 || aTo >= RowCount() || aFrom == aTo) return;
  FModel->MoveRow(aFrom - 1, aTo - 1);
  SetRow(aTo);
}

void TStringGrid::changeEvent(QEvent* aEvent) {
  QWidget::changeEvent(aEvent);
  if (aEvent->type() == QEvent::FontChange) ApplySizes();
}

void TStringGrid::ApplySizes() {
  // Rows never get lower than the font needs, whatever the design said.
  const int textHeight = FTable->fontMetrics().height() + 2;
  const int rowHeight = std::max(ScaledY(FDefaultRowHeight, this), textHeight);
  // Setting the default size walks every row: only a change is set.
  if (FTable->verticalHeader()->defaultSectionSize() != rowHeight)
    FTable->verticalHeader()->setDefaultSectionSize(rowHeight);
  FTable->horizontalHeader()->setFixedHeight(rowHeight + 2);
  for (int c = 0; c < FColWidths.size(); ++c)
    FTable->setColumnWidth(c, ScaledX(FColWidths[c], this));
}

void TStringGrid::ApplySelection() {
  FTable->setSelectionBehavior(FRowSelect ? QAbstractItemView::SelectRows
                                          : QAbstractItemView::SelectItems);
  FTable->setSelectionMode(FRangeSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
}

void TStringGrid::SetCellStyle(std::function<QVariant(int aRow, int aCol, int aRole)> aStyle) {
  FModel->SetStyle(std::move(aStyle));
  FModel->StyleChanged();
}

void TStringGrid::RefreshStyle() {
  FModel->StyleChanged();
}

} // namespace od
