// Long texts benchmark: how long each window takes to show a text from a project that has no
// space in it, from the call that shows it until the window is painted, on Qt's platform of the
// environment (offscreen when none is set). Qt lays out a word in a time that grows with the
// square of its length: before the shown texts were bounded, 300k characters in the panel took
// seconds and 1M over a minute. Goal: any text within a project's 64 MB shown within 100 ms.
// Also: 300 failures reported at once, and how many boxes they bring up (goal: one).
//
//   long_text_bench [characters...]   (default 300000 1000000 67108864)

#include "../support/BenchSupport.h"
#include "common/Messages.h"
#include "playback/TFullScreenOverlay.h"
#include "windows/MessageBoxes.h"
#include "windows/PlainText.h"
#include "windows/TStringGrid.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolTip>
#include <cstdio>
#include <functional>
#include <vector>

using namespace od;

namespace {

// aSize characters of letters, without a space or a line end.
QString LongWord(qsizetype aSize) {
  QString text(aSize, Qt::Uninitialized);
  QChar* at = text.data();
  for (qsizetype i = 0; i < aSize; ++i)
    at[i] = QChar(char16_t(u'a' + i % 26));
  return text;
}

// Milliseconds from aShow until aWindow has been painted with what it shows.
double Time(QWidget* aWindow, const std::function<void()>& aShow) {
  QCoreApplication::processEvents();
  const qint64 start = NowNs();
  aShow();
  if (aWindow) aWindow->repaint();
  QCoreApplication::processEvents();
  return double(NowNs() - start) / 1e6;
}

QList<QMessageBox*> Boxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) boxes << box;
  return boxes;
}

void CloseBoxes() {
  for (QMessageBox* box : Boxes())
    box->accept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  // The user's own settings are left alone (the panel writes its place when it closes).
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    qputenv(name, QFile::encodeName(home.path()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<qsizetype> sizes;
  for (int i = 1; i < argc; ++i)
    sizes.push_back(qMax<qsizetype>(1, QByteArray(argv[i]).toLongLong()));
  if (sizes.empty()) sizes = {300000, 1000000, 64 * 1024 * 1024};

  TfrmAcompanhamento panel;
  panel.show();
  TfrmAuxProject details;
  details.show();
  QWidget viewer;
  viewer.resize(1280, 720);
  viewer.show();
  TFullScreenOverlay note(&viewer, true);
  TStringGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(3);
  grid.SetColWidths(0, 200);
  grid.resize(240, 120);
  grid.show();
  InstallMessageBoxes();

  std::printf("A text without a space, from the call to the window painted (ms); goal 100\n");
  std::printf("%-48s", "characters");
  for (qsizetype size : sizes)
    std::printf(" %10lld", static_cast<long long>(size));
  std::printf("\n");
  struct TRow {
    const char* what;
    std::function<double(const QString&)> time;
  };
  const TRow rows[] = {
      {"panel: mark text (ShowMark)",
       [&](const QString& aText) {
         return Time(&panel, [&] { panel.ShowMark(QStringLiteral("Marca"), aText); });
       }},
      {"panel: mark text as the viewer gives it (lines)",
       [&](const QString& aText) {
         const QStringList lines{QStringLiteral("Primeira linha"), aText};
         return Time(&panel, [&] { panel.ShowMark(QStringLiteral("Marca"), lines); });
       }},
      {"panel: mark name (ShowMark)",
       [&](const QString& aText) {
         return Time(&panel, [&] { panel.ShowMark(aText, QStringLiteral("Texto")); });
       }},
      {"panel: point note text (ShowPointNote)",
       [&](const QString& aText) {
         return Time(&panel, [&] { panel.ShowPointNote(QStringLiteral("Nota"), aText); });
       }},
      {"details: description (ShowProject)",
       [&](const QString& aText) {
         return Time(&details, [&] {
           details.ShowProject(QStringLiteral("P@S.mmrk"), {aText}, QStringLiteral("mp4"));
         });
       }},
      {"full screen: point note (ShowNote)",
       [&](const QString& aText) {
         const double ms = Time(
             &note, [&] { note.ShowNote(QStringLiteral("Nota"), {aText}, {}, viewer.geometry()); });
         note.hide();
         return ms;
       }},
      {"list: a cell",
       [&](const QString& aText) { return Time(&grid, [&] { grid.SetCells(0, 1, aText); }); }},
      {"tooltip (PlainToolTip)",
       [&](const QString& aText) {
         const double ms = Time(nullptr, [&] {
           QToolTip::showText(grid.mapToGlobal(QPoint(10, 10)), PlainToolTip(aText), &grid);
         });
         QToolTip::hideText();
         return ms;
       }},
      {"message box (ShowMessage)",
       [&](const QString& aText) {
         const QString message = QStringLiteral("Falta %1.").arg(aText);
         const double ms = Time(nullptr, [&] {
           ShowMessage(nullptr, TMessageKind::Error, message);
           for (QMessageBox* box : Boxes())
             box->repaint();
         });
         CloseBoxes();
         return ms;
       }},
  };
  for (const TRow& row : rows) {
    std::printf("%-48s", row.what);
    std::fflush(stdout);
    for (qsizetype size : sizes) {
      const QString text = LongWord(size);
      std::printf(" %10.1f", row.time(text));
      std::fflush(stdout);
    }
    std::printf("\n");
  }

  // A burst: 300 openings naming missing files, as a bus client can send them in 1.5 s.
  const double burst = Time(nullptr, [&] {
    for (int i = 1; i <= 300; ++i)
      ShowMessage(nullptr, TMessageKind::Error,
                  QStringLiteral("O arquivo /aulas/falta %1.mmrk não foi encontrado.").arg(i));
    QCoreApplication::sendPostedEvents();
    for (QMessageBox* box : Boxes())
      box->repaint();
  });
  std::printf("%-48s %10.1f ms, %lld box(es)\n", "300 failures at once", burst,
              static_cast<long long>(Boxes().size()));
  CloseBoxes();
  return 0;
}
