#include "projects/LessonMemory.h"

#include "common/Settings.h"
#include "common/TextFile.h"
#include "projects/ProjectEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cerrno>
#include <cstring>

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
  QByteArray bytes;
  const TFileCheck check = ReadOwnFile(aFile, bytes, TLessonMemory::MaxFileSize);
  if (check == TFileCheck::fcMissing) return {};
  if (check == TFileCheck::fcNotRegular) {
    qCWarning(lcResume).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: it is %2, not a file of ours")
               .arg(aFile, FileKindText(aFile));
    return {};
  }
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

// The file's bytes for the first aCount of aRecords.
QByteArray FileBytes(const QJsonArray& aRecords, qsizetype aCount) {
  QJsonArray records;
  for (qsizetype i = 0; i < aCount; ++i)
    records.append(aRecords[i]);
  return QJsonDocument(QJsonObject{{kVersion, kFormat}, {kProjects, records}}).toJson();
}

// The file's bytes for as many of aRecords, from the first, as the file's reader takes; aKept
// says how many.
QByteArray BytesWithin(const QJsonArray& aRecords, qsizetype& aKept) {
  aKept = aRecords.size();
  QByteArray bytes = FileBytes(aRecords, aKept);
  if (bytes.size() <= TLessonMemory::MaxFileSize) return bytes;
  // The largest number of records that fits, sought by halves: each try writes the file anew.
  qsizetype fits = 0, fails = aKept;
  while (fails - fits > 1) {
    const qsizetype middle = fits + (fails - fits) / 2;
    (FileBytes(aRecords, middle).size() <= TLessonMemory::MaxFileSize ? fits : fails) = middle;
  }
  aKept = fits;
  return FileBytes(aRecords, fits);
}

} // namespace

QString TLessonMemory::DefaultFile() {
  return TSettings::Path(TStoredFile::sfResume);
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
  const bool stored = !records.isEmpty();
  for (const QJsonValue& value : ReadRecords(iFile())) {
    if (records.size() >= MaxProjects) break;
    const QJsonObject item = value.toObject();
    if (item.value(kPath).toString().isEmpty() || item.value(kPath).toString() == aKey.path)
      continue;
    records.append(item);
  }
  // What is written is never more than the next reading takes: the least recently stored
  // records go first. A new record too large by itself (a play list of many long names) is
  // not kept; the others are.
  qsizetype kept = 0;
  QByteArray bytes = BytesWithin(records, kept);
  const bool keptNew = !stored || kept > 0;
  if (!keptNew) {
    qCWarning(lcResume).noquote()
        << QStringLiteral("the record of \"%1\" is larger than \"%2\" may be (%3 bytes): "
                          "not kept")
               .arg(aKey.path, iFile())
               .arg(MaxFileSize);
    records.removeFirst();
    bytes = BytesWithin(records, kept);
  }
  const QString path = iFile();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    qCWarning(lcResume).noquote()
        << QStringLiteral("cannot write \"%1\": its folder cannot be made").arg(path);
    return false;
  }
  switch (WriteOwnFile(path, bytes)) {
  case TOwnWrite::owWritten:
    return keptNew;
  case TOwnWrite::owNotOwn:
    qCWarning(lcResume).noquote()
        << QStringLiteral("cannot write \"%1\": it is %2, not a file of ours: left alone")
               .arg(path, FileKindText(path));
    return false;
  case TOwnWrite::owFailed:
    break;
  }
  const QString why = QString::fromLocal8Bit(std::strerror(errno));
  qCWarning(lcResume).noquote() << QStringLiteral("cannot write \"%1\": %2").arg(path, why);
  return false;
}

int TLessonMemory::Count() const {
  return int(ReadRecords(iFile()).size());
}

} // namespace od
