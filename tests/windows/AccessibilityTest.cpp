#include "windows/Accessibility.h"

#include "../support/FocusWalk.h"
#include "../support/QtPrinters.h"
#include "windows/MediaButton.h"
#include "windows/PlainText.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace od {

namespace {

QAccessible::Role RoleOf(QWidget* aWidget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(aWidget);
  return face ? face->role() : QAccessible::NoRole;
}

QString TextOf(QWidget* aWidget, QAccessible::Text aText) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(aWidget);
  return face ? face->text(aText) : QStringLiteral("(no interface)");
}

void ShowAndWait(QWidget* aWindow) {
  aWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(aWindow));
}

} // namespace

// A screen reader announces a window by its role: the program's own windows are frames, its
// dialogs dialogs, whichever class of ours they are built on (the panel's role comes from the
// class it derives from); the controls in them keep the roles Qt gives them.
TEST(Accessibility, WindowsAreFramesOrDialogsAndTheirControlsKeepQtsRoles) {
  TfrmAcompanhamento panel;
  TfrmAuxProject details;
  TfrmSlideView slides;
  EXPECT_EQ(RoleOf(&panel), QAccessible::Window);
  EXPECT_EQ(TextOf(&panel, QAccessible::Name), panel.windowTitle());
  EXPECT_EQ(RoleOf(&details), QAccessible::Dialog);
  EXPECT_EQ(RoleOf(&slides), QAccessible::Dialog);
  EXPECT_EQ(RoleOf(panel.findChild<QWidget*>("pnl15")), QAccessible::Notification);
  // A plain box of the panel, its pages and its list are what Qt makes of them.
  EXPECT_EQ(RoleOf(panel.findChild<QWidget*>("pnl8")), QAccessible::Client);
  EXPECT_EQ(RoleOf(panel.findChild<QWidget*>("pgcAcompanha")), QAccessible::Client);
  EXPECT_EQ(RoleOf(panel.MarkGrid().Table()), QAccessible::Table);
  EXPECT_EQ(RoleOf(panel.findChild<QWidget*>("mmoAcompanhaPNText")), QAccessible::EditableText);
}

// The box a note's name shows in is what a screen reader speaks as the note is reached: its
// name, then (no other label in it) its description, the note's text. Each note replaces the
// last one's, the label in the box included, so that nothing of the last note is said.
TEST(Accessibility, ANoteReachedIsTheNoticesNameAndDescription) {
  TfrmAcompanhamento panel;
  ShowAndWait(&panel);
  auto* box = panel.findChild<QWidget*>("pnl15");
  ASSERT_NE(box, nullptr);
  auto* label = panel.findChild<QLabel*>("lblAcompanhaPNName");
  ASSERT_NE(label, nullptr);
  const QString longName(kShownNameLimit + 50, u'n');
  const QString longText = QString(kShownPageLimit + 10, u'x');
  struct TCase {
    const char* what;
    QString name;
    QStringList lines;
    bool asLines;
    QString description;
  };
  const QList<TCase> cases{
      {"first note, page behind",
       "Nota 1",
       {"Primeira linha", "Segunda"},
       false,
       "Primeira linha\nSegunda"},
      {"next note, page in front", "Nota 2", {"Outro texto"}, true, "Outro texto"},
      {"long name and text", longName, {longText}, true, ShownText(longText, kShownPageLimit)},
      {"empty text", "Nota 3", {}, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asLines)
      panel.ShowPointNote(c.name, c.lines);
    else
      panel.ShowPointNote(c.name, c.lines.join(u'\n'));
    EXPECT_EQ(panel.PageIndex(), 1);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(TextOf(box, QAccessible::Name), ShownName(c.name));
    EXPECT_EQ(TextOf(box, QAccessible::Description), c.description);
    EXPECT_EQ(label->text(), TextOf(box, QAccessible::Name));
  }
  // Shown while the panel is closed, the note is said once the panel opens.
  panel.hide();
  panel.ShowPointNote("Nota 4", QStringLiteral("Lida depois"));
  EXPECT_EQ(TextOf(box, QAccessible::Name), "Nota 4");
  EXPECT_EQ(TextOf(box, QAccessible::Description), "Lida depois");
}

// ---- Keyboard ------------------------------------------------------------------------------

