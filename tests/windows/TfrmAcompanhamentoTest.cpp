#include "windows/TfrmAcompanhamento.h"

#include "../support/GridClicks.h"
#include "../support/Recorders.h"
#include "common/Messages.h"
#include "windows/PlayListModel.h"
#include "windows/TStringGrid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace od {

namespace {
// Starts at the header, row 0, and runs through the empty last row, so expected lists begin and
// end with an empty string around the entries.
QStringList Column(const TStringGrid& aGrid, int aCol) {
  QStringList texts;
  for (int r = 0; r < aGrid.RowCount(); ++r)
    texts << aGrid.Cells(aCol, r);
  return texts;
}

// Numbers from 1 so that a name's number is also its grid row: "Trecho 12" is found in row 12.
QStringList Names(int aCount) {
  QStringList names;
  for (int i = 1; i <= aCount; ++i)
    names << QString("Trecho %1").arg(i);
  return names;
}

// Each test gets a configuration folder of its own, so that the panel's position file starts
// missing and what it writes can be read back.
class Panel : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // Kept so that TearDown can put it back; otherwise later tests in this process would look in a
    // folder that is deleted along with FDir.
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    SetConfigHome(FDir.path());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", FOldConfig); }
  static void SetConfigHome(const QString& aPath) { qputenv("XDG_CONFIG_HOME", aPath.toUtf8()); }
  QString IniPath() const { return FDir.filePath("ovrimo-dezire/AcompanhaPos.ini"); }

  QTemporaryDir FDir;
  QByteArray FOldConfig;
  TMessageRecorder FRecorder;
  // Refers into FRecorder, so it must stay declared after it: members are initialised in order of
  // declaration.
  QStringList& FMessages = FRecorder.texts;
};
} // namespace

TEST_F(Panel, HasItsCaptionPagesAndControls) {
  TfrmAcompanhamento panel;
  EXPECT_EQ(QString("Acompanhamento"), panel.windowTitle());
  EXPECT_TRUE(panel.isWindow());
  // The tests build panels on the stack and still read them after close(); a panel that deleted
  // itself on closing would be destroyed twice.
  EXPECT_FALSE(panel.testAttribute(Qt::WA_DeleteOnClose));
  auto* pages = panel.findChild<QTabWidget*>("pgcAcompanha");
  ASSERT_NE(nullptr, pages);
  ASSERT_EQ(2, pages->count());
  EXPECT_EQ(QString("Marcas"), pages->tabText(0));
  EXPECT_EQ(QString("Notas"), pages->tabText(1));
  EXPECT_EQ(0, panel.PageIndex());
  for (const char* name :
       {"pnlAcompanhamento", "tsAcompanhaMarcas", "jvstrngrdAcompanhaMark", "pnl8",
        "lblAcompanhaMarkName", "mmoAcompanhaMarkText", "tsAcompanhaNotas", "pnl15",
        "lblAcompanhaPNName", "mmoAcompanhaPNText", "jvstrngrdAcompanhaPNLinks"})
    EXPECT_NE(nullptr, panel.findChild<QWidget*>(name)) << name;
  EXPECT_EQ(1, panel.MarkGrid().ColCount());
  EXPECT_EQ(2, panel.LinkGrid().ColCount());
  // An empty list still has two rows, the header and the empty one.
  EXPECT_EQ(2, panel.MarkGrid().RowCount());
  EXPECT_EQ(2, panel.LinkGrid().RowCount());
  EXPECT_GE(panel.width(), 241);
  EXPECT_GE(panel.height(), 580);
  // No position file yet: the screen's top left corner.
  EXPECT_EQ(QPoint(0, 0), panel.pos());
}

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& aColour) {
  // Undoes the sRGB gamma of one channel, given from 0 to 1: linear near black, a power curve
  // above. The weights below add up to 1, so white has luminance 1 and black 0.
  auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(aColour.redF()) + 0.7152 * channel(aColour.greenF()) +
         0.0722 * channel(aColour.blueF());
}
// The lighter colour is always the numerator, so the arguments may come in either order. Black and
// white give 1.05 / 0.05 = 21, two equal colours give 1.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mark's and the note's texts are readable (at least 4.5:1), and in a short panel the
// note's text and its links share the height.
TEST_F(Panel, TextsAreReadableAndTheNoteSharesItsPageWithTheLinks) {
  TfrmAcompanhamento panel;
  for (const char* name : {"mmoAcompanhaMarkText", "mmoAcompanhaPNText"}) {
    const auto* memo = panel.findChild<QPlainTextEdit*>(name);
    ASSERT_NE(memo, nullptr);
    EXPECT_GE(
        Contrast(memo->palette().color(QPalette::Text), memo->palette().color(QPalette::Base)), 4.5)
        << name;
  }
  panel.resize(panel.width(), 360);
  panel.show();
  // Brings the notes page to the front, so that the layout measured below is that of a page on
  // show.
  panel.ShowPointNote("Nota", "texto");
  // Lets the pending resize and layout events run; the heights read before that could be stale.
  QApplication::processEvents();
  const auto* text = panel.findChild<QPlainTextEdit*>("mmoAcompanhaPNText");
  const auto* links = panel.findChild<QWidget*>("jvstrngrdAcompanhaPNLinks");
  EXPECT_GT(links->height(), 50);
  EXPECT_GT(text->height(), links->height());
  // The grid's bottom edge is converted to panel coordinates, since its own position is relative
  // to a nested parent. It must not lie below the panel's edge.
  EXPECT_LE(links->mapTo(&panel, QPoint(0, links->height())).y(), panel.height());
}

