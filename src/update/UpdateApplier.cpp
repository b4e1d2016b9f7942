#include "update/UpdateApplier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {
QByteArray Native(const QString& aPath) {
  return QFile::encodeName(aPath);
}

bool Fail(QString* aError, const QString& aText) {
  if (aError) *aError = aText + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  return false;
}
} // namespace

TUpdateStaging::~TUpdateStaging() {
  if (!FPath.isEmpty()) QDir(FPath).removeRecursively();
}

bool TUpdateStaging::Create(const QString& aPrefix) {
  QByteArray pattern = Native(QDir(aPrefix).absoluteFilePath(".ovrimo-dezire-update-XXXXXX"));
  if (!::mkdtemp(pattern.data())) return false;
  const QString path = QFile::decodeName(pattern);
  if (::mkdir(Native(path + "/new").constData(), 0700) != 0 ||
      ::mkdir(Native(path + "/old").constData(), 0700) != 0) {
    QDir(path).removeRecursively();
    return false;
  }
  FPath = path;
  return true;
}

bool TUpdateStaging::HoldsOldFiles() const {
  return !FPath.isEmpty() &&
         !QDir(FPath + QStringLiteral("/old"))
              .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

QString TUpdateStaging::NewFile(int aIndex) const {
  return FPath + QStringLiteral("/new/") + QString::number(aIndex);
}

QString TUpdateStaging::OldFile(int aIndex) const {
  return FPath + QStringLiteral("/old/") + QString::number(aIndex);
}

bool VerifyUpdateFile(const QString& aPath, const TUpdateFile& aFile) {
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly) || file.size() != aFile.Size) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return false;
  return hash.result() == aFile.Sha256;
}

namespace {
// One step done, to be undone on failure.
struct TDone {
  enum { MadeFolder, MovedOld, PlacedNew } What;
  QString Path;  // the folder made, or the target
  QString Aside; // where the old file or the new one goes back to
};

void Undo(const QList<TDone>& aDone) {
  for (auto it = aDone.crbegin(); it != aDone.crend(); ++it) {
    switch (it->What) {
    case TDone::MadeFolder:
      ::rmdir(Native(it->Path).constData());
      break;
    // The old file comes back from aside; a new one goes back into the staging folder.
    case TDone::MovedOld:
      ::rename(Native(it->Aside).constData(), Native(it->Path).constData());
      break;
    case TDone::PlacedNew:
      ::rename(Native(it->Path).constData(), Native(it->Aside).constData());
      break;
    }
  }
}
// Puts everything back, then reports the failure that made it necessary.
bool Abort(const QList<TDone>& aDone, QString* aError, int* aErrorCode, const QString& aWhere) {
  const int error = errno;
  if (aErrorCode) *aErrorCode = error;
  Undo(aDone);
  errno = error;
  return Fail(aError, aWhere);
}
} // namespace

bool ApplyUpdate(const QString& aPrefix, const TUpdateStaging& aStaging,
                 const QList<TUpdateFile>& aFiles, QString* aError, int* aErrorCode) {
  QList<TDone> done;
  const QString prefix = QDir(aPrefix).absolutePath();
  for (int i = 0; i < aFiles.size(); ++i) {
    const TUpdateFile& file = aFiles[i];
    const QString target = prefix + u'/' + file.Path;
    // The folders on the way, made when missing; anything else in their place is a failure.
    const QStringList parts = file.Path.split(u'/');
    QString folder = prefix;
    for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
      folder += u'/' + parts[p];
      struct stat st;
      if (::lstat(Native(folder).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) continue;
        errno = ENOTDIR;
        return Abort(done, aError, aErrorCode, folder);
      }
      if (::mkdir(Native(folder).constData(), 0755) != 0) {
        return Abort(done, aError, aErrorCode, folder);
      }
      done << TDone{TDone::MadeFolder, folder, {}};
    }
    const QString fresh = aStaging.NewFile(i);
    if (::chmod(Native(fresh).constData(), mode_t(file.Mode)) != 0) {
      return Abort(done, aError, aErrorCode, file.Path);
    }
    struct stat st;
    if (::lstat(Native(target).constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return Abort(done, aError, aErrorCode, target);
      }
      const QString aside = aStaging.OldFile(i);
      if (::rename(Native(target).constData(), Native(aside).constData()) != 0) {
        return Abort(done, aError, aErrorCode, target);
      }
      done << TDone{TDone::MovedOld, target, aside};
    }
    if (::rename(Native(fresh).constData(), Native(target).constData()) != 0) {
      return Abort(done, aError, aErrorCode, target);
    }
    done << TDone{TDone::PlacedNew, target, fresh};
  }
  ::sync();
  return true;
}

} // namespace od
