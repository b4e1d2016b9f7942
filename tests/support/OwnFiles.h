#pragma once
// The program's own files (its state and settings) put where a writer or a reader must not
// trust them: on a disk filled to the brim, or with a link, a device node or a pipe in their
// place. One table of cases for every writer and every reader of such a file.
//
// Device nodes need root (CAP_MKNOD) and the small disk needs a mount: without them those cases
// are skipped with a message. A reader or writer that waits on the pipe is let go after a while
// by opening its other end, so that it fails its test rather than hangs it.

#include "Files.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace od {

// Lets go of whoever waits on a pipe once aAfter has passed: opening it for writing ends a
// reader's wait (and its read, at the close), opening it for reading ends a writer's.
class TPipeRescue {
public:
  TPipeRescue(const QString& aPipe, std::chrono::seconds aAfter) {
    const QByteArray pipe = QFile::encodeName(aPipe);
    FThread = std::thread([this, pipe, aAfter] {
      const auto until = std::chrono::steady_clock::now() + aAfter;
      while (!FStop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      int reading = -1; // held open: a writer let through gets no SIGPIPE
      while (!FStop) {
        const int writing = open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writing >= 0) {
          // Only a reader that has the pipe open lets this open through.
          if (reading < 0) FRescued = true;
          close(writing);
        }
        if (reading < 0) reading = open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[4096];
        if (reading >= 0 && read(reading, buffer, sizeof buffer) > 0) FRescued = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (reading >= 0) close(reading);
    });
  }
  ~TPipeRescue() {
    FStop = true;
    FThread.join();
  }
  TPipeRescue(const TPipeRescue&) = delete;
  TPipeRescue& operator=(const TPipeRescue&) = delete;
  // Whether anyone waited on the pipe long enough to be let go.
  bool Rescued() const { return FRescued; }

private:
  std::atomic<bool> FStop{false};
  std::atomic<bool> FRescued{false};
  std::thread FThread;
};

enum class TPlace {
  plFullDisk,     // the file whole, on a disk with no room left
  plOnePageLeft,  // the file whole, on a disk with room for one page (4 KiB) more
  plLinkToFile,   // a link to a file of the user's
  plLinkToDevice, // a link to a character device node (as /dev/null) beside it
  plLinkToZero,   // a link to /dev/zero, which never ends (for readers only: a writer that
                  // went through the link would replace the system's own node)
  plCharDevice,   // a character device node (as /dev/null) in the file's place
  plPipe,         // a named pipe that no one writes
};

inline const char* PlaceName(TPlace aPlace) {
  switch (aPlace) {
  case TPlace::plFullDisk:
    return "a full disk";
  case TPlace::plOnePageLeft:
    return "one page left on the disk";
  case TPlace::plLinkToFile:
    return "a link to a file of the user's";
  case TPlace::plLinkToDevice:
    return "a link to a device node";
  case TPlace::plLinkToZero:
    return "a link to /dev/zero";
  case TPlace::plCharDevice:
    return "a device node";
  case TPlace::plPipe:
    return "a named pipe";
  }
  return "?";
}

// One case: aName made as aPlace says, in a folder of its own.
class TPlaceCase {
public:
  // The bytes the file (or the user's file a link leads to) holds before the writer runs.
  static QByteArray OldBytes() { return "what was there before, byte for byte\n"; }