TEST_F(Panel, ClearControlsEmptiesTheListsItsKeyNames) {
  struct Case {
    const char* key;
    bool linksCleared, marksCleared;
  };
  // A key must match as a whole, in any letter case. A trailing space, a mere beginning of a key
  // or a page's caption clears nothing.
  const Case cases[] = {
      {"POINTNOTELINKSACOMPANHA", true, false},
      {"PointNoteLinksAcompanha", true, false},
      {"MARKSACOMPANHA", false, true},
      {"MarksAcompanha", false, true},
      {"POINTNOTEALLACOMPANHA", true, true},
      {"pointnoteallacompanha", true, true},
      {"Notas", false, false},
      {"", false, false},
      {"MARKSACOMPANHA ", false, false},
      {"POINTNOTELINKS", false, false},
  };
  for (const Case& c : cases) {
    // A new panel for each key, so that nothing cleared by one case can hide a failure in the
    // next.
    TfrmAcompanhamento panel;
    panel.SetPlayList(Names(3));
    panel.SetLinks({{false, "site"}, {true, "slides"}});
    panel.ClearControls(c.key);
    // Three names make 5 rows and two links make 4; a cleared list goes back to 2.
    EXPECT_EQ(c.marksCleared ? 2 : 5, panel.MarkGrid().RowCount()) << c.key;
    EXPECT_EQ(c.linksCleared ? 2 : 4, panel.LinkGrid().RowCount()) << c.key;
    EXPECT_EQ(c.marksCleared ? QStringList({"", ""})
                             : QStringList({"", "Trecho 1", "Trecho 2", "Trecho 3", ""}),
              Column(panel.MarkGrid(), 0))
        << c.key;
    EXPECT_EQ(c.linksCleared ? QStringList({"", ""}) : QStringList({"", "site", "slides", ""}),
              Column(panel.LinkGrid(), 1))
        << c.key;
  }
}

TEST_F(Panel, PlayListAndLinksFillRowsFromOneWithOneEmptyRowAfter) {
  TfrmAcompanhamento panel;
  panel.SetPlayList(Names(7));
  panel.SetPlayList({"A", "B", "C"}); // a shorter list leaves nothing of the longer one
  EXPECT_EQ(5, panel.MarkGrid().RowCount());
  EXPECT_EQ(QStringList({"", "A", "B", "C", ""}), Column(panel.MarkGrid(), 0));
  panel.SetPlayList({});
  EXPECT_EQ(QStringList({"", ""}), Column(panel.MarkGrid(), 0));

  panel.SetLinks({{true, "old"}, {true, "old 2"}, {true, "old 3"}, {true, "old 4"}});
  panel.SetLinks({{false, "Site da aula"}, {true, "Slides"}, {false, "Outra marca"}});
  EXPECT_EQ(5, panel.LinkGrid().RowCount());
  // Column 0 says "Auto" for a link whose flag is true and stays empty for the others; the name is
  // in column 1.
  EXPECT_EQ(QStringList({"", "", "Auto", "", ""}), Column(panel.LinkGrid(), 0));
  EXPECT_EQ(QStringList({"", "Site da aula", "Slides", "Outra marca", ""}),
            Column(panel.LinkGrid(), 1));
  panel.SetLinks({}); // a note without links: the header and one empty row
  EXPECT_EQ(2, panel.LinkGrid().RowCount());
  EXPECT_EQ(QStringList({"", ""}), Column(panel.LinkGrid(), 1));
}

