// Details window benchmark: in one process, as the presentation does it, a project of 50k marks
// (all in the default group) and 10k notes is opened and shown without playing (the lists, the
// panel, the track bar filled), then the details window is opened as the main window's button
// opens it, until it is on the screen and painted. Prints min / median / max over N runs of:
// showing the project, and opening the details window. Goal: the window within 0.5 s.
//
//   details_bench [runs]

#include "../../tests/support/PrivateHome.h"
#include "../../tests/support/ProjectBuilder.h"
#include "../support/BenchSupport.h"
#include "presentation/TfrmManager.h"
#include "windows/TfrmAuxProject.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <optional>
#include <vector>

using namespace od;

int main(int argc, char** argv) {
  // The user's settings, resume points, recent list and file-type registration stay as they
  // were: this run and every program it starts keep theirs in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;

  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  QFile::copy(QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1.mp4"), folder.filePath("Aula 1.mp4"));
  TProjectSpec content;
  QStringList names;
  for (int i = 0; i < 50000; ++i) {
    names << QStringLiteral("Marca %1").arg(i + 1);
    content.marks << TMarkSpec{names.last(), i * 2000, i * 2000 + 1000};
  }
  content.groups << PlayList(names);
  for (int i = 0; i < 10000; ++i)
    content.notes << TNoteSpec{QStringLiteral("Nota %1").arg(i + 1), i * 2000 + 1500,
                               i * 2000 + 1800};
  const QString project = WriteProject(folder.filePath("Aula 1@Grande.mmrk"), content);

  std::vector<double> shows, details;
  for (int i = 0; i < runs; ++i) {
    TfrmManager manager;
    std::optional<bool> opened;
    manager.ProjectInc(project, [&](const TOpenResult& aResult) { opened = bool(aResult); });
    if (!WaitUntil([&] { return opened.has_value(); }, 600000) || !*opened) return 1;
    qint64 start = NowNs();
    manager.ProjectShow(0, false);
    QCoreApplication::processEvents();
    shows.push_back(double(NowNs() - start) / 1e6);

    TfrmAuxProject* window = manager.AuxProject();
    start = NowNs();
    window->open();
    const bool shown = WaitUntil(
        [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 600000);
    QCoreApplication::processEvents();
    if (shown) details.push_back(double(NowNs() - start) / 1e6);
    window->hide();
    manager.FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::printf("50k marks and 10k notes, %d runs: min / median / max\n", runs);
  PrintMinMedianMax("project shown (lists, panel, bar)", shows, "ms", 44);
  PrintMinMedianMax("details window on the screen", details, "ms", 44);
  return 0;
}
