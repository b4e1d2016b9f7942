#include "windows/TfrmAcompanhamento.h"

#include "common/Messages.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "windows/DesignScale.h"
#include "windows/TStringGrid.h"
#include "windows/WindowPosition.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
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
QPlainTextEdit* MakeTextMemo(QWidget* aParent, const char* aName) {
  auto* memo = new QPlainTextEdit(aParent);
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

void SetLines(QPlainTextEdit* aMemo, const QString& aText) {
  aMemo->clear();
  const QStringList lines = SplitLines(aText);
  for (const QString& line : lines)
    aMemo->appendPlainText(line);
  aMemo->moveCursor(QTextCursor::Start);
  aMemo->ensureCursorVisible();
}
} // namespace

TfrmAcompanhamento::TfrmAcompanhamento(QWidget* aParent) : QWidget(aParent, Qt::Window) {
  setObjectName(QStringLiteral("frmAcompanhamento"));

  pnlAcompanhamento = new QWidget(this);
  pnlAcompanhamento->setObjectName(QStringLiteral("pnlAcompanhamento"));
  FillLayout(this, 0, 0)->addWidget(pnlAcompanhamento);
  pgcAcompanha = new QTabWidget(pnlAcompanhamento);
  pgcAcompanha->setObjectName(QStringLiteral("pgcAcompanha"));
  pgcAcompanha->setDocumentMode(false);
  FillLayout(pnlAcompanhamento, 0, 0)->addWidget(pgcAcompanha);

  const int gap = ScaledY(2, this);

  // Page 0: the marks of the play list and the one being played.
  tsAcompanhaMarcas = new QWidget(pgcAcompanha);
  tsAcompanhaMarcas->setObjectName(QStringLiteral("tsAcompanhaMarcas"));
  pgcAcompanha->addTab(tsAcompanhaMarcas, QString());
  jvstrngrdAcompanhaMark = MakeGrid(tsAcompanhaMarcas, "jvstrngrdAcompanhaMark", {210});
  // The designed 217 pixels when the screen has them; on a short screen the list gives way
  // down to a few rows, so that the whole panel, and the note page with it, fits.
  jvstrngrdAcompanhaMark->setMinimumHeight(ScaledY(64, this));
  jvstrngrdAcompanhaMark->setMaximumHeight(ScaledY(217, this));
  jvstrngrdAcompanhaMark->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  pnl8 = new QWidget(tsAcompanhaMarcas);
  pnl8->setObjectName(QStringLiteral("pnl8"));
  lblAcompanhaMarkName = MakeNameLabel(pnl8, "lblAcompanhaMarkName");
  mmoAcompanhaMarkText = MakeTextMemo(tsAcompanhaMarcas, "mmoAcompanhaMarkText");
  auto* marks = FillLayout(tsAcompanhaMarcas, gap, gap);
  marks->addWidget(jvstrngrdAcompanhaMark, 1);
  marks->addWidget(pnl8);
  marks->addWidget(mmoAcompanhaMarkText, 1);

  // Page 1: the last point note reached and its links.
  tsAcompanhaNotas = new QWidget(pgcAcompanha);
  tsAcompanhaNotas->setObjectName(QStringLiteral("tsAcompanhaNotas"));
  pgcAcompanha->addTab(tsAcompanhaNotas, QString());
  pnl15 = new QWidget(tsAcompanhaNotas);
  pnl15->setObjectName(QStringLiteral("pnl15"));
  lblAcompanhaPNName = MakeNameLabel(pnl15, "lblAcompanhaPNName");
  mmoAcompanhaPNText = MakeTextMemo(tsAcompanhaNotas, "mmoAcompanhaPNText");
  // The note's text and its links share the page's height, so that a short panel still shows
  // some of each.
  mmoAcompanhaPNText->setMinimumHeight(ScaledY(60, this));
  // The name column starts narrower than the design's 204 pixels, which would not fit beside
  // the 54 of the first column in the panel's width; it stretches to what there is.
  jvstrngrdAcompanhaPNLinks = MakeGrid(tsAcompanhaNotas, "jvstrngrdAcompanhaPNLinks", {54, 160});
  auto* notes = FillLayout(tsAcompanhaNotas, gap, gap);
  notes->addWidget(pnl15);
  notes->addWidget(mmoAcompanhaPNText, 3);
  notes->addWidget(jvstrngrdAcompanhaPNLinks, 2);

  pgcAcompanha->setCurrentIndex(0);

  connect(jvstrngrdAcompanhaMark, &TStringGrid::DblClick, this,
          &TfrmAcompanhamento::jvstrngrdAcompanhaMarkDblClick);
  connect(jvstrngrdAcompanhaPNLinks, &TStringGrid::DblClick, this,
          &TfrmAcompanhamento::jvstrngrdAcompanhaPNLinksDblClick);
  // Space pauses and resumes from here as from the viewer.
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  connect(space, &QShortcut::activated, this, &TfrmAcompanhamento::PauseRequested);

  RetranslateUi();
  resize(sizeHint());
  // Without a position file the panel sits at the screen's top left corner (its owner may lay
  // it out otherwise).
  move(0, 0);
  FIniName = ConfigFilePath(QStringLiteral("AcompanhaPos.ini"));
  ReadPosition();
}

QSize TfrmAcompanhamento::sizeHint() const {
  return QSize(ScaledX(241, this), ScaledY(580, this));
}

TfrmAcompanhamento::~TfrmAcompanhamento() = default;

