// The program's message boxes: shown without waiting, in plain text, and gone with their window.

#include "windows/MessageBoxes.h"

#include "common/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace od {

namespace {

struct MessageBoxes : testing::Test {
  TMessageHandler FPrevious;
  void SetUp() override {
    FPrevious = SetMessageHandler(nullptr);
    InstallMessageBoxes();
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(widget)) delete widget;
    SetMessageHandler(FPrevious);
  }
  static QList<QMessageBox*> Boxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) boxes << box;
    return boxes;
  }
};

// The caller goes on at once; markup and image references in the text are shown as they are,
// never loaded (an image at /dev/zero would read until memory runs out).
TEST_F(MessageBoxes, ABoxDoesNotWaitAndShowsItsTextAsPlainText) {
  const QString text = QStringLiteral("<img src=\"/dev/zero\"><b>Nota</b> &amp; <table>");
  ShowMessage(nullptr, TMessageKind::Warning, text);
  const QList<QMessageBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0]->textFormat(), Qt::PlainText);
  EXPECT_EQ(boxes[0]->text(), text);
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
  // Dismissed, it goes.
  const QPointer<QMessageBox> box = boxes[0];
  box->accept();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
}

// A box over a window goes with that window, whenever the window is deleted.
TEST_F(MessageBoxes, ABoxGoesWithItsWindow) {
  auto* window = new QWidget;
  auto* child = new QLabel(window);
  window->show();
  ShowMessage(child, TMessageKind::Error, QStringLiteral("Falhou"));
  ASSERT_EQ(Boxes().size(), 1);
  const QPointer<QMessageBox> box = Boxes()[0];
  EXPECT_EQ(box->parentWidget(), window);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  delete window;
  EXPECT_TRUE(box.isNull());
}

} // namespace

} // namespace od
