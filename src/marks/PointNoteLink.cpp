#include "PointNoteLink.h"

#include "common/ErrorLog.h"
#include "common/Shell.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// A desktop entry by its name: trailing dots and blanks are not part of what a desktop reads.
bool HasDesktopName(QString aName) {
  while (aName.endsWith(u'.') || aName.endsWith(u' '))
    aName.chop(1);
  return aName.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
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
// opener is given: a link named ".txt" cannot hide a program or a desktop entry.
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
  if (HasDesktopContent(canonical))
    return QCoreApplication::translate(
               "TPointNoteLink",
               "Link recusado: \"%1\" é um atalho de aplicativo e não será aberto.")
        .arg(aTarget);
  return {};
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
    return FOnJumpMarca(target, FMarkName);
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
