#pragma once
// The media player control: plays one media file through libvlc, which decodes it, keeps its
// clock and plays its sound, and hands each picture to the player in memory. The player keeps
// the picture presented last and gives it to its video surface (TVideoSurface), which draws it.
// Every operation is called on the UI thread and every signal is raised there. Times are
// milliseconds from the start of the media.
//
// The program has one libvlc instance, made on the first Play. On Qt's offscreen platform
// (tests, CI) libvlc's dummy audio output is used; the pictures are taken all the same. Where
// the audio output cannot be opened (no sound server, no sound card), every player of the
// process goes on through the dummy one from the first failure on, and "od.playback" says so
// once.

#include "playback/TMonitorPlayer.h"
#include "playback/TVideoPicture.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

struct libvlc_media_player_t;

namespace od {

class TVlcReports;
class TVlcPictures;
class TTrackReader;
class TVideoSurface;

class TPasLibVlcPlayer : public QObject, public TMonitorPlayer {
  Q_OBJECT
public:
  // The states of libvlc's media player. Paused also covers a pause that has been asked for
  // and that libvlc has not yet carried out.
  enum class TPlayerState {
    NothingSpecial,
    Opening,
    Buffering,
    Playing,
    Paused,
    Stopped,
    Ended,
    Error
  };

  explicit TPasLibVlcPlayer(QObject* aParent = nullptr);
  ~TPasLibVlcPlayer() override;

  // Stops what plays and waits for it, then opens aMrl (a file path) and starts it from its
  // beginning. Returns before playback has begun; a SetVideoPosInMs right after it takes
  // effect. A file that is missing or cannot be played, or a libvlc that cannot start, is
  // reported through OnMediaPlayerError once the caller has returned.
  void Play(const QString& aMrl) override;
  // Acts only in the Playing state.
  void Pause() override;
  // Acts only in the Paused state.
  void Resume();
  // Returns once the player no longer plays; OnMediaPlayerStopped follows from the event loop.
  void Stop() override;
  // True exactly in the Playing state.
  bool IsPlay() const override;
  TPlayerState State() const;
  // A media is under way: from Play until its stop has been reported (opening, playing,
  // paused). False once it ended, failed or was stopped.
  bool HasMedia() const override { return FHasMedia; }

  // 0 when no media is loaded.
  qint64 GetVideoPosInMs() const override;
  // Seeks. When the player is not Playing, OnMediaPlayerTimeChanged(aMs) is raised inside
  // this call (if aMs differs from the time last reported). A negative time counts as 0.
  void SetVideoPosInMs(qint64 aMs) override;
  // 0 while the length is not known.
  qint64 GetVideoLenInMs() const override;
  // The position and the length as FormatTime (common/TimeFormat.h) writes them.
  QString GetVideoPosStr(const QString& aFmt) const;
  QString GetVideoLenStr(const QString& aFmt) const;

  // Where the pictures are drawn from now on (none: nowhere); it is given the picture presented
  // now at once. The player does not own it.
  void SetVideoSurface(TVideoSurface* aSurface);
  TVideoSurface* VideoSurface() const;
  // Whether the video surface shows (false without one); false hides it.
  bool Visible() const;
  void SetVisible(bool aVisible);
  // The picture presented last: what the video surface draws. Null before the first picture of
  // a media, for media without video, and once Stop (or a Play) has stopped the media; at the
  // media's end its last picture stays.
  const TVideoPicture& PresentedPicture() const { return FPresented; }
  // The shape the picture is shown in: the video's size with its pixels' aspect applied (a
  // 720x576 picture of 16:11 pixels is 1047x576), turned as the media says; empty while not
  // known.
  QSize VideoShape() const;
  // Whether subtitles are drawn; applies from the next Play.
  bool SpuShow() const { return FSpuShow; }
  void SetSpuShow(bool aShow) { FSpuShow = aShow; }
  // The picture format of snapshots ("png", "jpg": an image format Qt writes).
  QString SnapShotFmt() const { return FSnapShotFmt; }
  void SetSnapShotFmt(const QString& aFormat) { FSnapShotFmt = aFormat; }
  // Writes the picture presented now, in its shape (VideoShape), into aFile, replacing what the
  // file holds (WriteFileAtomic). True once the file holds all of it; false when there is no
  // picture (see PresentedPicture) or it could not be written (a full disk too), aFile then as
  // it was. Asks nothing of libvlc.
  bool TakeSnapshot(const QString& aFile);

