// Prints the language folder that the program would use from this program's place, and whether
// the English file loads from it.
#include "windows/TLanguages.h"

#include <QCoreApplication>
#include <cstdio>

using namespace od;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::printf("%s\n%s\n", qPrintable(LangsFolder()), TLanguages::Select(1) ? "en-us" : "none");
  return 0;
}
