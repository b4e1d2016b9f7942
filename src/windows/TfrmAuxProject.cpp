/*
 * Builds the details window of a project, with tabs for its description, its marks and groups, and
 * its point notes, and keeps their lists in step. The owner pushes data in through the Show, Set
 * and Put methods; double clicks go back out as signals carrying a name or a group index. Groups
 * and note links are also held in memory, and the dependent lists are refilled from them when the
 * current row changes. Single marks and notes are found by name through row indexes, which must be
 * marked stale whenever rows move, vanish or change name. The study sheet runs from a file dialog
 * through one exporter to a closing message.
 */
#include "windows/TfrmAuxProject.h"

#include "common/Messages.h"
#include "common/TextUtils.h"
#include "windows/DesignScale.h"
#include "windows/PlainText.h"
#include "windows/StudySheetExport.h"
#include "windows/TStringGrid.h"
#include "windows/TTextView.h"
#include "windows/ThemeColors.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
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
  // The number of widths decides the number of columns: {69, 73, 478} makes three. The widths go
  // in as design pixels, so callers must not scale them first.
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
  // aMargin serves as the border and as the gap between widgets. A page that wants no border but
  // some gap sets the spacing again afterwards, as the notes page does.
  layout->setContentsMargins(aMargin, aMargin, aMargin, aMargin);
  layout->setSpacing(aMargin);
  return layout;
}
// A list designed aHeight pixels high: that high where the window has the room, down to a few
// rows on a short screen.
void GiveWay(TStringGrid* aGrid, int aHeight) {
  // aHeight arrives already scaled. The qMin keeps the minimum from passing the maximum set next
  // when a list is designed lower than 64 scaled pixels.
  aGrid->setMinimumHeight(qMin(aHeight, ScaledY(64, aGrid)));
  aGrid->setMaximumHeight(aHeight);
  aGrid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// Row 0 of aGrid: aTexts from column 0 on.
void SetHeaders(TStringGrid* aGrid, const QStringList& aTexts) {
  // value() gives an empty string past the end of aTexts, so a list may have more columns than
  // headers: the marks list has nine columns and eight texts, and its column 8 gets "".
  for (int c = 0; c < aGrid->ColCount(); ++c)
    aGrid->SetCells(c, 0, aTexts.value(c));
}
} // namespace

