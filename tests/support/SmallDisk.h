#pragma once
// A real, nearly full file system for tests of full-disk behaviour: a tmpfs of a few pages
// mounted on a temporary folder. Mounting needs root (or CAP_SYS_ADMIN); without it the test
// is skipped with a message.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace od {

class TSmallDisk {
public:
  // A file system of aBytes (rounded up to pages by the kernel).
  explicit TSmallDisk(int aBytes) {
    if (!FDir.isValid()) return;
    const QByteArray options = "size=" + QByteArray::number(aBytes);
    FMounted = mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0,
                     options.constData()) == 0;
  }
  ~TSmallDisk() {
    if (FMounted) umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool isMounted() const { return FMounted; }
  // Remounts the file system read-only, as a disc or a read-only share is.
  bool MakeReadOnly() const {
    return FMounted && mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs",
                             MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  QString Path(const QString& aName) const { return FDir.filePath(aName); }
  // Writes aBytes bytes to aName directly; true when all of them went in.
  bool Fill(const QString& aName, int aBytes) const {
    QFile file(Path(aName));
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(aBytes, 'f')) == aBytes &&
           file.flush();
  }

private:
  QTemporaryDir FDir;
  bool FMounted = false;
};

#define OD_SKIP_WITHOUT_SMALL_DISK(disk)                                                           \
  if (!(disk).isMounted())                                                                         \
  GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): full-disk behaviour not "    \
                  "tested"

} // namespace od
