#include "ProjectEntry.h"

#include "common/AppPath.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "projects/ProjectOpening.h"
#include "script/TManager.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {

QString WorkingCopy(const QString& aFolder, const QString& aBase, int aNumber) {
  return aFolder + aBase + QStringLiteral(".jv") + ZeroPadTo(aNumber, 100);
}

QByteArray Native(const QString& aPath) {
  return QFile::encodeName(aPath);
}

bool TryLock(int aFd) {
  return flock(aFd, LOCK_EX | LOCK_NB) == 0;
}

// Takes the lock of aFd (the project file) when another opening of the project holds it,
// waiting up to 2 s for that opening to finish claiming its copies, trying again every 10 ms;
// past that the opening goes on without it. Sleeps between the tries: it runs on a reader
// thread. Gives up at once when aStop is set. False when the lock was not taken.
bool WaitForTurn(int aFd, const std::atomic_bool& aStop) {
  constexpr int kWaitMs = 2000;
  constexpr int kRetryMs = 10;
  if (TryLock(aFd)) return true;
  if (errno != EWOULDBLOCK) return false;
  const QDeadlineTimer deadline(kWaitMs);
  while (!deadline.hasExpired() && !aStop) {
    QThread::msleep(kRetryMs);
    if (TryLock(aFd)) return true;
    if (errno != EWOULDBLOCK) return false;
  }
  return false;
}

// Writes the whole content and forces it to the disk, so that a full disk shows here. In pieces
// of 4 MiB, so that a stop asked for (aStop) is seen between them: false then, nothing forced.
bool WriteSynced(int aFd, const QByteArray& aBytes, const std::atomic_bool& aStop) {
  constexpr qsizetype kPiece = 4 * 1024 * 1024;
  for (qsizetype at = 0; at < aBytes.size() && !aStop; at += kPiece)
    if (!WriteAll(aFd, QByteArray::fromRawData(aBytes.constData() + at,
                                               qMin(kPiece, aBytes.size() - at))))
      return false;
  return !aStop && fdatasync(aFd) == 0;
}

// The number of a working copy's name (aBase + ".jv" + digits), 0 for the backup, -1 for
// anything else.
int CopyNumber(const QString& aName, const QString& aBase) {
  if (aName == aBase + QStringLiteral(".jBKP")) return 0;
  const QString prefix = aBase + QStringLiteral(".jv");
  if (!aName.startsWith(prefix)) return -1;
  const QString digits = aName.mid(prefix.size());
  if (digits.isEmpty() || digits.size() > 4) return -1;
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return -1;
  return digits.toInt();
}

// Removes the backup and working copies of aBase in aFolder that no live opening holds: a
// copy is held while some opening keeps its lock. Returns the highest number of the working
// copies that stay (0: none).
int RemoveStaleCopies(const QString& aFolder, const QString& aBase) {
  int highest = 0;
  const QDir dir(aFolder.isEmpty() ? QStringLiteral(".") : aFolder);
  const QStringList names =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const int number = CopyNumber(name, aBase);
    if (number < 0) continue;
    const QByteArray path = Native(aFolder + name);
    bool stale = false;
    // Links and anything that is not a plain file are not ours: left alone, and counted.
    const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      struct stat st {};
      stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TryLock(fd);
      if (stale) unlink(path.constData());
      close(fd);
    }
    if (!stale && number > highest) highest = number;
  }
  return highest;
}

// Where an entry's copies go when they cannot lie beside the project: a folder of the cache
// named after the project's path, so that projects of the same name never meet.
QString CacheCopiesFolder(const QString& aFullName) {
  const QByteArray hash = QCryptographicHash::hash(QFileInfo(aFullName).absoluteFilePath().toUtf8(),
                                                   QCryptographicHash::Sha1);
  return CacheFolder() + QStringLiteral("copies/") + QString::fromLatin1(hash.toHex().left(16)) +
         u'/';
}

// The script of aFile, read whole unless aStop stops it (none then). It is never written back:
// the player does not write its working copy, and a script read in part must not be.
std::unique_ptr<TManager> LoadScript(const QString& aFile, const std::atomic_bool& aStop) {
  auto script = std::make_unique<TManager>(aFile, false);
  script->SetiSaveOnFree(false);
  script->SetStopFlag(&aStop);
  script->Load(aFile);
  script->SetStopFlag(nullptr);
  if (script->isStopped()) return nullptr;
  return script;
}

} // namespace

TProjectEntry::TProjectEntry(const QString& aFullName) : TProjectEntry(aFullName, TDeferred()) {
  const std::atomic_bool never(false);
  if (Read(never)) Finish();
}

TProjectEntry::TProjectEntry(const QString& aFullName, TDeferred)
    : FFullName(aFullName), FMarkInfo(std::make_unique<TMarkInfo>()) {}

TProjectEntry::~TProjectEntry() {
  // Release the project before its files go, so that nothing writes a working copy again.
  FMarkInfo->SetiProject(nullptr);
  FreeScriptLater(std::move(FScript));
  DeleteTempFiles();
}

