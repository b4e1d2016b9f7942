#include "Mmrk.h"

#include <QCoreApplication>
#include <cstdio>

using namespace od;

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QByteArray out, err;
  const int code = RunMmrk(app.arguments().mid(1), out, err);
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
  return code;
}
