#include "playback/MediaKind.h"

#include "common/TextUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <sys/stat.h>

namespace od {

namespace {
// The player's context: these are the player's messages to the user.
QString PlayerText(const char* aText) {
  return QCoreApplication::translate("od::TPasLibVlcPlayer", aText);
}
} // namespace

QString MediaFileProblem(const QString& aPath) {
  const QString shown = QDir::toNativeSeparators(aPath);
  struct stat info {};
  if (aPath.isEmpty() || ::stat(QFile::encodeName(aPath).constData(), &info) != 0)
    return PlayerText(QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer",
                                        "O arquivo de mídia não foi encontrado:\n%1"))
        .arg(shown);
  if (S_ISREG(info.st_mode)) {
    if (info.st_size > 0) return {};
    return PlayerText(
               QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer", "O arquivo de mídia está vazio:\n%1"))
        .arg(shown);
  }
  if (S_ISDIR(info.st_mode))
    return PlayerText(QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer",
                                        "A mídia é uma pasta, não um arquivo:\n%1"))
        .arg(shown);
  if (S_ISFIFO(info.st_mode))
    return PlayerText(QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer",
                                        "A mídia é um pipe (FIFO), não um arquivo comum:\n%1"))
        .arg(shown);
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    return PlayerText(QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer",
                                        "A mídia é um dispositivo, não um arquivo comum:\n%1"))
        .arg(shown);
  return PlayerText(
             QT_TRANSLATE_NOOP("od::TPasLibVlcPlayer", "A mídia não é um arquivo comum:\n%1"))
      .arg(shown);
}

bool HasVideo(const QString& aPath) {
  struct stat info {};
  const bool regular = ::stat(QFile::encodeName(aPath).constData(), &info) == 0 &&
                       S_ISREG(info.st_mode) && info.st_size > 0;
  if (regular) {
    static const QMimeDatabase database;
    const QString type = database.mimeTypeForFile(aPath, QMimeDatabase::MatchContent).name();
    if (type.startsWith(QLatin1String("video/"))) return true;
    if (type.startsWith(QLatin1String("audio/"))) return false;
  }
  return IsMediaFile(aPath);
}

} // namespace od