// The mark list follows the play list by entry index: the current entry's row is selected and
// scrolled to the top whatever text it holds (a name twice, a name in other letter case), and
// a seen entry's row shows so; ShowMark changes the texts and the page, not the list.
TEST_F(Panel, TheCurrentAndSeenRowsAreTheEntriesOfThoseIndexes) {
  TfrmAcompanhamento panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TPlayListModel list;
  panel.SetPlayListModel(&list);
  QList<TPlayListEntry> entries;
  for (int i = 1; i <= 60; ++i) {
    const QString name = QString("Trecho %1").arg(i);
    entries.append({name, name, i * 1000, i * 1000 + 500, true});
  }
  entries[20] = {"Duplo", "Duplo", 0, 1, true};
  entries[30] = {"DUPLO", "Duplo", 0, 1, true};
  entries[25] = {"Sem marca", {}, 0, 0, false};
  list.SetEntries(entries);
  EXPECT_EQ(panel.MarkGrid().Cells(0, 31), "DUPLO");
  panel.ShowPointNote("Nota", "texto");
  ASSERT_EQ(1, panel.PageIndex());

  struct TCase {
    int entry, top;
  };
  for (const TCase c : {TCase{11, 12}, TCase{30, 31}, TCase{20, 21}, TCase{25, 26}}) {
    SCOPED_TRACE(c.entry);
    list.SetCurrent(c.entry);
    EXPECT_EQ(c.top, panel.MarkGrid().TopRow());
    EXPECT_EQ(c.top, panel.MarkGrid().Row());
  }
  panel.ShowMark("Trecho 12", "Linha um\r\nLinha dois\nLinha três");
  EXPECT_EQ(0, panel.PageIndex());
  EXPECT_EQ(26, panel.MarkGrid().TopRow());
  EXPECT_EQ(QString("Trecho 12"), panel.MarkName());
  EXPECT_EQ(QString("Linha um\nLinha dois\nLinha três"), panel.MarkText());

  // Seen by the mark's own name: both entries of "Duplo", whatever their case; an entry that
  // names no mark never is.
  list.SetSeenMarks({"Duplo", "Trecho 2", "Sem marca"});
  for (int row = 1; row <= 61; ++row)
    EXPECT_EQ(panel.isRowSeen(row), row == 21 || row == 31 || row == 2) << row;
  // A list of its own again: the shared one no longer moves it.
  panel.SetPlayListModel(nullptr);
  EXPECT_EQ(2, panel.MarkGrid().RowCount());
  list.SetCurrent(3);
  EXPECT_FALSE(panel.isRowSeen(1));
  // A shared list that goes first leaves the panel its own.
  auto* gone = new TPlayListModel;
  panel.SetPlayListModel(gone);
  gone->SetTexts({"X", "Y"});
  EXPECT_EQ(4, panel.MarkGrid().RowCount());
  delete gone;
  ASSERT_NE(panel.PlayList(), nullptr);
  EXPECT_EQ(2, panel.MarkGrid().RowCount());
  panel.SetPlayList({"Z"});
  EXPECT_EQ(QStringList({"", "Z", ""}), Column(panel.MarkGrid(), 0));
}

TEST_F(Panel, ShowPointNoteBringsTheNotesPageWithNameAndText) {
  TfrmAcompanhamento panel;
  // The mark is shown first, so that the checks at the end can tell whether showing a note
  // disturbs it.
  panel.ShowMark("Trecho", "do trecho");
  panel.ShowPointNote("Nota um", "Primeira\nSegunda");
  EXPECT_EQ(1, panel.PageIndex());
  EXPECT_EQ(QString("Nota um"), panel.PointNoteName());
  EXPECT_EQ(QString("Primeira\nSegunda"), panel.PointNoteText());
  EXPECT_EQ(QString("Trecho"), panel.MarkName()); // the mark page keeps its texts
  EXPECT_EQ(QString("do trecho"), panel.MarkText());
}

TEST_F(Panel, DoubleClicksReportFilledRowsOnly) {
  TfrmAcompanhamento panel;
  panel.SetPlayList({"A", "B", "C"});
  // Two links of one display name: told apart by their index.
  panel.SetLinks({{false, "Site"}, {true, "Slides"}, {false, "Slides"}});
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QSignalSpy marks(&panel, &TfrmAcompanhamento::MarkRowActivated);
  QSignalSpy links(&panel, &TfrmAcompanhamento::LinkActivated);

  DoubleClickRow(panel.MarkGrid(), 2);
  DoubleClickRow(panel.MarkGrid(), 4); // the empty row after the last mark
  DoubleClickRow(panel.MarkGrid(), 1);
  ASSERT_EQ(2, marks.count());
  EXPECT_EQ(2, marks[0][0].toInt());
  EXPECT_EQ(1, marks[1][0].toInt());
  EXPECT_EQ(0, links.count());

  panel.ShowPointNote("Nota", "");
  DoubleClickRow(panel.LinkGrid(), 4); // the empty row after the last link
  DoubleClickRow(panel.LinkGrid(), 2);
  DoubleClickRow(panel.LinkGrid(), 3);
  ASSERT_EQ(2, links.count());
  EXPECT_EQ(1, links[0][0].toInt());
  EXPECT_EQ(2, links[1][0].toInt());

  // Cleared lists have nothing to report.
  panel.ClearControls("PointNoteAllAcompanha");
  DoubleClickRow(panel.LinkGrid(), 1);
  panel.ShowMark("", "");
  DoubleClickRow(panel.MarkGrid(), 1);
  EXPECT_EQ(2, links.count());
  EXPECT_EQ(2, marks.count());
}

