// Names and texts from a project, a file name or the network reach the windows as plain text:
// an <img> in a note's name is shown as written, never loaded (<img src="/dev/zero"> would
// read until memory runs out). Real windows on Qt's offscreen platform.

#include "windows/PlainText.h"

#include "common/Messages.h"
#include "windows/MessageBoxes.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace od {

namespace {

// Rich text that would load a picture from a local file, and a title placeholder of Qt's.
const QString kRaw = QStringLiteral("<img src=\"/dev/zero\"><b>x</b> [*] &amp; \"a\"");

// What a label shows: its text and whether Qt takes it as it stands.
struct TShown {
  Qt::TextFormat format = Qt::AutoText;
  QString text;
};

TShown Shown(const QLabel* aLabel) {
  if (!aLabel) return {};
  return {aLabel->textFormat(), aLabel->text()};
}

// The message box that InstallMessageBoxes shows for aText, as it looked when it came up.
TShown MessageBoxFor(const QString& aText) {
  const TMessageHandler previous = SetMessageHandler({});
  InstallMessageBoxes();
  TShown shown;
  // The box is up once ShowMessage has returned.
  ShowMessage(nullptr, TMessageKind::Warning, aText);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    shown = {box->textFormat(), box->text()};
    delete box;
  }
  SetMessageHandler(previous);
  return shown;
}

TEST(PlainText, ProjectTextIsShownAsWrittenInEveryWindow) {
  QTemporaryDir config;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  TfrmAcompanhamento panel;
  TfrmAuxProject aux;
  TfrmSlideView slides;
  struct TCase {
    const char* what;
    std::function<TShown()> show;
  };
  const TCase cases[] = {
      {"panel: the mark's name",
       [&] {
         panel.ShowMark(kRaw, "texto");
         return Shown(panel.findChild<QLabel*>("lblAcompanhaMarkName"));
       }},
      {"panel: the point note's name",
       [&] {
         panel.ShowPointNote(kRaw, "texto");
         return Shown(panel.findChild<QLabel*>("lblAcompanhaPNName"));
       }},
      {"project details: the media's extension",
       [&] {
         aux.ShowProject("P@Set.mmrk", {"texto"}, kRaw);
         return Shown(aux.findChild<QLabel*>("lblProjectMidiaExt"));
       }},
      {"slide viewer: the title from the link's name",
       [&] {
         slides.SetiCaption(kRaw);
         slides.show();
         const QString title = slides.windowHandle()->title();
         slides.hide();
         return TShown{Qt::PlainText, title.mid(title.indexOf(" - ") + 3)};
       }},
      {"message box", [&] { return MessageBoxFor(kRaw); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TShown shown = c.show();
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.text, kRaw);
  }
  qputenv("XDG_CONFIG_HOME", old);
}

// A tooltip is shown as rich text whenever Qt::mightBeRichText says so: PlainToolTip makes it
// rich on purpose, with the text escaped, so that what is displayed is the text as written.
TEST(PlainText, ToolTipsAndTitlesDisplayTheTextAsWritten) {
  const QString texts[] = {
      kRaw,
      "Primeira marca",
      "duas\nlinhas",
      "  espaços   no meio",
      "<qt>sem fim",
      "a < b > c & d",
      QString::fromUtf8("Exercício [*] ✓"),
      "[*][*]",
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    const QString tip = PlainToolTip(text);
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument displayed;
    displayed.setHtml(tip);
    EXPECT_EQ(displayed.toPlainText(), text);
    EXPECT_FALSE(tip.contains("<img")) << tip.toStdString();

    QWidget window;
    window.setWindowTitle(PlainWindowTitle(text));
    window.show();
    EXPECT_EQ(window.windowHandle()->title(), text);
  }
  EXPECT_EQ(PlainToolTip(""), ""); // no tooltip at all
}

TEST(PlainText, MakeLabelsPlainReachesEveryLabelBelow) {
  QWidget root;
  auto* direct = new QLabel(kRaw, &root);
  QWidget inner(&root);
  auto* nested = new QLabel(kRaw, &inner);
  MakeLabelsPlain(&root);
  EXPECT_EQ(direct->textFormat(), Qt::PlainText);
  EXPECT_EQ(nested->textFormat(), Qt::PlainText);
  QLabel alone(kRaw);
  MakeLabelsPlain(&alone);
  EXPECT_EQ(alone.textFormat(), Qt::PlainText);
}

} // namespace

} // namespace od
