#include "ProjectFiles.h"

#include "common/TextUtils.h"

#include <QCoreApplication>

namespace od {

namespace {

const QString At = QStringLiteral("@");
const QString Dot = QStringLiteral(".");

QString FileNamePart(const QString& aPath) {
  return aPath.mid(aPath.lastIndexOf(u'/') + 1);
}

} // namespace

QString MarkProjectName(const QString& aPath) {
  return GetToken(GetToken(FileNamePart(aPath), 1, Dot), 1, At);
}

QString MarkProjectSection(const QString& aPath) {
  return QStringLiteral("Project@") + MarkProjectName(aPath);
}

bool ProjectNameOk(const QString& aPath) {
  const QString name = FileNamePart(aPath);
  const int fields = TokenCount(name, At);
  if (fields > 2) return false;
  const QString tail = fields == 2 ? GetToken(name, 2, At) : name;
  return TokenCount(tail, Dot) <= 2;
}

QString ProjectNameMessage() {
  return QCoreApplication::translate("TProjectEntry",
                                     "Inconsistencia encontrada no nome do projeto.");
}

QString MediaNotFoundMessage() {
  return QCoreApplication::translate("TProjectEntry",
                                     "Arquivo de mídia correspondente não encontrado.");
}

bool MediaExtOk(const QString& aMediaFileExt) {
  return !aMediaFileExt.contains(u'/') && !aMediaFileExt.contains(QChar(0));
}

QString MediaExtMessage() {
  return QCoreApplication::translate("TProjectEntry",
                                     "A extensão do arquivo de mídia no projeto não é válida: ela "
                                     "não pode conter \"/\" nem caracteres nulos.");
}

QString MediaFullNameFor(const QString& aPath, const QString& aMediaFileExt) {
  if (!MediaExtOk(aMediaFileExt)) return QString();
  const QString folder = aPath.left(aPath.lastIndexOf(u'/') + 1);
  return folder + MarkProjectName(aPath).trimmed() + Dot + aMediaFileExt;
}

} // namespace od