// Widgets are created without visible texts; RetranslateUi supplies them at the end. Everything
// has a Qt parent, directly or through a layout, so the window releases it all.
TfrmAuxProject::TfrmAuxProject(QWidget* aParent) : QDialog(aParent) {
  setObjectName(QStringLiteral("frmAuxProject"));
  setSizeGripEnabled(true);
  const int margin = ScaledY(6, this);

  auto* root = FillLayout(this, margin);
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("pgcEdit"));
  root->addWidget(FPages);

  // Page 1: the project.
  FProjectPage = MakePage(FPages, "ts2");
  FProjectPanel = new QWidget(FProjectPage);
  FProjectPanel->setObjectName(QStringLiteral("pnl6"));
  FillLayout(FProjectPage, 0)->addWidget(FProjectPanel);
  auto* form = new QGridLayout(FProjectPanel);
  form->setContentsMargins(ScaledY(12, this), ScaledY(8, this), ScaledY(12, this),
                           ScaledY(12, this));
  form->setHorizontalSpacing(ScaledY(10, this));
  form->setVerticalSpacing(ScaledY(6, this));

  FFolderCaption = new QLabel(FProjectPanel);
  FFolderCaption->setObjectName(QStringLiteral("lblPastaDoProjeto"));
  FNameCaption = new QLabel(FProjectPanel);
  FNameCaption->setObjectName(QStringLiteral("lbl1"));
  FDescriptionCaption = new QLabel(FProjectPanel);
  FDescriptionCaption->setObjectName(QStringLiteral("lbl2"));
  // The folder of the project file: the user's path, shown as it stands.
  FProjectFolder = new QLabel(FProjectPanel);
  FProjectFolder->setObjectName(QStringLiteral("lblProjectFolder"));
  FProjectFolder->setTextFormat(Qt::PlainText);
  FProjectFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The design gives the folder and the name 361 pixels; a narrow screen gets less.
  FProjectFolder->setMinimumWidth(ScaledX(200, this));
  // The width the path would like is ignored, so a long folder name cannot force the window wider;
  // the label takes what the layout gives it, from the minimum above up.
  FProjectFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  FProjectName = new QLineEdit(FProjectPanel);
  FProjectName->setObjectName(QStringLiteral("edtProjectName"));
  FProjectName->setEnabled(false);
  FProjectName->setMaxLength(256);
  FProjectName->setMinimumWidth(ScaledX(200, this));
  // Disabled, as nothing may be typed there, yet the name must stay readable.
  QPalette namePalette = FProjectName->palette();
  namePalette.setColor(QPalette::Disabled, QPalette::Text,
                       namePalette.color(QPalette::Active, QPalette::Text));
  FProjectName->setPalette(namePalette);
  // The buddy ties the caption to the field for keyboard mnemonics and screen readers, as is done
  // for the description below.
  FNameCaption->setBuddy(FProjectName);

  FProjectText = new TTextView(FProjectPanel);
  FProjectText->setObjectName(QStringLiteral("mmoProjectText"));
  FProjectText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FProjectText->setMinimumSize(ScaledX(300, this), ScaledY(120, this));
  FDescriptionCaption->setBuddy(FProjectText);

  FMediaExt = new QLabel(FProjectPanel);
  FMediaExt->setTextFormat(Qt::PlainText); // the project's, shown as it is
  FMediaExt->setObjectName(QStringLiteral("lblProjectMidiaExt"));
  QFont extFont = FMediaExt->font();
  extFont.setPixelSize(ScaledY(33, this));
  FMediaExt->setFont(extFont);
  QPalette extPalette = FMediaExt->palette();
  // Black as designed, unless the theme is dark.
  extPalette.setColor(QPalette::WindowText, Legible(Qt::black, extPalette.color(QPalette::Window),
                                                    extPalette.color(QPalette::WindowText)));
  FMediaExt->setPalette(extPalette);
  FMediaExt->setCursor(Qt::PointingHandCursor);
  FMediaExt->setMinimumWidth(ScaledX(71, this));

  FPlayButton = new QToolButton(FProjectPanel);
  FPlayButton->setObjectName(QStringLiteral("jvImgProjectPlay"));
  SetTransportIcon(FPlayButton, QStyle::SP_MediaPlay);
  FPlayButton->setIconSize(QSize(ScaledY(30, this), ScaledY(30, this)));
  FPlayButton->setAutoRaise(true);
  FPlayButton->hide();
  connect(FPlayButton, &QToolButton::clicked, this, &TfrmAuxProject::PlayClick);

  FSheetButton = new QPushButton(FProjectPanel);
  FSheetButton->setObjectName(QStringLiteral("btnStudySheet"));
  // ShowProject enables the button once it has a project path and no export is running.
  FSheetButton->setEnabled(false);
  connect(FSheetButton, &QPushButton::clicked, this, &TfrmAuxProject::StudySheetClick);
  // One exporter serves the window for its whole life, so its isRunning() tells whether another
  // export may start. Its Finished signal leads to StudySheetWritten, which gives the button back.
  FSheetExport = new TStudySheetExport(this);
  connect(FSheetExport, &TStudySheetExport::Finished, this, &TfrmAuxProject::StudySheetWritten);

  const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
  form->addWidget(FFolderCaption, 0, 0, labelAlign);
  form->addWidget(FProjectFolder, 0, 1);
  form->addWidget(FNameCaption, 1, 0, labelAlign);
  form->addWidget(FProjectName, 1, 1);
  // The extension and the play button each span rows 0 and 1, so they stand beside the folder and
  // the name together.
  form->addWidget(FMediaExt, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
  form->addWidget(FPlayButton, 0, 3, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
  form->addWidget(FDescriptionCaption, 2, 0, Qt::AlignRight | Qt::AlignTop);
  form->addWidget(FProjectText, 2, 1, 1, 4);
  form->addWidget(FSheetButton, 3, 1, Qt::AlignLeft);
  // Column 4 takes the spare width, which keeps the extension and the button close to the name,
  // while the description spans columns 1 to 4 and so grows with the window. Row 2 takes the spare
  // height for the same description.
  form->setColumnStretch(4, 1);
  form->setRowStretch(2, 1);

  // Page 2: marks and groups.
  FMarksPage = MakePage(FPages, "tsMarcasEGrupos");
  FMarkPages = new QTabWidget(FMarksPage);
  FMarkPages->setObjectName(QStringLiteral("pgcMarcasEGrupos"));
  FillLayout(FMarksPage, margin)->addWidget(FMarkPages);
  FGroupsPage = MakePage(FMarkPages, "tsGrupos");

  FGroupSplitter = new QSplitter(Qt::Vertical, FGroupsPage);
  FGroupSplitter->setObjectName(QStringLiteral("jvspltr3"));
  FGroupSplitter->setHandleWidth(ScaledY(3, this));
  FGroupSplitter->setChildrenCollapsible(false);
  FillLayout(FGroupsPage, margin)->addWidget(FGroupSplitter);

  FGroupPanel = new QWidget(FGroupSplitter);
  FGroupPanel->setObjectName(QStringLiteral("pnl11"));
  FGroupBox = new QGroupBox(FGroupPanel);
  FGroupBox->setObjectName(QStringLiteral("grp1"));
  FillLayout(FGroupPanel, 0)->addWidget(FGroupBox);
  FGroupList = MakeGrid(FGroupBox, "jvstrngrdMarkGroupGroups", {69, 73, 478}, true, true);
  FillLayout(FGroupBox, ScaledY(4, this))->addWidget(FGroupList);

  FMarkListPages = new QTabWidget(FGroupSplitter);
  FMarkListPages->setObjectName(QStringLiteral("pgcMarkGroupItens"));
  FAllMarksPage = MakePage(FMarkListPages, "tsMarcasTodas");
  FMarkList = MakeGrid(FAllMarksPage, "jvstrngrdMarkMarks", {69, 60, 223, 62, 64, 64, 64, 64, 64},
                       true, false);
  FMarkList->SetRowMoving(true);
  FillLayout(FAllMarksPage, 0)->addWidget(FMarkList);
  FGroupMarksPage = MakePage(FMarkListPages, "tsMarcasDoGrupo");
  FGroupMarkList = MakeGrid(FGroupMarksPage, "jvstrngrdMarkGroupItens", {614}, false, true);
  // The list is capped at this height; the stretch added below it takes whatever height is left
  // over, so the list stays at the top of its page.
  GiveWay(FGroupMarkList, ScaledY(217, this));
  auto* itensLayout = FillLayout(FGroupMarksPage, 0);
  itensLayout->addWidget(FGroupMarkList, 1);
  itensLayout->addStretch(0);
  FMarkListPages->setCurrentWidget(FAllMarksPage);

  // Adding a widget the splitter already holds moves it to the end, so these two calls fix the
  // order: the groups at index 0, the mark lists at index 1. The stretch factors and sizes below
  // count on it.
  FGroupSplitter->addWidget(FGroupPanel);
  FGroupSplitter->addWidget(FMarkListPages);
  // When the window grows, the groups keep their height and the mark lists take the difference.
  FGroupSplitter->setStretchFactor(0, 0);
  FGroupSplitter->setStretchFactor(1, 1);
  FGroupSplitter->setSizes({ScaledY(121, this), ScaledY(300, this)});

  // Page 3: point notes.
  FNotesPage = MakePage(FPages, "tsPointNote");
  FNotePages = new QTabWidget(FNotesPage);
  FNotePages->setObjectName(QStringLiteral("pgcPointNote"));
  FillLayout(FNotesPage, margin)->addWidget(FNotePages);
  FAllNotesPage = MakePage(FNotePages, "tsPointNoteAll");
  FNoteList =
      MakeGrid(FAllNotesPage, "jvstrngrdPointNoteALL", {63, 295, 64, 64, 64, 72}, true, true);
  GiveWay(FNoteList, ScaledY(225, this));
  FLinkList =
      MakeGrid(FAllNotesPage, "jvstrngrdPointNoteLinks", {63, 69, 70, 214, 203, 260}, true, true);
  auto* notesLayout = FillLayout(FAllNotesPage, 0);
  // Replaces the zero spacing FillLayout has just set, leaving the page without a border but with
  // a gap between the two lists.
  notesLayout->setSpacing(ScaledY(3, this));
  // Notes and links share the height 2 to 1 until the notes list reaches its maximum; from there
  // on the links take the rest.
  notesLayout->addWidget(FNoteList, 2);
  notesLayout->addWidget(FLinkList, 1);

  connect(FMarkList, &TStringGrid::DblClick, this, &TfrmAuxProject::MarkDoubleClick);
  connect(FNoteList, &TStringGrid::DblClick, this, &TfrmAuxProject::NoteDoubleClick);
  connect(FGroupList, &TStringGrid::DblClick, this, &TfrmAuxProject::GroupDoubleClick);
  connect(FGroupMarkList, &TStringGrid::DblClick, this, &TfrmAuxProject::GroupMarkDoubleClick);
  // The dependent lists follow the current row, whether a click or the keyboard moved it.
  connect(FGroupList->Table()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& aCurrent) { ShowGroupMarks(aCurrent.row() + 1); });
  // Only a click on a real group brings its marks to the front; moving by keyboard refills that
  // list but leaves the page as it is. Table rows count from 0 without the header, so the row is
  // the index in FGroups, and the trailing empty row falls outside it.
  connect(FGroupList->Table(), &QTableView::clicked, this, [this](const QModelIndex& aIndex) {
    if (aIndex.row() >= 0 && aIndex.row() < FGroups.size())
      FMarkListPages->setCurrentWidget(FGroupMarksPage);
  });
  // With no current row the index is invalid and its row is -1, so ShowNoteLinks gets 0 and just
  // empties the links.
  connect(FNoteList->Table()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& aCurrent) { ShowNoteLinks(aCurrent.row() + 1); });
  // A row the user moved leaves the names where they were found behind.
  connect(FMarkList, &TStringGrid::RowMoved, this, [this] { FMarkRows.stale = true; });

  FPages->setCurrentWidget(FMarksPage);
  // Has to come after every widget and list exists, as it writes to all of them without checking.
  RetranslateUi();
  // The design's client area, widened by the margins the nested pages add around the lists, so
  // that the all-marks list shows every column without scrolling.
  resize(ScaledX(737, this) + 8 * margin, ScaledY(464, this));
}

