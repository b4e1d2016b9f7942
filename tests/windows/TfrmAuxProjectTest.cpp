#include "windows/TfrmAuxProject.h"

#include "../support/Children.h"
#include "../support/GridClicks.h"
#include "LanguageFixture.h"
#include "windows/TLanguages.h"
#include "windows/TStringGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace od {

namespace {
TfrmAuxProject::TMarkRow Mark(int aIndex) {
  TfrmAuxProject::TMarkRow row;
  row.track = aIndex;
  row.name = QString("Marca %1").arg(aIndex);
  row.pointIni = 1000 * aIndex;
  row.pointFim = 1000 * aIndex + 500;
  row.timeIni = QString("00:00:0%1").arg(aIndex);
  row.timeFim = QString("00:00:0%1.5").arg(aIndex);
  row.duration = "00:00:00.5";
  return row;
}

TfrmAuxProject::TPointNoteRow Note(int aIndex) {
  TfrmAuxProject::TPointNoteRow row;
  row.name = QString("Nota %1").arg(aIndex);
  row.pointIni = 100 * aIndex;
  row.pointFim = 100 * aIndex + 50;
  row.timeIni = QString("ini %1").arg(aIndex);
  row.timeFim = QString("fim %1").arg(aIndex);
  return row;
}

// The texts of row aRow, columns 1 on.
QStringList Row(const TStringGrid& aGrid, int aRow) {
  QStringList cells;
  for (int c = 1; c < aGrid.ColCount(); ++c)
    cells << aGrid.Cells(c, aRow);
  return cells;
}

// The lists nobody fills through the window: filled here through the grid itself.
void Fill(TfrmAuxProject& aForm, const char* aName, int aRows) {
  auto* grid = aForm.findChild<TStringGrid*>(aName);
  ASSERT_NE(nullptr, grid) << aName;
  for (int i = 0; i < aRows; ++i) {
    grid->SetRowCount(grid->RowCount() + 1);
    for (int c = 0; c < grid->ColCount(); ++c)
      grid->SetCells(c, grid->RowCount() - 2, QString("r%1c%2").arg(i).arg(c));
  }
}

void FillAll(TfrmAuxProject& aForm) {
  aForm.ShowProject("/aulas/Aula 1@Resumo.mmrk", {"Descrição", "com duas linhas"}, "mp4");
  aForm.SetGroups({{true, "Padrão", {"Marca 1", "Marca 2"}}, {false, "Extra", {"Marca 3"}}});
  ASSERT_NO_FATAL_FAILURE(Fill(aForm, "jvstrngrdMarkGroupItens", 2));
  for (int i = 1; i <= 3; ++i)
    aForm.PutMark(Mark(i));
  for (int i = 1; i <= 3; ++i)
    aForm.PutPointNote(Note(i));
  ASSERT_NO_FATAL_FAILURE(Fill(aForm, "jvstrngrdPointNoteLinks", 2));
}

QTabWidget* Pages(TfrmAuxProject& aForm, const char* aName) {
  return aForm.findChild<QTabWidget*>(aName);
}

} // namespace

