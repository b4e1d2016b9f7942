// Opens the project named by its argument, says "ready", and runs until it is told to stop.
#include "common/Termination.h"
#include "projects/ProjectStack.h"

#include <QCoreApplication>
#include <cstdio>

using namespace od;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QuitOnTerminationSignals();
  if (argc < 2) return 2;
  TProjectStack projects;
  projects.ProjectInc(QString::fromLocal8Bit(argv[1]), [](const TOpenResult& aResult) {
    if (!aResult) QCoreApplication::exit(2);
    std::printf("ready\n");
    std::fflush(stdout);
  });
  const int code = app.exec();
  // As the program ends: the projects closed, no reader left.
  projects.FormClose();
  WaitForProjectReaders(5000);
  return code;
}
