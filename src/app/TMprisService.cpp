#include "app/TMprisService.h"

#include "app/FileAssociation.h"
#include "app/TfrmOvrimoReader.h"
#include "marks/MarkProject.h"
#include "playback/TMarkCheck.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "projects/ProjectEntry.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace od {

namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The interfaces. Methods and arguments keep the names MPRIS gives them: they are what
// introspection shows.
class TRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
  TRootAdaptor(QObject* aObject, TMprisService& aService)
      : QDBusAbstractAdaptor(aObject), FService(aService) {}
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Ovrimo Dezire"); }
  QString DesktopEntry() const { return DesktopIconName(); }
  QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
  QStringList SupportedMimeTypes() const { return {QString::fromLatin1(ProjectMimeType)}; }

public slots:
  void Raise() { FService.Raise(); }
  void Quit() { FService.Quit(); }

private:
  TMprisService& FService;
};

class TPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ MinimumRate)
  Q_PROPERTY(double MaximumRate READ MaximumRate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanControl)
  Q_PROPERTY(bool CanPause READ CanControl)
  Q_PROPERTY(bool CanSeek READ CanControl)
  Q_PROPERTY(bool CanControl READ CanControl)

public:
  TPlayerAdaptor(QObject* aObject, TMprisService& aService)
      : QDBusAbstractAdaptor(aObject), FService(aService) {
    connect(&aService, &TMprisService::Seeked, this, &TPlayerAdaptor::Seeked);
  }
  QString PlaybackStatus() const { return FService.PlaybackStatus(); }
  double Rate() const { return FService.Rate(); }
  void SetRate(double aRate) { FService.SetRate(aRate); }
  double MinimumRate() const { return std::begin(TfrmViewer::kSpeeds)[0]; }
  double MaximumRate() const { return std::end(TfrmViewer::kSpeeds)[-1]; }
  QVariantMap Metadata() const { return FService.Metadata(); }
  double Volume() const { return FService.Volume(); }
  void SetVolume(double aVolume) { FService.SetVolume(aVolume); }
  qlonglong Position() const { return FService.Position(); }
  bool CanGoNext() const { return FService.CanGoNext(); }
  bool CanGoPrevious() const { return FService.CanGoPrevious(); }
  // The name is offered only while a presentation is open: it can always be controlled.
  bool CanControl() const { return true; }

public slots:
  void Next() { FService.Next(); }
  void Previous() { FService.Previous(); }
  void Pause() { FService.Pause(); }
  void PlayPause() { FService.PlayPause(); }
  void Stop() { FService.Stop(); }
  void Play() { FService.Play(); }
  void Seek(qlonglong Offset) { FService.Seek(Offset); }
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    FService.SetPosition(TrackId.path(), Position);
  }
  void OpenUri(const QString& Uri, const QDBusMessage& aCall) {
    if (FService.OpenUri(Uri)) return;
    aCall.setDelayedReply(true);
    QDBusConnection::sessionBus().send(aCall.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("only local files open here")));
  }

signals:
  void Seeked(qlonglong Position);

private:
  TMprisService& FService;
};

// Looks mark aName up in aProject without moving its cursor, which others read after their own
// lookups.
const TMark* FindMark(TMarkProject* aProject, const QString& aName) {
  TMark* const cursor = aProject->iMark();
  const int index = aProject->iMarkIndex();
  const TMark* found = aProject->GetMark(aName) ? aProject->iMark() : nullptr;
  aProject->GetMark(index);
  aProject->SetiMark(cursor);
  return found;
}

} // namespace

TMprisService::TMprisService(const QString& aBusName, const QString& aTrackRoot,
                             TfrmOvrimoReader* aWindow, QObject* aParent)
    : QObject(aParent), FBusName(aBusName), FTrackRoot(aTrackRoot), FWindow(aWindow),
      FObject(new QObject(this)), FUpdate(new QTimer(this)) {
  new TRootAdaptor(FObject, *this);
  new TPlayerAdaptor(FObject, *this);
  FUpdate->setSingleShot(true);
  FUpdate->setInterval(0);
  connect(FUpdate, &QTimer::timeout, this, &TMprisService::Update);
  connect(aWindow, &TfrmOvrimoReader::PresentationShown, this, &TMprisService::Follow);
}

TMprisService::~TMprisService() {
  Detach();
  if (FOffered) Withdraw();
}

QString TMprisService::BaseName() {
  return QStringLiteral("org.mpris.MediaPlayer2.ovrimo_dezire");
}

QString TMprisService::ObjectPath() {
  return QStringLiteral("/org/mpris/MediaPlayer2");
}

// ---- Following the presentation -----------------------------------------------------------

