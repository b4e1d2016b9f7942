#pragma once
// The player's remote control on the session bus (MPRIS: media keys, the desktop's sound menu,
// playerctl). While a presentation is open the program offers org.mpris.MediaPlayer2.ovrimo_dezire
// with the root and the Player interfaces at /org/mpris/MediaPlayer2; the name goes when the
// presentation ends (a presentation opened afresh in its place keeps it).
//
// A thin layer over what the presentation offers anyone: the viewer's play, pause, next and
// previous mark (Page Down/Page Up), seek (Left/Right) and volume, the manager's open projects.
// A track is an entry of the play list: its mark's name is the title, the project's name the
// album, the mark's span the length, and Position counts from the mark's start. With no mark
// (an empty play list) the track is the whole media.
//
// Everything here runs on the UI thread. A request acts on the presentation shown, also while
// a project opens on top of it or in its place.

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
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
  // Whether requests may act now: a presentation is open.
  bool Ready() const;

  // The current track: its id, title, start and length in ms.
  struct TTrack {
    QString FId;
    QString FTitle;
    QString FAlbum;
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
};

} // namespace od
