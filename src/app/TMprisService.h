#pragma once
// The player's remote control on the session bus (MPRIS: media keys, the desktop's sound menu,
// playerctl). While a presentation is open the program offers org.mpris.MediaPlayer2.ovrimo_dezire
// with the root and the Player interfaces at /org/mpris/MediaPlayer2; the name goes when the
// presentation ends (a presentation opened afresh in its place keeps it).
//
// A thin layer over what the presentation offers anyone: the viewer's play, pause, next and
// previous mark (Page Down/Page Up), seek (Left/Right) and volume, the manager's open projects.
// A track is an entry of the play list: its mark's name is the title, the project's name the
// album, the mark's span the length, and Position counts from the mark's start; its address
// (xesam:url) is the project file's, with the mark's name as a moment link gives it
// ("file:///aulas/Aula%201.mmrk#mark=Abertura"), not the media's: the lesson is what the user
// opened and what OpenUri opens again at that mark, and one media file may serve several lessons.
// With no mark (an empty play list) the track is the whole media, and its address the project
// file's. LoopStatus is the viewer's repeat.
//
// The track's picture (mpris:artUrl) is the first the viewer presents once the player is within
// the track, scaled to fit kArtBox and made a JPEG (some 10 KB) off the UI thread, then written
// into the cache folder's "mpris/" (CacheFolder(), a folder for the user alone), one file at a
// time: the next track's replaces it, and it goes with the name. Files a program that ended
// otherwise left are removed by the next. Media without video has none.
//
// Everything here runs on the UI thread, but for the making of the picture. A request acts on
// the presentation shown, also while a project opens on top of it or in its place.

#include <QByteArray>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtGlobal>

class QTimer;

namespace od {

// The session bus's log ("od.bus"): the remote control and one program at a time.
Q_DECLARE_LOGGING_CATEGORY(lcBus)

class TfrmManager;
class TfrmOvrimoReader;
class TfrmViewer;

class TMprisService : public QObject {
  Q_OBJECT
public:
  // Offers aBusName on the session bus while aWindow presents a project. Track ids are object
  // paths under aTrackRoot (the application's own object path).
  TMprisService(const QString& aBusName, const QString& aTrackRoot, TfrmOvrimoReader* aWindow,
                QObject* aParent = nullptr);
  ~TMprisService() override;

  // "org.mpris.MediaPlayer2.ovrimo_dezire", and the object path of both interfaces.
  static QString BaseName();
  static QString ObjectPath();
  // The box the track's picture fits in, in pixels: what a desktop's player applet or lock
  // screen shows of it, well below a video's size.
  static constexpr int kArtBox = 512;
  // Whether the name is offered now.
  bool isOffered() const { return FOffered; }

  // ---- What the interfaces read and do ----
  QString PlaybackStatus() const;
  QVariantMap Metadata() const;
  // Microseconds from the start of the track.
  qint64 Position() const;
  double Volume() const;
  void SetVolume(double aVolume);
  // The viewer's speed; a rate asked for is kept within its speeds, and 0 pauses.
  double Rate() const;
  void SetRate(double aRate);
  // The viewer's repeat: "Track" while the mark being played plays again at its end, else
  // "None". "Playlist" is not offered.
  QString LoopStatus() const;
  void SetLoopStatus(const QString& aStatus);
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool isPresenting() const;

  void Next();
  void Previous();
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  // By aOffset microseconds, as Left/Right do: the walk follows the new place.
  void Seek(qint64 aOffset);
  // To aPosition microseconds into the track aTrackId; nothing for another track (a stale
  // request) or a place outside it.
  void SetPosition(const QString& aTrackId, qint64 aPosition);
  // Opens a local project file as the open dialog does; false for anything else.
  bool OpenUri(const QString& aUri);
  void Raise();
  void Quit();

signals:
  // The position moved otherwise than by playing (microseconds into the track).
  void Seeked(qint64 aPosition);

private:
  // Follows the presentation aManager has just shown.
  void Follow(TfrmManager* aManager);
  // aManager's presentation has ended (or the manager is gone).
  void Ended(const QObject* aManager);
  void Detach();
  void Offer();
  void Withdraw();
  // Sends PropertiesChanged for what differs from what was sent last, from the event loop.
  void ScheduleUpdate();
  void Update();
  QVariantMap ChangingProperties() const;
  // The track's picture: a player report (the time, aMs; a picture presented), and the picture
  // written; the file removed.
  void TimeReported(qint64 aMs);
  void PicturePresented();
  // Makes the picture once the player is within the track and shows a picture of it: off the
  // UI thread, then written here (ArtMade).
  void ConsiderArt();
  void MakeArt();
  void ArtMade();
  void RemoveArt();
  // Whether requests may act now: a presentation is open.
  bool Ready() const;

  // The current track: its id, title, start and length in ms, and its address: the project's
  // file, with the mark's name after "#mark=" (a link OpenUri takes back).
  struct TTrack {
    QString FId;
    QString FTitle;
    QString FAlbum;
    QUrl FUrl;
    qint64 FStart = 0;
    qint64 FLength = 0;
  };
  bool CurrentTrack(TTrack& aTrack) const;

  QString FBusName;
  QString FTrackRoot;
  QPointer<TfrmOvrimoReader> FWindow;
  QPointer<TfrmManager> FManager;
  QPointer<TfrmViewer> FViewer;
  QList<QMetaObject::Connection> FConnections;
  // The object the two interfaces hang on.
  QObject* FObject;
  bool FOffered = false;
  QVariantMap FSent;
  QTimer* FUpdate;
  bool FSeekOwed = false;
  // The current track as Update found it last (its span in ms), whether the player has been
  // within it since and presented a picture after that, and the track the picture in FArtFile
  // is of.
  QString FTrackId;
  qint64 FTrackStart = 0;
  qint64 FTrackLength = 0;
  bool FInTrack = false;
  bool FPictureInTrack = false;
  QString FArtTrack;
  QString FArtFile;
  // The picture as a JPEG, and how long it took to make.
  struct TArt {
    QByteArray FJpeg;
    qint64 FMs = 0;
  };
  QFutureWatcher<TArt>* FArtJob;
  int FArtCount = 0;
  bool FArtFolderSwept = false;
};

} // namespace od
