#include "update/UpdateApplier.h"

#include "common/TextFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {
QByteArray Native(const QString& aPath) {
  return QFile::encodeName(aPath);
}

const QLatin1String kStagingName(".ovrimo-dezire-update-");
const QLatin1String kJournalName("journal");
// A staging folder without a journal is being made, or was left between its making and its
// journal's: left alone while younger than this.
constexpr int kUnjournalledAgeS = 60;

TApplyStepHook& StepHook() {
  static TApplyStepHook hook;
  return hook;
}
} // namespace

QString TApplyFailure::Text() const {
  return Path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(Code));
}

TApplyStepHook SetApplyStepHook(TApplyStepHook aHook) {
  // After the swap the parameter holds the previous hook, which goes back to the caller.
  std::swap(StepHook(), aHook);
  return aHook;
}

TUpdateStaging::~TUpdateStaging() {
  // Removed while still locked, so that no recovery looks at it half removed.
  if (!FPath.isEmpty()) QDir(FPath).removeRecursively();
  // Closing the descriptor releases the lock.
  if (FJournal >= 0) ::close(FJournal);
}

bool TUpdateStaging::Create(const QString& aPrefix) {
  QByteArray pattern = Native(QDir(aPrefix).absoluteFilePath(kStagingName + "XXXXXX"));
  // mkdtemp replaces the six X characters in the buffer itself, so the real folder name is read
  // from pattern afterwards.
  if (!::mkdtemp(pattern.data())) return false;
  const QString path = QFile::decodeName(pattern);
  // O_APPEND puts every line at the end. O_CLOEXEC keeps a started child program from inheriting
  // the descriptor, which would hold the lock past this object's life.
  const int journal = ::open(Native(path + u'/' + kJournalName).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (journal < 0 || ::flock(journal, LOCK_EX | LOCK_NB) != 0 ||
      ::mkdir(Native(path + "/new").constData(), 0700) != 0 ||
      ::mkdir(Native(path + "/old").constData(), 0700) != 0) {
    QDir(path).removeRecursively();
    if (journal >= 0) ::close(journal);
    return false;
  }
  // The members are set only once every step has succeeded, so a failed Create leaves the object
  // invalid with nothing for the destructor to remove.
  FPath = path;
  FJournal = journal;
  return true;
}

void TUpdateStaging::Keep() {
  // An empty path makes the destructor skip the removal; closing the journal gives up the lock, so
  // a recovery can take the folder over.
  FPath.clear();
  if (FJournal >= 0) ::close(FJournal);
  FJournal = -1;
}

bool TUpdateStaging::Note(const QString& aLine) const {
  if (FJournal < 0) {
    // ApplyUpdate reports errno after a failed note, so it is set here, where no system call has
    // done so.
    errno = EBADF;
    return false;
  }
  const QByteArray bytes = (aLine + u'\n').toUtf8();
  // A partly written line counts as a failure, and the change it announces is then not made.
  return ::write(FJournal, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
         ::fdatasync(FJournal) == 0;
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
  // The size is compared first, so a file cut short is rejected without being hashed.
  if (!file.open(QIODevice::ReadOnly) || file.size() != aFile.Size) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return false;
  return hash.result() == aFile.Sha256;
}

QString PackagedFile(const QStringList& aPaths, const QString& aQuery) {
  if (aQuery.isEmpty()) return {};
  // Each path as named and with its links followed, in aPaths' order.
  QList<QPair<QString, QString>> asked; // what is asked, and the path of aPaths it stands for
  for (const QString& path : aPaths) {
    const QString named = QDir::cleanPath(path);
    asked.append({named, path});
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != named) asked.append({canonical, path});
  }
  // So many at a time that a command line never grows past what the system takes (2 MB).
  constexpr qsizetype kPerQuery = 1000;
  for (qsizetype first = 0; first < asked.size(); first += kPerQuery) {
    const QList<QPair<QString, QString>> part = asked.mid(first, kPerQuery);
    QStringList arguments{QStringLiteral("-S")};
    for (const auto& pair : part)
      arguments << pair.first;
    QProcess query;
    query.start(aQuery, arguments);
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit) {
      query.kill();
      query.waitForFinished(1000);
      return {};
    }
    // 0: every path has a package; 1: some have none, and those that have are on the output,
    // one a line ("package[, package]: PATH", or "diversion by package from: PATH"); anything
    // else is a failure to ask.
    if (query.exitCode() == 0) return part.first().second;
    if (query.exitCode() != 1) return {};
    QSet<QString> owned;
    for (const QString& line :
         QString::fromLocal8Bit(query.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const qsizetype colon = line.indexOf(QStringLiteral(": "));
      if (colon >= 0) owned.insert(line.mid(colon + 2));
    }
    for (const auto& [named, path] : part)
      if (owned.contains(named)) return path;
  }
  return {};
}

namespace {
// One change the journal announced: its kind, the file's number and its path in the prefix.
struct TJournalLine {
  QString Kind;
  int Index = -1;
  QString Path;
};

// The journal's lines; none that could lead outside the prefix.
QList<TJournalLine> ReadJournal(const QString& aStaging) {
  QFile file(aStaging + u'/' + kJournalName);
  QList<TJournalLine> lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  // The text ends in a newline, so the last piece is empty; its empty kind matches nothing and it
  // is skipped below.
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString text = QString::fromUtf8(raw);
    TJournalLine line{text.section(u' ', 0, 0), -1, {}};
    if (line.Kind == QLatin1String("folder")) {
      line.Path = text.section(u' ', 1);
    } else if (line.Kind == QLatin1String("aside") || line.Kind == QLatin1String("place")) {
      bool ok = false;
      line.Index = text.section(u' ', 1, 1).toInt(&ok);
      // Everything after the second space is the path, so spaces in it survive: "aside 3 lib/a
      // b.so" gives index 3 and path "lib/a b.so".
      line.Path = text.section(u' ', 2);
      if (!ok || line.Index < 0) continue;
    } else if (line.Kind != QLatin1String("begin") && line.Kind != QLatin1String("end")) {
      continue;
    }
    if (!line.Path.isEmpty() && !IsSafeRelativePath(line.Path)) continue;
    lines << line;
  }
  return lines;
}

bool Exists(const QString& aPath) {
  struct stat st;
  // lstat does not follow links, so a dangling link still counts as existing.
  return ::lstat(Native(aPath).constData(), &st) == 0;
}

// Undoes, newest first, each change the journal of aStaging announced and that took place:
// an old file comes back over the new one in a single rename, a file that the update added
// goes back into the staging folder, a folder made goes. True when no old file is left aside.
bool RollBack(const QString& aPrefix, const QString& aStaging, const QList<TJournalLine>& aLines) {
  bool back = true;
  for (auto it = aLines.crbegin(); it != aLines.crend(); ++it) {
    const QString target = aPrefix + u'/' + it->Path;
    const QString aside = aStaging + QStringLiteral("/old/") + QString::number(it->Index);
    if (it->Kind == QLatin1String("place")) {
      // A file that had an old one is put back by its "aside" line.
      const QString fresh = aStaging + QStringLiteral("/new/") + QString::number(it->Index);
      if (!Exists(aside) && !Exists(fresh) && Exists(target))
        ::rename(Native(target).constData(), Native(fresh).constData());
    } else if (it->Kind == QLatin1String("aside")) {
      if (!Exists(aside)) continue;
      if (::rename(Native(aside).constData(), Native(target).constData()) != 0) {
        back = false;
        continue;
      }
      // Still there after the rename: it was a link to the file in place, which is the old
      // one (the new file never took its place), and rename leaves two links alone.
      if (Exists(aside)) ::unlink(Native(aside).constData());
    } else if (it->Kind == QLatin1String("folder")) {
      ::rmdir(Native(target).constData());
    }
  }
  return back;
}

// Keeps the entry at aPath (a file or a link) at aAside too, with aPath left as it is: a
// second link to it where the file system allows one, otherwise a copy, which takes aAside's
// name only once it is whole on the disk. False, with errno set, when neither can be made.
bool KeepAside(const QString& aPath, const QString& aAside) {
  const QByteArray path = Native(aPath);
  const QByteArray aside = Native(aAside);
  if (::link(path.constData(), aside.constData()) == 0) return true;
  if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(path.constData(), &st) != 0) return false;
  const QByteArray part = aside + ".part";
  ::unlink(part.constData());
  bool made = false;
  if (S_ISLNK(st.st_mode)) {
    QByteArray to(st.st_size + 1, '\0');
    const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
    made = n >= 0 && n < to.size() && ::symlink(to.left(n).constData(), part.constData()) == 0;
  } else if (S_ISREG(st.st_mode)) {
    const int from = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int to = from < 0 ? -1
                            : ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     st.st_mode & 07777);
    made = to >= 0;
    char buffer[64 * 1024];
    while (made) {
      const ssize_t n = ::read(from, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        made = n == 0;
        break;
      }
      made = WriteAll(to, QByteArray::fromRawData(buffer, n));
    }
    made = made && ::fchmod(to, st.st_mode & 07777) == 0 && ::fsync(to) == 0;
    if (to >= 0 && ::close(to) != 0) made = false;
    if (from >= 0) ::close(from);
  } else {
    errno = EPERM; // a device or a pipe is no file of a program's
  }
  if (made && ::rename(part.constData(), aside.constData()) == 0) return true;
  const int error = errno;
  ::unlink(part.constData());
  errno = error;
  return false;
}
} // namespace