  TPlaceCase(TPlace aPlace, const QString& aName, const QByteArray& aOld = OldBytes())
      : FPlace(aPlace), FOld(aOld) {
    const QByteArray path = QFile::encodeName(Folder() + u'/' + aName);
    FPath = QFile::decodeName(path);
    switch (aPlace) {
    case TPlace::plFullDisk:
    case TPlace::plOnePageLeft: {
      FDisk = std::make_unique<TSmallDisk>(8 * 4096);
      if (!FDisk->isMounted()) {
        FSkip = "a small tmpfs cannot be mounted here (needs root)";
        return;
      }
      FPath = FDisk->Path(aName);
      WriteBytes(FPath, aOld);
      struct statvfs fs {};
      statvfs(QFile::encodeName(FDisk->Path(".")).constData(), &fs);
      const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_bsize);
      const qint64 left = aPlace == TPlace::plOnePageLeft ? 4096 : 0;
      if (room > left && !FDisk->Fill(QStringLiteral("filler"), int(room - left)))
        FSkip = "the small disk could not be filled";
      break;
    }
    case TPlace::plLinkToFile:
      FTarget = FDir.filePath(QStringLiteral("notes.txt"));
      WriteBytes(FTarget, aOld);
      MakeLink(FTarget, path);
      break;
    case TPlace::plLinkToDevice:
      FTarget = FDir.filePath(QStringLiteral("node"));
      if (mknod(QFile::encodeName(FTarget).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        FSkip = "a device node cannot be made here (needs root)";
      MakeLink(FTarget, path);
      break;
    case TPlace::plLinkToZero:
      FTarget = QStringLiteral("/dev/zero");
      MakeLink(FTarget, path);
      break;
    case TPlace::plCharDevice:
      if (mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        FSkip = "a device node cannot be made here (needs root)";
      break;
    case TPlace::plPipe:
      mkfifo(path.constData(), 0666);
      FRescue = std::make_unique<TPipeRescue>(FPath, std::chrono::seconds(10));
      break;
    }
    FBefore = Entries();
  }

  QString Path() const { return FPath; }
  TPlace Place() const { return FPlace; }
  bool OnDisk() const { return FPlace == TPlace::plFullDisk || FPlace == TPlace::plOnePageLeft; }
  // Why the case cannot be made here; empty when it was.
  const char* Skip() const { return FSkip; }

  // Checks that what stood in the file's place stands as it was: the file's bytes, the link and
  // its target's bytes, the node; and that nothing was left beside it.
  void ExpectUntouched() const {
    const QByteArray path = QFile::encodeName(FPath);
    struct stat st {};
    ASSERT_EQ(lstat(path.constData(), &st), 0) << "gone";
    switch (FPlace) {
    case TPlace::plFullDisk:
    case TPlace::plOnePageLeft:
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(ReadBytes(FPath), FOld);
      break;
    case TPlace::plLinkToFile:
    case TPlace::plLinkToDevice:
    case TPlace::plLinkToZero:
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_EQ(QFileInfo(FPath).symLinkTarget(), FTarget);
      if (FPlace == TPlace::plLinkToFile) {
        EXPECT_EQ(ReadBytes(FTarget), FOld);
      }
      if (FPlace == TPlace::plLinkToDevice) {
        ASSERT_EQ(lstat(QFile::encodeName(FTarget).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3));
      }
      break;
    case TPlace::plCharDevice:
      EXPECT_TRUE(S_ISCHR(st.st_mode));
      EXPECT_EQ(st.st_rdev, makedev(1, 3));
      break;
    case TPlace::plPipe:
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      break;
    }
    ExpectNothingBeside();
  }

  // No temporary file or lock left in the folder.
  void ExpectNothingBeside() const { EXPECT_EQ(Entries(), FBefore); }

  // Whether a reader or writer waited on the pipe until it was let go.
  bool Waited() const { return FRescue && FRescue->Rescued(); }

  // The user's file a link leads to.
  QString Target() const { return FTarget; }

private:
  QString Folder() const { return FDir.path(); }
  static void MakeLink(const QString& aTarget, const QByteArray& aLink) {
    if (symlink(QFile::encodeName(aTarget).constData(), aLink.constData()) != 0)
      ADD_FAILURE() << "cannot make the link " << aLink.constData();
  }
  QStringList Entries() const {
    return QDir(QFileInfo(FPath).absolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
  }

  TPlace FPlace;
  QByteArray FOld;
  QTemporaryDir FDir;
  std::unique_ptr<TSmallDisk> FDisk;
  std::unique_ptr<TPipeRescue> FRescue;
  QString FPath, FTarget;
  QStringList FBefore;
  const char* FSkip = nullptr;
};

// A writer of one of the program's own files: it writes its new state to aPath and says
// whether it did; aHoldsNew tells whether the file at aPath holds that new state.
struct TOwnFileWriter {
  std::function<bool(const QString& aPath)> write;
  std::function<bool(const QString& aPath)> holdsNew;
};

// Runs aWriter over aName in every place: on a full disk it fails and the old file is whole (or,
// with room for a page, it may succeed, and then the file holds the new state); a link, a device
// node or a pipe in the file's place is not written and stays as it was, and nothing waits on
// the pipe.
inline void ExpectOnlyOwnFilesWritten(const QString& aName, const TOwnFileWriter& aWriter) {
  for (const TPlace place : {TPlace::plFullDisk, TPlace::plOnePageLeft, TPlace::plLinkToFile,
                             TPlace::plLinkToDevice, TPlace::plCharDevice, TPlace::plPipe}) {
    SCOPED_TRACE(PlaceName(place));
    const TPlaceCase c(place, aName);
    if (c.Skip()) {
      std::cout << "[ SKIPPED  ] " << PlaceName(place) << ": " << c.Skip() << std::endl;
      continue;
    }
    const bool written = aWriter.write(c.Path());
    EXPECT_FALSE(c.Waited()) << "the writer waited on the pipe";
    if (place == TPlace::plOnePageLeft && written) {
      EXPECT_TRUE(aWriter.holdsNew(c.Path())) << "said written, but the file does not hold it";
      continue;
    }
    EXPECT_FALSE(written);
    c.ExpectUntouched();
  }
}

// Runs aRead (true when it found anything in the file) over aName in the places a reader must
// not trust: a link to a file, a link to /dev/zero, a device node and a pipe. Each reads as
// nothing, at once, and stays as it was.
inline void ExpectOnlyOwnFilesRead(const QString& aName,
                                   const std::function<bool(const QString& aPath)>& aRead,
                                   const QByteArray& aValid) {
  for (const TPlace place :
       {TPlace::plLinkToFile, TPlace::plLinkToZero, TPlace::plCharDevice, TPlace::plPipe}) {
    SCOPED_TRACE(PlaceName(place));
    const TPlaceCase c(place, aName, aValid);
    if (c.Skip()) {
      std::cout << "[ SKIPPED  ] " << PlaceName(place) << ": " << c.Skip() << std::endl;
      continue;
    }
    EXPECT_FALSE(aRead(c.Path()));
    EXPECT_FALSE(c.Waited()) << "the reader waited on the pipe";
    c.ExpectUntouched();
  }
}

} // namespace od