// Runs at the end of the constructor and again at each language change, when the lists may be
// full. It therefore rewrites header rows and the cells whose words come from tr(), and leaves the
// project's own names alone.
void TfrmAuxProject::RetranslateUi() {
  // What a screen reader says for each grid.
  FGroupList->SetAccessibleName(tr("Grupos de marcas"));
  FMarkList->SetAccessibleName(tr("Todas as marcas"));
  FGroupMarkList->SetAccessibleName(tr("Marcas do grupo"));
  FNoteList->SetAccessibleName(tr("Notas"));
  FLinkList->SetAccessibleName(tr("Links da nota"));
  setWindowTitle(tr("Dezire - Detalhes"));
  // The tab is looked up by its page, not by a fixed number, so the pages can be reordered without
  // touching the captions.
  const auto caption = [](QTabWidget* aPages, QWidget* aPage, const QString& aText) {
    aPages->setTabText(aPages->indexOf(aPage), aText);
  };
  caption(FPages, FProjectPage, tr("Projetos"));
  caption(FPages, FMarksPage, tr("Marcas de trechos do projeto"));
  caption(FMarkPages, FGroupsPage, tr("Lista de marcas e grupos"));
  caption(FMarkListPages, FAllMarksPage, tr("Todas as marcas"));
  caption(FMarkListPages, FGroupMarksPage, tr("Marcas do grupo"));
  caption(FPages, FNotesPage, tr("Nota de posição"));
  caption(FNotePages, FAllNotesPage, tr("Listagem de todas as notas de posição"));
  FFolderCaption->setText(tr("Pasta"));
  FNameCaption->setText(tr("Nome do projeto"));
  FDescriptionCaption->setText(tr("Descrição"));
  FGroupBox->setTitle(tr("Grupos"));
  FSheetButton->setText(tr("Exportar folha de estudo…"));
  FSheetButton->setToolTip(tr("Grava a aula em uma página HTML, para ler e imprimir: as marcas da "
                              "lista de reprodução com suas imagens, as notas e os links."));

  SetHeaders(FGroupList, {QString(), tr("Padrão"), tr("Nome")});
  SetHeaders(FMarkList, {QString(), tr("Trilha"), tr("Nome"), tr("Início (ms)"), tr("Fim (ms)"),
                         tr("Início"), tr("Fim"), tr("Duração")});
  SetHeaders(FGroupMarkList, {tr("Marca")});
  SetHeaders(FNoteList,
             {QString(), tr("Nome"), tr("Início (ms)"), tr("Fim (ms)"), tr("Início"), tr("Fim")});
  SetHeaders(FLinkList,
             {QString(), tr("Tipo"), tr("Automático"), tr("Nome"), tr("Marca"), tr("Destino")});
  // Texts the window wrote into the lists follow the language too.
  PutDefaultMarks();
  // The links list holds translated words (the kind and "Sim"), so it is built again for the
  // current note. The group's marks are names only and need no such refresh.
  ShowNoteLinks(FNoteList->Table()->currentIndex().row() + 1);
}