bool ApplyUpdate(const QString& aPrefix, const TUpdateStaging& aStaging,
                 const QList<TUpdateFile>& aFiles, TApplyFailure* aFailure) {
  const QString prefix = QDir(aPrefix).absolutePath();
  int step = 0;
  // Every change of the prefix is announced in the journal first.
  const auto announce = [&](const QString& aLine) {
    if (StepHook()) StepHook()(++step);
    const bool noted = aStaging.Note(aLine);
    if (StepHook()) StepHook()(++step);
    return noted;
  };
  // Puts back what was done, then reports the failure that made it necessary.
  const auto abort = [&](const QString& aWhere,
                         TApplyFailure::TObstacle aObstacle = TApplyFailure::TObstacle::Nothing) {
    const int error = errno;
    RollBack(prefix, aStaging.Path(), ReadJournal(aStaging.Path()));
    if (aFailure) *aFailure = {aObstacle, aWhere, error};
    return false;
  };
  if (!announce(QStringLiteral("begin"))) return abort(aStaging.Path());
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
        return abort(folder, S_ISLNK(st.st_mode) ? TApplyFailure::TObstacle::Link
                                                 : TApplyFailure::TObstacle::File);
      }
      if (!announce(QStringLiteral("folder ") + folder.mid(prefix.size() + 1)) ||
          ::mkdir(Native(folder).constData(), 0755) != 0)
        return abort(folder);
    }
    const QString fresh = aStaging.NewFile(i);
    if (::chmod(Native(fresh).constData(), mode_t(file.Mode)) != 0) return abort(file.Path);
    const QString number = QString::number(i) + u' ' + file.Path;
    struct stat st;
    if (::lstat(Native(target).constData(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return abort(target, TApplyFailure::TObstacle::Folder);
      }
      // The old file stays in place until the new one replaces it in a single rename: a kill
      // at any moment leaves the program there to start, and to roll the update back.
      if (!announce(QStringLiteral("aside ") + number) || !KeepAside(target, aStaging.OldFile(i)))
        return abort(target);
    }
    if (!announce(QStringLiteral("place ") + number) ||
        ::rename(Native(fresh).constData(), Native(target).constData()) != 0)
      return abort(target);
  }
  if (!announce(QStringLiteral("end"))) return abort(aStaging.Path());
  ::sync();
  return true;
}