TEST(TfrmAuxProject, HasItsPagesCaptionsAndControls) {
  TfrmAuxProject form;
  EXPECT_EQ(QString("Dezire - Detalhes"), form.windowTitle());
  QTabWidget* pages = Pages(form, "pgcEdit");
  ASSERT_NE(nullptr, pages);
  ASSERT_EQ(3, pages->count());
  EXPECT_EQ(QString("Projetos"), pages->tabText(0));
  EXPECT_EQ(QString("Marcas de trechos do projeto"), pages->tabText(1));
  EXPECT_EQ(QString("Nota de posição"), pages->tabText(2));
  EXPECT_EQ(1, form.PageIndex()); // the second page is in front
  EXPECT_EQ(QString("Lista de marcas e grupos"), Pages(form, "pgcMarcasEGrupos")->tabText(0));
  QTabWidget* markLists = Pages(form, "pgcMarkGroupItens");
  EXPECT_EQ(QString("Todas as marcas"), markLists->tabText(0));
  EXPECT_EQ(QString("Marcas do grupo"), markLists->tabText(1));
  EXPECT_EQ(0, markLists->currentIndex());
  EXPECT_EQ(QString("Listagem de todas as notas de posição"),
            Pages(form, "pgcPointNote")->tabText(0));
  EXPECT_EQ(QString("Pasta"), Child<QLabel>(&form, "lblPastaDoProjeto")->text());
  EXPECT_EQ(QString("Nome do projeto"), Child<QLabel>(&form, "lbl1")->text());
  EXPECT_EQ(QString("Descrição"), Child<QLabel>(&form, "lbl2")->text());
  EXPECT_EQ(QString(), form.MediaExt()); // nothing like ".EXT" before a project
  auto* projectName = Child<QLineEdit>(&form, "edtProjectName");
  EXPECT_FALSE(projectName->isEnabled());
  EXPECT_EQ(256, projectName->maxLength());
  EXPECT_TRUE(Child<QToolButton>(&form, "jvImgProjectPlay")->isHidden());

  // Found by their names, as a reader of the window's description would look for them.
  for (const char* name : {"pgcEdit",
                           "ts2",
                           "pnl6",
                           "lblPastaDoProjeto",
                           "lbl1",
                           "lbl2",
                           "edtProjectName",
                           "mmoProjectText",
                           "lblProjectMidiaExt",
                           "jvImgProjectPlay",
                           "tsMarcasEGrupos",
                           "pgcMarcasEGrupos",
                           "tsGrupos",
                           "pnl11",
                           "grp1",
                           "jvstrngrdMarkGroupGroups",
                           "jvspltr3",
                           "pgcMarkGroupItens",
                           "tsMarcasTodas",
                           "jvstrngrdMarkMarks",
                           "tsMarcasDoGrupo",
                           "jvstrngrdMarkGroupItens",
                           "tsPointNote",
                           "pgcPointNote",
                           "tsPointNoteAll",
                           "jvstrngrdPointNoteALL",
                           "jvstrngrdPointNoteLinks"})
    EXPECT_NE(nullptr, form.findChild<QWidget*>(name)) << name;
}

TEST(TfrmAuxProject, GridsHaveTheirColumnsAndSelection) {
  TfrmAuxProject form;
  struct Case {
    const TStringGrid* grid;
    QList<int> widths;
    bool rowSelect, rangeSelect, rowMoving;
  };
  const Case cases[] = {
      {&form.GroupGrid(), {69, 73, 478}, true, true, false},
      {&form.MarkGrid(), {69, 60, 223, 62, 64, 64, 64, 64, 64}, true, false, true},
      {&form.GroupItemGrid(), {614}, false, true, false},
      {&form.PointNoteGrid(), {63, 295, 64, 64, 64, 72}, true, true, false},
      {&form.LinkGrid(), {63, 69, 70, 214, 203, 260}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid->objectName().toStdString());
    ASSERT_EQ(c.widths.size(), c.grid->ColCount());
    QList<int> widths;
    for (int col = 0; col < c.grid->ColCount(); ++col)
      widths << c.grid->ColWidths(col);
    EXPECT_EQ(c.widths, widths);
    EXPECT_EQ(2, c.grid->RowCount());
    EXPECT_EQ(15, c.grid->DefaultRowHeight());
    EXPECT_EQ(c.rowSelect, c.grid->RowSelect());
    EXPECT_EQ(c.rangeSelect, c.grid->RangeSelect());
    EXPECT_EQ(c.rowMoving, c.grid->RowMoving());
  }
}

