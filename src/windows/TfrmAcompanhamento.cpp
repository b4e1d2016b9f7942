#include "windows/TfrmAcompanhamento.h"

#include "common/Messages.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "windows/DesignScale.h"
#include "windows/PlainText.h"
#include "windows/TStringGrid.h"
#include "windows/TTextView.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <initializer_list>

namespace od {

namespace {
// Both lists: no frame, 15-pixel rows, whole rows selected, a text-less header row and one
// empty row.
TStringGrid* MakeGrid(QWidget* aParent, const char* aName, std::initializer_list<int> aWidths) {
  auto* grid = new TStringGrid(aParent);
  grid->setObjectName(QString::fromLatin1(aName));
  grid->SetColCount(static_cast<int>(aWidths.size()));
  int col = 0;
  for (int width : aWidths)
    grid->SetColWidths(col++, width);
  grid->SetDefaultRowHeight(15);
  grid->SetRowCount(2);
  grid->SetRowSelect(true);
  // The last column takes the width the window has left: no sideways scrolling for a few
  // pixels, and long names get the room there is.
  grid->Table()->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

QVBoxLayout* FillLayout(QWidget* aWidget, int aMargin, int aSpacing) {
  auto* layout = new QVBoxLayout(aWidget);
  layout->setContentsMargins(aMargin, aMargin, aMargin, aMargin);
  layout->setSpacing(aSpacing);
  return layout;
}

// The name of a mark or a note: navy, in an engraved capital face, words wrapped. The design's
// face is seldom installed; serif capitals of the system stand in.
QLabel* MakeNameLabel(QWidget* aPanel, const char* aName) {
  auto* label = new QLabel(aPanel);
  label->setObjectName(QString::fromLatin1(aName));
  label->setTextFormat(Qt::PlainText); // a name from the project, shown as it is
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font(QStringLiteral("Trajan Pro"));
  font.setFamilies({QStringLiteral("Trajan Pro"), QStringLiteral("Cinzel"),
                    QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  font.setStyleHint(QFont::Serif);
  font.setCapitalization(QFont::AllUppercase);
  font.setBold(true);
  // A little above the design's size: the stand-in's small capitals lose their accents below.
  font.setPixelSize(ScaledY(13, aPanel));
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // navy
  label->setPalette(palette);
  new QVBoxLayout(aPanel);
  aPanel->layout()->setContentsMargins(ScaledX(4, aPanel), ScaledY(2, aPanel), ScaledX(4, aPanel),
                                       ScaledY(2, aPanel));
  aPanel->layout()->addWidget(label);
  aPanel->setFixedHeight(ScaledY(63, aPanel));
  return label;
}

// The text of a mark or a note: dark teal on the inactive-border grey (5.6:1, readable where the
// design's lighter teal was not), in a typewriter face (the design's OCR face is seldom
// installed; a monospaced face of the system stands in).
TTextView* MakeTextMemo(QWidget* aParent, const char* aName) {
  auto* memo = new TTextView(aParent);
  memo->setObjectName(QString::fromLatin1(aName));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("OCR A Std"));
  font.setFamilies({QStringLiteral("OCR A Std"), QStringLiteral("OCR A"),
                    QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(ScaledY(11, aParent) + 1);
  memo->setFont(font);
  QPalette palette = memo->palette();
  palette.setColor(QPalette::Base, QColor(0xd4, 0xd0, 0xc8)); // the inactive-border colour
  palette.setColor(QPalette::Text, QColor(0x00, 0x55, 0x55)); // dark teal
  memo->setPalette(palette);
  return memo;
}

// A green check mark, drawn rather than taken from the style (not every style has one).
QIcon SeenIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x2e, 0x8b, 0x3e), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
  painter.end();
  return QIcon(pixmap);
}

} // namespace

TfrmAcompanhamento::TfrmAcompanhamento(QWidget* aParent)
    : TPlacedWindow(TSavedWindow::swPanel, aParent) {
  setObjectName(QStringLiteral("frmAcompanhamento"));

  FContent = new QWidget(this);
  FContent->setObjectName(QStringLiteral("pnlAcompanhamento"));
  FillLayout(this, 0, 0)->addWidget(FContent);
  FPages = new QTabWidget(FContent);
  FPages->setObjectName(QStringLiteral("pgcAcompanha"));
  FPages->setDocumentMode(false);
  FillLayout(FContent, 0, 0)->addWidget(FPages);

  const int gap = ScaledY(2, this);

  // Page 0: the marks of the play list and the one being played.
  FMarksPage = new QWidget(FPages);
  FMarksPage->setObjectName(QStringLiteral("tsAcompanhaMarcas"));
  FPages->addTab(FMarksPage, QString());
  FMarkList = MakeGrid(FMarksPage, "jvstrngrdAcompanhaMark", {210});
  // The designed 217 pixels when the screen has them; on a short screen the list gives way
  // down to a few rows, so that the whole panel, and the note page with it, fits.
  FMarkList->setMinimumHeight(ScaledY(64, this));
  FMarkList->setMaximumHeight(ScaledY(217, this));
  FMarkList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // The check mark of a mark seen fits the row.
  FMarkList->Table()->setIconSize(QSize(ScaledY(11, this), ScaledY(11, this)));
  FSeenIcon = SeenIcon();
  // A mark seen: a check mark, dimmed text, and a word a screen reader adds.
  FMarkList->SetCellStyle([this](int aRow, int aCol, int aRole) -> QVariant {
    if (aCol != 0 || !isRowSeen(aRow)) return {};
    switch (aRole) {
    case Qt::DecorationRole:
      return FSeenIcon;
    case Qt::ForegroundRole:
      return palette().color(QPalette::Disabled, QPalette::Text);
    case Qt::AccessibleDescriptionRole:
      return tr("vista");
    default:
      return {};
    }
  });
  FMarkNamePanel = new QWidget(FMarksPage);
  FMarkNamePanel->setObjectName(QStringLiteral("pnl8"));
  FMarkName = MakeNameLabel(FMarkNamePanel, "lblAcompanhaMarkName");
  FMarkText = MakeTextMemo(FMarksPage, "mmoAcompanhaMarkText");
  auto* marks = FillLayout(FMarksPage, gap, gap);
  marks->addWidget(FMarkList, 1);
  marks->addWidget(FMarkNamePanel);
  marks->addWidget(FMarkText, 1);

  // Page 1: the last point note reached and its links.
  FNotesPage = new QWidget(FPages);
  FNotesPage->setObjectName(QStringLiteral("tsAcompanhaNotas"));
  FPages->addTab(FNotesPage, QString());
  FNoteNamePanel = new QWidget(FNotesPage);
  FNoteNamePanel->setObjectName(QStringLiteral("pnl15"));
  FNoteName = MakeNameLabel(FNoteNamePanel, "lblAcompanhaPNName");
  FNoteText = MakeTextMemo(FNotesPage, "mmoAcompanhaPNText");
  // The note's text and its links share the page's height, so that a short panel still shows
  // some of each.
  FNoteText->setMinimumHeight(ScaledY(60, this));
  // The name column starts narrower than the design's 204 pixels, which would not fit beside
  // the 54 of the first column in the panel's width; it stretches to what there is.
  FLinkList = MakeGrid(FNotesPage, "jvstrngrdAcompanhaPNLinks", {54, 160});
  auto* notes = FillLayout(FNotesPage, gap, gap);
  notes->addWidget(FNoteNamePanel);
  notes->addWidget(FNoteText, 3);
  notes->addWidget(FLinkList, 2);

  FPages->setCurrentIndex(0);

  connect(FMarkList, &TStringGrid::DblClick, this, &TfrmAcompanhamento::MarkDoubleClick);
  connect(FLinkList, &TStringGrid::DblClick, this, &TfrmAcompanhamento::LinkDoubleClick);
  // Space pauses and resumes from here as from the viewer.
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(space, &QShortcut::activated, this, &TfrmAcompanhamento::PauseRequested);

  RetranslateUi();
  resize(sizeHint());
  // Without a position file the panel sits at the screen's top left corner (its owner may lay
  // it out otherwise).
  move(0, 0);
  ReadPosition();
}

QSize TfrmAcompanhamento::sizeHint() const {
  return QSize(ScaledX(241, this), ScaledY(580, this));
}

TfrmAcompanhamento::~TfrmAcompanhamento() = default;

void TfrmAcompanhamento::RetranslateUi() {
  setWindowTitle(tr("Acompanhamento"));
  FPages->setTabText(0, tr("Marcas"));
  FPages->setTabText(1, tr("Notas"));
  FMarkList->setToolTip(
      tr("Clique duas vezes numa marca (ou Enter) para tocá-la\nEspaço: pausa ou continua"));
  FLinkList->setToolTip(
      tr("Clique duas vezes num link (ou Enter) para abri-lo\nEspaço: pausa ou continua"));
  // What a screen reader says for each list and text.
  FMarkList->SetAccessibleName(tr("Marcas"));
  // The word a screen reader adds for a mark seen.
  ShowSeenRows();
  FMarkText->setAccessibleName(tr("Texto da marca"));
  FLinkList->SetAccessibleName(tr("Links"));
  FNoteText->setAccessibleName(tr("Texto da nota"));
}

void TfrmAcompanhamento::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(aEvent);
}

void TfrmAcompanhamento::ClearControls(const QString& aControls) {
  const QString key = AsciiUpper(aControls);
  if (key == QLatin1String("POINTNOTELINKSACOMPANHA")) {
    FLinkList->ClearRows();
  } else if (key == QLatin1String("MARKSACOMPANHA")) {
    FMarkList->ClearRows();
  } else if (key == QLatin1String("POINTNOTEALLACOMPANHA")) {
    FLinkList->ClearRows();
    FMarkList->ClearRows();
  }
}

void TfrmAcompanhamento::SetPlayList(const QStringList& aNames) {
  FMarkList->FillRows(static_cast<int>(aNames.size()),
                      [&](int aRow, QString* aCells) { aCells[0] = aNames[aRow - 1]; });
  ShowSeenRows();
}

void TfrmAcompanhamento::SetSeenMarks(const QStringList& aNames) {
  FSeenMarks = aNames;
  ShowSeenRows();
}

bool TfrmAcompanhamento::isRowSeen(int aRow) const {
  if (aRow < 1 || aRow >= FMarkList->RowCount()) return false;
  const QString name = FMarkList->Cells(0, aRow);
  return !name.isEmpty() && FSeenMarks.contains(name);
}

void TfrmAcompanhamento::ShowSeenRows() {
  // The rows ask when they are drawn (SetCellStyle in the constructor).
  FMarkList->RefreshStyle();
}

void TfrmAcompanhamento::ShowMark(const QString& aName, const QString& aText) {
  ShowMarkName(aName);
  FMarkText->SetText(aText);
}

void TfrmAcompanhamento::ShowMark(const QString& aName, const QStringList& aLines) {
  ShowMarkName(aName);
  FMarkText->SetLines(aLines);
}

void TfrmAcompanhamento::ShowMarkName(const QString& aName) {
  FPages->setCurrentIndex(0);
  for (int row = 1; row < FMarkList->RowCount(); ++row) {
    if (FMarkList->Cells(0, row) == aName) {
      FMarkList->SetTopRow(row);
      break;
    }
  }
  FMarkName->setText(ShownName(aName));
}

void TfrmAcompanhamento::SetCurrentEntry(int aIndex) {
  const int row = aIndex + 1;
  if (row < 1 || row >= FMarkList->RowCount()) return;
  FMarkList->SetRow(row);
  if (row < FMarkList->TopRow()) FMarkList->SetTopRow(row);
}

void TfrmAcompanhamento::ShowPointNote(const QString& aName, const QString& aText) {
  FPages->setCurrentIndex(1);
  FNoteName->setText(ShownName(aName));
  FNoteText->SetText(aText);
}

void TfrmAcompanhamento::ShowPointNote(const QString& aName, const QStringList& aLines) {
  FPages->setCurrentIndex(1);
  FNoteName->setText(ShownName(aName));
  FNoteText->SetLines(aLines);
}

void TfrmAcompanhamento::SetLinks(const QList<TLinkRow>& aLinks) {
  ClearControls(QStringLiteral("PointNoteLinksAcompanha"));
  FLinkList->SetRowCount(static_cast<int>(aLinks.size()) + 2);
  for (int i = 0; i < aLinks.size(); ++i) {
    FLinkList->SetCells(0, i + 1, aLinks[i].autoOpen ? QStringLiteral("Auto") : QString());
    FLinkList->SetCells(1, i + 1, aLinks[i].name);
  }
}

const TStringGrid& TfrmAcompanhamento::MarkGrid() const {
  return *FMarkList;
}

const TStringGrid& TfrmAcompanhamento::LinkGrid() const {
  return *FLinkList;
}

int TfrmAcompanhamento::PageIndex() const {
  return FPages->currentIndex();
}

QString TfrmAcompanhamento::MarkName() const {
  return FMarkName->text();
}

QString TfrmAcompanhamento::MarkText() const {
  return FMarkText->toPlainText();
}

QString TfrmAcompanhamento::PointNoteName() const {
  return FNoteName->text();
}

QString TfrmAcompanhamento::PointNoteText() const {
  return FNoteText->toPlainText();
}

void TfrmAcompanhamento::closeEvent(QCloseEvent* aEvent) {
  // A panel that cannot write its place still closes: a read-only configuration folder must
  // not keep the user from ending the presentation.
  if (!SavePlace())
    ShowMessage(this, TMessageKind::Error, tr("Unable to write to %1").arg(IniName()));
  aEvent->accept();
  emit CloseRequested();
}

void TfrmAcompanhamento::MarkDoubleClick() {
  const int row = FMarkList->Row();
  if (row < 1 || FMarkList->Cells(0, row).isEmpty()) return;
  emit MarkRowActivated(row);
}

void TfrmAcompanhamento::LinkDoubleClick() {
  const int row = FLinkList->Row();
  const QString name = FLinkList->Cells(1, row);
  if (row < 1 || name.isEmpty()) return;
  emit LinkActivated(name);
}

} // namespace od