  // The sound: volume 0 to 100 (percent of the media's own level) and mute. Kept by the
  // control and applied to every media it plays.
  int Volume() const { return FVolume; }
  void SetVolume(int aVolume);
  bool Mute() const { return FMute; }
  void SetMute(bool aMute);

  // The speed: media time played per unit of wall time, 1 the media's own; kept by the control
  // and applied to every media it plays. Outside [0.25, 4] it is taken to the nearer end.
  // libvlc keeps the pitch of the sound (its "scaletempo" audio filter, on by default).
  double Rate() const override { return FRate; }
  void SetRate(double aRate);
  // The media's picture duration (ms) and the age of the time last reported; see TMonitorPlayer.
  double FrameMs() const override { return FFrameMs; }
  qint64 ReportAgeNs() const override;

  // The media's audio and subtitle tracks as libvlc lists them, once the media has been opened
  // (empty before, and for media without any). A track's name comes from the media (or from
  // libvlc, "Track 2"): plain text. "Off" is not listed: a subtitle track of -1.
  struct TTrack {
    int FId = -1;
    // libvlc's name for it ("Track 2 - [English]"), which the choices remembered match by.
    QString FName;
    // The media's language tag for it ("eng", "pt-BR"), and its own title; empty when the
    // media gives none (a subtitle file added, a container without them).
    QString FLanguage;
    QString FTitle;
  };
  QList<TTrack> AudioTracks() const;
  QList<TTrack> SubtitleTracks() const;
  // The track in use; -1 when none.
  int AudioTrack() const;
  int SubtitleTrack() const;
  // Puts track aId in use (-1: subtitles off); false when the media has no such track.
  bool SetAudioTrack(int aId);
  bool SetSubtitleTrack(int aId);
  // Adds the subtitle file aPath to the media under way (or to the next one opened), put in use
  // when aSelect; its track is listed once libvlc has read it. False when libvlc refuses it.
  // Files beside the media with its name (Aula.srt, Aula.pt.srt, .vtt, .ass, .ssa, .sub...)
  // need no adding: libvlc finds those itself when it opens the media.
  bool AddSubtitleFile(const QString& aPath, bool aSelect);

