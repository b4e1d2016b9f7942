#include "windows/TfrmAuxProject.h"

#include "../support/GridClicks.h"
#include "windows/TStringGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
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
  aForm.ShowProject("Aula 1@Resumo.mmrk.jv001", {"Descrição", "com duas linhas"}, "mp4");
  aForm.SetGroups({{true, "Padrão"}, {false, "Extra"}});
  Fill(aForm, "jvstrngrdMarkGroupItens", 2);
  for (int i = 1; i <= 3; ++i)
    aForm.PutMark(Mark(i));
  for (int i = 1; i <= 3; ++i)
    aForm.PutPointNote(Note(i));
  Fill(aForm, "jvstrngrdPointNoteLinks", 2);
}

QTabWidget* Pages(TfrmAuxProject& aForm, const char* aName) {
  return aForm.findChild<QTabWidget*>(aName);
}

template <class TWidget> TWidget* Control(TfrmAuxProject& aForm, const char* aName) {
  return aForm.findChild<TWidget*>(aName);
}
} // namespace

TEST(TfrmAuxProject, HasItsPagesCaptionsAndControls) {
  TfrmAuxProject form;
  EXPECT_EQ(QString("Aux Dezire"), form.windowTitle());
  QTabWidget* pgcEdit = Pages(form, "pgcEdit");
  ASSERT_NE(nullptr, pgcEdit);
  ASSERT_EQ(3, pgcEdit->count());
  EXPECT_EQ(QString("Projetos"), pgcEdit->tabText(0));
  EXPECT_EQ(QString("Marcas de trechos do projeto"), pgcEdit->tabText(1));
  EXPECT_EQ(QString("Nota de posição"), pgcEdit->tabText(2));
  EXPECT_EQ(1, form.PageIndex()); // the second page is in front
  EXPECT_EQ(QString("Lista de marcas e grupos"), Pages(form, "pgcMarcasEGrupos")->tabText(0));
  QTabWidget* pgcMarkGroupItens = Pages(form, "pgcMarkGroupItens");
  EXPECT_EQ(QString("Todas as marcas"), pgcMarkGroupItens->tabText(0));
  EXPECT_EQ(QString("Marcas do grupo"), pgcMarkGroupItens->tabText(1));
  EXPECT_EQ(0, pgcMarkGroupItens->currentIndex());
  EXPECT_EQ(QString("Listagem de todas as notas de posição"),
            Pages(form, "pgcPointNote")->tabText(0));
  EXPECT_EQ(QString("Pasta"), Control<QLabel>(form, "lblPastaDoProjeto")->text());
  EXPECT_EQ(QString("Nome do projeto"), Control<QLabel>(form, "lbl1")->text());
  EXPECT_EQ(QString("Descrição"), Control<QLabel>(form, "lbl2")->text());
  EXPECT_EQ(QString(".EXT"), form.MediaExt());
  auto* edtProjectName = Control<QLineEdit>(form, "edtProjectName");
  EXPECT_FALSE(edtProjectName->isEnabled());
  EXPECT_EQ(256, edtProjectName->maxLength());
  EXPECT_TRUE(Control<QToolButton>(form, "jvImgProjectPlay")->isHidden());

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
    FillAll(form);
    form.ClearControls(c.key);
    EXPECT_EQ(c.project ? QString() : QString("Descrição\ncom duas linhas"), form.ProjectText());
    EXPECT_EQ(c.project ? QString(".EXT") : QString("mp4"), form.MediaExt());
    EXPECT_EQ(QString("Aula 1@Resumo.mmrk.jv001"), form.ProjectFileName()); // never cleared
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
  FillAll(form);
  form.ClearControls("MarkAll");
  for (int i = 4; i <= 6; ++i)
    form.PutMark(Mark(i));
  EXPECT_EQ(5, form.MarkGrid().RowCount());
  EXPECT_EQ(QString("Marca 6"), form.MarkGrid().Cells(2, 3));
  EXPECT_EQ(QString(), form.MarkGrid().Cells(2, 4));
}

TEST(TfrmAuxProject, ListsShowTheRowsTheyAreGiven) {
  TfrmAuxProject form;
  form.ShowProject("p.mmrk.jv002", {"uma", "", "três"}, "avi");
  EXPECT_EQ(QString("p.mmrk.jv002"), form.ProjectFileName());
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
  form.SetGroups({{false, "A"}, {true, "B"}, {false, "C"}});
  form.SetGroups({{false, "D"}, {true, "E"}});
  EXPECT_EQ(4, form.GroupGrid().RowCount());
  EXPECT_EQ(QStringList({"", "D"}), Row(form.GroupGrid(), 1));
  EXPECT_EQ(QStringList({"Padrão", "E"}), Row(form.GroupGrid(), 2));
  EXPECT_EQ(QStringList({"", ""}), Row(form.GroupGrid(), 3));
}

TEST(TfrmAuxProject, SaysWhatTheUserAskedFor) {
  TfrmAuxProject form;
  FillAll(form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QSignalSpy play(&form, &TfrmAuxProject::PlayRequested);
  QSignalSpy marks(&form, &TfrmAuxProject::MarkActivated);
  QSignalSpy notes(&form, &TfrmAuxProject::PointNoteActivated);

  Control<QToolButton>(form, "jvImgProjectPlay")->click();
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
  FillAll(*form);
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

} // namespace od
