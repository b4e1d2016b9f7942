// The windows, shown for a screen reader's view of them over AT-SPI (under-atspi.sh runs it):
// the panel and the project details come up, then each line read from the standard input is a
// step, "note NAME|TEXT" showing a point note in the panel, "quit" ending. "ready" is written
// once the windows show, "done" after each step.
#include "windows/TfrmAcompanhamento.h"
#include "windows/TfrmAuxProject.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <string>

using namespace od;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("atspi-probe"));
  TfrmAcompanhamento panel;
  panel.SetPlayList({QStringLiteral("Marca 1"), QStringLiteral("Marca 2")});
  panel.show();
  TfrmAuxProject details;
  details.show();
  if (!QTest::qWaitForWindowExposed(&panel) || !QTest::qWaitForWindowExposed(&details)) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    std::string line;
    if (!std::getline(std::cin, line) || line == "quit") {
      app.quit();
      return;
    }
    const QString step = QString::fromStdString(line);
    if (step.startsWith(QLatin1String("note "))) {
      const QString note = step.mid(5);
      panel.ShowPointNote(note.section(u'|', 0, 0), note.section(u'|', 1));
    }
    std::printf("done\n");
    std::fflush(stdout);
  });
  return app.exec();
}
