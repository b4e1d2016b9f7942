#pragma once
// The audio and subtitle tracks chosen for each project, remembered between openings in
// "tracks.json" in the user's state folder (StateFolder()). Each project is known by the
// canonical path of its project file. The file holds the kMaxProjects projects chosen for last,
// the latest first, in at most kMaxFileSize bytes (the projects chosen for longest ago go
// first); it is replaced whole through a temporary file, so a crash or a full disk never leaves
// half of it. A file that cannot be read counts as empty; a link, a folder, a pipe or a device
// in its place is none of ours: neither read nor written (a warning on "od.tracks").

#include <QList>
#include <QLoggingCategory>
#include <QString>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcTracks)

struct TTrackChoice {
  // A track never chosen for the project: libvlc's own choice stands.
  static constexpr int kNotChosen = -2;
  // The audio track chosen, by libvlc's id and name.
  int FAudio = kNotChosen;
  QString FAudioName;
  // The subtitle track chosen, -1 for none.
  int FSubtitles = kNotChosen;
  QString FSubtitlesName;
  // A subtitle file the user opened for the project, and whether its track is the one chosen
  // (the file is then added again at each opening).
  QString FSubtitleFile;
  bool FSubtitlesFromFile = false;

  bool isEmpty() const {
    return FAudio == kNotChosen && FSubtitles == kNotChosen && FSubtitleFile.isEmpty();
  }
  bool operator==(const TTrackChoice&) const = default;
};

class TTrackChoices {
public:
  static constexpr int kMaxProjects = 200;
  // The largest file read, and written.
  static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

  // The store in aFile; by default StateFolder() + "tracks.json" (TSettings::Path).
  explicit TTrackChoices(const QString& aFile = QString());
  QString FileName() const { return FFile; }

  // What was chosen for aProject (a project file's canonical path); empty when nothing was.
  TTrackChoice Find(const QString& aProject) const;
  // Remembers aChoice for aProject, as the latest; false when the file cannot be written.
  bool Remember(const QString& aProject, const TTrackChoice& aChoice);

private:
  struct TEntry {
    QString FProject;
    TTrackChoice FChoice;
  };
  QList<TEntry> Read() const;

  QString FFile;
};

} // namespace od
