#pragma once
// The play state of one open project: what it plays, where it was, and the project itself.

#include <QString>
#include <QStringList>
#include <memory>

namespace od {

class TMarkProject;

// What a project's play list holds: one mark, or the marks of a group.
enum TPlayerWhat { pwTrecho, pwGrupo };

class TMarkInfo {
public:
  TMarkInfo();
  ~TMarkInfo();
  TMarkInfo(const TMarkInfo&) = delete;
  TMarkInfo& operator=(const TMarkInfo&) = delete;

  // Names of the marks to play, in play order.
  QStringList& iPlayList() { return FPlayList; }
  const QStringList& iPlayList() const { return FPlayList; }
  // The last position reported for this project, in milliseconds; 0 until it has played.
  int iLastPoint() const { return FLastPoint; }
  void SetiLastPoint(int aValue) { FLastPoint = aValue; }
  // The project read from the working copy; none until it was read, and none again once it
  // was released (a failed opening).
  TMarkProject* iProject() const { return FMarkProject.get(); }
  void SetiProject(std::unique_ptr<TMarkProject> aValue);
  TPlayerWhat iPlayerWhat() const { return FPlayWath; }
  void SetiPlayerWhat(TPlayerWhat aValue) { FPlayWath = aValue; }
  // Index in the play list of the mark started last.
  int iPlayingIndex() const { return FPlayingIndex; }
  void SetiPlayingIndex(int aValue) { FPlayingIndex = aValue; }
  // The point note the player paused at last (0-based), -1 when none: a return to this
  // project does not pause at it again.
  int iHeldNote() const { return FHeldNote; }
  void SetiHeldNote(int aValue) { FHeldNote = aValue; }
  // The media file beside the project.
  QString iMediaFullName() const { return FMediaFullName; }
  void SetiMediaFullName(const QString& aValue) { FMediaFullName = aValue; }
  // A pair: setting one sets the other to the opposite. Both are false at first.
  bool iPlaying() const { return FPlaying; }
  void SetiPlaying(bool aValue) {
    FPlaying = aValue;
    FStoped = !aValue;
  }
  bool iStoped() const { return FStoped; }
  void SetiStoped(bool aValue) {
    FStoped = aValue;
    FPlaying = !aValue;
  }

private:
  QStringList FPlayList;
  int FLastPoint = 0;
  std::unique_ptr<TMarkProject> FMarkProject;
  TPlayerWhat FPlayWath = pwTrecho;
  int FPlayingIndex = 0;
  int FHeldNote = -1;
  QString FMediaFullName;
  bool FStoped = false;
  bool FPlaying = false;
};

} // namespace od