void TfrmAuxProject::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(aEvent);
}

// Each key empties its list together with the memory behind it. An unknown key does nothing.
void TfrmAuxProject::ClearControls(const QString& aControls) {
  const QString key = AsciiUpper(aControls);
  if (key == QLatin1String("PROJECT") || key == QLatin1String("PROJECTALL")) {
    // The path, the name and the folder stay; ShowProject replaces those.
    FProjectText->clear();
    FMediaExt->clear();
  } else if (key == QLatin1String("MARKGROUPS")) {
    // Cleared before the rows: if clearing them moves the current row, ShowGroupMarks runs at once
    // and must find no old group.
    FGroups.clear();
    FGroupList->ClearRows();
  } else if (key == QLatin1String("MARKGROUPITENS")) {
    FGroupMarkList->ClearRows();
  } else if (key == QLatin1String("MARKMARKS")) {
    FMarkList->ClearRows();
    // The index still maps the old names to rows that have lost their texts; without this the next
    // PutMark would write into one of them.
    FMarkRows.stale = true;
  } else if (key == QLatin1String("MARKALL")) {
    FGroups.clear();
    FGroupList->ClearRows();
    FGroupMarkList->ClearRows();
    FMarkList->ClearRows();
    FMarkRows.stale = true;
  } else if (key == QLatin1String("POINTNOTELINKS")) {
    // FNoteLinks is kept here, so making another note current fills the list again. POINTNOTEALL
    // below drops the links as well.
    FShownNote.clear();
    FLinkList->ClearRows();
  } else if (key == QLatin1String("POINTNOTEALL")) {
    FShownNote.clear();
    // Dropped before FNoteList is emptied, so a change of the current row on the way cannot bring
    // old links back.
    FNoteLinks.clear();
    FLinkList->ClearRows();
    FNoteList->ClearRows();
    FNoteRows.stale = true;
  }
}

