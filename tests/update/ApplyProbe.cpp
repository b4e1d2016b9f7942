// Applies an update into a prefix as the update wizard does and, when asked, kills itself at one
// step of it, as a kill or a power cut would stop the program there.
//
//   update_apply_probe PREFIX TREE STEP
//
// TREE holds the new files (every regular file under it, at its path under the prefix, with its
// permissions). STEP is the step of the apply to die at (1, 2, ...); 0 dies once the files are
// downloaded, before the apply; -1 dies after the apply, before the staging folder is removed; a
// step the apply never reaches lets it end. Prints the number of steps the apply had.
#include "update/UpdateApplier.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

using namespace od;

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const QString prefix = QFile::decodeName(argv[1]);
  const QDir tree(QFile::decodeName(argv[2]));
  const int dieAt = std::atoi(argv[3]);
  TUpdateStaging staging;
  if (!staging.Create(prefix)) return 3;
  QStringList paths;
  for (QDirIterator it(tree.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    paths << tree.relativeFilePath(it.next());
  paths.sort();
  QList<TUpdateFile> files;
  for (const QString& path : paths) {
    if (!QFile::copy(tree.filePath(path), staging.NewFile(int(files.size())))) return 4;
    struct stat st {};
    if (::stat(QFile::encodeName(tree.filePath(path)).constData(), &st) != 0) return 4;
    files << TUpdateFile{path, qint64(st.st_size), {}, int(st.st_mode & 07777)};
  }
  if (dieAt == 0) std::raise(SIGKILL);
  int steps = 0;
  SetApplyStepHook([&steps, dieAt](int aStep) {
    steps = aStep;
    if (aStep == dieAt) std::raise(SIGKILL);
  });
  const bool applied = ApplyUpdate(prefix, staging, files);
  if (dieAt == -1) std::raise(SIGKILL);
  std::printf("%d\n", steps);
  return applied ? 0 : 1;
}
