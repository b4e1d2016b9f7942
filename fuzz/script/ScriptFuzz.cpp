// Arbitrary bytes as a script file: reading never fails, and what the store writes is a fixed
// point: read again and written again, it gives the same bytes.

#include "script/TManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray ReadAll(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& aPath, const QByteArray& aBytes) {
  QFile file(aPath);
  return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  // On tmpfs when there is one: saving syncs the file to disk.
  static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm"))
                               ? QStringLiteral("/dev/shm/script_fuzz-XXXXXX")
                               : QString());
  static const QString path = dir.filePath(QStringLiteral("fuzz.mmrk"));
  if (!WriteAll(path, QByteArray(reinterpret_cast<const char*>(aData), qsizetype(aSize)))) return 0;

  QByteArray first;
  {
    TManager manager(path);
    manager.SetiSaveOnFree(false);
    // Every section and header is listed, and a read through each one works.
    for (const QString& section : manager.GetSections()) {
      for (const QString& header : manager.GetHeaders(section)) {
        QStringList lines;
        manager.ReadComment(lines, QString(), section, header);
      }
    }
    manager.Save();
    if (!manager.Status().Has(stFileSaved)) return 0; // no section: nothing written
    first = ReadAll(path);
  }
  QByteArray second;
  {
    TManager manager(path);
    manager.SetiSaveOnFree(false);
    manager.Save();
    second = ReadAll(path);
  }
  if (first != second) {
    std::fprintf(stderr, "second save differs\n--- first\n%s\n--- second\n%s\n", first.constData(),
                 second.constData());
    std::abort();
  }
  return 0;
}