void TfrmAuxProject::ShowProject(const QString& aFullName, const QStringList& aText,
                                 const QString& aMediaExt) {
  const QFileInfo file(aFullName);
  // Stored as an absolute path, which the export can use whatever the working folder is by then.
  // An empty name leaves the path and the folder blank and the button disabled.
  FProjectPath = aFullName.isEmpty() ? QString() : file.absoluteFilePath();
  // During an export the button stays off even for a new project; StudySheetWritten decides again
  // when the export ends.
  FSheetButton->setEnabled(!FProjectPath.isEmpty() && !FSheetExport->isRunning());
  FProjectName->setText(file.fileName());
  // A name longer than the field then shows its beginning, not its end.
  FProjectName->setCursorPosition(0);
  FProjectFolder->setText(aFullName.isEmpty() ? QString()
                                              : QDir::toNativeSeparators(file.absolutePath()));
  FProjectText->SetLines(aText);
  FMediaExt->setText(ShownName(aMediaExt));
}

// The row whose column aCol holds aKey, else the trailing empty row, with another one added
// after it. aIndex then knows the row by aKey's name, unless the caller writes another name.
int TfrmAuxProject::RowFor(TStringGrid* aGrid, int aCol, const QString& aKey, TRowIndex& aIndex) {
  // The index is rebuilt only on the first lookup after a change, so a run of Put calls scans the
  // grid once and then looks each name up directly.
  if (aIndex.stale) {
    aIndex.rows.clear();
    for (int r = 1; r < aGrid->RowCount(); ++r) {
      const QString name = aGrid->Cells(aCol, r);
      // With two rows of the same name the upper one counts. Rows without a name stay out, as an
      // empty key is searched for directly below.
      if (!name.isEmpty() && !aIndex.rows.contains(name)) aIndex.rows.insert(name, r);
    }
    aIndex.stale = false;
  }
  if (aKey.isEmpty()) {
    // An empty key finds the first row without a name: the trailing empty one at the latest.
    for (int r = 1; r < aGrid->RowCount(); ++r)
      if (aGrid->Cells(aCol, r).isEmpty()) return r;
  }
  const auto found = aIndex.rows.constFind(aKey);
  if (found != aIndex.rows.constEnd()) return *found;
  // The old trailing row becomes the new entry and a fresh empty one follows. With RowCount 2 the
  // count grows to 3 and row 1 is returned, leaving row 2 empty.
  aGrid->SetRowCount(aGrid->RowCount() + 1);
  const int row = aGrid->RowCount() - 2;
  // The name is indexed before its cell is written, so the caller has to write the row right away
  // or mark the index stale.
  aIndex.rows.insert(aKey, row);
  return row;
}