bool TProjectEntry::Read(const std::atomic_bool& aStop) {
  const bool claimed = CheckProjectName(aStop);
  if (claimed && !aStop) FScript = LoadScript(FNameOpened, aStop);
  if (FScript) return true;
  if (aStop) {
    // Stopped: not opened, with nothing to say; what was made goes now, on this thread.
    FOpenResult = TOpenResult(TMessageKind::Information, QString());
    DeleteTempFiles();
    FListToDel.clear();
  }
  return false;
}

bool TProjectEntry::Finish() {
  if (!FScript) return false;
  auto project = std::make_unique<TMarkProject>(FNameOpened, std::move(FScript));
  if (!FCacheFolder.isEmpty()) project->SetiBaseFolder(QFileInfo(FFullName).absolutePath());
  FMarkInfo->SetiProject(std::move(project));
  return OpenProject();
}

QString TProjectEntry::RenamedMessage(const QStringList& aSections, const QString& aPath) {
  const QString prefix = QStringLiteral("Project@");
  QStringList names;
  for (const QString& section : aSections)
    if (section.startsWith(prefix, Qt::CaseInsensitive) && section.size() > prefix.size())
      names << section.mid(prefix.size());
  QString text =
      tr("O arquivo do projeto parece ter sido renomeado: o nome \"%1\" pede a seção \"%2\", "
         "que guarda a mídia e a descrição, e o arquivo não a tem.")
          .arg(QFileInfo(aPath).fileName(), MarkProjectSection(aPath));
  // One other project section names the lesson it was made for: the name to give back.
  if (names.size() == 1)
    text += u'\n' + tr("Ele foi feito como \"%1@...\": devolva-lhe esse nome.").arg(names.first());
  return text + u'\n' + aPath;
}

bool TProjectEntry::OpenProject() {
  TMarkProject* project = FMarkInfo->iProject();
  // The file's own sections, before reading adds any: a renamed file has none for its name.
  const QStringList sections =
      project->iMarkFile() ? project->iMarkFile()->GetSections() : QStringList();
  project->MFread();
  project->GetMarcas();
  const QString path = QDir::toNativeSeparators(FFullName);
  // Reading that stopped before the file's end: the file was cut short (a copy or a download
  // broken off), and what came after the place it stopped is missing.
  const TReadStop stop = project->iMarkFile()->ReadStop();
  // The player reads its working copy once and never writes it.
  FreeScriptLater(project->MFClose());
  auto refuse = [this](const QString& aMessage) {
    FOpenResult = TOpenResult(TMessageKind::Warning, aMessage);
    FMarkInfo->SetiProject(nullptr);
    return false;
  };
  // A file with no media type, no text and nothing marked holds no project at all (random
  // bytes, a picture renamed), or one damaged before any of it: said so, rather than that its
  // media is missing.
  if (project->iMediaFileExt().trimmed().isEmpty() && !project->iHasContent() &&
      project->iText().isEmpty()) {
    if (stop.isShort())
      return refuse(tr("O projeto está danificado: a leitura parou na linha %1 de %2.\n%3")
                        .arg(stop.FLine)
                        .arg(stop.FLineCount)
                        .arg(path));
    return refuse(tr("O arquivo não é um projeto de marcas (.mmrk):\n%1").arg(path));
  }
  // The media is a file beside the project, whatever the project says its extension is.
  if (!MediaExtOk(project->iMediaFileExt())) return refuse(MediaExtMessage() + u'\n' + path);
  FMarkInfo->SetiMediaFullName(MediaFullNameFor(FFullName, project->iMediaFileExt()));
  if (!QFileInfo::exists(FMarkInfo->iMediaFullName())) {
    // The media and the description are in the section the file's name calls for: without it
    // the file was renamed after it was made, which is what the user needs to hear, rather
    // than that a media named after nothing is missing.
    const auto own = std::find_if(sections.begin(), sections.end(), [&](const QString& aName) {
      return SameTextAscii(aName, project->iSection());
    });
    if (own == sections.end()) return refuse(RenamedMessage(sections, path));
    const QFileInfo media(FMarkInfo->iMediaFullName());
    return refuse(MediaNotFoundMessage() + u'\n' +
                  tr("Procurado: \"%1\" na pasta %2")
                      .arg(media.fileName(), QDir::toNativeSeparators(media.absolutePath())));
  }
  // What was read plays; the user hears that the rest is missing.
  if (stop.isShort())
    FOpenResult = TOpenResult::OpenedWith(
        TMessageKind::Warning,
        tr("O projeto está incompleto: a leitura parou na linha %1 de %2; as marcas, grupos e "
           "notas depois dela não foram lidos.\n%3")
            .arg(stop.FLine)
            .arg(stop.FLineCount)
            .arg(path));
  return true;
}

