/*
 * Lays the viewer's commands out in a grid inside a scroll area and keeps that panel centred over
 * its parent. Fill rebuilds the rows at construction and on a language change; Rows reads them
 * back from the grid, so the accessible description follows what is displayed. Place measures the
 * rows and sets the geometry: Toggle calls it before showing, and while the panel is visible a
 * resize of the parent or a refill calls it again. The show and hide events, not Toggle, send
 * VisibilityChanged, so a hide by mouse click is reported too.
 */
#include "playback/TKeyHelp.h"

#include "playback/ViewerCommands.h"
#include "windows/DesignScale.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace od {

namespace {

// Light text on a dark ground that lets the picture show through, as the feedback over the
// video; the keys stand out in yellow, as the speed and the repeat button do.
const char* kStyle = R"(
od--TKeyHelp { background: rgba(0, 0, 0, 215); border: 1px solid #5a5a5a; border-radius: 8px; }
od--TKeyHelp QLabel { color: #ffffff; background: transparent; }
od--TKeyHelp QLabel[keyName="true"] { color: #ffd54a; font-weight: bold; }
od--TKeyHelp QLabel[section="true"] { color: #cfcfcf; font-style: italic; }
od--TKeyHelp QScrollArea, od--TKeyHelp QScrollArea > QWidget > QWidget { background: transparent; }
)";

QLabel* PlainLabel(QWidget* aParent, const QString& aText) {
  auto* label = new QLabel(aText, aParent);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

} // namespace

TKeyHelp::TKeyHelp(QWidget* aVideoArea) : QFrame(aVideoArea) {
  setObjectName(QStringLiteral("frmKeyHelp"));
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(QString::fromLatin1(kStyle));
  auto* layout = new QVBoxLayout(this);
  const int m = ScaledX(14, this);
  layout->setContentsMargins(m, ScaledY(10, this), m, ScaledY(10, this));
  layout->setSpacing(ScaledY(8, this));
  FTitle = PlainLabel(this, QString());
  FTitle->setObjectName(QStringLiteral("lblKeyHelpTitle"));
  QFont big = FTitle->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  FTitle->setFont(big);
  layout->addWidget(FTitle);
  FScroll = new QScrollArea(this);
  FScroll->setObjectName(QStringLiteral("scrKeyHelp"));
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setFocusPolicy(Qt::NoFocus);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The table follows the viewport's width, so long lines wrap instead of needing the horizontal
  // bar switched off above.
  FScroll->setWidgetResizable(true);
  FTable = new QWidget(FScroll);
  FGrid = new QGridLayout(FTable);
  FGrid->setContentsMargins(0, 0, 0, 0);
  FGrid->setHorizontalSpacing(ScaledX(16, this));
  FGrid->setVerticalSpacing(ScaledY(3, this));
  FScroll->setWidget(FTable);
  layout->addWidget(FScroll, 1);
  FFooter = PlainLabel(this, QString());
  FFooter->setObjectName(QStringLiteral("lblKeyHelpFooter"));
  FFooter->setProperty("section", true);
  layout->addWidget(FFooter);
  Fill();
  // A child not hidden explicitly would appear together with its parent.
  hide();
  // Resizes of the parent arrive through eventFilter.
  aVideoArea->installEventFilter(this);
}

void TKeyHelp::Fill() {
  // takeAt hands over the layout item but not its widget, so both are deleted; it returns null
  // once the grid is empty, which ends the loop.
  while (QLayoutItem* item = FGrid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  FTitle->setText(tr("Teclas do visualizador"));
  FFooter->setText(tr("F1, ? ou Esc: fechar"));
  int row = 0;
  const auto section = [&](const QString& aTitle) {
    QLabel* label = PlainLabel(FTable, aTitle);
    label->setProperty("section", true);
    // The gap is a grid row of its own with no item in it. After key rows 0 to 2, row 3 is the
    // gap, the title takes row 4 and the next line row 5. A title in the very first row gets no
    // gap.
    if (row > 0) FGrid->setRowMinimumHeight(row++, ScaledY(6, this));
    FGrid->addWidget(label, row++, 0, 1, 2);
  };
  const auto line = [&](const QString& aKey, const QString& aText) {
    QLabel* key = PlainLabel(FTable, aKey);
    // Set before the label is first polished, since the style sheet picks the key's colour and
    // bold face by this property.
    key->setProperty("keyName", true);
    FGrid->addWidget(key, row, 0, Qt::AlignTop);
    QLabel* text = PlainLabel(FTable, aText);
    text->setWordWrap(true);
    FGrid->addWidget(text, row++, 1, Qt::AlignTop);
  };
  // The keys that work everywhere in the viewer first, in the table's order.
  for (const TViewerCommand& command : ViewerCommands())
    if (command.hasKey() && !command.when) line(KeyName(command), KeyTableText(command));
  // The three loops split the table by hasKey and when, so a command lands in exactly one group.
  // The flag adds the title at the group's first command, and a group without commands gets no
  // title.
  bool resumeBar = false;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (!command.hasKey() || !command.when) continue;
    if (!resumeBar) section(tr("Com a oferta de continuar a aula à vista:"));
    resumeBar = true;
    line(KeyName(command), KeyTableText(command));
  }
  bool menuOnly = false;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (command.hasKey()) continue;
    if (!menuOnly) section(tr("Só no menu (botão direito sobre a imagem):"));
    menuOnly = true;
    line(QStringLiteral("—"), KeyTableText(command));
  }
  FGrid->setColumnStretch(1, 1);
  setAccessibleName(FTitle->text());
  // Rows reads the grid, so this must come after the last row is added.
  setAccessibleDescription(Rows().join(u'\n'));
  // Texts in another language have other widths and heights. During construction the panel is not
  // visible yet and this is skipped.
  if (isVisible()) Place();
}

// A section title spans both columns, so the grid returns the same label for each; the comparison
// with the first cell keeps it from being listed twice. Gap rows yield no cells and are left out.
QStringList TKeyHelp::Rows() const {
  QStringList rows;
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 2; ++c) {
      const QLayoutItem* item = FGrid->itemAtPosition(r, c);
      const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
      if (label && (c == 0 || cells.isEmpty() || cells.first() != label->text()))
        cells << label->text();
    }
    if (!cells.isEmpty()) rows << cells.join(u'\t');
  }
  return rows;
}

void TKeyHelp::Toggle() {
  if (isVisible()) {
    hide();
    return;
  }
  // Resizes are ignored while hidden, so the place is worked out anew before each showing.
  Place();
  show();
  raise();
}

void TKeyHelp::Place() {
  const QWidget* area = parentWidget();
  const int margin = ScaledX(12, this);
  const QSize room = area->size() - QSize(2 * margin, 2 * margin);
  ensurePolished();
  // The rows' own width, each line unwrapped, with room for the scroll bar for when they do not
  // all fit; then the height the rows take at the width there is.
  int keys = 0, lines = 0, spans = FTitle->sizeHint().width();
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    const QLayoutItem* key = FGrid->itemAtPosition(r, 0);
    const QLayoutItem* line = FGrid->itemAtPosition(r, 1);
    const auto width = [](const QLayoutItem* aItem) {
      const auto* label = aItem ? qobject_cast<const QLabel*>(aItem->widget()) : nullptr;
      if (!label) return 0;
      // The bold face of the keys comes from the style sheet; measured before polishing, a label
      // that was never shown would come out too narrow.
      label->ensurePolished();
      return label->fontMetrics().horizontalAdvance(label->text()) + 2;
    };
    // A section's title spans both columns.
    if (key && key == line)
      spans = qMax(spans, width(key));
    else {
      keys = qMax(keys, width(key));
      lines = qMax(lines, width(line));
    }
  }
  const QMargins pad = layout()->contentsMargins();
  const int bar = FScroll->verticalScrollBar()->sizeHint().width();
  const int natural = qMax(keys + FGrid->horizontalSpacing() + lines, FTitle->sizeHint().width()) +
                      bar + pad.left() + pad.right();
  // The room turns negative when the area is smaller than its margins; the lower bound of 1 keeps
  // the size valid.
  const int width = qMax(1, qMin(natural, room.width()));
  const int tableWidth = qMax(1, width - bar - pad.left() - pad.right());
  // Wrapped lines get taller as the table gets narrower, so the height is asked for at the final
  // width.
  const int table = FTable->hasHeightForWidth() ? FTable->heightForWidth(tableWidth)
                                                : FTable->sizeHint().height();
  // Title, scroll area and footer are three items, hence two spacings.
  const int height = FTitle->sizeHint().height() + FFooter->sizeHint().height() + table +
                     2 * layout()->spacing() + pad.top() + pad.bottom();
  QSize size(width, qMax(1, qMin(height, room.height())));
  const auto centre = [&] {
    setGeometry(QRect(
        QPoint((area->width() - size.width()) / 2, (area->height() - size.height()) / 2), size));
  };
  centre();
  // Laid out, the rows may want a little more than their estimate (the scroll area's frame, a
  // line that wraps): as much more as there is room for.
  layout()->activate();
  // How much of the table the viewport cuts off. With 20 cut off, a height of 560 and room for
  // 570, the panel grows to 570 and the last 10 scroll.
  const int more = FTable->height() - FScroll->viewport()->height();
  if (more > 0 && size.height() < room.height()) {
    size.setHeight(qMin(size.height() + more, room.height()));
    centre();
  }
}

void TKeyHelp::showEvent(QShowEvent* aEvent) {
  QFrame::showEvent(aEvent);
  emit VisibilityChanged(true);
}

void TKeyHelp::hideEvent(QHideEvent* aEvent) {
  QFrame::hideEvent(aEvent);
  emit VisibilityChanged(false);
}

bool TKeyHelp::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // The parent already has its new size when this event is sent, so Place can read it; the event
  // then goes on to the parent.
  if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize && isVisible()) Place();
  return QFrame::eventFilter(aWatched, aEvent);
}

void TKeyHelp::changeEvent(QEvent* aEvent) {
  // Other changes, such as the style change from setStyleSheet in the constructor, can arrive
  // before the grid exists and must not reach Fill.
  if (aEvent->type() == QEvent::LanguageChange) Fill();
  QFrame::changeEvent(aEvent);
}

void TKeyHelp::mousePressEvent(QMouseEvent* aEvent) {
  // A click on the table closes it, and never reaches the picture below (a pause).
  if (aEvent->button() == Qt::LeftButton) hide();
  // Presses of the other buttons leave the table open but are also kept from the parent.
  aEvent->accept();
}

} // namespace od