TEST(TfrmAuxProject, ClearControlsEmptiesWhatTheKeyNames) {
  struct Case {
    const char* key;
    bool project, groups, itens, marks, notes, links; // true: emptied
  };
  const Case cases[] = {
      {"ProjectALL", true, false, false, false, false, false},
      {"PROJECTALL", true, false, false, false, false, false},
      {"projectall", true, false, false, false, false, false},
      {"Project", true, false, false, false, false, false},
      {"MarkGroups", false, true, false, false, false, false},
      {"MarkGroupItens", false, false, true, false, false, false},
      {"markmarks", false, false, false, true, false, false},
      {"MarkAll", false, true, true, true, false, false},
      {"PointNoteLinks", false, false, false, false, false, true},
      {"PointNoteAll", false, false, false, false, true, true},
      {"pOINTnOTEaLL", false, false, false, false, true, true},
      {"Marcas", false, false, false, false, false, false},
      {"", false, false, false, false, false, false},
      {" MarkAll", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TfrmAuxProject form;
    ASSERT_NO_FATAL_FAILURE(FillAll(form));
    form.ClearControls(c.key);
    EXPECT_EQ(c.project ? QString() : QString("Descrição\ncom duas linhas"), form.ProjectText());
    EXPECT_EQ(c.project ? QString() : QString("mp4"), form.MediaExt());
    EXPECT_EQ(QString("Aula 1@Resumo.mmrk"), form.ProjectFileName()); // never cleared
    EXPECT_EQ(QString("/aulas"), form.ProjectFolder());
    EXPECT_EQ(c.groups ? 2 : 4, form.GroupGrid().RowCount());
    EXPECT_EQ(c.itens ? 2 : 4, form.GroupItemGrid().RowCount());
    EXPECT_EQ(c.marks ? 2 : 5, form.MarkGrid().RowCount());
    EXPECT_EQ(c.notes ? 2 : 5, form.PointNoteGrid().RowCount());
    EXPECT_EQ(c.links ? 2 : 4, form.LinkGrid().RowCount());
    EXPECT_EQ(c.marks ? QString() : QString("Marca 1"), form.MarkGrid().Cells(2, 1));
  }
}

TEST(TfrmAuxProject, RefillAfterClearingGivesHeaderRowsAndOneEmptyRow) {
  TfrmAuxProject form;
  ASSERT_NO_FATAL_FAILURE(FillAll(form));
  form.ClearControls("MarkAll");
  for (int i = 4; i <= 6; ++i)
    form.PutMark(Mark(i));
  EXPECT_EQ(5, form.MarkGrid().RowCount());
  EXPECT_EQ(QString("Marca 6"), form.MarkGrid().Cells(2, 3));
  EXPECT_EQ(QString(), form.MarkGrid().Cells(2, 4));
}

TEST(TfrmAuxProject, ListsShowTheRowsTheyAreGiven) {
  TfrmAuxProject form;
  form.ShowProject("/home/ana/Aulas <b>novas</b>/p.mmrk", {"uma", "", "três"}, "avi");
  EXPECT_EQ(QString("p.mmrk"), form.ProjectFileName());
  EXPECT_EQ(QString("/home/ana/Aulas <b>novas</b>"), form.ProjectFolder());
  EXPECT_EQ(Qt::PlainText, form.findChild<QLabel*>("lblProjectFolder")->textFormat());
  EXPECT_EQ(QString("uma\n\ntrês"), form.ProjectText());
  EXPECT_EQ(QString("avi"), form.MediaExt());

  form.PutMark(Mark(1));
  form.PutMark(Mark(2));
  EXPECT_EQ(
      QStringList({"1", "Marca 1", "1000", "1500", "00:00:01", "00:00:01.5", "00:00:00.5", ""}),
      Row(form.MarkGrid(), 1));

  // A row is found by the name it had (by its own name when none is given); a name that is in
  // no row takes the empty row at the end.
  struct Case {
    const char* name;
    const char* oldName;
    int row;      // where the mark lands
    int rowCount; // afterwards
  };
  const Case cases[] = {
      {"Marca 2", "", 2, 4},
      {"Renomeada", "Marca 1", 1, 4},
      {"Marca 1", "", 3, 5}, // its row was renamed, so it is new
      {"Outra", "Sem linha", 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmAuxProject::TMarkRow mark = Mark(7);
    mark.name = c.name;
    form.PutMark(mark, c.oldName);
    EXPECT_EQ(c.rowCount, form.MarkGrid().RowCount());
    EXPECT_EQ(QString(c.name), form.MarkGrid().Cells(2, c.row));
    EXPECT_EQ(QString("7000"), form.MarkGrid().Cells(3, c.row));
    EXPECT_EQ(QString(), form.MarkGrid().Cells(2, c.rowCount - 1));
  }

  form.PutPointNote(Note(1));
  form.PutPointNote(Note(2));
  TfrmAuxProject::TPointNoteRow renamed = Note(9);
  renamed.name = "Nota nova";
  form.PutPointNote(renamed, "Nota 1");
  EXPECT_EQ(4, form.PointNoteGrid().RowCount());
  EXPECT_EQ(QStringList({"Nota nova", "900", "950", "ini 9", "fim 9"}),
            Row(form.PointNoteGrid(), 1));
  EXPECT_EQ(QStringList({"Nota 2", "200", "250", "ini 2", "fim 2"}), Row(form.PointNoteGrid(), 2));

  // Groups are refilled whole: the default one is marked "Padrão".
  form.SetGroups({{false, "A", {}}, {true, "B", {}}, {false, "C", {}}});
  form.SetGroups({{false, "D", {}}, {true, "E", {}}});
  EXPECT_EQ(4, form.GroupGrid().RowCount());
  EXPECT_EQ(QStringList({"", "D"}), Row(form.GroupGrid(), 1));
  EXPECT_EQ(QStringList({"Padrão", "E"}), Row(form.GroupGrid(), 2));
  EXPECT_EQ(QStringList({"", ""}), Row(form.GroupGrid(), 3));
}

TEST(TfrmAuxProject, SaysWhatTheUserAskedFor) {
  TfrmAuxProject form;
  ASSERT_NO_FATAL_FAILURE(FillAll(form));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QSignalSpy play(&form, &TfrmAuxProject::PlayRequested);
  QSignalSpy marks(&form, &TfrmAuxProject::MarkActivated);
  QSignalSpy notes(&form, &TfrmAuxProject::PointNoteActivated);

  Child<QToolButton>(&form, "jvImgProjectPlay")->click();
  EXPECT_EQ(1, play.count());

  Pages(form, "pgcEdit")->setCurrentIndex(1);
  DoubleClickRow(form.MarkGrid(), 2);
  DoubleClickRow(form.MarkGrid(), 4); // the empty row after the last mark
  ASSERT_EQ(1, marks.count());
  EXPECT_EQ(QString("Marca 2"), marks[0][0].toString());

  Pages(form, "pgcEdit")->setCurrentIndex(2);
  DoubleClickRow(form.PointNoteGrid(), 3);
  DoubleClickRow(form.PointNoteGrid(), 4);
  ASSERT_EQ(1, notes.count());
  EXPECT_EQ(QString("Nota 3"), notes[0][0].toString());
  EXPECT_EQ(1, marks.count());
  EXPECT_EQ(1, play.count());
}

TEST(TfrmAuxProject, ClosingHidesAndKeepsTheWindow) {
  QPointer<TfrmAuxProject> form = new TfrmAuxProject;
  ASSERT_NO_FATAL_FAILURE(FillAll(*form));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Pages(*form, "pgcEdit")->setCurrentIndex(2);
  form->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isHidden());
  form->show(); // the next opening finds everything as it was left
  EXPECT_EQ(5, form->MarkGrid().RowCount());
  EXPECT_EQ(2, form->PageIndex());
  delete form;
}

namespace {
// Row 0 of aGrid.
QStringList Headers(const TStringGrid& aGrid) {
  QStringList texts;
  for (int c = 0; c < aGrid.ColCount(); ++c)
    texts << aGrid.Cells(c, 0);
  return texts;
}

// Column aCol of rows 1 on.
QStringList Column(const TStringGrid& aGrid, int aCol) {
  QStringList texts;
  for (int r = 1; r < aGrid.RowCount(); ++r)
    texts << aGrid.Cells(aCol, r);
  return texts;
}

void ClickRow(const TStringGrid& aGrid, int aRow) {
  QTableView* table = aGrid.Table();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(aRow - 1, 0)).center());
}