void TMprisService::Follow(TfrmManager* aManager) {
  if (!aManager) return;
  if (aManager != FManager || aManager->Viewer() != FViewer) {
    Detach();
    FManager = aManager;
    FViewer = aManager->Viewer();
    const auto ended = [this, aManager] { Ended(aManager); };
    FConnections << connect(aManager, &TfrmManager::Closed, this, ended);
    FConnections << connect(aManager, &QObject::destroyed, this, ended);
    if (TfrmViewer* viewer = FViewer) {
      const auto changed = [this] { ScheduleUpdate(); };
      TPasLibVlcPlayer* player = viewer->Player();
      using P = TPasLibVlcPlayer;
      for (auto signal : {&P::OnMediaPlayerPaused, &P::OnMediaPlayerResumed,
                          &P::OnMediaPlayerStopped, &P::OnMediaPlayerEndReached})
        FConnections << connect(player, signal, this, changed);
      FConnections << connect(player, &P::OnMediaPlayerTimeChanged, this, changed);
      FConnections << connect(player, &P::OnMediaPlayerLengthChanged, this, changed);
      FConnections << connect(player, &P::OnMediaPlayerSeeked, this, [this] {
        FSeekOwed = true;
        ScheduleUpdate();
      });
      FConnections << connect(viewer->MarkCheck(), &TMarkMonitor::MarkEntered, this, changed);
      FConnections << connect(viewer, &TfrmViewer::VolumeChanged, this, changed);
      FConnections << connect(viewer, &TfrmViewer::SpeedChanged, this, changed);
      FConnections << connect(viewer, &QObject::destroyed, this, ended);
    }
  }
  Offer();
  ScheduleUpdate();
}

void TMprisService::Ended(const QObject* aManager) {
  if (FManager && FManager.data() != aManager) return;
  Detach();
  // A presentation opened afresh closes the one before it first, then shows itself in the same
  // call: the name stays when it has.
  QTimer::singleShot(0, this, [this] {
    if (!FManager) Withdraw();
  });
}

void TMprisService::Detach() {
  for (const QMetaObject::Connection& connection : std::as_const(FConnections))
    disconnect(connection);
  FConnections.clear();
  FManager = nullptr;
  FViewer = nullptr;
}

void TMprisService::Offer() {
  if (FOffered) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(ObjectPath(), FObject, QDBusConnection::ExportAdaptors)) {
    qCInfo(lcBus).noquote() << "the remote control's object cannot be registered";
    return;
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus.interface()->registerService(FBusName, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    bus.unregisterObject(ObjectPath());
    qCInfo(lcBus).noquote()
        << QStringLiteral("the name %1 cannot be had: no remote control").arg(FBusName);
    return;
  }
  FOffered = true;
  // A client reads everything as the name appears; changes count from here.
  FSent = ChangingProperties();
  qCDebug(lcBus).noquote() << QStringLiteral("mpris offered name=%1").arg(FBusName);
}

void TMprisService::Withdraw() {
  FUpdate->stop();
  if (!FOffered) return;
  FOffered = false;
  FSent.clear();
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(FBusName);
  bus.unregisterObject(ObjectPath());
  qCDebug(lcBus).noquote() << QStringLiteral("mpris withdrawn name=%1").arg(FBusName);
}

// ---- Telling the desktop what changed ----------------------------------------------------

void TMprisService::ScheduleUpdate() {
  // Never inside the caller: reading the project moves its cursors, and a report comes in the
  // middle of someone's work. Reports that come together make one signal.
  if (FOffered && !FUpdate->isActive()) FUpdate->start();
}

QVariantMap TMprisService::ChangingProperties() const {
  return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
          {QStringLiteral("Metadata"), Metadata()},
          {QStringLiteral("Volume"), Volume()},
          {QStringLiteral("Rate"), Rate()},
          {QStringLiteral("CanGoNext"), CanGoNext()},
          {QStringLiteral("CanGoPrevious"), CanGoPrevious()}};
}

void TMprisService::Update() {
  if (!FOffered) return;
  const QVariantMap now = ChangingProperties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (FSent.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  FSent = now;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!changed.isEmpty()) {
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath(), kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    bus.send(signal);
  }
  if (std::exchange(FSeekOwed, false)) emit Seeked(Position());
}

// ---- The state ----------------------------------------------------------------------------

bool TMprisService::isPresenting() const {
  return FManager && FViewer && !FManager->isClosed() && FManager->iMarkProject();
}

bool TMprisService::Ready() const {
  return isPresenting();
}

bool TMprisService::CurrentTrack(TTrack& aTrack) const {
  if (!isPresenting()) return false;
  const TProjectEntry* entry = FManager->iMarkProject();
  const TMarkInfo* info = entry->iMarkInfo();
  TMarkProject* project = info->iProject();
  if (!project) return false;
  const QString& root = FTrackRoot;
  aTrack.FAlbum = QFileInfo(entry->iFullName()).completeBaseName();
  const qint64 media = FViewer->Player()->GetVideoLenInMs();
  const int index = info->iPlayingIndex();
  const QStringList& list = info->iPlayList();
  const TMark* mark =
      index >= 0 && index < list.size() ? FindMark(project, list.at(index)) : nullptr;
  if (!mark) {
    // The whole media.
    aTrack.FId = QStringLiteral("%1/Project%2/Media").arg(root).arg(entry->iID());
    aTrack.FTitle = aTrack.FAlbum;
    aTrack.FLength = media;
    return true;
  }
  aTrack.FId = QStringLiteral("%1/Project%2/Mark%3").arg(root).arg(entry->iID()).arg(index);
  aTrack.FTitle = mark->iNome();
  aTrack.FStart = mark->iPointIni();
  // A mark that reaches past the media's end ends with it.
  qint64 end = mark->iPointFim();
  if (media > 0) end = qMin(end, media);
  aTrack.FLength = qMax<qint64>(0, end - aTrack.FStart);
  return true;
}