namespace {
// The index in aCells is the grid column. Entry 0 is left untouched and the array needs room for
// eight entries.
void MarkCells(const TfrmAuxProject::TMarkRow& aRow, QString* aCells) {
  aCells[1] = QString::number(aRow.track);
  aCells[2] = aRow.name;
  aCells[3] = QString::number(aRow.pointIni);
  aCells[4] = QString::number(aRow.pointFim);
  aCells[5] = aRow.timeIni;
  aCells[6] = aRow.timeFim;
  aCells[7] = aRow.duration;
}

// As MarkCells, for the notes list: entries 1 to 5, so the array needs six. The name sits in
// column 1 here but in column 2 for marks, and the RowFor calls must match that.
void NoteCells(const TfrmAuxProject::TPointNoteRow& aRow, QString* aCells) {
  aCells[1] = aRow.name;
  aCells[2] = QString::number(aRow.pointIni);
  aCells[3] = QString::number(aRow.pointFim);
  aCells[4] = aRow.timeIni;
  aCells[5] = aRow.timeFim;
}

// Which of aRows each row of a list shows when they are put one by one: a row whose name came
// before takes that row over.
template <class TRow> QVector<int> RowsByName(const QList<TRow>& aRows) {
  // For the names A, B, A this goes {0}, {0, 1}, {2, 1}: the second A takes the place of the
  // first, and the list shows two rows.
  QVector<int> shown;
  QHash<QString, int> at;
  for (int i = 0; i < aRows.size(); ++i) {
    const auto found = at.constFind(aRows.at(i).name);
    if (found != at.constEnd()) {
      shown[*found] = i;
    } else {
      at.insert(aRows.at(i).name, int(shown.size()));
      shown.append(i);
    }
  }
  return shown;
}

// Writes aCells (from column 1) over row aRow of aGrid.
void PutCells(TStringGrid* aGrid, int aRow, const QString* aCells, int aCount) {
  for (int c = 1; c < aCount; ++c)
    aGrid->SetCells(c, aRow, aCells[c]);
}
} // namespace

// Updates the mark's row in place, or adds one when the name is not found. With aOldName given,
// the row is searched under that name, so a rename overwrites the old row instead of adding a
// second.
void TfrmAuxProject::PutMark(const TMarkRow& aRow, const QString& aOldName) {
  TStringGrid* grid = FMarkList;
  const QString key = aOldName.isEmpty() ? aRow.name : aOldName;
  const int row = RowFor(grid, 2, key, FMarkRows);
  QString cells[8];
  MarkCells(aRow, cells);
  PutCells(grid, row, cells, 8);
  // A renamed row: another row may hold the old name as well.
  if (key != aRow.name) FMarkRows.stale = true;
}

// Replaces the whole list at once, with the rows that PutMark would leave if called for each mark
// on an empty list. FillRows counts rows from 1, hence the - 1 into shown.
void TfrmAuxProject::SetMarks(const QList<TMarkRow>& aRows) {
  const QVector<int> shown = RowsByName(aRows);
  FMarkList->FillRows(int(shown.size()), [&](int aRow, QString* aCells) {
    MarkCells(aRows.at(shown.at(aRow - 1)), aCells);
  });
  // Rebuilding is left to the next PutMark, so a list that is only shown never pays for an index.
  FMarkRows.stale = true;
}

void TfrmAuxProject::PutPointNote(const TPointNoteRow& aRow, const QString& aOldName) {
  TStringGrid* grid = FNoteList;
  const QString key = aOldName.isEmpty() ? aRow.name : aOldName;
  const int row = RowFor(grid, 1, key, FNoteRows);
  // The links are kept under the note's name. Removing the key first keeps a renamed note from
  // leaving its links behind under the old name.
  FNoteLinks.remove(key);
  FNoteLinks.insert(aRow.name, aRow.links);
  QString cells[6];
  NoteCells(aRow, cells);
  // Has to precede the refresh below, because ShowNoteLinks reads the note's name from the grid
  // and then looks its links up by it.
  PutCells(grid, row, cells, 6);
  if (key != aRow.name) FNoteRows.stale = true;
  // The current note changed: its links list with it.
  if (grid->Table()->currentIndex().row() + 1 == row) ShowNoteLinks(row);
}