void RecoverUpdates(const QString& aPrefix, QStringList* aReport) {
  const QString prefix = QDir(aPrefix).absolutePath();
  const QStringList names =
      QDir(prefix).entryList({kStagingName + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    const QString path = prefix + u'/' + name;
    // A shared folder name is no proof of a running update; the lock is. Read access is enough for
    // flock.
    const int journal =
        ::open(Native(path + u'/' + kJournalName).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (journal < 0) {
      // A folder changed 20 seconds ago is left alone, as its maker may not have created the
      // journal yet; one changed 90 seconds ago is dealt with.
      if (QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < kUnjournalledAgeS)
        continue;
    } else if (::flock(journal, LOCK_EX | LOCK_NB) != 0) {
      ::close(journal); // another program is updating with it
      continue;
    }
    // Read only after the lock is held, so no other program is still adding lines. Without a
    // journal the list is empty and the folder is simply removed.
    const QList<TJournalLine> lines = ReadJournal(path);
    const auto has = [&lines](const char* aKind) {
      return std::any_of(lines.cbegin(), lines.cend(), [aKind](const TJournalLine& aLine) {
        return aLine.Kind == QLatin1String(aKind);
      });
    };
    QString what = QStringLiteral("pasta de atualização abandonada removida");
    bool remove = true;
    if (has("begin") && !has("end")) {
      remove = RollBack(prefix, path, lines);
      what = remove
                 ? QStringLiteral("atualização interrompida desfeita")
                 : QStringLiteral("atualização interrompida desfeita; arquivos antigos ficam aqui");
    }
    // When an old file could not go back, this folder holds it, so it stays and its journal lets
    // the next recovery try again.
    if (remove) QDir(path).removeRecursively();
    // Closed after the removal, so the lock covers it too.
    if (journal >= 0) ::close(journal);
    if (aReport) *aReport << path + QStringLiteral(": ") + what;
  }
}

} // namespace od