// From the keyboard: Enter on a row does what a double click does; Space pauses wherever the
// focus is in the panel.
TEST_F(Panel, EnterActivatesTheCurrentRowAndSpaceAsksToPause) {
  TfrmAcompanhamento panel;
  panel.SetPlayList({"A", "B"});
  panel.SetLinks({{false, "Site"}});
  panel.show();
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  QSignalSpy marks(&panel, &TfrmAcompanhamento::MarkRowActivated);
  QSignalSpy links(&panel, &TfrmAcompanhamento::LinkActivated);
  QSignalSpy pauses(&panel, &TfrmAcompanhamento::PauseRequested);

  QTableView* markTable = panel.MarkGrid().Table();
  markTable->setFocus();
  markTable->setCurrentIndex(markTable->model()->index(1, 0));
  QTest::keyClick(markTable, Qt::Key_Return);
  ASSERT_EQ(marks.count(), 1);
  EXPECT_EQ(marks[0][0].toInt(), 2);
  QTest::keyClick(markTable, Qt::Key_Space);
  EXPECT_EQ(pauses.count(), 1);

  panel.ShowPointNote("Nota", "");
  QTableView* linkTable = panel.LinkGrid().Table();
  linkTable->setFocus();
  linkTable->setCurrentIndex(linkTable->model()->index(0, 1));
  QTest::keyClick(linkTable, Qt::Key_Enter);
  ASSERT_EQ(links.count(), 1);
  EXPECT_EQ(links[0][0].toInt(), 0);
  QTest::keyClick(linkTable, Qt::Key_Space);
  EXPECT_EQ(pauses.count(), 2);
}

TEST_F(Panel, ClosingWritesThePositionAndAsksToEnd) {
  {
    TfrmAcompanhamento panel;
    panel.move(60, 40);
    // Grows the panel from its present size, so the result can't fall below a minimum size and
    // differs from the default that a panel without a file would have.
    panel.resize(panel.width() + 20, panel.height() + 10);
    const QSize size = panel.size();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy closing(&panel, &TfrmAcompanhamento::CloseRequested);
    EXPECT_TRUE(panel.close());
    EXPECT_EQ(1, closing.count());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join("|").toStdString();
    EXPECT_EQ(IniPath(), panel.IniName());

    QSettings ini(IniPath(), QSettings::IniFormat);
    // Compared with the panel's actual position and not with 60 and 40, because a window manager
    // may place the window elsewhere.
    EXPECT_EQ(panel.pos().y(), ini.value("Posicao/Top").toInt());
    EXPECT_EQ(panel.pos().x(), ini.value("Posicao/Left").toInt());
    EXPECT_EQ(size.width(), ini.value("Posicao/Width").toInt());
    EXPECT_EQ(size.height(), ini.value("Posicao/Height").toInt());
  }
  // The next panel comes back there.
  QSettings ini(IniPath(), QSettings::IniFormat);
  // Built only after the first panel is gone, and checked without being shown: the constructor
  // alone restores the place.
  TfrmAcompanhamento again;
  EXPECT_EQ(ini.value("Posicao/Left").toInt(), again.pos().x());
  EXPECT_EQ(ini.value("Posicao/Top").toInt(), again.pos().y());
  EXPECT_EQ(ini.value("Posicao/Width").toInt(), again.width());
  EXPECT_EQ(ini.value("Posicao/Height").toInt(), again.height());
}

TEST_F(Panel, ClosingWithAnUnwritableConfigFolderReportsOnceAndStillCloses) {
  // The configuration folder is a file: nothing can be written under it, by anyone.
  const QString blocked = FDir.filePath("not-a-folder");
  {
    // The inner block closes the file before its path is used as the configuration folder.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  SetConfigHome(blocked);
  TfrmAcompanhamento panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QSignalSpy closing(&panel, &TfrmAcompanhamento::CloseRequested);
  EXPECT_TRUE(panel.close());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(1, closing.count());
  // Must be fatal, as the next check reads the first message. Exactly one is expected for one
  // close.
  ASSERT_EQ(1, FMessages.size());
  EXPECT_EQ(QString("Unable to write to %1/ovrimo-dezire/AcompanhaPos.ini").arg(blocked),
            FMessages[0]);
  // A direct call fails too and says so in its result, while close() above returned true despite
  // the failed write.
  EXPECT_FALSE(panel.SavePlace());
}

} // namespace od
