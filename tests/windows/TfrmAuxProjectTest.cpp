#include "windows/TfrmAuxProject.h"

#include "windows/TStringGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
void Fill(TStringGrid* aGrid, int aRows) {
  for (int i = 0; i < aRows; ++i) {
    aGrid->SetRowCount(aGrid->RowCount() + 1);
    for (int c = 0; c < aGrid->ColCount(); ++c)
      aGrid->SetCells(c, aGrid->RowCount() - 2, QString("r%1c%2").arg(i).arg(c));
  }
}

void FillAll(TfrmAuxProject& aForm) {
  aForm.edtProjectName->setText("Aula 1@Resumo.mmrk.jv001");
  aForm.mmoProjectText->setPlainText("Descrição\ncom duas linhas");
  aForm.lblProjectMidiaExt->setText("mp4");
  Fill(aForm.jvstrngrdMarkGroupGroups, 2);
  Fill(aForm.jvstrngrdMarkGroupItens, 2);
  Fill(aForm.jvstrngrdMarkMarks, 3);
  Fill(aForm.jvstrngrdPointNoteALL, 3);
  Fill(aForm.jvstrngrdPointNoteLinks, 2);
}
} // namespace

TEST(TfrmAuxProject, HasItsPagesCaptionsAndControls) {
  TfrmAuxProject form;
  EXPECT_EQ(QString("Aux Dezire"), form.windowTitle());
  ASSERT_EQ(3, form.pgcEdit->count());
  EXPECT_EQ(QString("Projetos"), form.pgcEdit->tabText(0));
  EXPECT_EQ(QString("Marcas de trechos do projeto"), form.pgcEdit->tabText(1));
  EXPECT_EQ(QString("Nota de posição"), form.pgcEdit->tabText(2));
  EXPECT_EQ(1, form.pgcEdit->currentIndex()); // the second page is in front
  EXPECT_EQ(QString("Lista de marcas e grupos"), form.pgcMarcasEGrupos->tabText(0));
  EXPECT_EQ(QString("Todas as marcas"), form.pgcMarkGroupItens->tabText(0));
  EXPECT_EQ(QString("Marcas do grupo"), form.pgcMarkGroupItens->tabText(1));
  EXPECT_EQ(0, form.pgcMarkGroupItens->currentIndex());
  EXPECT_EQ(QString("Listagem de todas as notas de posição"), form.pgcPointNote->tabText(0));
  EXPECT_EQ(QString("Pasta"), form.lblPastaDoProjeto->text());
  EXPECT_EQ(QString("Nome do projeto"), form.lbl1->text());
  EXPECT_EQ(QString("Descrição"), form.lbl2->text());
  EXPECT_EQ(QString(".EXT"), form.lblProjectMidiaExt->text());
  EXPECT_FALSE(form.edtProjectName->isEnabled());
  EXPECT_EQ(256, form.edtProjectName->maxLength());
  EXPECT_TRUE(form.jvImgProjectPlay->isHidden());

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
    TStringGrid* grid;
    QList<int> widths;
    bool rowSelect, rangeSelect, rowMoving;
  };
  const Case cases[] = {
      {form.jvstrngrdMarkGroupGroups, {69, 73, 478}, true, true, false},
      {form.jvstrngrdMarkMarks, {69, 60, 223, 62, 64, 64, 64, 64, 64}, true, false, true},
      {form.jvstrngrdMarkGroupItens, {614}, false, true, false},
      {form.jvstrngrdPointNoteALL, {63, 295, 64, 64, 64, 72}, true, true, false},
      {form.jvstrngrdPointNoteLinks, {63, 69, 70, 214, 203, 260}, true, true, false},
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
    EXPECT_EQ(c.project ? QString() : QString("Descrição\ncom duas linhas"),
              form.mmoProjectText->toPlainText());
    EXPECT_EQ(c.project ? QString(".EXT") : QString("mp4"), form.lblProjectMidiaExt->text());
    EXPECT_EQ(QString("Aula 1@Resumo.mmrk.jv001"), form.edtProjectName->text()); // never cleared
    EXPECT_EQ(c.groups ? 2 : 4, form.jvstrngrdMarkGroupGroups->RowCount());
    EXPECT_EQ(c.itens ? 2 : 4, form.jvstrngrdMarkGroupItens->RowCount());
    EXPECT_EQ(c.marks ? 2 : 5, form.jvstrngrdMarkMarks->RowCount());
    EXPECT_EQ(c.notes ? 2 : 5, form.jvstrngrdPointNoteALL->RowCount());
    EXPECT_EQ(c.links ? 2 : 4, form.jvstrngrdPointNoteLinks->RowCount());
    EXPECT_EQ(c.marks ? QString() : QString("r0c2"), form.jvstrngrdMarkMarks->Cells(2, 1));
  }
}

TEST(TfrmAuxProject, RefillAfterClearingGivesHeaderRowsAndOneEmptyRow) {
  TfrmAuxProject form;
  FillAll(form);
  form.ClearControls("MarkAll");
  Fill(form.jvstrngrdMarkMarks, 3);
  EXPECT_EQ(5, form.jvstrngrdMarkMarks->RowCount());
  EXPECT_EQ(QString("r2c2"), form.jvstrngrdMarkMarks->Cells(2, 3));
  EXPECT_EQ(QString(), form.jvstrngrdMarkMarks->Cells(2, 4));
}

TEST(TfrmAuxProject, ClosingHidesAndKeepsTheWindow) {
  QPointer<TfrmAuxProject> form = new TfrmAuxProject;
  FillAll(*form);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->pgcEdit->setCurrentIndex(2);
  form->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isHidden());
  form->show(); // the next opening finds everything as it was left
  EXPECT_EQ(5, form->jvstrngrdMarkMarks->RowCount());
  EXPECT_EQ(2, form->pgcEdit->currentIndex());
  delete form;
}
