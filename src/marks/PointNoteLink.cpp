#include "PointNoteLink.h"

#include "common/ErrorLog.h"
#include "common/Shell.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {

bool IsWindowsAbsolute(const QString& aPath) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
  return aPath.startsWith(QStringLiteral("\\\\")) || drive.match(aPath).hasMatch();
}

// The schemes the desktop's opener hands to a browser or a mail program. Anything else
// (file:, javascript:, a scheme some program registered) could run or expose local things.
bool IsWebScheme(const QString& aScheme) {
  static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                                   QStringLiteral("mailto"), QStringLiteral("ftp")};
  return schemes.contains(aScheme);
}

QUrl WebAddress(const QString& aLink) {
  return WithoutMailAttachments(QUrl(aLink.trimmed(), QUrl::TolerantMode));
}

// The file a path leads to, links followed; empty when there is none.
QString Canonical(const QString& aPath) {
  return QFileInfo(aPath).canonicalFilePath();
}

bool IsSystemFile(const QString& aCanonical) {
  for (const char* root : {"/proc/", "/sys/", "/dev/"})
    if (aCanonical.startsWith(QLatin1StringView(root))) return true;
  return false;
}

// A file name as a desktop reads it: trailing dots and blanks are not part of it.
QString ReadName(QString aName) {
  while (aName.endsWith(u'.') || aName.endsWith(u' '))
    aName.chop(1);
  return aName;
}

// A desktop entry by its name.
bool HasDesktopName(const QString& aName) {
  return ReadName(aName).endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

// What the desktop's opener hands a file of some type to: a program that shows it, or one that
// runs it (the system, a script's interpreter, Wine, the Java runtime), or the desktop itself,
// which starts what an application's shortcut names.
enum class TRuns { rShows, rProgram, rShortcut };

// The types of what runs rather than shows, each with the types the MIME database derives from
// it. The database marks what the system runs by deriving it from application/x-executable:
// ELF programs, and the shell, Python, Perl, Ruby, Lua, AWK and JavaScript scripts and AppImages
// (the scripts are named too, for a database that does not derive them); ELF libraries, and
// position-independent programs where a database tells them apart, run as well. The others are
// named as the database and the programs that run them name them (Wine's entry opens DOS and
// Windows programs, installers and shortcuts; the Java runtime archives, classes and JNLP
// files, which fetch and run a program). A name a database does not know matches nothing.
struct TRunnableType {
  const char* FName;
  TRuns FRuns;
};
constexpr TRunnableType RunnableTypes[] = {
    {"application/x-desktop", TRuns::rShortcut},
    {"application/x-ms-shortcut", TRuns::rShortcut},
    {"application/x-executable", TRuns::rProgram},
    {"application/x-pie-executable", TRuns::rProgram},
    {"application/x-sharedlib", TRuns::rProgram},
    {"application/x-shellscript", TRuns::rProgram},
    {"text/x-python", TRuns::rProgram},
    {"text/x-python3", TRuns::rProgram},
    {"application/x-perl", TRuns::rProgram},
    {"application/x-ruby", TRuns::rProgram},
    {"application/x-ms-dos-executable", TRuns::rProgram},
    {"application/x-msdownload", TRuns::rProgram},
    {"application/x-msdos-program", TRuns::rProgram},
    {"application/vnd.microsoft.portable-executable", TRuns::rProgram},
    {"application/x-ms-ne-executable", TRuns::rProgram},
    {"application/x-msi", TRuns::rProgram},
    {"application/x-bat", TRuns::rProgram},
    {"application/x-java-archive", TRuns::rProgram},
    {"application/x-java", TRuns::rProgram},
    {"application/x-java-jnlp-file", TRuns::rProgram},
};

const QMimeDatabase& MimeDatabase() {
  static const QMimeDatabase database;
  return database;
}

// Whether the opener runs a file of type aType, or a type it derives from (parents at most 16
// levels up: the database's trees are a few deep).
TRuns RunsAs(const QMimeType& aType, int aDepth = 0) {
  if (!aType.isValid() || aDepth > 16) return TRuns::rShows;
  for (const TRunnableType& runnable : RunnableTypes) {
    const QString name = QLatin1StringView(runnable.FName);
    if (aType.name() == name || aType.aliases().contains(name)) return runnable.FRuns;
  }
  // JSON is data: the database derives it from JavaScript for its syntax alone.
  if (aType.name() == QLatin1StringView("application/json")) return TRuns::rShows;
  for (const QString& parent : aType.parentMimeTypes()) {
    const TRuns runs = RunsAs(MimeDatabase().mimeTypeForName(parent), aDepth + 1);
    if (runs != TRuns::rShows) return runs;
  }
  return TRuns::rShows;
}

// By a file's name: any type its name patterns give (as a desktop reads the name), for an opener
// that goes by the name picks one of them.
TRuns RunsByName(const QString& aName) {
  for (const QMimeType& type : MimeDatabase().mimeTypesForFileName(ReadName(aName))) {
    const TRuns runs = RunsAs(type);
    if (runs != TRuns::rShows) return runs;
  }
  return TRuns::rShows;
}

// By a file's content: the type its first bytes show, for an opener that looks into the file.
// A program's binary signature counts whatever the name says. A script is recognised in text
// (its first line, words such as "use strict" near the start): that counts only when the name
// gives no type, as every opener reads a file whose name says "text" as text.
TRuns RunsByContent(const QString& aCanonical) {
  const QMimeType type = MimeDatabase().mimeTypeForFile(aCanonical, QMimeDatabase::MatchContent);
  const TRuns runs = RunsAs(type);
  if (runs == TRuns::rShows) return runs;
  if (type.inherits(QStringLiteral("text/plain")) &&
      !MimeDatabase().mimeTypesForFileName(ReadName(QFileInfo(aCanonical).fileName())).isEmpty())
    return TRuns::rShows;
  return runs;
}

// A desktop entry by its content, whatever its name: the first group, after blank and comment
// lines, is a desktop entry's; or its magic lies at the very start.
bool HasDesktopContent(const QString& aPath) {
  const int fd = open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got <= 0) return false;
  const QByteArray head(buffer, got);
  if (head.left(64).contains("[Desktop Entry]")) return true;
  for (QByteArray line : head.split('\n')) {
    line = line.trimmed();
    if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    return line.startsWith("[Desktop Entry]") || line.startsWith("[KDE Desktop Entry]");
  }
  return false;
}