void TfrmAcompanhamento::RetranslateUi() {
  setWindowTitle(tr("Acompanhamento"));
  pgcAcompanha->setTabText(0, tr("Marcas"));
  pgcAcompanha->setTabText(1, tr("Notas"));
  jvstrngrdAcompanhaMark->setToolTip(
      tr("Clique duas vezes numa marca (ou Enter) para tocá-la\nEspaço: pausa ou continua"));
  jvstrngrdAcompanhaPNLinks->setToolTip(
      tr("Clique duas vezes num link (ou Enter) para abri-lo\nEspaço: pausa ou continua"));
}

void TfrmAcompanhamento::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(aEvent);
}

void TfrmAcompanhamento::ClearControls(const QString& aControls) {
  const QString key = AsciiUpper(aControls);
  if (key == QLatin1String("POINTNOTELINKSACOMPANHA")) {
    jvstrngrdAcompanhaPNLinks->ClearRows();
  } else if (key == QLatin1String("MARKSACOMPANHA")) {
    jvstrngrdAcompanhaMark->ClearRows();
  } else if (key == QLatin1String("POINTNOTEALLACOMPANHA")) {
    jvstrngrdAcompanhaPNLinks->ClearRows();
    jvstrngrdAcompanhaMark->ClearRows();
  }
}

void TfrmAcompanhamento::SetPlayList(const QStringList& aNames) {
  ClearControls(QStringLiteral("MarksAcompanha"));
  jvstrngrdAcompanhaMark->SetRowCount(static_cast<int>(aNames.size()) + 2);
  for (int i = 0; i < aNames.size(); ++i)
    jvstrngrdAcompanhaMark->SetCells(0, i + 1, aNames[i]);
}

void TfrmAcompanhamento::ShowMark(const QString& aName, const QString& aText) {
  pgcAcompanha->setCurrentIndex(0);
  for (int row = 1; row < jvstrngrdAcompanhaMark->RowCount(); ++row) {
    if (jvstrngrdAcompanhaMark->Cells(0, row) == aName) {
      jvstrngrdAcompanhaMark->SetTopRow(row);
      break;
    }
  }
  lblAcompanhaMarkName->setText(aName);
  SetLines(mmoAcompanhaMarkText, aText);
}

void TfrmAcompanhamento::SetCurrentEntry(int aIndex) {
  const int row = aIndex + 1;
  if (row < 1 || row >= jvstrngrdAcompanhaMark->RowCount()) return;
  jvstrngrdAcompanhaMark->SetRow(row);
  if (row < jvstrngrdAcompanhaMark->TopRow()) jvstrngrdAcompanhaMark->SetTopRow(row);
}

void TfrmAcompanhamento::ShowPointNote(const QString& aName, const QString& aText) {
  pgcAcompanha->setCurrentIndex(1);
  lblAcompanhaPNName->setText(aName);
  SetLines(mmoAcompanhaPNText, aText);
}

void TfrmAcompanhamento::SetLinks(const QList<TLinkRow>& aLinks) {
  ClearControls(QStringLiteral("PointNoteLinksAcompanha"));
  jvstrngrdAcompanhaPNLinks->SetRowCount(static_cast<int>(aLinks.size()) + 2);
  for (int i = 0; i < aLinks.size(); ++i) {
    jvstrngrdAcompanhaPNLinks->SetCells(0, i + 1,
                                        aLinks[i].autoOpen ? QStringLiteral("Auto") : QString());
    jvstrngrdAcompanhaPNLinks->SetCells(1, i + 1, aLinks[i].name);
  }
}

const TStringGrid& TfrmAcompanhamento::MarkGrid() const {
  return *jvstrngrdAcompanhaMark;
}

const TStringGrid& TfrmAcompanhamento::LinkGrid() const {
  return *jvstrngrdAcompanhaPNLinks;
}

int TfrmAcompanhamento::PageIndex() const {
  return pgcAcompanha->currentIndex();
}

QString TfrmAcompanhamento::MarkName() const {
  return lblAcompanhaMarkName->text();
}

QString TfrmAcompanhamento::MarkText() const {
  return mmoAcompanhaMarkText->toPlainText();
}

QString TfrmAcompanhamento::PointNoteName() const {
  return lblAcompanhaPNName->text();
}

QString TfrmAcompanhamento::PointNoteText() const {
  return mmoAcompanhaPNText->toPlainText();
}

void TfrmAcompanhamento::ReadPosition() {
  FPlaceSaved = ReadWindowPosition(this, FIniName);
}

bool TfrmAcompanhamento::SavePosition() {
  return SaveWindowPosition(this, FIniName);
}

void TfrmAcompanhamento::closeEvent(QCloseEvent* aEvent) {
  // A panel that cannot write its place still closes: a read-only configuration folder must
  // not keep the user from ending the presentation.
  if (!SavePosition())
    ShowMessage(this, TMessageKind::Error, tr("Unable to write to %1").arg(FIniName));
  aEvent->accept();
  emit CloseRequested();
}

void TfrmAcompanhamento::jvstrngrdAcompanhaMarkDblClick() {
  const int row = jvstrngrdAcompanhaMark->Row();
  if (row < 1 || jvstrngrdAcompanhaMark->Cells(0, row).isEmpty()) return;
  emit MarkRowActivated(row);
}

void TfrmAcompanhamento::jvstrngrdAcompanhaPNLinksDblClick() {
  const int row = jvstrngrdAcompanhaPNLinks->Row();
  const QString name = jvstrngrdAcompanhaPNLinks->Cells(1, row);
  if (row < 1 || name.isEmpty()) return;
  emit LinkActivated(name);
}

} // namespace od
