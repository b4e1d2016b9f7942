// The program's message boxes: shown without waiting, in plain text, and gone with their window.

#include "windows/MessageBoxes.h"

#include "common/Messages.h"
#include "windows/PlainText.h"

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

// A burst of failures gives one box, not a box each: the messages of one kind over one window
// that come while its box is up join that box, which lists up to 10 of them (a text once) and
// counts the rest, once the event loop has turned. Other kinds and other windows have boxes of
// their own; once the box is dismissed the next message brings a new one.
TEST_F(MessageBoxes, MessagesThatComeWhileABoxIsUpJoinIt) {
  QStringList missing;
  for (int i = 1; i <= 300; ++i) {
    missing << QStringLiteral("O arquivo /aulas/falta %1.mmrk não foi encontrado.").arg(i);
    ShowMessage(nullptr, TMessageKind::Error, missing.last());
    // The same failure again adds nothing.
    if (i == 5) ShowMessage(nullptr, TMessageKind::Error, missing.last());
  }
  QCoreApplication::sendPostedEvents();
  QList<QMessageBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
  EXPECT_EQ(boxes[0]->text(),
            QStringList(missing.mid(0, 10)).join("\n\n") + "\n\nMensagens não listadas aqui: 290");

  // Another kind, and another window: boxes of their own, which gather in turn.
  ShowMessage(nullptr, TMessageKind::Information, "Aviso 1");
  ShowMessage(nullptr, TMessageKind::Information, "Aviso 2");
  QWidget window;
  window.show();
  ShowMessage(&window, TMessageKind::Error, "Na janela");
  QCoreApplication::sendPostedEvents();
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3);
  QStringList texts;
  for (const QMessageBox* box : boxes)
    texts << box->text();
  EXPECT_TRUE(texts.contains("Aviso 1\n\nAviso 2")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains("Na janela")) << texts.join(" | ").toStdString();

  // Dismissed, the next failure has a box of its own.
  for (QMessageBox* box : boxes)
    if (box->icon() == QMessageBox::Critical && !box->parentWidget()) box->accept();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ShowMessage(nullptr, TMessageKind::Error, "Depois");
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3);
  texts.clear();
  for (const QMessageBox* box : boxes)
    texts << box->text();
  EXPECT_TRUE(texts.contains("Depois")) << texts.join(" | ").toStdString();
}

// A box shows no more than 4,000 characters of its messages, each cut at 2,000 and saying so:
// a message naming a path of a megabyte is up at once. The messages listed are the first ones.
TEST_F(MessageBoxes, ABoxShowsLongMessagesCut) {
  const QString path = "/" + QString(1000000, u'p');
  ShowMessage(nullptr, TMessageKind::Warning, "O arquivo " + path + " não foi encontrado.");
  ShowMessage(nullptr, TMessageKind::Warning, "Segundo " + path);
  ShowMessage(nullptr, TMessageKind::Warning, "Terceiro " + path);
  ShowMessage(nullptr, TMessageKind::Warning, "Curto");
  QCoreApplication::sendPostedEvents();
  const QList<QMessageBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  const QString cut = ("O arquivo " + path).left(kShownLineLimit) + QChar(0x2026);
  const QString expected = cut + "\n\nMensagens não listadas aqui: 3";
  EXPECT_EQ(boxes[0]->text().size(), expected.size());
  EXPECT_TRUE(boxes[0]->text() == expected) << boxes[0]->text().right(80).toStdString();
}

} // namespace

} // namespace od
