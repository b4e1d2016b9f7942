// Names and texts from a project, a file name or the network reach the windows as plain text:
// an <img> in a note's name is shown as written, never loaded (<img src="/dev/zero"> would
// read until memory runs out). Real windows on Qt's offscreen platform.

#include "windows/PlainText.h"

#include "common/Messages.h"
#include "windows/MessageBoxes.h"
#include "windows/TStringGrid.h"
#include "windows/TTextView.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"
#include "windows/TfrmSlideView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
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

// ---- Long texts ---------------------------------------------------------------------------

// A text of aSize characters without a space or a line end: Qt looks for the end of the word
// on every line it wraps, so such a text took minutes to lay out.
QString LongWord(qsizetype aSize) {
  QString text;
  text.reserve(aSize);
  for (qsizetype i = 0; i < aSize; ++i)
    text += QChar(char16_t(u'a' + i % 26));
  return text;
}

QString CutLine(const QString& aText) {
  return aText.left(kShownLineLimit) + QChar(0x2026);
}

QString CutName(const QString& aText) {
  return aText.left(kShownNameLimit) + QChar(0x2026);
}

QString CutText(const QString& aText, qsizetype aLimit = kShownTextLimit) {
  return aText.left(aLimit) + QChar(0x2026) + u'\n' +
         QStringLiteral("[O texto continua: %L1 caracteres a mais não são mostrados.]")
             .arg(aText.size() - aLimit);
}

// What is shown of a long text is its start, cut where stated and saying so; a text within the
// limit is shown whole, and a character outside the BMP is never split in two.
TEST(PlainText, ALongTextIsCutWhereStatedAndSaysSo) {
  const QString emoji = QString::fromUtf8("😀"); // a surrogate pair
  const QString straddling = QString(kShownLineLimit - 1, u'x') + emoji + "y";
  const struct {
    const char* what;
    QString shown, expected;
  } cases[] = {
      {"a line within the limit", ShownLine(QString(kShownLineLimit, u'x')),
       QString(kShownLineLimit, u'x')},
      {"a line past it", ShownLine(LongWord(kShownLineLimit + 1)), CutLine(LongWord(10000))},
      {"a pair at the cut", ShownLine(straddling),
       QString(kShownLineLimit - 1, u'x') + QChar(0x2026)},
      {"a text within the limit", ShownText(LongWord(kShownTextLimit)), LongWord(kShownTextLimit)},
      {"a text past it", ShownText(LongWord(3 * kShownTextLimit)),
       CutText(LongWord(3 * kShownTextLimit))},
      {"a text with a stated limit", ShownText(LongWord(kShownPageLimit * 2), kShownPageLimit),
       CutText(LongWord(kShownPageLimit * 2), kShownPageLimit)},
      {"a name", ShownName(LongWord(1000000)), CutName(LongWord(1000000))},
      {"a window title", PlainWindowTitle(LongWord(1000000)), CutName(LongWord(1000000))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown.size(), c.expected.size());
    EXPECT_TRUE(c.shown == c.expected);
  }
  // A tooltip: a line's worth of characters, and no more lines than a screen holds.
  QTextDocument tip;
  tip.setHtml(PlainToolTip(LongWord(1000000)));
  EXPECT_EQ(tip.toPlainText(), CutLine(LongWord(1000000)));
  QStringList lines;
  for (int i = 1; i <= 100; ++i)
    lines << QString::number(i);
  tip.setHtml(PlainToolTip(lines.join(u'\n')));
  EXPECT_EQ(tip.toPlainText(),
            QStringList(lines.mid(0, kShownTipLines)).join(u'\n') + QChar(0x2026));
  tip.setHtml(PlainToolTip(QStringList(lines.mid(0, kShownTipLines)).join(u'\n')));
  EXPECT_EQ(tip.toPlainText(), QStringList(lines.mid(0, kShownTipLines)).join(u'\n'));

  EXPECT_FALSE(HasLongWord(QString(kLongWordLimit, u'x') + " " + QString(kLongWordLimit, u'x')));
  EXPECT_TRUE(HasLongWord("a b " + QString(kLongWordLimit + 1, u'x')));
  EXPECT_FALSE(HasLongWord(QString(kLongWordLimit, u'x') + "\n" + QString(kLongWordLimit, u'x')));
}

