#include "playback/TrackChoices.h"

#include "common/AppPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace od {

namespace {

// A file bigger than this is no file of ours.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

} // namespace

TTrackChoices::TTrackChoices(const QString& aFile)
    : FFile(aFile.isEmpty() ? StateFolder() + QStringLiteral("tracks.json") : aFile) {}

QList<TTrackChoices::TEntry> TTrackChoices::Read() const {
  QList<TEntry> entries;
  QFile file(FFile);
  if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) return entries;
  const QJsonArray projects =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("projects")).toArray();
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
  QDir().mkpath(QFileInfo(FFile).absolutePath());
  QSaveFile file(FFile);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(QJsonObject{{QStringLiteral("projects"), projects}}).toJson());
  return file.commit();
}

} // namespace od
