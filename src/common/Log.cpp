#include "common/Log.h"

#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace od {

qint64 LogRotateSize = qint64(1) << 20;

namespace {

// The sinks and the handler they replace. Never destroyed: a thread may still log while the
// program ends.
struct TRegistry {
  std::mutex Mutex;
  std::vector<std::pair<QByteArray, TLogSink>> Sinks;
  QtMessageHandler Previous = nullptr;
};

TRegistry& Registry() {
  static auto* registry = new TRegistry;
  return *registry;
}

std::once_flag& InstallOnce() {
  static std::once_flag once;
  return once;
}

void HandleMessage(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
  TRegistry& registry = Registry();
  TLogSink sink;
  QtMessageHandler previous = nullptr;
  {
    const std::lock_guard lock(registry.Mutex);
    if (aContext.category)
      for (const auto& [name, registered] : registry.Sinks)
        if (name == aContext.category) sink = registered;
    previous = registry.Previous;
  }
  if (sink) {
    sink(aType, aText);
    return;
  }
  if (previous) previous(aType, aContext, aText);
}

// One log file written at a time in this program; the lock on the file keeps other programs out.
std::mutex& FileMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

constexpr qint64 kTailBytes = 64 * 1024;

bool ReadAt(int aFd, QByteArray& aOut, qint64 aOffset, qint64 aCount) {
  aOut.resize(aCount);
  qint64 done = 0;
  while (done < aCount) {
    const ssize_t got =
        pread(aFd, aOut.data() + done, size_t(aCount - done), off_t(aOffset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  aOut.truncate(done);
  return done == aCount;
}

TLogTail ReadTail(int aFd, qint64 aSize) {
  TLogTail tail;
  tail.Size = aSize;
  ReadAt(aFd, tail.Head, 0, qMin<qint64>(aSize, 3));
  tail.TailStart = qMax<qint64>(0, aSize - kTailBytes);
  ReadAt(aFd, tail.Tail, tail.TailStart, aSize - tail.TailStart);
  return tail;
}

} // namespace

void InstallLogHandler() {
  std::call_once(InstallOnce(), [] {
    TRegistry& registry = Registry();
    const std::lock_guard lock(registry.Mutex);
    registry.Previous = qInstallMessageHandler(HandleMessage);
  });
}

void RegisterLogSink(const char* aCategory, TLogSink aSink) {
  {
    TRegistry& registry = Registry();
    const std::lock_guard lock(registry.Mutex);
    registry.Sinks.emplace_back(QByteArray(aCategory), std::move(aSink));
  }
  InstallLogHandler();
}

bool AppendToLog(const QString& aPath, const std::function<QByteArray(const TLogTail&)>& aCompose) {
  const std::lock_guard lock(FileMutex());
  const QByteArray path = QFile::encodeName(aPath);
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  // A second round after a rotation, or after another program rotated the file between our
  // open and our lock.
  for (int round = 0; round < 4; ++round) {
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    flock(fd, LOCK_EX); // a file system without locks: this program's mutex still holds
    struct stat byFd {};
    struct stat byPath {};
    if (fstat(fd, &byFd) != 0) {
      close(fd);
      return false;
    }
    if (stat(path.constData(), &byPath) != 0 || byPath.st_ino != byFd.st_ino ||
        byPath.st_dev != byFd.st_dev) {
      close(fd);
      continue;
    }
    const TLogTail tail = ReadTail(fd, byFd.st_size);
    const QByteArray bytes = aCompose(tail);
    if (tail.Size > 0 && tail.Size + bytes.size() > LogRotateSize &&
        rename(path.constData(), (path + ".1").constData()) == 0) {
      // The full file is "<name>.1" now, replacing the one before; the entry opens a new file.
      close(fd);
      continue;
    }
    const bool written = WriteAll(fd, bytes);
    if (!written) {
      // Part of an entry is no entry: the file goes back to what it was.
      const int undone = ftruncate(fd, off_t(tail.Size));
      Q_UNUSED(undone)
    }
    close(fd);
    return written;
  }
  return false;
}

QString FormatLogText(const char* aFormat, va_list aArgs, int aMaxBytes) {
  if (!aFormat) return {};
  aMaxBytes = qMax(aMaxBytes, 4);
  QByteArray buffer(aMaxBytes + 1, '\0');
  const int needed = std::vsnprintf(buffer.data(), size_t(buffer.size()), aFormat, aArgs);
  if (needed < 0) return {};
  const bool cut = needed > aMaxBytes;
  qsizetype end = cut ? aMaxBytes : needed;
  if (cut) {
    // Not half a character: a sequence the cut left short goes whole.
    qsizetype lead = end;
    while (lead > 0 && (uchar(buffer[lead - 1]) & 0xC0) == 0x80 && end - lead < 3)
      --lead;
    if (lead > 0) {
      const uchar first = uchar(buffer[lead - 1]);
      const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (length > 1 && end - (lead - 1) < length) end = lead - 1;
    }
  }
  buffer.truncate(end);
  QString text = QString::fromUtf8(buffer);
  if (cut) text += QChar(0x2026);
  return text;
}

} // namespace od
