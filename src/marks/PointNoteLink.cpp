#include "PointNoteLink.h"

#include "common/ErrorLog.h"
#include "common/Shell.h"
#include "common/TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString Tr(const char* aText) {
  return QCoreApplication::translate("TPointNoteLink", aText);
}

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
  return QUrl(aLink.trimmed(), QUrl::TolerantMode);
}

QString UrlRefusal(const QString& aLink) {
  const QUrl url = WebAddress(aLink);
  const bool needsHost = url.scheme() != QStringLiteral("mailto");
  if (!url.isValid() || !IsWebScheme(url.scheme()) || (needsHost && url.host().isEmpty()))
    return Tr("Link recusado: \"%1\" não é um endereço http, https, mailto ou ftp.").arg(aLink);
  return {};
}

QString FileRefusal(const QString& aTarget) {
  if (aTarget.isEmpty()) return Tr("Link recusado: o link não indica nenhum arquivo.");
  const QFileInfo info(aTarget);
  if (!info.exists()) return Tr("Arquivo não encontrado: \"%1\".").arg(aTarget);
  if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
    return Tr("Link recusado: \"%1\" é um atalho de aplicativo e não será aberto.").arg(aTarget);
  if (info.isFile() && info.isExecutable())
    return Tr("Link recusado: \"%1\" é um programa e não será executado.").arg(aTarget);
  return {};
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

TJumpResult TPointNoteLink::Jump() const {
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
              QString());
    return {TJumpOutcome::joFollowed};
  case pnltFile:
    // The opener chooses the program for the file's type; an absolute path is never an option.
    ShellOpen(nullptr, QFileInfo(target).absoluteFilePath(), QString(), QString());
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
