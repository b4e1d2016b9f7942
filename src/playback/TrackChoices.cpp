#include "playback/TrackChoices.h"

#include "common/Settings.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

namespace od {

Q_LOGGING_CATEGORY(lcTracks, "od.tracks", QtInfoMsg)

namespace {

// The file's bytes for the first aCount of aProjects.
QByteArray FileBytes(const QJsonArray& aProjects, qsizetype aCount) {
  QJsonArray projects;
  for (qsizetype i = 0; i < aCount; ++i)
    projects.append(aProjects[i]);
  return QJsonDocument(QJsonObject{{QStringLiteral("projects"), projects}}).toJson();
}

} // namespace

TTrackChoices::TTrackChoices(const QString& aFile)
    : FFile(aFile.isEmpty() ? TSettings::Path(TStoredFile::sfTracks) : aFile) {}

QList<TTrackChoices::TEntry> TTrackChoices::Read() const {
  QList<TEntry> entries;
  QByteArray bytes;
  const TFileCheck check = ReadOwnFile(FFile, bytes, kMaxFileSize);
  if (check == TFileCheck::fcNotRegular)
    qCWarning(lcTracks).noquote()
        << QStringLiteral("\"%1\" ignored and left alone: it is %2, not a file of ours")
               .arg(FFile, FileKindText(FFile));
  else if (check != TFileCheck::fcOk && check != TFileCheck::fcMissing)
    qCWarning(lcTracks).noquote() << QStringLiteral("cannot read \"%1\": ignored").arg(FFile);
  if (check != TFileCheck::fcOk) return entries;
  const QJsonArray projects =
      QJsonDocument::fromJson(bytes).object().value(QStringLiteral("projects")).toArray();
  for (const QJsonValue& value : projects) {
    const QJsonObject o = value.toObject();
    TEntry entry;
    entry.FProject = o.value(QStringLiteral("project")).toString();
    if (entry.FProject.isEmpty()) continue;
    TTrackChoice& c = entry.FChoice;
    c.FAudio = o.value(QStringLiteral("audio")).toInt(TTrackChoice::kNotChosen);
    c.FAudioName = o.value(QStringLiteral("audioName")).toString();
    c.FSubtitles = o.value(QStringLiteral("subtitles")).toInt(TTrackChoice::kNotChosen);
    c.FSubtitlesName = o.value(QStringLiteral("subtitlesName")).toString();
    c.FSubtitleFile = o.value(QStringLiteral("subtitleFile")).toString();
    c.FSubtitlesFromFile = o.value(QStringLiteral("subtitlesFromFile")).toBool();
    entries.append(entry);
    if (entries.size() >= kMaxProjects) break;
  }
  return entries;
}

TTrackChoice TTrackChoices::Find(const QString& aProject) const {
  if (aProject.isEmpty()) return {};
  for (const TEntry& entry : Read())
    if (entry.FProject == aProject) return entry.FChoice;
  return {};
}

bool TTrackChoices::Remember(const QString& aProject, const TTrackChoice& aChoice) {
  if (aProject.isEmpty()) return false;
  QList<TEntry> entries = Read();
  entries.removeIf([&](const TEntry& e) { return e.FProject == aProject; });
  if (!aChoice.isEmpty()) entries.prepend({aProject, aChoice});
  while (entries.size() > kMaxProjects)
    entries.removeLast();
  QJsonArray projects;
  for (const TEntry& entry : std::as_const(entries)) {
    const TTrackChoice& c = entry.FChoice;
    QJsonObject o{{QStringLiteral("project"), entry.FProject}};
    if (c.FAudio != TTrackChoice::kNotChosen) {
      o.insert(QStringLiteral("audio"), c.FAudio);
      o.insert(QStringLiteral("audioName"), c.FAudioName);
    }
    if (c.FSubtitles != TTrackChoice::kNotChosen) {
      o.insert(QStringLiteral("subtitles"), c.FSubtitles);
      o.insert(QStringLiteral("subtitlesName"), c.FSubtitlesName);
    }
    if (!c.FSubtitleFile.isEmpty()) {
      o.insert(QStringLiteral("subtitleFile"), c.FSubtitleFile);
      o.insert(QStringLiteral("subtitlesFromFile"), c.FSubtitlesFromFile);
    }
    projects.append(o);
  }
  // Never more than the next reading takes: the projects chosen for longest ago go first.
  QByteArray bytes = FileBytes(projects, projects.size());
  qsizetype fits = 0, fails = projects.size();
  if (bytes.size() > kMaxFileSize) {
    while (fails - fits > 1) {
      const qsizetype middle = fits + (fails - fits) / 2;
      (FileBytes(projects, middle).size() <= kMaxFileSize ? fits : fails) = middle;
    }
    bytes = FileBytes(projects, fits);
  }
  QDir().mkpath(QFileInfo(FFile).absolutePath());
  switch (WriteOwnFile(FFile, bytes)) {
  case TOwnWrite::owWritten:
    return true;
  case TOwnWrite::owNotOwn:
    qCWarning(lcTracks).noquote()
        << QStringLiteral("cannot write \"%1\": it is %2, not a file of ours: left alone")
               .arg(FFile, FileKindText(FFile));
    return false;
  case TOwnWrite::owFailed:
    break;
  }
  const QString why = QString::fromLocal8Bit(std::strerror(errno));
  qCWarning(lcTracks).noquote() << QStringLiteral("cannot write \"%1\": %2").arg(FFile, why);
  return false;
}

} // namespace od