// Two notes: the first with a web link that opens by itself and a mark link, the second with
// none; a third note renamed later.
void PutNotesWithLinks(TfrmAuxProject& aForm) {
  using TKind = TfrmAuxProject::TLinkKind;
  TfrmAuxProject::TPointNoteRow first = Note(1);
  first.links = {{TKind::lkUrl, true, "Site", "", "https://example.org/"},
                 {TKind::lkMark, false, "Ver também", "Marca 2", "Outra@Aula.mmrk"}};
  aForm.PutPointNote(first);
  aForm.PutPointNote(Note(2));
}

using AuxLanguages = TLanguageFixture;
} // namespace

// Every list names its columns, in the language in use; texts the window wrote into the lists
// ("Padrão", a link's kind) switch with it.
TEST_F(AuxLanguages, EveryListHasHeadersAndTheirTextsFollowTheLanguage) {
  TfrmAuxProject form;
  form.SetGroups({{false, "Extra", {}}, {true, "Principal", {"Marca 1"}}});
  PutNotesWithLinks(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ClickRow(form.PointNoteGrid(), 1);
  struct Case {
    const TStringGrid* grid;
    QStringList portuguese, english;
  };
  const Case cases[] = {
      {&form.GroupGrid(), {"", "Padrão", "Nome"}, {"", "Default", "Name"}},
      {&form.MarkGrid(),
       {"", "Trilha", "Nome", "Início (ms)", "Fim (ms)", "Início", "Fim", "Duração", ""},
       {"", "Track", "Name", "Start (ms)", "End (ms)", "Start", "End", "Duration", ""}},
      {&form.GroupItemGrid(), {"Marca"}, {"Mark"}},
      {&form.PointNoteGrid(),
       {"", "Nome", "Início (ms)", "Fim (ms)", "Início", "Fim"},
       {"", "Name", "Start (ms)", "End (ms)", "Start", "End"}},
      {&form.LinkGrid(),
       {"", "Tipo", "Automático", "Nome", "Marca", "Destino"},
       {"", "Kind", "Automatic", "Name", "Mark", "Target"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.portuguese, Headers(*c.grid)) << c.grid->objectName().toStdString();
  EXPECT_EQ(QStringList({"", "Padrão", ""}), Column(form.GroupGrid(), 1));
  EXPECT_EQ(QStringList({"Endereço web", "Marca", ""}), Column(form.LinkGrid(), 1));
  EXPECT_EQ(QStringList({"Sim", "", ""}), Column(form.LinkGrid(), 2));

  ASSERT_TRUE(TLanguages::Select(1));
  QApplication::processEvents();
  for (const Case& c : cases)
    EXPECT_EQ(c.english, Headers(*c.grid)) << c.grid->objectName().toStdString();
  EXPECT_EQ(QStringList({"", "Default", ""}), Column(form.GroupGrid(), 1));
  EXPECT_EQ(QStringList({"Extra", "Principal", ""}), Column(form.GroupGrid(), 2));
  EXPECT_EQ(QStringList({"Web address", "Mark", ""}), Column(form.LinkGrid(), 1));
  EXPECT_EQ(QStringList({"Yes", "", ""}), Column(form.LinkGrid(), 2));

  // Groups given while English is on are marked in English at once.
  form.SetGroups({{true, "Outro", {}}});
  EXPECT_EQ(QStringList({"Default", ""}), Column(form.GroupGrid(), 1));
}

// A whole list given at once shows what the same rows put one by one show: a name given again
// takes its first row over. Rows are found by name afterwards, also after the user moved one.
TEST(TfrmAuxProject, ListsGivenWholeMatchRowsPutOneByOne) {
  TfrmAuxProject::TMarkRow again = Mark(9);
  again.name = "Marca 2";
  const QList<TfrmAuxProject::TMarkRow> marks = {Mark(1), Mark(2), Mark(3), again};
  TfrmAuxProject::TPointNoteRow noteAgain = Note(8);
  noteAgain.name = "Nota 1";
  const QList<TfrmAuxProject::TPointNoteRow> notes = {Note(1), Note(2), noteAgain};

  TfrmAuxProject byRow, whole;
  for (const auto& mark : marks)
    byRow.PutMark(mark);
  for (const auto& note : notes)
    byRow.PutPointNote(note);
  whole.PutMark(Mark(5)); // what was there before goes
  whole.PutPointNote(Note(5));
  whole.SetMarks(marks);
  whole.SetPointNotes(notes);
  for (const auto& [a, b] : {std::pair{&byRow.MarkGrid(), &whole.MarkGrid()},
                             std::pair{&byRow.PointNoteGrid(), &whole.PointNoteGrid()}}) {
    ASSERT_EQ(a->RowCount(), b->RowCount());
    for (int r = 0; r < a->RowCount(); ++r)
      EXPECT_EQ(Row(*a, r), Row(*b, r)) << r;
  }
  EXPECT_EQ(5, whole.MarkGrid().RowCount());
  EXPECT_EQ("9000", whole.MarkGrid().Cells(3, 2));

  // Renamed, then put under the old name again: a new row; the new name finds the renamed one.
  TfrmAuxProject::TMarkRow renamed = Mark(7);
  renamed.name = "Renomeada";
  whole.PutMark(renamed, "Marca 1");
  EXPECT_EQ("Renomeada", whole.MarkGrid().Cells(2, 1));
  whole.PutMark(Mark(1));
  EXPECT_EQ(6, whole.MarkGrid().RowCount());
  EXPECT_EQ("Marca 1", whole.MarkGrid().Cells(2, 4));
  renamed.pointIni = 42;
  whole.PutMark(renamed);
  EXPECT_EQ("42", whole.MarkGrid().Cells(3, 1));

  // The user drags row 1 to row 3: a mark put again lands where its name now is.
  auto* grid = whole.findChild<TStringGrid*>("jvstrngrdMarkMarks");
  grid->MoveRow(1, 3);
  emit grid->RowMoved(1, 3);
  renamed.pointIni = 43;
  whole.PutMark(renamed);
  EXPECT_EQ("Renomeada", whole.MarkGrid().Cells(2, 3));
  EXPECT_EQ("43", whole.MarkGrid().Cells(3, 3));
  EXPECT_EQ(6, whole.MarkGrid().RowCount());

  // A note's links come with the whole list as well, the last given for a name.
  whole.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
  whole.findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(2);
  TfrmAuxProject::TPointNoteRow linked = Note(1);
  linked.links = {{TfrmAuxProject::TLinkKind::lkUrl, true, "Site", "", "https://example.org/"}};
  whole.SetPointNotes({linked, Note(3)});
  ClickRow(whole.PointNoteGrid(), 2);
  EXPECT_EQ(2, whole.LinkGrid().RowCount());
  ClickRow(whole.PointNoteGrid(), 1);
  EXPECT_EQ(QStringList({"Site", ""}), Column(whole.LinkGrid(), 3));
  // Given again with the first row current: the links of the note now there are shown.
  linked.links[0].name = "Outro";
  whole.SetPointNotes({linked, Note(3)});
  EXPECT_EQ(QStringList({"Outro", ""}), Column(whole.LinkGrid(), 3));
  whole.SetPointNotes({Note(3), linked});
  EXPECT_EQ(2, whole.LinkGrid().RowCount());
}

// Selecting a group shows its marks; selecting a note shows its links; the row after the last
// and a refill empty them again.
TEST(TfrmAuxProject, SelectingAGroupOrANoteFillsTheListThatDependsOnIt) {
  TfrmAuxProject form;
  form.SetGroups(
      {{true, "Padrão", {"Marca 1", "Marca 2", "Marca 3"}}, {false, "Curto", {"Marca 2"}}});
  PutNotesWithLinks(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(2, form.GroupItemGrid().RowCount()); // nothing selected yet
  EXPECT_EQ(2, form.LinkGrid().RowCount());

  ClickRow(form.GroupGrid(), 2);
  EXPECT_EQ(QStringList({"Marca 2", ""}), Column(form.GroupItemGrid(), 0));
  // The click brings the group's marks to the front.
  EXPECT_EQ(1, form.findChild<QTabWidget*>("pgcMarkGroupItens")->currentIndex());
  // The keyboard moves the selection as well.
  QTest::keyClick(form.GroupGrid().Table(), Qt::Key_Up);
  EXPECT_EQ(QStringList({"Marca 1", "Marca 2", "Marca 3", ""}), Column(form.GroupItemGrid(), 0));
  ClickRow(form.GroupGrid(), 3); // the empty row after the last group
  EXPECT_EQ(QStringList({""}), Column(form.GroupItemGrid(), 0));

  form.findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(2);
  ClickRow(form.PointNoteGrid(), 1);
  EXPECT_EQ(QStringList({"Site", "Ver também", ""}), Column(form.LinkGrid(), 3));
  EXPECT_EQ(QStringList({"", "Marca 2", ""}), Column(form.LinkGrid(), 4));
  EXPECT_EQ(QStringList({"https://example.org/", "Outra@Aula.mmrk", ""}),
            Column(form.LinkGrid(), 5));
  ClickRow(form.PointNoteGrid(), 2); // a note without links
  EXPECT_EQ(2, form.LinkGrid().RowCount());
  ClickRow(form.PointNoteGrid(), 1);
  EXPECT_EQ(4, form.LinkGrid().RowCount());

  // A note renamed keeps its links under the new name; the current one is shown anew.
  TfrmAuxProject::TPointNoteRow renamed = Note(1);
  renamed.name = "Nota renomeada";
  renamed.links = {{TfrmAuxProject::TLinkKind::lkFolder, false, "Fotos", "", "fotos"}};
  form.PutPointNote(renamed, "Nota 1");
  EXPECT_EQ(QStringList({"Pasta", ""}), Column(form.LinkGrid(), 1));

  form.ClearControls("PointNoteAll");
  form.ClearControls("MarkAll");
  EXPECT_EQ(2, form.LinkGrid().RowCount());
  EXPECT_EQ(2, form.GroupItemGrid().RowCount());
  form.PutPointNote(Note(5));
  ClickRow(form.PointNoteGrid(), 1);
  EXPECT_EQ(2, form.LinkGrid().RowCount()); // the old note's links went with it
}

// A double click (or Enter) on a group asks for that group, on one of its marks for that mark.
TEST(TfrmAuxProject, AGroupOrOneOfItsMarksIsAskedForByDoubleClickOrEnter) {
  TfrmAuxProject form;
  ASSERT_NO_FATAL_FAILURE(FillAll(form));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QSignalSpy groups(&form, &TfrmAuxProject::GroupActivated);
  QSignalSpy marks(&form, &TfrmAuxProject::MarkActivated);

  DoubleClickRow(form.GroupGrid(), 2);
  DoubleClickRow(form.GroupGrid(), 3); // the empty row after the last group
  ASSERT_EQ(1, groups.count());
  EXPECT_EQ(1, groups[0][0].toInt());
  ClickRow(form.GroupGrid(), 1);
  QTest::keyClick(form.GroupGrid().Table(), Qt::Key_Return);
  ASSERT_EQ(2, groups.count());
  EXPECT_EQ(0, groups[1][0].toInt());

  // The first group's marks are on show now.
  DoubleClickRow(form.GroupItemGrid(), 2);
  DoubleClickRow(form.GroupItemGrid(), 3);
  ASSERT_EQ(1, marks.count());
  EXPECT_EQ(QString("Marca 2"), marks[0][0].toString());
}

} // namespace od