bool TProjectEntry::CheckProjectName(const std::atomic_bool& aStop) {
  FListToDel.clear();
  if (!ProjectNameOk(FFullName)) {
    FOpenResult = TOpenResult(
        TMessageKind::Warning,
        ProjectNameMessage() + u'\n' +
            tr("O nome de um projeto é base@marcas.mmrk (uma arroba, uma extensão): \"%1\"")
                .arg(QFileInfo(FFullName).fileName()));
    return false;
  }
  const qsizetype slash = FFullName.lastIndexOf(u'/');
  const QString folder = FFullName.left(slash + 1);
  const QString base = FFullName.mid(slash + 1);
  const QString backup = FFullName + QStringLiteral(".jBKP");

  // The project is read once, from one descriptor: never waiting on a pipe, never past the
  // size limit, and nothing is copied from anything but a regular file.
  const int fd = open(Native(FFullName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fail(errno == ENOENT || errno == ENOTDIR ? MsgProjectNotFound() + FFullName
                                             : MsgCopyFailed() + backup);
    return false;
  }
  // Openings of the same project take turns in claiming their copies (a short wait at most),
  // so that one never removes as stale what another has just made.
  WaitForTurn(fd, aStop);
  if (aStop) {
    close(fd);
    return false;
  }
  QByteArray bytes;
  const TFileCheck read = ReadRegularFile(fd, bytes);
  if (read != TFileCheck::fcOk) {
    close(fd);
    Fail(read == TFileCheck::fcNotRegular ? MsgProjectNotRegular() + FFullName
         : read == TFileCheck::fcTooLarge ? MsgProjectTooLarge() + FFullName
                                          : MsgCopyFailed() + backup);
    return false;
  }
  FContentHash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);

  QString failed;
  bool claimed = ClaimCopies(folder, base, bytes, failed, aStop);
  if (!claimed && !aStop) {
    // A read-only folder or disc, or a name that ".jv001" takes past the length limit: the
    // copies go to the cache, under the project's name when the full one is too long.
    DeleteTempFiles();
    FListToDel.clear();
    const QString beside = failed;
    FCacheFolder = CacheCopiesFolder(FFullName);
    const QString cacheBase =
        Native(base + QStringLiteral(".jv001")).size() <= 255 ? base : MarkProjectName(FFullName);
    claimed =
        QDir().mkpath(FCacheFolder) && ClaimCopies(FCacheFolder, cacheBase, bytes, failed, aStop);
    if (!claimed) failed = beside;
  }
  close(fd);
  if (aStop) return false;
  if (!claimed) {
    Fail(MsgCopyFailed() + failed);
    return false;
  }
  return true;
}

// Claims the backup (when no opening holds a working copy or a backup of the project) and a
// working copy of aBase in aFolder, each by an exclusive create, writes aBytes into them and
// keeps them locked. False, with aFailed naming the file that could not be made, on failure, and
// once aStop is set; what was made stays on the delete list.
bool TProjectEntry::ClaimCopies(const QString& aFolder, const QString& aBase,
                                const QByteArray& aBytes, QString& aFailed,
                                const std::atomic_bool& aStop) {
  const int highest = RemoveStaleCopies(aFolder, aBase);
  auto claim = [&](const QString& aPath, bool& aExists) {
    aExists = false;
    const int fd =
        open(Native(aPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      aExists = errno == EEXIST;
      if (!aExists) aFailed = aPath;
      return false;
    }
    FLocks.push_back(fd);
    FListToDel.append(aPath);
    TryLock(fd); // a file system without locks still gets exclusive copies
    if (WriteSynced(fd, aBytes, aStop)) return true;
    aFailed = aPath;
    return false;
  };
  bool exists = false;
  if (highest == 0) {
    const QString backup = aFolder + aBase + QStringLiteral(".jBKP");
    // A backup that exists now is held by a live opening: it stays theirs.
    if (!claim(backup, exists) && !exists) return false;
  }
  for (int n = highest + 1; n < 1000; ++n) {
    const QString copy = WorkingCopy(aFolder, aBase, n);
    if (claim(copy, exists)) {
      FNameOpened = copy;
      return true;
    }
    if (!exists) return false;
  }
  aFailed = WorkingCopy(aFolder, aBase, 1000);
  return false;
}

// Keeps why the opening stopped, and deletes whatever this entry made so far.
void TProjectEntry::Fail(const QString& aMessage) {
  FOpenResult = TOpenResult(TMessageKind::Error, aMessage);
  DeleteTempFiles();
  FListToDel.clear();
}

// Every file is tried, so that a backup that cannot go does not keep the working copy there.
// The locks go with the files; a folder made in the cache goes when it is empty.
void TProjectEntry::DeleteTempFiles() {
  for (const QString& path : FListToDel)
    if (QFileInfo::exists(path)) QFile::remove(path);
  for (const int fd : FLocks)
    close(fd);
  FLocks.clear();
  if (!FCacheFolder.isEmpty()) {
    // The entry's folder, then "copies" and the program's cache folder, each only when empty.
    QString path = QDir::cleanPath(FCacheFolder);
    for (int i = 0; i < 3 && QDir().rmdir(path); ++i)
      path = QFileInfo(path).path();
    FCacheFolder.clear();
  }
}

} // namespace od