void TfrmAuxProject::SetPointNotes(const QList<TPointNoteRow>& aRows) {
  // The old links go first and the new ones are stored before the rows are filled, so a change of
  // the current row during the filling already finds the new data.
  FShownNote.clear();
  FNoteLinks.clear();
  FLinkList->ClearRows();
  for (const TPointNoteRow& note : aRows)
    FNoteLinks.insert(note.name, note.links);
  const QVector<int> shown = RowsByName(aRows);
  FNoteList->FillRows(int(shown.size()), [&](int aRow, QString* aCells) {
    NoteCells(aRows.at(shown.at(aRow - 1)), aCells);
  });
  FNoteRows.stale = true;
  // The refilled list may keep the same current row, and then no currentChanged comes to show its
  // links; hence the explicit call. Without a current row this is 0 and the links stay empty.
  const int current = FNoteList->Table()->currentIndex().row() + 1;
  if (current >= 1) ShowNoteLinks(current);
}

void TfrmAuxProject::SetGroups(const QList<TGroupRow>& aGroups) {
  TStringGrid* grid = FGroupList;
  FGroups.clear();
  grid->ClearRows();
  // In place before any row is written, since ShowGroupMarks, GroupDoubleClick and PutDefaultMarks
  // all take grid row r to be FGroups entry r - 1.
  FGroups = aGroups;
  // The header and the trailing empty row make the 2: three groups need five rows, the names in 1
  // to 3 and row 4 empty.
  grid->SetRowCount(static_cast<int>(aGroups.size()) + 2);
  for (qsizetype i = 0; i < aGroups.size(); ++i)
    grid->SetCells(2, static_cast<int>(i) + 1, aGroups.at(i).name);
  PutDefaultMarks();
  // The marks come back when the current row of the groups list next changes.
  FGroupMarkList->ClearRows();
}

// Kept apart from SetGroups because the word is translated: RetranslateUi calls it again for the
// groups already shown. Before any group is set the loop does nothing.
void TfrmAuxProject::PutDefaultMarks() {
  for (qsizetype i = 0; i < FGroups.size(); ++i)
    FGroupList->SetCells(1, static_cast<int>(i) + 1,
                         FGroups.at(i).isDefault ? tr("Padrão") : QString());
}

void TfrmAuxProject::ShowGroupMarks(int aRow) {
  TStringGrid* grid = FGroupMarkList;
  grid->ClearRows();
  // Row 0 means no current row, and a row past FGroups is the trailing empty one (row 4 with three
  // groups). Both leave the list empty, not showing the previous group's marks.
  if (aRow < 1 || aRow > FGroups.size()) return;
  const QStringList& marks = FGroups.at(aRow - 1).marks;
  grid->SetRowCount(static_cast<int>(marks.size()) + 2);
  for (qsizetype i = 0; i < marks.size(); ++i)
    grid->SetCells(0, static_cast<int>(i) + 1, marks.at(i));
}

