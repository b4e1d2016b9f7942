#include "windows/TfrmAuxProject.h"

#include "common/TextUtils.h"
#include "windows/DesignScale.h"
#include "windows/TStringGrid.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace od {

namespace {
// Every list of this window: no frame, 15-pixel rows, a header row (its texts come with the
// window's other texts, in RetranslateUi) and one empty row, left-aligned cells.
TStringGrid* MakeGrid(QWidget* aParent, const char* aName, std::initializer_list<int> aWidths,
                      bool aRowSelect, bool aRangeSelect) {
  auto* grid = new TStringGrid(aParent);
  grid->setObjectName(QString::fromLatin1(aName));
  grid->SetColCount(static_cast<int>(aWidths.size()));
  int col = 0;
  for (int width : aWidths)
    grid->SetColWidths(col++, width);
  grid->SetDefaultRowHeight(15);
  grid->SetRowCount(2);
  grid->SetRowSelect(aRowSelect);
  grid->SetRangeSelect(aRangeSelect);
  return grid;
}

// The page's caption comes with the window's other texts, in RetranslateUi.
QWidget* MakePage(QTabWidget* aPages, const char* aName) {
  auto* page = new QWidget(aPages);
  page->setObjectName(QString::fromLatin1(aName));
  aPages->addTab(page, QString());
  return page;
}

QVBoxLayout* FillLayout(QWidget* aWidget, int aMargin) {
  auto* layout = new QVBoxLayout(aWidget);
  layout->setContentsMargins(aMargin, aMargin, aMargin, aMargin);
  layout->setSpacing(aMargin);
  return layout;
}
// The row whose column aCol holds aKey, else the trailing empty row, with another one added
// after it.
int RowFor(TStringGrid* aGrid, int aCol, const QString& aKey) {
  for (int r = 1; r < aGrid->RowCount(); ++r)
    if (aGrid->Cells(aCol, r) == aKey) return r;
  aGrid->SetRowCount(aGrid->RowCount() + 1);
  return aGrid->RowCount() - 2;
}

// A list designed aHeight pixels high: that high where the window has the room, down to a few
// rows on a short screen.
void GiveWay(TStringGrid* aGrid, int aHeight) {
  aGrid->setMinimumHeight(qMin(aHeight, ScaledY(64, aGrid)));
  aGrid->setMaximumHeight(aHeight);
  aGrid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// Row 0 of aGrid: aTexts from column 0 on.
void SetHeaders(TStringGrid* aGrid, const QStringList& aTexts) {
  for (int c = 0; c < aGrid->ColCount(); ++c)
    aGrid->SetCells(c, 0, aTexts.value(c));
}
} // namespace

TfrmAuxProject::TfrmAuxProject(QWidget* aParent) : QDialog(aParent) {
  setObjectName(QStringLiteral("frmAuxProject"));
  setSizeGripEnabled(true);
  const int margin = ScaledY(6, this);

  auto* root = FillLayout(this, margin);
  pgcEdit = new QTabWidget(this);
  pgcEdit->setObjectName(QStringLiteral("pgcEdit"));
  root->addWidget(pgcEdit);

  // Page 1: the project.
  ts2 = MakePage(pgcEdit, "ts2");
  pnl6 = new QWidget(ts2);
  pnl6->setObjectName(QStringLiteral("pnl6"));
  FillLayout(ts2, 0)->addWidget(pnl6);
  auto* form = new QGridLayout(pnl6);
  form->setContentsMargins(ScaledY(12, this), ScaledY(8, this), ScaledY(12, this),
                           ScaledY(12, this));
  form->setHorizontalSpacing(ScaledY(10, this));
  form->setVerticalSpacing(ScaledY(6, this));

  lblPastaDoProjeto = new QLabel(pnl6);
  lblPastaDoProjeto->setObjectName(QStringLiteral("lblPastaDoProjeto"));
  lbl1 = new QLabel(pnl6);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  lbl2 = new QLabel(pnl6);
  lbl2->setObjectName(QStringLiteral("lbl2"));
  // The folder of the project file: the user's path, shown as it stands.
  lblProjectFolder = new QLabel(pnl6);
  lblProjectFolder->setObjectName(QStringLiteral("lblProjectFolder"));
  lblProjectFolder->setTextFormat(Qt::PlainText);
  lblProjectFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The design gives the folder and the name 361 pixels; a narrow screen gets less.
  lblProjectFolder->setMinimumWidth(ScaledX(200, this));
  lblProjectFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  edtProjectName = new QLineEdit(pnl6);
  edtProjectName->setObjectName(QStringLiteral("edtProjectName"));
  edtProjectName->setEnabled(false);
  edtProjectName->setMaxLength(256);
  edtProjectName->setMinimumWidth(ScaledX(200, this));
  // Disabled, as nothing may be typed there, yet the name must stay readable.
  QPalette namePalette = edtProjectName->palette();
  namePalette.setColor(QPalette::Disabled, QPalette::Text,
                       namePalette.color(QPalette::Active, QPalette::Text));
  edtProjectName->setPalette(namePalette);
  lbl1->setBuddy(edtProjectName);

  mmoProjectText = new QPlainTextEdit(pnl6);
  mmoProjectText->setObjectName(QStringLiteral("mmoProjectText"));
  mmoProjectText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmoProjectText->setMinimumSize(ScaledX(300, this), ScaledY(120, this));
  lbl2->setBuddy(mmoProjectText);

  lblProjectMidiaExt = new QLabel(pnl6);
  lblProjectMidiaExt->setTextFormat(Qt::PlainText); // the project's, shown as it is
  lblProjectMidiaExt->setObjectName(QStringLiteral("lblProjectMidiaExt"));
  QFont extFont = lblProjectMidiaExt->font();
  extFont.setPixelSize(ScaledY(33, this));
  lblProjectMidiaExt->setFont(extFont);
  QPalette extPalette = lblProjectMidiaExt->palette();
  extPalette.setColor(QPalette::WindowText, Qt::black);
  lblProjectMidiaExt->setPalette(extPalette);
  lblProjectMidiaExt->setCursor(Qt::PointingHandCursor);
  lblProjectMidiaExt->setMinimumWidth(ScaledX(71, this));

  jvImgProjectPlay = new QToolButton(pnl6);
  jvImgProjectPlay->setObjectName(QStringLiteral("jvImgProjectPlay"));
  jvImgProjectPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  jvImgProjectPlay->setIconSize(QSize(ScaledY(30, this), ScaledY(30, this)));
  jvImgProjectPlay->setAutoRaise(true);
  jvImgProjectPlay->hide();
  connect(jvImgProjectPlay, &QToolButton::clicked, this, &TfrmAuxProject::jvImgProjectPlayClick);

  const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
  form->addWidget(lblPastaDoProjeto, 0, 0, labelAlign);
  form->addWidget(lblProjectFolder, 0, 1);
  form->addWidget(lbl1, 1, 0, labelAlign);
  form->addWidget(edtProjectName, 1, 1);
  form->addWidget(lblProjectMidiaExt, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
  form->addWidget(jvImgProjectPlay, 0, 3, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
  form->addWidget(lbl2, 2, 0, Qt::AlignRight | Qt::AlignTop);
  form->addWidget(mmoProjectText, 2, 1, 1, 4);
  form->setColumnStretch(4, 1);
  form->setRowStretch(2, 1);

  // Page 2: marks and groups.
  tsMarcasEGrupos = MakePage(pgcEdit, "tsMarcasEGrupos");
  pgcMarcasEGrupos = new QTabWidget(tsMarcasEGrupos);
  pgcMarcasEGrupos->setObjectName(QStringLiteral("pgcMarcasEGrupos"));
  FillLayout(tsMarcasEGrupos, margin)->addWidget(pgcMarcasEGrupos);
  tsGrupos = MakePage(pgcMarcasEGrupos, "tsGrupos");

  jvspltr3 = new QSplitter(Qt::Vertical, tsGrupos);
  jvspltr3->setObjectName(QStringLiteral("jvspltr3"));
  jvspltr3->setHandleWidth(ScaledY(3, this));
  jvspltr3->setChildrenCollapsible(false);
  FillLayout(tsGrupos, margin)->addWidget(jvspltr3);

  pnl11 = new QWidget(jvspltr3);
  pnl11->setObjectName(QStringLiteral("pnl11"));
  grp1 = new QGroupBox(pnl11);
  grp1->setObjectName(QStringLiteral("grp1"));
  FillLayout(pnl11, 0)->addWidget(grp1);
  jvstrngrdMarkGroupGroups = MakeGrid(grp1, "jvstrngrdMarkGroupGroups", {69, 73, 478}, true, true);
  FillLayout(grp1, ScaledY(4, this))->addWidget(jvstrngrdMarkGroupGroups);

  pgcMarkGroupItens = new QTabWidget(jvspltr3);
  pgcMarkGroupItens->setObjectName(QStringLiteral("pgcMarkGroupItens"));
  tsMarcasTodas = MakePage(pgcMarkGroupItens, "tsMarcasTodas");
  jvstrngrdMarkMarks = MakeGrid(tsMarcasTodas, "jvstrngrdMarkMarks",
                                {69, 60, 223, 62, 64, 64, 64, 64, 64}, true, false);
  jvstrngrdMarkMarks->SetRowMoving(true);
  FillLayout(tsMarcasTodas, 0)->addWidget(jvstrngrdMarkMarks);
  tsMarcasDoGrupo = MakePage(pgcMarkGroupItens, "tsMarcasDoGrupo");
  jvstrngrdMarkGroupItens =
      MakeGrid(tsMarcasDoGrupo, "jvstrngrdMarkGroupItens", {614}, false, true);
  GiveWay(jvstrngrdMarkGroupItens, ScaledY(217, this));
  auto* itensLayout = FillLayout(tsMarcasDoGrupo, 0);
  itensLayout->addWidget(jvstrngrdMarkGroupItens, 1);
  itensLayout->addStretch(0);
  pgcMarkGroupItens->setCurrentWidget(tsMarcasTodas);

  jvspltr3->addWidget(pnl11);
  jvspltr3->addWidget(pgcMarkGroupItens);
  jvspltr3->setStretchFactor(0, 0);
  jvspltr3->setStretchFactor(1, 1);
  jvspltr3->setSizes({ScaledY(121, this), ScaledY(300, this)});

  // Page 3: point notes.
  tsPointNote = MakePage(pgcEdit, "tsPointNote");
  pgcPointNote = new QTabWidget(tsPointNote);
  pgcPointNote->setObjectName(QStringLiteral("pgcPointNote"));
  FillLayout(tsPointNote, margin)->addWidget(pgcPointNote);
  tsPointNoteAll = MakePage(pgcPointNote, "tsPointNoteAll");
  jvstrngrdPointNoteALL =
      MakeGrid(tsPointNoteAll, "jvstrngrdPointNoteALL", {63, 295, 64, 64, 64, 72}, true, true);
  GiveWay(jvstrngrdPointNoteALL, ScaledY(225, this));
  jvstrngrdPointNoteLinks =
      MakeGrid(tsPointNoteAll, "jvstrngrdPointNoteLinks", {63, 69, 70, 214, 203, 260}, true, true);
  auto* notesLayout = FillLayout(tsPointNoteAll, 0);
  notesLayout->setSpacing(ScaledY(3, this));
  notesLayout->addWidget(jvstrngrdPointNoteALL, 2);
  notesLayout->addWidget(jvstrngrdPointNoteLinks, 1);

  connect(jvstrngrdMarkMarks, &TStringGrid::DblClick, this,
          &TfrmAuxProject::jvstrngrdMarkMarksDblClick);
  connect(jvstrngrdPointNoteALL, &TStringGrid::DblClick, this,
          &TfrmAuxProject::jvstrngrdPointNoteALLDblClick);
  connect(jvstrngrdMarkGroupGroups, &TStringGrid::DblClick, this,
          &TfrmAuxProject::jvstrngrdMarkGroupGroupsDblClick);
  connect(jvstrngrdMarkGroupItens, &TStringGrid::DblClick, this,
          &TfrmAuxProject::jvstrngrdMarkGroupItensDblClick);
  // The dependent lists follow the current row, whether a click or the keyboard moved it.
  connect(jvstrngrdMarkGroupGroups->Table(), &QTableWidget::currentCellChanged, this,
          [this](int aRow) { ShowGroupMarks(aRow + 1); });
  connect(jvstrngrdMarkGroupGroups->Table(), &QTableWidget::cellClicked, this, [this](int aRow) {
    if (aRow >= 0 && aRow < FGroups.size()) pgcMarkGroupItens->setCurrentWidget(tsMarcasDoGrupo);
  });
  connect(jvstrngrdPointNoteALL->Table(), &QTableWidget::currentCellChanged, this,
          [this](int aRow) { ShowNoteLinks(aRow + 1); });

  pgcEdit->setCurrentWidget(tsMarcasEGrupos);
  RetranslateUi();
  // The design's client area, widened by the margins the nested pages add around the lists, so
  // that the all-marks list shows every column without scrolling.
  resize(ScaledX(737, this) + 8 * margin, ScaledY(464, this));
}

void TfrmAuxProject::RetranslateUi() {
  setWindowTitle(tr("Dezire - Detalhes"));
  const auto caption = [](QTabWidget* aPages, QWidget* aPage, const QString& aText) {
    aPages->setTabText(aPages->indexOf(aPage), aText);
  };
  caption(pgcEdit, ts2, tr("Projetos"));
  caption(pgcEdit, tsMarcasEGrupos, tr("Marcas de trechos do projeto"));
  caption(pgcMarcasEGrupos, tsGrupos, tr("Lista de marcas e grupos"));
  caption(pgcMarkGroupItens, tsMarcasTodas, tr("Todas as marcas"));
  caption(pgcMarkGroupItens, tsMarcasDoGrupo, tr("Marcas do grupo"));
  caption(pgcEdit, tsPointNote, tr("Nota de posição"));
  caption(pgcPointNote, tsPointNoteAll, tr("Listagem de todas as notas de posição"));
  lblPastaDoProjeto->setText(tr("Pasta"));
  lbl1->setText(tr("Nome do projeto"));
  lbl2->setText(tr("Descrição"));
  grp1->setTitle(tr("Grupos"));

  SetHeaders(jvstrngrdMarkGroupGroups, {QString(), tr("Padrão"), tr("Nome")});
  SetHeaders(jvstrngrdMarkMarks, {QString(), tr("Trilha"), tr("Nome"), tr("Início (ms)"),
                                  tr("Fim (ms)"), tr("Início"), tr("Fim"), tr("Duração")});
  SetHeaders(jvstrngrdMarkGroupItens, {tr("Marca")});
  SetHeaders(jvstrngrdPointNoteALL,
             {QString(), tr("Nome"), tr("Início (ms)"), tr("Fim (ms)"), tr("Início"), tr("Fim")});
  SetHeaders(jvstrngrdPointNoteLinks,
             {QString(), tr("Tipo"), tr("Automático"), tr("Nome"), tr("Marca"), tr("Destino")});
  // Texts the window wrote into the lists follow the language too.
  PutDefaultMarks();
  ShowNoteLinks(jvstrngrdPointNoteALL->Table()->currentRow() + 1);
}

void TfrmAuxProject::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(aEvent);
}

void TfrmAuxProject::ClearControls(const QString& aControls) {
  const QString key = AsciiUpper(aControls);
  if (key == QLatin1String("PROJECT") || key == QLatin1String("PROJECTALL")) {
    mmoProjectText->clear();
    lblProjectMidiaExt->clear();
  } else if (key == QLatin1String("MARKGROUPS")) {
    FGroups.clear();
    jvstrngrdMarkGroupGroups->ClearRows();
  } else if (key == QLatin1String("MARKGROUPITENS")) {
    jvstrngrdMarkGroupItens->ClearRows();
  } else if (key == QLatin1String("MARKMARKS")) {
    jvstrngrdMarkMarks->ClearRows();
  } else if (key == QLatin1String("MARKALL")) {
    FGroups.clear();
    jvstrngrdMarkGroupGroups->ClearRows();
    jvstrngrdMarkGroupItens->ClearRows();
    jvstrngrdMarkMarks->ClearRows();
  } else if (key == QLatin1String("POINTNOTELINKS")) {
    FShownNote.clear();
    jvstrngrdPointNoteLinks->ClearRows();
  } else if (key == QLatin1String("POINTNOTEALL")) {
    FShownNote.clear();
    FNoteLinks.clear();
    jvstrngrdPointNoteLinks->ClearRows();
    jvstrngrdPointNoteALL->ClearRows();
  }
}

void TfrmAuxProject::ShowProject(const QString& aFullName, const QStringList& aText,
                                 const QString& aMediaExt) {
  const QFileInfo file(aFullName);
  edtProjectName->setText(file.fileName());
  edtProjectName->setCursorPosition(0);
  lblProjectFolder->setText(aFullName.isEmpty() ? QString()
                                                : QDir::toNativeSeparators(file.absolutePath()));
  mmoProjectText->clear();
  for (const QString& line : aText)
    mmoProjectText->appendPlainText(line);
  lblProjectMidiaExt->setText(aMediaExt);
}

void TfrmAuxProject::PutMark(const TMarkRow& aRow, const QString& aOldName) {
  TStringGrid* grid = jvstrngrdMarkMarks;
  const int row = RowFor(grid, 2, aOldName.isEmpty() ? aRow.name : aOldName);
  grid->SetCells(1, row, QString::number(aRow.track));
  grid->SetCells(2, row, aRow.name);
  grid->SetCells(3, row, QString::number(aRow.pointIni));
  grid->SetCells(4, row, QString::number(aRow.pointFim));
  grid->SetCells(5, row, aRow.timeIni);
  grid->SetCells(6, row, aRow.timeFim);
  grid->SetCells(7, row, aRow.duration);
}

void TfrmAuxProject::PutPointNote(const TPointNoteRow& aRow, const QString& aOldName) {
  TStringGrid* grid = jvstrngrdPointNoteALL;
  const QString key = aOldName.isEmpty() ? aRow.name : aOldName;
  const int row = RowFor(grid, 1, key);
  FNoteLinks.remove(key);
  FNoteLinks.insert(aRow.name, aRow.links);
  grid->SetCells(1, row, aRow.name);
  grid->SetCells(2, row, QString::number(aRow.pointIni));
  grid->SetCells(3, row, QString::number(aRow.pointFim));
  grid->SetCells(4, row, aRow.timeIni);
  grid->SetCells(5, row, aRow.timeFim);
  // The current note changed: its links list with it.
  if (grid->Table()->currentRow() + 1 == row) ShowNoteLinks(row);
}

void TfrmAuxProject::SetGroups(const QList<TGroupRow>& aGroups) {
  TStringGrid* grid = jvstrngrdMarkGroupGroups;
  FGroups.clear();
  grid->ClearRows();
  FGroups = aGroups;
  grid->SetRowCount(static_cast<int>(aGroups.size()) + 2);
  for (qsizetype i = 0; i < aGroups.size(); ++i)
    grid->SetCells(2, static_cast<int>(i) + 1, aGroups.at(i).name);
  PutDefaultMarks();
  jvstrngrdMarkGroupItens->ClearRows();
}

void TfrmAuxProject::PutDefaultMarks() {
  for (qsizetype i = 0; i < FGroups.size(); ++i)
    jvstrngrdMarkGroupGroups->SetCells(1, static_cast<int>(i) + 1,
                                       FGroups.at(i).isDefault ? tr("Padrão") : QString());
}

void TfrmAuxProject::ShowGroupMarks(int aRow) {
  TStringGrid* grid = jvstrngrdMarkGroupItens;
  grid->ClearRows();
  if (aRow < 1 || aRow > FGroups.size()) return;
  const QStringList& marks = FGroups.at(aRow - 1).marks;
  grid->SetRowCount(static_cast<int>(marks.size()) + 2);
  for (qsizetype i = 0; i < marks.size(); ++i)
    grid->SetCells(0, static_cast<int>(i) + 1, marks.at(i));
}

void TfrmAuxProject::ShowNoteLinks(int aRow) {
  TStringGrid* grid = jvstrngrdPointNoteLinks;
  grid->ClearRows();
  FShownNote = aRow >= 1 ? jvstrngrdPointNoteALL->Cells(1, aRow) : QString();
  const auto found = FNoteLinks.constFind(FShownNote);
  if (aRow < 1 || FShownNote.isEmpty() || found == FNoteLinks.constEnd()) return;
  const QList<TLinkRow>& links = *found;
  grid->SetRowCount(static_cast<int>(links.size()) + 2);
  for (qsizetype i = 0; i < links.size(); ++i) {
    const TLinkRow& link = links.at(i);
    const int row = static_cast<int>(i) + 1;
    QString kind;
    switch (link.kind) {
    case TLinkKind::lkUrl:
      kind = tr("Endereço web");
      break;
    case TLinkKind::lkFile:
      kind = tr("Arquivo");
      break;
    case TLinkKind::lkMark:
      kind = tr("Marca");
      break;
    case TLinkKind::lkFolder:
      kind = tr("Pasta");
      break;
    case TLinkKind::lkNone:
      break;
    }
    grid->SetCells(1, row, kind);
    grid->SetCells(2, row, link.autoOpen ? tr("Sim") : QString());
    grid->SetCells(3, row, link.name);
    grid->SetCells(4, row, link.markName);
    grid->SetCells(5, row, link.target);
  }
}

QString TfrmAuxProject::ProjectFileName() const {
  return edtProjectName->text();
}

QString TfrmAuxProject::ProjectFolder() const {
  return lblProjectFolder->text();
}

QString TfrmAuxProject::ProjectText() const {
  return mmoProjectText->toPlainText();
}

QString TfrmAuxProject::MediaExt() const {
  return lblProjectMidiaExt->text();
}

const TStringGrid& TfrmAuxProject::GroupGrid() const {
  return *jvstrngrdMarkGroupGroups;
}

const TStringGrid& TfrmAuxProject::GroupItemGrid() const {
  return *jvstrngrdMarkGroupItens;
}

const TStringGrid& TfrmAuxProject::MarkGrid() const {
  return *jvstrngrdMarkMarks;
}

const TStringGrid& TfrmAuxProject::PointNoteGrid() const {
  return *jvstrngrdPointNoteALL;
}

const TStringGrid& TfrmAuxProject::LinkGrid() const {
  return *jvstrngrdPointNoteLinks;
}

int TfrmAuxProject::PageIndex() const {
  return pgcEdit->currentIndex();
}

void TfrmAuxProject::jvImgProjectPlayClick() {
  emit PlayRequested();
}

void TfrmAuxProject::jvstrngrdMarkMarksDblClick() {
  const int row = jvstrngrdMarkMarks->Row();
  const QString name = jvstrngrdMarkMarks->Cells(2, row);
  if (row < 1 || name.isEmpty()) return;
  emit MarkActivated(name);
}

void TfrmAuxProject::jvstrngrdPointNoteALLDblClick() {
  const int row = jvstrngrdPointNoteALL->Row();
  const QString name = jvstrngrdPointNoteALL->Cells(1, row);
  if (row < 1 || name.isEmpty()) return;
  emit PointNoteActivated(name);
}

void TfrmAuxProject::jvstrngrdMarkGroupGroupsDblClick() {
  const int row = jvstrngrdMarkGroupGroups->Row();
  if (row < 1 || row > FGroups.size()) return;
  emit GroupActivated(row - 1);
}

void TfrmAuxProject::jvstrngrdMarkGroupItensDblClick() {
  const int row = jvstrngrdMarkGroupItens->Row();
  const QString name = jvstrngrdMarkGroupItens->Cells(0, row);
  if (row < 1 || name.isEmpty()) return;
  emit MarkActivated(name);
}

} // namespace od