QString TMprisService::PlaybackStatus() const {
  if (!isPresenting()) return QStringLiteral("Stopped");
  const TPasLibVlcPlayer* player = FViewer->Player();
  if (!player->HasMedia()) return QStringLiteral("Stopped");
  return player->State() == TPasLibVlcPlayer::TPlayerState::Paused ? QStringLiteral("Paused")
                                                                   : QStringLiteral("Playing");
}

QVariantMap TMprisService::Metadata() const {
  TTrack track;
  if (!CurrentTrack(track))
    return {{QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
  return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track.FId))},
          {QStringLiteral("mpris:length"), qlonglong(track.FLength * 1000)},
          {QStringLiteral("xesam:title"), track.FTitle},
          {QStringLiteral("xesam:album"), track.FAlbum}};
}

qint64 TMprisService::Position() const {
  TTrack track;
  if (!CurrentTrack(track)) return 0;
  const qint64 at = FViewer->Player()->GetVideoPosInMs() - track.FStart;
  return qBound<qint64>(0, at, track.FLength) * 1000;
}

double TMprisService::Rate() const {
  return FViewer ? FViewer->Speed() : 1.0;
}

void TMprisService::SetRate(double aRate) {
  if (!Ready() || !(aRate == aRate)) return; // NaN: nothing
  // MPRIS: a rate of 0 pauses.
  if (aRate <= 0) return Pause();
  FViewer->SetSpeed(
      std::clamp(aRate, std::begin(TfrmViewer::kSpeeds)[0], std::end(TfrmViewer::kSpeeds)[-1]));
}

double TMprisService::Volume() const {
  return FViewer ? FViewer->Volume() / 100.0 : 0.0;
}

void TMprisService::SetVolume(double aVolume) {
  if (!Ready() || !(aVolume == aVolume)) return; // NaN: nothing
  FViewer->SetVolume(qRound(qBound(0.0, aVolume, 1.0) * 100));
}

bool TMprisService::CanGoNext() const {
  if (!isPresenting()) return false;
  const TMarkInfo* info = FManager->iMarkProject()->iMarkInfo();
  return info->iPlayingIndex() + 1 < info->iPlayList().size();
}

bool TMprisService::CanGoPrevious() const {
  if (!isPresenting()) return false;
  const TMarkInfo* info = FManager->iMarkProject()->iMarkInfo();
  return info->iPlayingIndex() > 0 && !info->iPlayList().isEmpty();
}

// ---- Requests -----------------------------------------------------------------------------

void TMprisService::Next() {
  if (Ready()) FViewer->NextMark();
}

void TMprisService::Previous() {
  if (Ready()) FViewer->PreviousMark();
}

void TMprisService::Play() {
  if (Ready() && !FViewer->Player()->IsPlay()) FViewer->TogglePause();
}

void TMprisService::Pause() {
  if (Ready() && FViewer->Player()->IsPlay()) FViewer->TogglePause();
}

void TMprisService::PlayPause() {
  if (Ready()) FViewer->TogglePause();
}

void TMprisService::Stop() {
  if (Ready()) FViewer->Stop();
}

void TMprisService::Seek(qint64 aOffset) {
  if (!Ready()) return;
  constexpr qint64 lowest = std::numeric_limits<int>::min();
  constexpr qint64 highest = std::numeric_limits<int>::max();
  FViewer->SeekBy(int(qBound(lowest, aOffset / 1000, highest)));
}

void TMprisService::SetPosition(const QString& aTrackId, qint64 aPosition) {
  TTrack track;
  if (!Ready() || !CurrentTrack(track) || aTrackId != track.FId) return;
  if (aPosition < 0 || aPosition > track.FLength * 1000) return;
  // As the track bar seeks: the end of the last mark waits there, and says so.
  FViewer->SeekTo(track.FStart + aPosition / 1000, false);
}

bool TMprisService::OpenUri(const QString& aUri) {
  const QUrl url(aUri);
  if (!url.isLocalFile() || !FWindow) return false;
  FWindow->OpenHandedProject(aUri);
  return true;
}

void TMprisService::Raise() {
  if (FWindow) FWindow->Raise();
}

void TMprisService::Quit() {
  // The answer goes out first; the window's close ends the program.
  if (FWindow) QTimer::singleShot(0, FWindow.data(), &QWidget::close);
}

} // namespace od

#include "TMprisService.moc"