QString UrlRefusal(const QString& aLink) {
  const QUrl url = WebAddress(aLink);
  const bool needsHost = url.scheme() != QStringLiteral("mailto");
  if (!url.isValid() || !IsWebScheme(url.scheme()) || (needsHost && url.host().isEmpty()))
    return QCoreApplication::translate(
               "TPointNoteLink",
               "Link recusado: \"%1\" não é um endereço http, https, mailto ou ftp.")
        .arg(aLink);
  return {};
}

// A file link is judged by the file it leads to (its canonical path), which is also what the
// opener is given: a link named ".txt" cannot hide a program or a desktop entry. The link's own
// name counts too, as the name the project gives the file.
QString FileRefusal(const QString& aTarget) {
  if (aTarget.isEmpty())
    return QCoreApplication::translate("TPointNoteLink",
                                       "Link recusado: o link não indica nenhum arquivo.");
  const QString canonical = Canonical(aTarget);
  if (canonical.isEmpty())
    return QCoreApplication::translate("TPointNoteLink", "Arquivo não encontrado: \"%1\".")
        .arg(aTarget);
  const QFileInfo info(canonical);
  if (HasDesktopName(QFileInfo(aTarget).fileName()) || HasDesktopName(info.fileName()))
    return QCoreApplication::translate(
               "TPointNoteLink",
               "Link recusado: \"%1\" é um atalho de aplicativo e não será aberto.")
        .arg(aTarget);
  if (info.isDir()) return {}; // a folder opens in the file manager
  struct stat st {};
  if (IsSystemFile(canonical) || stat(QFile::encodeName(canonical).constData(), &st) != 0 ||
      !S_ISREG(st.st_mode))
    return QCoreApplication::translate(
               "TPointNoteLink", "Link recusado: \"%1\" não é um arquivo comum e não será aberto.")
        .arg(aTarget);
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
    return QCoreApplication::translate("TPointNoteLink",
                                       "Link recusado: \"%1\" é um programa e não será executado.")
        .arg(aTarget);
  TRuns runs = HasDesktopContent(canonical) ? TRuns::rShortcut : RunsByName(info.fileName());
  if (runs == TRuns::rShows) runs = RunsByName(QFileInfo(aTarget).fileName());
  if (runs == TRuns::rShows) runs = RunsByContent(canonical);
  switch (runs) {
  case TRuns::rShows:
    return {};
  case TRuns::rProgram:
    return QCoreApplication::translate("TPointNoteLink",
                                       "Link recusado: \"%1\" é um programa e não será executado.")
        .arg(aTarget);
  case TRuns::rShortcut:
    break;
  }
  return QCoreApplication::translate(
             "TPointNoteLink", "Link recusado: \"%1\" é um atalho de aplicativo e não será aberto.")
      .arg(aTarget);
}

