#pragma once
// The viewer's audio and subtitle tracks: B and V step through them, the context menu lists
// them, and a subtitle file can be added to the media. What the user chooses is remembered for
// the project (TrackChoices.h) and put back at the project's next opening, once the media plays
// and its tracks are known. Each change is said over the video and traced ("od.playback").
//
// Everything here runs on the UI thread.

#include "playback/TPasLibVlcPlayer.h"
#include "playback/TrackChoices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace od {

// The language of tag aTag ("eng", "en", "pt-BR", ISO 639-1 or -2 with a region or not) in the
// interface's language ("Inglês" / "English"); empty for no tag, a tag of no language ("und",
// "mul", "zxx") and one Qt does not know.
QString LanguageName(const QString& aTag);
// The names aTracks are shown by, in their order: the language with the track's title when it
// has one ("Português (Narração)"), libvlc's name where the media gives no language, "Faixa 2"
// where libvlc gives none either; two tracks that would be shown alike carry their number too.
QStringList ShownTrackNames(const QList<TPasLibVlcPlayer::TTrack>& aTracks);

class TMediaTracks : public QObject {
  Q_OBJECT
public:
  // The project played now, as the canonical path of its file (empty when none is open).
  using TProjectSource = std::function<QString()>;
  // Says a text over the video for a moment.
  using TFeedback = std::function<void(const QString&)>;

  TMediaTracks(TPasLibVlcPlayer* aPlayer, QWidget* aDialogParent, TProjectSource aProject,
               TFeedback aFeedback, QObject* aParent = nullptr);

  // B: the next audio track, after the last the first. V: the next subtitle track, after the
  // last none ("off"), then the first.
  void NextAudioTrack();
  void NextSubtitleTrack();
  // Puts a track in use as the user chose it (-1 subtitles off); false when there is no such
  // track.
  bool ChooseAudioTrack(int aId);
  bool ChooseSubtitleTrack(int aId);
  // Asks for a subtitle file (a file dialog over the viewer, open without waiting) and adds the
  // one chosen; AddSubtitleFile does the adding.
  void AskSubtitleFile();
  bool AddSubtitleFile(const QString& aPath);
  // Fills aMenu with the audio tracks / the subtitle tracks (with "off"), the one in use
  // checked; each line chooses its track.
  void FillAudioMenu(QMenu* aMenu);
  void FillSubtitleMenu(QMenu* aMenu);
  // Where the choices are remembered; for tests.
  void SetChoices(const TTrackChoices& aChoices) { FChoices = aChoices; }
  const TTrackChoices& Choices() const { return FChoices; }

private:
  // A checkable line in aMenu for each of aTracks (aCurrent checked) that chooses it with
  // aChoose.
  void AddTrackLines(QMenu* aMenu, const QList<TPasLibVlcPlayer::TTrack>& aTracks, int aCurrent,
                     bool (TMediaTracks::*aChoose)(int));
  // Notes the track of the subtitle file added last once libvlc lists it.
  void FindAddedTrack();
  // Puts back what was chosen for the project once its media plays.
  void RestoreWhenKnown();
  void Remember(const std::function<void(TTrackChoice&)>& aChange);
  QString TrackName(bool aAudio, int aId) const;

  TPasLibVlcPlayer* FPlayer;
  QPointer<QWidget> FDialogParent;
  TProjectSource FProject;
  TFeedback FFeedback;
  TTrackChoices FChoices;
  // The opening of the media under way has had its choices put back.
  bool FRestored = false;
  // A subtitle file added and the subtitle tracks before it: the track it brings is the first
  // one listed that was not there; the project it was added for (its choice follows).
  QString FAddedFile;
  QList<int> FTracksBeforeFile;
  QString FAddedFor;
  // The subtitle track of the file the user added to the media under way; -1 when none.
  int FFileTrack = -1;
};

} // namespace od