// Tab and Shift+Tab walk every control of a window and come back round: none keeps the focus
// (a list's Tab used to walk its cells for ever).
TEST(KeyboardWalk, TabAndShiftTabGoRoundEveryControlOfEachWindow) {
  TfrmAcompanhamento panel;
  panel.SetPlayList({"Marca 1", "Marca 2"});
  ShowAndWait(&panel);
  {
    SCOPED_TRACE("panel, marks");
    ExpectTabRounds(
        &panel, {"jvstrngrdAcompanhaMark/QTableView", "mmoAcompanhaMarkText", "pgcAcompanha tabs"});
  }
  panel.ShowPointNote("Nota", QStringLiteral("Texto"));
  {
    SCOPED_TRACE("panel, notes");
    ExpectTabRounds(&panel, {"jvstrngrdAcompanhaPNLinks/QTableView", "mmoAcompanhaPNText",
                             "pgcAcompanha tabs"});
  }
  TfrmSlideView slides;
  ShowAndWait(&slides);
  {
    SCOPED_TRACE("slides");
    ExpectTabRounds(&slides, {"CXImgView", "jvImgFirst", "jvImgPrior", "jvImgPlay", "jvImgPause",
                              "jvImgNext", "jvImgLast", "jvSpinEdtPlay"});
  }
  TfrmAuxProject details;
  ShowAndWait(&details);
  {
    SCOPED_TRACE("project details");
    ExpectTabRounds(&details, {"jvstrngrdMarkMarks/QTableView", "pgcMarkGroupItens tabs",
                               "jvstrngrdMarkGroupGroups/QTableView", "pgcMarcasEGrupos tabs",
                               "pgcEdit tabs"});
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the panel's pages from wherever the focus is in them, the
// lists and the texts included.
TEST(KeyboardWalk, CtrlTabTurnsThePanelsPagesFromEachControl) {
  TfrmAcompanhamento panel;
  panel.SetPlayList({"Marca 1"});
  ShowAndWait(&panel);
  auto* pages = panel.findChild<QTabWidget*>("pgcAcompanha");
  ASSERT_NE(pages, nullptr);
  for (const char* name : {"jvstrngrdAcompanhaMark", "mmoAcompanhaMarkText", "tabs",
                           "jvstrngrdAcompanhaPNLinks", "mmoAcompanhaPNText"}) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(std::string(name) + (backwards ? " Ctrl+Shift+Tab" : " Ctrl+Tab"));
      const bool notes = QByteArray(name).contains("PN");
      pages->setCurrentIndex(notes ? 1 : 0);
      QWidget* control = QByteArray(name) == "tabs" ? pages->findChild<QTabBar*>()
                                                    : panel.findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr);
      if (auto* grid = qobject_cast<TStringGrid*>(control)) control = grid->Table();
      control->setFocus(Qt::OtherFocusReason);
      ASSERT_EQ(panel.focusWidget(), control);
      if (backwards)
        PressOn(&panel, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      else
        PressOn(&panel, Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(pages->currentIndex(), notes ? 0 : 1);
    }
  }
}

// A control bar's button: Tab reaches it, a click does not take the focus from where it was,
// and Space presses it once the keyboard is on it, though Space is also a key of its window;
// elsewhere Space stays the window's.
TEST(KeyboardWalk, AMediaButtonIsReachedWithTabAndPressedWithSpace) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  field->setObjectName("field");
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(field);
  QToolButton* button = NewMediaButton(&window, "jvImgNext", QStyle::SP_MediaSeekForward, 16, 20);
  layout->addWidget(button);
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), &window);
  QSignalSpy windowKey(space, &QShortcut::activated);
  QSignalSpy pressed(button, &QToolButton::clicked);
  ShowAndWait(&window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Nothing has the focus: Space is the window's.
  window.setFocus();
  field->clearFocus();
  QTest::keyClick(&window, Qt::Key_Space);
  EXPECT_EQ(windowKey.count(), 1);
  EXPECT_EQ(pressed.count(), 0);

  field->setFocus();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_EQ(window.focusWidget(), field) << "a click leaves the focus where it was";

  EXPECT_EQ(PressOn(&window, Qt::Key_Tab), button);
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(pressed.count(), 2);
  EXPECT_EQ(windowKey.count(), 1);
}

} // namespace od