// A mark link opens another project: it must be a project file (".mmrk", any letter case), a
// regular one, within the size limit, before anything is copied from it.
QString MarkRefusal(const QString& aTarget) {
  if (aTarget.isEmpty())
    return QCoreApplication::translate("TPointNoteLink",
                                       "Link recusado: o link não indica nenhum projeto.");
  const QString canonical = Canonical(aTarget);
  const auto isProject = [](const QString& aName) {
    return aName.endsWith(QStringLiteral(".mmrk"), Qt::CaseInsensitive);
  };
  switch (CheckRegularFile(aTarget)) {
  case TFileCheck::fcMissing:
    return QCoreApplication::translate("TPointNoteLink", "Arquivo não encontrado: \"%1\".")
        .arg(aTarget);
  case TFileCheck::fcTooLarge:
    return QCoreApplication::translate(
               "TPointNoteLink", "Link recusado: \"%1\" passa do limite de %2 MB de um projeto.")
        .arg(aTarget)
        .arg(MaxProjectFileMB);
  case TFileCheck::fcOk:
    if (isProject(QFileInfo(aTarget).fileName()) && isProject(canonical)) return {};
    break;
  default:
    break;
  }
  return QCoreApplication::translate("TPointNoteLink",
                                     "Link recusado: \"%1\" não é um arquivo de projeto (.mmrk).")
      .arg(aTarget);
}

} // namespace

QString ResolveLinkTarget(const QString& aLink, const QString& aBaseFolder) {
  if (aLink.isEmpty() || aBaseFolder.isEmpty() || IsWindowsAbsolute(aLink) ||
      QDir::isAbsolutePath(aLink))
    return aLink;
  QString relative = aLink;
  relative.replace(u'\\', u'/');
  return QDir::cleanPath(QDir(aBaseFolder).filePath(relative));
}

QString LinkRefusal(TPointNoteLinkType aType, const QString& aTarget) {
  switch (aType) {
  case pnltURL:
    return UrlRefusal(aTarget);
  case pnltFile:
    return FileRefusal(aTarget);
  case pnltMarca:
    return MarkRefusal(aTarget);
  default:
    return {};
  }
}

void TPointNoteLink::SetType(const QString& aType) {
  const QString type = AsciiUpper(aType);
  if (type == QStringLiteral("URL"))
    FType = pnltURL;
  else if (type == QStringLiteral("FILE"))
    FType = pnltFile;
  else if (type == QStringLiteral("MARK"))
    FType = pnltMarca;
  else if (type == QStringLiteral("FOLDER"))
    FType = pnltFolder;
}

QString TPointNoteLink::GetTypeStr() const {
  switch (FType) {
  case pnltURL:
    return QStringLiteral("URL");
  case pnltFile:
    return QStringLiteral("FILE");
  case pnltMarca:
    return QStringLiteral("MARK");
  case pnltFolder:
    return QStringLiteral("FOLDER");
  case pnltNone:
    break;
  }
  return QStringLiteral("NONE");
}

QString TPointNoteLink::TargetPath() const {
  return ResolveLinkTarget(FLink, FBaseFolder);
}

TJumpResult TPointNoteLink::Jump(std::function<void(bool aOk)> aOpened) const {
  const QString target = FType == pnltURL ? FLink : TargetPath();
  const QString refusal = LinkRefusal(FType, target);
  if (!refusal.isEmpty()) {
    ExceptionLog.Log(QStringLiteral("PointNoteLink - Jump - ") + refusal);
    return {TJumpOutcome::joRefused, refusal};
  }
  switch (FType) {
  case pnltURL:
    // The encoded form is what was checked; it cannot begin with "-" and pass as an option.
    ShellOpen(nullptr, WebAddress(FLink).toString(QUrl::FullyEncoded), QStringLiteral("URL"),
              QString(), std::move(aOpened));
    return {TJumpOutcome::joFollowed};
  case pnltFile:
    // The opener chooses the program for the file's type; it gets the file that was judged,
    // and an absolute path is never an option.
    ShellOpen(nullptr, Canonical(target), QString(), QString(), std::move(aOpened));
    return {TJumpOutcome::joFollowed};
  case pnltMarca:
    if (!FOnJumpMarca) break;
    FOnJumpMarca(target, FMarkName);
    return {TJumpOutcome::joFollowed};
  case pnltFolder:
    if (!FOnJumpFolder) break;
    FOnJumpFolder(target);
    return {TJumpOutcome::joFollowed};
  case pnltNone:
    break;
  }
  return {TJumpOutcome::joNothing};
}

} // namespace od