void TfrmAuxProject::ShowNoteLinks(int aRow) {
  TStringGrid* grid = FLinkList;
  grid->ClearRows();
  // Notes are matched to their links by name, not by position. The name is remembered even when
  // the note has no links to show.
  FShownNote = aRow >= 1 ? FNoteList->Cells(1, aRow) : QString();
  const auto found = FNoteLinks.constFind(FShownNote);
  if (aRow < 1 || FShownNote.isEmpty() || found == FNoteLinks.constEnd()) return;
  const QList<TLinkRow>& links = *found;
  grid->SetRowCount(static_cast<int>(links.size()) + 2);
  for (qsizetype i = 0; i < links.size(); ++i) {
    const TLinkRow& link = links.at(i);
    const int row = static_cast<int>(i) + 1;
    QString kind;
    // There is no default case, so a compiler can warn when a new kind is added. A link of kind
    // lkNone keeps an empty type cell but still gets its row.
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
  return FProjectName->text();
}

QString TfrmAuxProject::ProjectFolder() const {
  // Gives the folder as displayed, with the platform's separators, or "" when no project is shown.
  return FProjectFolder->text();
}

QString TfrmAuxProject::ProjectText() const {
  // This is what the box displays, so a long description comes back cut; the box's FullText would
  // give the whole of it.
  return FProjectText->toPlainText();
}

QString TfrmAuxProject::MediaExt() const {
  return FMediaExt->text();
}

// This and the four accessors like it return the live grids, which belong to the window and must
// not be used after it is gone.
const TStringGrid& TfrmAuxProject::GroupGrid() const {
  return *FGroupList;
}

const TStringGrid& TfrmAuxProject::GroupItemGrid() const {
  return *FGroupMarkList;
}

const TStringGrid& TfrmAuxProject::MarkGrid() const {
  return *FMarkList;
}

const TStringGrid& TfrmAuxProject::PointNoteGrid() const {
  return *FNoteList;
}

const TStringGrid& TfrmAuxProject::LinkGrid() const {
  return *FLinkList;
}

int TfrmAuxProject::PageIndex() const {
  // Counts from 0 in the order the pages were added: 0 the project, 1 the marks, 2 the point
  // notes.
  return FPages->currentIndex();
}

void TfrmAuxProject::PlayClick() {
  emit PlayRequested();
}

void TfrmAuxProject::StudySheetClick() {
  // Checked here too, so that no dialog opens without a project or during an export, whatever the
  // state of the button.
  if (FProjectPath.isEmpty() || FSheetExport->isRunning()) return;
  // One dialog at a time: while it is open, another request only brings it forward.
  if (FSheetDialog) {
    FSheetDialog->raise();
    return;
  }
  const QFileInfo project(FProjectPath);
  auto* dialog = new QFileDialog(this, tr("Exportar folha de estudo"));
  dialog->setObjectName(QStringLiteral("dlgStudySheet"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(QStringLiteral("html"));
  dialog->setNameFilter(tr("Página HTML (*.html *.htm)"));
  dialog->setDirectory(project.absolutePath());
  // completeBaseName drops only the last suffix, so "lesson.one.abc" suggests "lesson.one.html".
  dialog->selectFile(project.completeBaseName() + QStringLiteral(".html"));
  const QString projectPath = FProjectPath;
  connect(dialog, &QDialog::finished, this, [this, dialog, projectPath](int aResult) {
    // finished comes for a cancelled dialog as well as an accepted one, so the pointer is reset in
    // both cases and the next click can open a new dialog.
    FSheetDialog = nullptr;
    // The dialog is still emitting this signal, so it may only be deleted later; until then its
    // selected files can still be read.
    dialog->deleteLater();
    const QStringList files = dialog->selectedFiles();
    if (aResult != QDialog::Accepted || files.isEmpty()) return;
    // The sheet of the project the user chose it for, even if another was shown meanwhile.
    if (FSheetExport->Start(projectPath, files.first())) FSheetButton->setEnabled(false);
  });
  FSheetDialog = dialog;
  // Modal over this window, without an event loop of its own.
  dialog->open();
}

void TfrmAuxProject::StudySheetWritten(bool aWritten, const QString& aOut, const QString& aSaid) {
  // Judged by the project shown now, which may not be the one exported.
  FSheetButton->setEnabled(!FProjectPath.isEmpty());
  const QString file = QDir::toNativeSeparators(aOut);
  // There are three outcomes: not written (an error, with the reason if there is one), written
  // with remarks (a warning), and written without any (plain information).
  if (!aWritten) {
    ShowMessage(this, TMessageKind::Error,
                tr("A folha de estudo não foi gravada em %1.").arg(file) +
                    (aSaid.isEmpty() ? QString() : u'\n' + aSaid));
  } else if (!aSaid.isEmpty()) {
    ShowMessage(this, TMessageKind::Warning,
                tr("A folha de estudo foi gravada em %1, com avisos:").arg(file) + u'\n' + aSaid);
  } else {
    ShowMessage(this, TMessageKind::Information,
                tr("A folha de estudo foi gravada em %1.").arg(file));
  }
  // Sent for a failed export too, and only after the message call has returned.
  emit StudySheetFinished(aWritten);
}

void TfrmAuxProject::MarkDoubleClick() {
  const int row = FMarkList->Row();
  const QString name = FMarkList->Cells(2, row);
  // The trailing empty row has no name, so activating it does nothing. The name is sent instead of
  // the row, as the user can drag the rows of this list into another order.
  if (row < 1 || name.isEmpty()) return;
  emit MarkActivated(name);
}

void TfrmAuxProject::NoteDoubleClick() {
  const int row = FNoteList->Row();
  const QString name = FNoteList->Cells(1, row);
  if (row < 1 || name.isEmpty()) return;
  emit PointNoteActivated(name);
}

void TfrmAuxProject::GroupDoubleClick() {
  const int row = FGroupList->Row();
  if (row < 1 || row > FGroups.size()) return;
  // Sends the index counted from 0: grid row 1 is group 0. The trailing empty row was turned away
  // above, as it lies past FGroups.
  emit GroupActivated(row - 1);
}

void TfrmAuxProject::GroupMarkDoubleClick() {
  const int row = FGroupMarkList->Row();
  const QString name = FGroupMarkList->Cells(0, row);
  if (row < 1 || name.isEmpty()) return;
  // The same signal as from the list of all marks, so a receiver handles both lists alike.
  emit MarkActivated(name);
}

} // namespace od
