#include "common/SettingsFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace od {

Q_LOGGING_CATEGORY(lcSettings, "od.settings", QtInfoMsg)

namespace {

// A scratch file in the private folder: checked, but not forced to the disk.
bool WritePrivate(const QString& aPath, const QByteArray& aBytes) {
  const QByteArray path = QFile::encodeName(aPath);
  const int fd =
      open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, aBytes);
  const bool closed = close(fd) == 0;
  if (written && closed) return true;
  unlink(path.constData());
  return false;
}

// Whether two settings hold the same keys and values. A value set as a number reads back as its
// text.
bool SameSettings(const QSettings& a, const QSettings& b) {
  QStringList keys = a.allKeys(), others = b.allKeys();
  std::sort(keys.begin(), keys.end());
  std::sort(others.begin(), others.end());
  if (keys != others) return false;
  return std::all_of(keys.begin(), keys.end(), [&](const QString& aKey) {
    const QVariant x = a.value(aKey), y = b.value(aKey);
    return x == y || (x.toString() == y.toString() && x.toStringList() == y.toStringList());
  });
}

// A name no file can take, even for root: QSettings over it holds what it is given in memory
// and fails every write.
const QString kNowhere = QStringLiteral("/dev/null/settings.ini");

} // namespace

TSettingsFile::TSettingsFile(const QString& aPath) : FPath(aPath) {
  QByteArray bytes;
  FRead = ReadOwnFile(aPath, bytes, MaxFileSize);
  const QString copy = FDir.isValid() ? FDir.filePath(QStringLiteral("settings.ini")) : kNowhere;
  if (FRead == TFileCheck::fcOk && !WritePrivate(copy, bytes)) {
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: no private copy of it can be made in "
                          "the temporary folder")
               .arg(aPath);
    FRead = TFileCheck::fcUnreadable;
  } else if (FRead == TFileCheck::fcNotRegular) {
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: it is %2, not a settings file of ours")
               .arg(aPath, FileKindText(aPath));
  } else if (FRead == TFileCheck::fcTooLarge) {
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: larger than %2 bytes")
               .arg(aPath, QString::number(MaxFileSize));
  } else if (FRead == TFileCheck::fcUnreadable) {
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: it cannot be read").arg(aPath);
  }
  FSettings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

TSettingsFile::~TSettingsFile() = default;

bool TSettingsFile::Save() {
  if (FRead != TFileCheck::fcOk && FRead != TFileCheck::fcMissing) {
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" not written: it was not read").arg(FPath);
    return false;
  }
  const auto failed = [this](const QString& aWhy) {
    qCWarning(lcSettings).noquote() << QStringLiteral("cannot write \"%1\": %2").arg(FPath, aWhy);
    return false;
  };
  // A format error of the file as read stays in the status; what it held that could be read is
  // written back, as QSettings does.
  FSettings->sync();
  if (FSettings->status() == QSettings::AccessError || !FDir.isValid())
    return failed(QStringLiteral("no private copy of it can be written"));
  QByteArray bytes;
  const TFileCheck copied = ReadRegularFile(FSettings->fileName(), bytes, MaxFileSize);
  if (copied != TFileCheck::fcOk && copied != TFileCheck::fcMissing)
    return failed(QStringLiteral("its private copy cannot be read"));
  // QSettings misses a write that fails only as the file is closed (on a full disk, say), and a
  // format error hides any later error: the copy is read back under a name it has never seen,
  // and must hold all that was set.
  const QString check = FDir.filePath(QStringLiteral("check-%1.ini").arg(++FChecks));
  bool whole = WritePrivate(check, bytes);
  if (whole) {
    const QSettings back(check, QSettings::IniFormat);
    whole = SameSettings(*FSettings, back);
  }
  QFile::remove(check);
  if (!whole) return failed(QStringLiteral("its private copy was not written whole"));
  switch (WriteOwnFile(FPath, bytes)) {
  case TOwnWrite::owWritten:
    return true;
  case TOwnWrite::owNotOwn:
    qCWarning(lcSettings).noquote()
        << QStringLiteral("\"%1\" not written, left alone: it is %2, not a settings file of ours")
               .arg(FPath, FileKindText(FPath));
    return false;
  case TOwnWrite::owFailed:
    break;
  }
  const QString why = QString::fromLocal8Bit(std::strerror(errno));
  return failed(why);
}

} // namespace od
