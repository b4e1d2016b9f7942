// Opens the project named by its argument, says "ready", and runs until it is told to stop.
#include "common/Termination.h"
#include "projects/ProjectStack.h"

#include <QCoreApplication>
#include <cstdio>

using namespace od;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QuitOnTerminationSignals();
  TProjectStack projects;
  if (argc < 2 || !projects.ProjectInc(QString::fromLocal8Bit(argv[1]))) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
