#include "Mmrk.h"

#include <QCoreApplication>
#include <cstdio>
#include <malloc.h>

using namespace od;

int main(int argc, char* argv[]) {
  // A command reads a project into a document of millions of small blocks and frees it whole.
  // glibc keeps small freed blocks unmerged on its fast lists and merges them all in one later
  // sweep, at the next large request, which for a big project cost more than the freeing (a
  // fifth of a normalize): without fast lists a freed block is merged with its freed neighbours
  // at once, which in this order costs little.
  mallopt(M_MXFAST, 0);
  QCoreApplication app(argc, argv);
  QByteArray out, err;
  const int code = RunMmrk(app.arguments().mid(1), out, err);
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
  return code;
}