// Every window that shows a name or a text from a project shows no more than the limits say,
// with the cut said, so that no text within a project's 64 MB keeps the program busy; the
// boxes that scroll wrap a text with a word too long anywhere.
TEST(PlainText, EveryWindowShowsALongTextCut) {
  QTemporaryDir config;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  // Above the longest limit, yet short enough that laying it out whole takes seconds, not
  // minutes.
  const QString text = LongWord(2 * kShownTextLimit);
  TfrmAcompanhamento panel;
  TfrmAuxProject aux;
  TfrmSlideView slides;
  panel.show();
  aux.show();
  const auto memo = [](const QWidget* aWindow, const char* aName) {
    return aWindow->findChild<const TTextView*>(aName);
  };
  const auto label = [](const QWidget* aWindow, const char* aName) {
    const auto* shown = aWindow->findChild<const QLabel*>(aName);
    return shown ? shown->text() : QString("(none)");
  };
  struct TCase {
    const char* what;
    std::function<QString()> show;
    QString expected;
    const TTextView* memo = nullptr;
  };
  const TCase cases[] = {
      {"panel: the mark's name",
       [&] {
         panel.ShowMark(text, "t");
         return label(&panel, "lblAcompanhaMarkName");
       },
       CutName(text)},
      {"panel: the mark's text",
       [&] {
         panel.ShowMark("m", text);
         return panel.MarkText();
       },
       CutText(text), memo(&panel, "mmoAcompanhaMarkText")},
      {"panel: the point note's name",
       [&] {
         panel.ShowPointNote(text, "t");
         return label(&panel, "lblAcompanhaPNName");
       },
       CutName(text)},
      {"panel: the point note's text",
       [&] {
         panel.ShowPointNote("n", text);
         return panel.PointNoteText();
       },
       CutText(text), memo(&panel, "mmoAcompanhaPNText")},
      {"panel: a mark in the list",
       [&] {
         panel.SetPlayList({text});
         return panel.MarkGrid().Table()->model()->index(0, 0).data().toString();
       },
       CutName(text)},
      {"details: the description",
       [&] {
         aux.ShowProject("P@S.mmrk", {text.left(100), text}, "mp4");
         return aux.ProjectText();
       },
       CutText(text.left(100) + "\n" + text), memo(&aux, "mmoProjectText")},
      {"details: the media's extension",
       [&] {
         aux.ShowProject("P@S.mmrk", {"t"}, text);
         return label(&aux, "lblProjectMidiaExt");
       },
       CutName(text)},
      {"details: a mark in the list",
       [&] {
         aux.SetMarks({{1, text, 0, 1000, "0", "1", "1"}});
         return aux.MarkGrid().Table()->model()->index(0, 2).data().toString();
       },
       CutName(text)},
      {"slide viewer: the title",
       [&] {
         slides.SetiCaption(text);
         slides.show();
         const QString title = slides.windowHandle()->title();
         slides.hide();
         return title.mid(title.indexOf(" - ") + 3);
       },
       CutName(text)},
      {"message box", [&] { return MessageBoxFor(text).text; }, CutLine(text)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString shown = c.show();
    EXPECT_EQ(shown.size(), c.expected.size());
    EXPECT_TRUE(shown == c.expected) << shown.right(100).toStdString();
    if (c.memo) {
      ASSERT_NE(c.memo, nullptr);
      EXPECT_TRUE(c.memo->isCut());
      EXPECT_EQ(c.memo->wordWrapMode(), QTextOption::WrapAnywhere);
    }
  }
  // The description's box keeps its lines whole; the lists keep the whole names.
  aux.ShowProject("P@S.mmrk", {text.left(100), text}, "mp4");
  EXPECT_TRUE(memo(&aux, "mmoProjectText")->FullText() == text.left(100) + "\n" + text);
  EXPECT_EQ(panel.MarkGrid().Cells(0, 1), text);
  EXPECT_EQ(aux.MarkGrid().Cells(2, 1), text);
  // A short text is shown whole, wrapped between words.
  panel.ShowMark("m", "duas\r\nlinhas e mais palavras");
  EXPECT_EQ(panel.MarkText(), "duas\nlinhas e mais palavras");
  EXPECT_FALSE(memo(&panel, "mmoAcompanhaMarkText")->isCut());
  EXPECT_EQ(memo(&panel, "mmoAcompanhaMarkText")->wordWrapMode(),
            QTextOption::WrapAtWordBoundaryOrAnywhere);
  qputenv("XDG_CONFIG_HOME", old);
}

// What is cut stays whole where the user takes it: copying a whole text box copies the whole
// text, and Ctrl+C on a list's cell copies its whole name. A part selected copies as shown.
TEST(PlainText, CopyingTakesTheWholeText) {
  QTemporaryDir config;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  TfrmAcompanhamento panel;
  panel.show();
  const QString text = "Começo " + LongWord(kShownTextLimit) + "\nfim";
  panel.ShowMark("m", text);
  auto* memo = panel.findChild<TTextView*>("mmoAcompanhaMarkText");
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isCut());
  QGuiApplication::clipboard()->clear();
  memo->selectAll();
  memo->copy();
  EXPECT_TRUE(QGuiApplication::clipboard()->text() == text);
  EXPECT_TRUE(memo->FullText() == text);
  QTextCursor part = memo->textCursor();
  part.setPosition(0);
  part.setPosition(6, QTextCursor::KeepAnchor);
  memo->setTextCursor(part);
  memo->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Começo");
  // A box emptied no longer holds the text.
  memo->clear();
  EXPECT_FALSE(memo->isCut());
  EXPECT_EQ(memo->FullText(), "");

  const QString name = LongWord(3 * kShownNameLimit);
  panel.SetPlayList({"primeira", name});
  QTableView* table = panel.MarkGrid().Table();
  table->setCurrentIndex(table->model()->index(1, 0));
  table->setFocus();
  QGuiApplication::clipboard()->clear();
  QTest::keySequence(table, QKeySequence::Copy);
  EXPECT_TRUE(QGuiApplication::clipboard()->text() == name);
  qputenv("XDG_CONFIG_HOME", old);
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