  // Arguments added to the program's libvlc instance when it is made; for tests that need a
  // libvlc that cannot start. No effect once the instance exists.
  static void SetExtraLibVlcArgs(const QStringList& aArgs);
  // Starts making the program's libvlc instance on a worker thread, for a program that is
  // about to play: the first player takes it from there instead of making it then. Call once
  // the application object exists.
  static void PrepareLibVlc();

signals:
  // The play time has changed (the value read back from the player on the UI thread).
  void OnMediaPlayerTimeChanged(qint64 aTime);
  // The length of the media is known or has changed.
  void OnMediaPlayerLengthChanged(qint64 aLength);
  // The player has stopped playing the media it was given: by Stop, by a new Play, at the
  // end of the media or after a failure. Raised once per media.
  void OnMediaPlayerStopped();
  // The media has played to its end (raised before OnMediaPlayerStopped).
  void OnMediaPlayerEndReached();
  // A media file could not be played, or libvlc could not start; aMessage says so to the user.
  void OnMediaPlayerError(const QString& aMessage);
  // Pause or Resume acted, or SetVideoPosInMs asked for aTime; raised inside the call (a seek
  // before the time report it raises when not playing).
  void OnMediaPlayerPaused();
  void OnMediaPlayerResumed();
  void OnMediaPlayerSeeked(qint64 aTime);
  // SetRate changed the rate; raised inside the call.
  void OnMediaPlayerRateChanged(double aRate);
  // The media's tracks, or the ones in use, have changed; also raised once the media plays, when
  // its tracks are known.
  void OnMediaPlayerTracksChanged();
  // A new picture has been presented (PresentedPicture) and handed to the video surface. At
  // most once per turn of the event loop: pictures that libvlc showed while the UI thread was
  // busy, and that were never presented, are not reported.
  void OnPicturePresented();

private:
  friend class TVlcReports;
  bool EnsurePlayer(QString& aError);
  void HandleReports(unsigned aReports);
  // Ends the media under way; its end is reported from the event loop.
  void EndMedia(bool aEnded, bool aFailed);
  void PostError(const QString& aMessage);
  // Takes the picture libvlc showed last, if it is new, as the one presented.
  void PresentPicture();
  // No picture any more: the media stopped.
  void DropPicture();
  void ApplySound();
  // Has this player's media go on through libvlc's dummy audio output, once an audio output
  // has failed in the process; UI thread.
  void Silence();
  QList<TTrack> Tracks(bool aAudio) const;

  libvlc_media_player_t* FPlayer = nullptr;
  TVlcReports* FReports = nullptr;
  // Receives the pictures on libvlc's video thread; lives as long as the media player.
  std::unique_ptr<TVlcPictures> FPictures;
  // Tells FPictures the video's size early; made with the media player.
  std::unique_ptr<TTrackReader> FTrackReader;
  QPointer<TVideoSurface> FSurface;
  TVideoPicture FPresented;
  QString FMrl;
  bool FSpuShow = false;
  QString FSnapShotFmt = "png";
  int FVolume = 100;
  bool FMute = false;
  bool FSilent = false;
  double FRate = 1.0;
  // The picture duration of the media under way, 0 while not known.
  double FFrameMs = 0;
  // The video's size as decoded (before any turn), its pixels' aspect and its turn, from the
  // media's video track; empty while not known.
  QSize FVideoSize;
  unsigned FSarNum = 1;
  unsigned FSarDen = 1;
  bool FTransposed = false;
  // The format of the picture presented last, to notice a new one.
  TVideoFormat FPresentedFormat;
  // Reads FFrameMs and the video's shape from the media's video track, once libvlc has listed
  // it.
  void ReadVideoTrack();
  // A subtitle file added whose track libvlc has not listed yet, and the subtitle tracks listed
  // before it. libvlc puts the track of an added file in use or not as it sees fit: the first
  // report that lists it puts in use the added track (FSelectAdded) or the one wanted before.
  bool FSubtitlesAdding = false;
  bool FSelectAdded = false;
  int FSubtitlesWanted = -1;
  QList<int> FSubtitlesBeforeAdd;
  // A media is under way: from Play until its stop has been reported.
  bool FHasMedia = false;
  // Counts media begun and ended, so that a report round notices a Play or Stop made by one
  // of its handlers.
  quint64 FMediaCount = 0;
  // Reports of our own (an end, a failure), raised from the event loop in this order.
  struct TOwedReport {
    enum { Error, Ended, Stopped } FKind;
    QString FText;
  };
  QList<TOwedReport> FOwed;
  // The last Pause (Paused) or Resume (Playing) asked for, which libvlc carries out on its
  // own thread a little later; NothingSpecial when none is pending.
  TPlayerState FAsked = TPlayerState::NothingSpecial;
  // The time and length last reported; -1 and 0 before the first report of a media.
  qint64 FLastTime = -1;
  qint64 FLastLength = 0;
  // libvlc has reported a time past 0 for the media under way.
  bool FTimeSeen = false;
};

} // namespace od
