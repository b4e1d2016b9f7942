#include "projects/LessonMemory.h"

#include "common/AppPath.h"
#include "common/TextFile.h"
#include "projects/ProjectEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

namespace od {

Q_LOGGING_CATEGORY(lcResume, "od.resume", QtInfoMsg)

namespace {

const QString kVersion = QStringLiteral("version");
const QString kProjects = QStringLiteral("projects");
const QString kPath = QStringLiteral("path");
const QString kHash = QStringLiteral("sha256");
const QString kEntry = QStringLiteral("entry");
const QString kAt = QStringLiteral("at");
const QString kSeen = QStringLiteral("seen");
constexpr int kFormat = 1;

// The records of the file, most recent first; empty when it is missing, unreadable or damaged
// (logged, but for a missing file).
QJsonArray ReadRecords(const QString& aFile) {
  if (!QFileInfo::exists(aFile)) return {};
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(aFile, bytes, TLessonMemory::MaxFileSize);
  if (check != TFileCheck::fcOk) {
    qCWarning(lcResume).noquote() << QStringLiteral("cannot read \"%1\": ignored").arg(aFile);
    return {};
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  const QJsonObject root = document.object();
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      root.value(kVersion).toInt() != kFormat || !root.value(kProjects).isArray()) {
    qCWarning(lcResume).noquote()
        << QStringLiteral("damaged \"%1\": ignored, replaced by the next record").arg(aFile);
    return {};
  }
  return root.value(kProjects).toArray();
}

} // namespace

QString TLessonMemory::DefaultFile() {
  return StateFolder() + QStringLiteral("resume.json");
}

TLessonKey TLessonMemory::KeyOf(const TProjectEntry& aEntry) {
  const QString path = QFileInfo(aEntry.iFullName()).canonicalFilePath();
  if (path.isEmpty()) return {};
  return {path, aEntry.iContentHash()};
}

TLessonRecord TLessonMemory::Find(const TLessonKey& aKey) const {
  TLessonRecord record;
  if (!aKey.isValid()) return record;
  const QString hash = QString::fromLatin1(aKey.hash.toHex());
  for (const QJsonValue& value : ReadRecords(iFile())) {
    const QJsonObject item = value.toObject();
    if (item.value(kPath).toString() != aKey.path || item.value(kHash).toString() != hash) continue;
    const int entry = item.value(kEntry).toInt(-1);
    const qint64 at = item.value(kAt).toInteger(-1);
    if (entry >= 0 && at >= 0) {
      record.entry = entry;
      record.at = at;
    }
    for (const QJsonValue& name : item.value(kSeen).toArray())
      if (name.isString() && !record.seen.contains(name.toString())) record.seen << name.toString();
    break;
  }
  return record;
}

bool TLessonMemory::Store(const TLessonKey& aKey, const TLessonRecord& aRecord) const {
  if (!aKey.isValid()) return false;
  QJsonArray records;
  if (!aRecord.isEmpty()) {
    QJsonObject item{{kPath, aKey.path}, {kHash, QString::fromLatin1(aKey.hash.toHex())}};
    if (aRecord.HasResume()) {
      item.insert(kEntry, aRecord.entry);
      item.insert(kAt, aRecord.at);
    }
    if (!aRecord.seen.isEmpty()) item.insert(kSeen, QJsonArray::fromStringList(aRecord.seen));
    records.append(item);
  }
  for (const QJsonValue& value : ReadRecords(iFile())) {
    if (records.size() >= MaxProjects) break;
    const QJsonObject item = value.toObject();
    if (item.value(kPath).toString().isEmpty() || item.value(kPath).toString() == aKey.path)
      continue;
    records.append(item);
  }
  const QByteArray bytes =
      QJsonDocument(QJsonObject{{kVersion, kFormat}, {kProjects, records}}).toJson();
  const QString path = iFile();
  QSaveFile file(path);
  const bool folder = QDir().mkpath(QFileInfo(path).absolutePath());
  const bool written = folder && file.open(QIODevice::WriteOnly) &&
                       file.write(bytes) == bytes.size() && file.commit();
  if (!written)
    qCWarning(lcResume).noquote() << QStringLiteral("cannot write \"%1\": %2")
                                         .arg(path,
                                              folder ? file.errorString()
                                                     : QStringLiteral("its folder cannot be made"));
  return written;
}

int TLessonMemory::Count() const {
  return int(ReadRecords(iFile()).size());
}

} // namespace od
