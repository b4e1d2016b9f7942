/*
 * Shows the open presentation to the desktop as an MPRIS media player on the session bus. The
 * service stays off the bus until Follow is handed a presentation; it then connects to the viewer
 * and its player and claims the name. Two adaptors on one plain object pass clients' reads and
 * requests to the service, which reads the viewer and project afresh. Player and viewer signals
 * only arm a zero timer; its Update compares the properties with those last sent and signals the
 * differences. The track's picture takes a side path: pixels from the player, a JPEG made on a
 * pool thread, a cache file, then Metadata.
 */
#include "app/TMprisService.h"

#include "app/FileAssociation.h"
#include "app/TfrmOvrimoReader.h"
#include "common/AppPath.h"
#include "common/MomentLink.h"
#include "marks/MarkProject.h"
#include "playback/TMarkCheck.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"
#include "projects/ProjectEntry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>
#include <memory>
#include <signal.h>
#include <sys/types.h>
#include <utility>

namespace od {

namespace {

const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
// Must stay equal to the text in TPlayerAdaptor's Q_CLASSINFO, which moc needs as a literal:
// PropertiesChanged carries this name, and clients match it to the interface they read.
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
  // aObject becomes the adaptor's parent: it owns the adaptor, and registering it with
  // ExportAdaptors is what puts the adaptor's properties and slots on the bus.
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

// Holds no state of its own: a read is answered from the service at that moment, so a client that
// polls gets current values even between two PropertiesChanged signals. Times here are in
// microseconds, as MPRIS has them; the service turns them into the player's milliseconds.
class TPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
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
    // Joins signal to signal: QtDBus sends out the signals of the adaptor, not those of the
    // service, so without this link Seeked would not leave the program.
    connect(&aService, &TMprisService::Seeked, this, &TPlayerAdaptor::Seeked);
  }
  QString PlaybackStatus() const { return FService.PlaybackStatus(); }
  double Rate() const { return FService.Rate(); }
  void SetRate(double aRate) { FService.SetRate(aRate); }
  QString LoopStatus() const { return FService.LoopStatus(); }
  void SetLoopStatus(const QString& aStatus) { FService.SetLoopStatus(aStatus); }
  // The first and last speeds serve as the limits, so kSpeeds must stay in ascending order;
  // TMprisService::SetRate clamps to the same two.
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
  // The trailing QDBusMessage is filled in by QtDBus with the call itself and is no argument for
  // the client, who sees OpenUri with the address alone.
  void OpenUri(const QString& Uri, const QDBusMessage& aCall) {
    if (FService.OpenUri(Uri)) return;
    // Holds back the empty answer QtDBus would send when the slot returns; otherwise the caller
    // would get a success as well as the error below.
    aCall.setDelayedReply(true);
    QDBusConnection::sessionBus().send(aCall.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("only local files open here")));
  }

signals:
  void Seeked(qlonglong Position);

private:
  TMprisService& FService;
};

} // namespace

// Claims nothing on the bus yet: that waits for the window's PresentationShown. aBusName is the
// full name to register, and aTrackRoot the object path under which the track ids are built.
TMprisService::TMprisService(const QString& aBusName, const QString& aTrackRoot,
                             TfrmOvrimoReader* aWindow, QObject* aParent)
    : QObject(aParent), FBusName(aBusName), FTrackRoot(aTrackRoot), FWindow(aWindow),
      FObject(new QObject(this)), FUpdate(new QTimer(this)),
      FArtJob(new QFutureWatcher<TArt>(this)) {
  // The pointers are not kept, as FObject owns both adaptors. They have to be attached before
  // Offer registers FObject.
  new TRootAdaptor(FObject, *this);
  new TPlayerAdaptor(FObject, *this);
  FUpdate->setSingleShot(true);
  // An interval of 0 fires once control is back in the event loop, after the signal handlers now
  // running have returned.
  FUpdate->setInterval(0);
  connect(FUpdate, &QTimer::timeout, this, &TMprisService::Update);
  connect(FArtJob, &QFutureWatcherBase::finished, this, &TMprisService::ArtMade);
  connect(aWindow, &TfrmOvrimoReader::PresentationShown, this, &TMprisService::Follow);
}

// Detach comes first, so that no signal of the viewer or player arrives while the name is being
// given back; it removes the picture's file too.
TMprisService::~TMprisService() {
  Detach();
  if (FOffered) Withdraw();
}

// Clients find players by the prefix org.mpris.MediaPlayer2, so a name registered without it would
// go unnoticed.
QString TMprisService::BaseName() {
  return QStringLiteral("org.mpris.MediaPlayer2.ovrimo_dezire");
}

// MPRIS fixes this path for every player; only the bus name tells players apart.
QString TMprisService::ObjectPath() {
  return QStringLiteral("/org/mpris/MediaPlayer2");
}

// ---- Following the presentation -----------------------------------------------------------

void TMprisService::Follow(TfrmManager* aManager) {
  if (!aManager) return;
  // The same presentation shown again keeps its connections, since connecting twice would run each
  // handler twice. A new viewer under the same manager counts as a change, because the connections
  // belong to the viewer and its player.
  if (aManager != FManager || aManager->Viewer() != FViewer) {
    Detach();
    FManager = aManager;
    FViewer = aManager->Viewer();
    // Captures the manager's address only to compare it in Ended: by the time destroyed is emitted
    // there is no whole TfrmManager left to call.
    const auto ended = [this, aManager] { Ended(aManager); };
    FConnections << connect(aManager, &TfrmManager::Closed, this, ended);
    FConnections << connect(aManager, &QObject::destroyed, this, ended);
    if (TfrmViewer* viewer = FViewer) {
      const auto changed = [this] { ScheduleUpdate(); };
      TPasLibVlcPlayer* player = viewer->Player();
      using P = TPasLibVlcPlayer;
      // Signals in one braced list must share a signature; OnMediaPlayerTimeChanged carries the
      // time and so is connected apart.
      for (auto signal : {&P::OnMediaPlayerPaused, &P::OnMediaPlayerResumed,
                          &P::OnMediaPlayerStopped, &P::OnMediaPlayerEndReached})
        FConnections << connect(player, signal, this, changed);
      // Leads to an Update during plain playback too, but Position is not among the compared
      // properties, so nothing goes out unless something else changed, such as the track.
      FConnections << connect(player, &P::OnMediaPlayerTimeChanged, this, changed);
      FConnections << connect(player, &P::OnMediaPlayerTimeChanged, this,
                              &TMprisService::TimeReported);
      FConnections << connect(player, &P::OnPicturePresented, this,
                              &TMprisService::PicturePresented);
      FConnections << connect(player, &P::OnMediaPlayerLengthChanged, this, changed);
      // Only notes the seek here; Update emits Seeked later, with the position read at that time.
      FConnections << connect(player, &P::OnMediaPlayerSeeked, this, [this] {
        FSeekOwed = true;
        ScheduleUpdate();
      });
      FConnections << connect(viewer->MarkCheck(), &TMarkMonitor::MarkEntered, this, changed);
      FConnections << connect(viewer, &TfrmViewer::VolumeChanged, this, changed);
      FConnections << connect(viewer, &TfrmViewer::SpeedChanged, this, changed);
      FConnections << connect(viewer, &TfrmViewer::RepeatChanged, this, changed);
      FConnections << connect(viewer, &QObject::destroyed, this, ended);
    }
  }
  Offer();
  ScheduleUpdate();
}

// Reached from the manager's Closed and destroyed and from the viewer's destroyed, so it may run
// several times for one presentation. An end reported for a manager no longer followed is ignored;
// with FManager already null it goes on, and Detach then finds little left to clear.
void TMprisService::Ended(const QObject* aManager) {
  if (FManager && FManager.data() != aManager) return;
  Detach();
  // A presentation opened afresh closes the one before it first, then shows itself in the same
  // call: the name stays when it has.
  QTimer::singleShot(0, this, [this] {
    if (!FManager) Withdraw();
  });
}

// Undoes what Follow set up but leaves the name on the bus, which is Withdraw's part. With the
// track ids emptied, a picture still being made for the old presentation is dropped when ArtMade
// gets it.
void TMprisService::Detach() {
  for (const QMetaObject::Connection& connection : std::as_const(FConnections))
    disconnect(connection);
  FConnections.clear();
  FManager = nullptr;
  FViewer = nullptr;
  // Another lesson's tracks may have the same ids: nothing of this one's picture stays.
  RemoveArt();
  FTrackId.clear();
  FInTrack = false;
  FPictureInTrack = false;
}

// Does nothing when already offered. After a failure FOffered stays false, so ScheduleUpdate and
// Update stay idle, and the next Follow tries again.
void TMprisService::Offer() {
  if (FOffered) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object goes up before the name: clients react to the name's appearance and would otherwise
  // ask an object that is not there yet.
  if (!bus.registerObject(ObjectPath(), FObject, QDBusConnection::ExportAdaptors)) {
    qCInfo(lcBus).noquote() << "the remote control's object cannot be registered";
    return;
  }
  // Without queueing the answer is final at once: either the name is ours or another connection
  // holds it. Queued, the name could come to us later, unnoticed by FOffered.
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

// Stops a pending Update and takes Offer back in reverse order, the name before the object, so
// that no client finds the name with nothing behind it. Calling it when nothing is offered does no
// harm beyond removing the picture.
void TMprisService::Withdraw() {
  FUpdate->stop();
  RemoveArt();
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

// The properties whose changes are announced. Position is left out because it moves all the time:
// MPRIS has clients reckon it from Rate and learn of jumps through Seeked. The adaptors' other
// properties are constants.
QVariantMap TMprisService::ChangingProperties() const {
  return {{QStringLiteral("PlaybackStatus"), PlaybackStatus()},
          {QStringLiteral("Metadata"), Metadata()},
          {QStringLiteral("Volume"), Volume()},
          {QStringLiteral("Rate"), Rate()},
          {QStringLiteral("LoopStatus"), LoopStatus()},
          {QStringLiteral("CanGoNext"), CanGoNext()},
          {QStringLiteral("CanGoPrevious"), CanGoPrevious()}};
}

// The order matters: first the track and its bounds, then the picture, which depends on them, then
// the snapshot of the properties, and Seeked last.
void TMprisService::Update() {
  if (!FOffered) return;
  TTrack track;
  if (!CurrentTrack(track)) track = {};
  // The whole media's length comes once the media has been read.
  FTrackStart = track.FStart;
  // Refreshed on each run, not only for a new track. While the media's length is unknown the whole
  // media has length 0, so no time lies within it; once the length is known, the next time report
  // can set FInTrack.
  FTrackLength = track.FLength;
  if (track.FId != FTrackId) {
    FTrackId = track.FId;
    // A new track: whether the player is there yet is where it is now; the times reported
    // before were of the track before.
    const qint64 at = FViewer ? FViewer->Player()->GetVideoPosInMs() : -1;
    FInTrack = !FTrackId.isEmpty() && at >= FTrackStart && at < FTrackStart + FTrackLength;
    FPictureInTrack = false;
  }
  ConsiderArt();
  const QVariantMap now = ChangingProperties();
  QVariantMap changed;
  // A key missing from FSent gives an invalid QVariant, which differs from the present value, so
  // that property is sent.
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (FSent.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  FSent = now;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!changed.isEmpty()) {
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath(), kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The three arguments of PropertiesChanged: the interface, the changed values, and the names
    // of properties that changed without a value given. The last is empty because the values are
    // all sent along.
    signal << kPlayerInterface << changed << QStringList();
    bus.send(signal);
  }
  // Sent after the properties, so that a client already knows the new track when it gets a
  // position within it. The exchange clears the debt, so several seeks before one Update make a
  // single Seeked.
  if (std::exchange(FSeekOwed, false)) emit Seeked(Position());
}

// ---- The track's picture ----------------------------------------------------------------

void TMprisService::TimeReported(qint64 aMs) {
  // Until the player says it is within the track, the pictures are of where it was: the mark
  // before, or the place a seek left.
  if (!FTrackId.isEmpty() && aMs >= FTrackStart && aMs < FTrackStart + FTrackLength)
    FInTrack = true;
  ConsiderArt();
}

// A picture counts for the track only once a reported time has been within it; one presented
// earlier may still show the place left behind.
void TMprisService::PicturePresented() {
  if (FInTrack) FPictureInTrack = true;
  ConsiderArt();
}

void TMprisService::ConsiderArt() {
  // Equal ids mean this track's picture was already tried. Update, TimeReported and
  // PicturePresented all come through here, so this test keeps one track from starting a job with
  // each picture.
  if (!FOffered || !FViewer || !FInTrack || FTrackId.isEmpty() || FArtTrack == FTrackId) return;
  // Playing, the next picture is the track's; paused or stopped, the one shown is the last
  // there will be.
  if (!FPictureInTrack && FViewer->Player()->IsPlay()) return;
  MakeArt();
}

namespace {

// Removes the pictures of programs that are gone (named "<pid>-<n>.jpg"), which ended without
// removing theirs.
void SweepArtFolder(const QDir& aFolder) {
  const QString own = QString::number(QCoreApplication::applicationPid());
  const QStringList names = aFolder.entryList({QStringLiteral("*.jpg")}, QDir::Files);
  for (const QString& name : names) {
    const QString pid = name.section(u'-', 0, 0);
    bool number = false;
    const qint64 id = pid.toLongLong(&number);
    // Besides names that hold no number and this program's own files, it skips what kill would not
    // take as a single process: 0 means the caller's process group, and a number beyond pid_t
    // would be cut to another one.
    if (!number || pid == own || id <= 0 || id > std::numeric_limits<pid_t>::max()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone says it is
    // gone: EPERM means it lives under another user. So "4321-7.jpg" goes only when there is no
    // process 4321.
    if (::kill(pid_t(id), 0) == 0 || errno != ESRCH) continue;
    QFile::remove(aFolder.filePath(name));
  }
}

} // namespace

// Called from ConsiderArt alone, which has made sure of FViewer and FTrackId.
void TMprisService::MakeArt() {
  const TPasLibVlcPlayer* player = FViewer->Player();
  const TVideoPicture picture = player->PresentedPicture();
  // None yet: the first that comes.
  if (picture.isNull() && player->Visible()) return;
  // The track before's goes; this one's is tried once, whether it works or not.
  RemoveArt();
  // Set after RemoveArt, which clears it, and before the job starts: from here ConsiderArt turns
  // back for this track, and ArtMade can tell whose picture arrives.
  FArtTrack = FTrackId;
  if (picture.isNull()) return;
  // Turning a large picture into RGB and a JPEG takes tens of milliseconds (a 1920x1080 one,
  // 50 ms on a busy machine), which the pictures presented meanwhile would wait for here. The
  // handle keeps the picture's pixels as they are until it goes.
  const QSize shape = player->VideoShape();
  // Shared because the pool takes a copyable function, while a QPromise can only be moved.
  auto promise = std::make_shared<QPromise<TArt>>();
  // Watching the new future lets go of an earlier job's, which runs to its end without reaching
  // ArtMade.
  FArtJob->setFuture(promise->future());
  promise->start();
  // The job captures no pointer to the service or the player, so both may go while it runs.
  QThreadPool::globalInstance()->start([promise, picture, shape] {
    QElapsedTimer took;
    took.start();
    TArt art;
    QImage image = picture.ToImage();
    // The shape the picture is shown in (pixels that are not square made square), as large as
    // fits the box.
    QSize size = shape.isEmpty() ? image.size() : shape;
    // Cutting the box to the picture's size first keeps small pictures from being enlarged. With a
    // box of 400, for instance, 1600x900 becomes 400x225, while 320x240 stays as it is.
    size.scale(QSize(kArtBox, kArtBox).boundedTo(size), Qt::KeepAspectRatio);
    if (!image.isNull() && !size.isEmpty()) {
      image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      QBuffer buffer(&art.FJpeg);
      // Bytes left by a failed encoding are thrown away, so that an empty FJpeg is the one sign of
      // failure ArtMade has to test.
      if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 85)) art.FJpeg.clear();
    }
    art.FMs = took.elapsed();
    // A result is added even when there is no JPEG; ArtMade takes a future without results as a
    // job that did not finish.
    promise->addResult(art);
    promise->finish();
  });
}

// Runs in the service's own thread through the watcher, so it may touch the members. By now the
// track may have changed, hence the tests before anything is written.
void TMprisService::ArtMade() {
  const QFuture<TArt> job = FArtJob->future();
  // Another track since, or the name gone: for nothing.
  if (job.resultCount() == 0 || !FOffered || FArtTrack.isEmpty() || FArtTrack != FTrackId ||
      !FArtFile.isEmpty())
    return;
  const TArt art = job.result();
  // FArtTrack stays set on this and the later failures, so the same track is not tried again.
  if (art.FJpeg.isEmpty()) return;
  const QDir folder(CacheFolder() + QStringLiteral("mpris"));
  if (!folder.mkpath(QStringLiteral(".")) ||
      !QFile::setPermissions(folder.path(),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    qCInfo(lcBus).noquote() << QStringLiteral("mpris art: no folder %1").arg(folder.path());
    return;
  }
  // Once in the service's life, and only when there is a first picture to store, since the folder
  // is known to exist by then.
  if (!std::exchange(FArtFolderSwept, true)) SweepArtFolder(folder);
  // A new name for each picture: a desktop keeps what it read of an address.
  const QString path = folder.filePath(
      QStringLiteral("%1-%2.jpg").arg(QCoreApplication::applicationPid()).arg(++FArtCount));
  // QSaveFile gives the file its name only on commit, so a full disk leaves no half-written
  // picture there.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(art.FJpeg) != art.FJpeg.size() ||
      !file.commit()) {
    qCInfo(lcBus).noquote() << QStringLiteral("mpris art: %1 cannot be written").arg(path);
    return;
  }
  // Set only after the commit, so Metadata names the address of a complete file. The Update
  // scheduled below finds Metadata changed and announces it.
  FArtFile = path;
  qCDebug(lcBus).noquote() << QStringLiteral("mpris art file=%1 ms=%2").arg(path).arg(art.FMs);
  ScheduleUpdate();
}

// Clearing FArtTrack as well makes a job still running worthless to ArtMade and lets ConsiderArt
// try the track again.
void TMprisService::RemoveArt() {
  if (!FArtFile.isEmpty()) QFile::remove(FArtFile);
  FArtFile.clear();
  FArtTrack.clear();
}

// ---- The state ----------------------------------------------------------------------------

bool TMprisService::isPresenting() const {
  // What the methods below rely on before they follow FManager, FViewer or iMarkProject() without
  // further tests.
  return FManager && FViewer && !FManager->isClosed() && FManager->iMarkProject();
}

bool TMprisService::Ready() const {
  return isPresenting();
}

// Fills aTrack with the mark being played or, failing one, the whole media; times are in
// milliseconds. On false aTrack is untouched. For the whole media FStart is not written, so
// callers must pass a fresh TTrack, not one used before.
bool TMprisService::CurrentTrack(TTrack& aTrack) const {
  if (!isPresenting()) return false;
  const TProjectEntry* entry = FManager->iMarkProject();
  const TMarkInfo* info = entry->iMarkInfo();
  TMarkProject* project = info->iProject();
  if (!project) return false;
  const QString& root = FTrackRoot;
  const QFileInfo file(entry->iFullName());
  aTrack.FAlbum = file.completeBaseName();
  const qint64 media = FViewer->Player()->GetVideoLenInMs();
  const int index = info->iPlayingIndex();
  // An index outside the list, or an entry the project cannot find, falls through to the whole
  // media.
  const QStringList& list = info->iPlayList();
  const TMark* mark =
      index >= 0 && index < list.size() ? project->FindMark(list.at(index)) : nullptr;
  if (!mark) {
    // The whole media.
    aTrack.FId = QStringLiteral("%1/Project%2/Media").arg(root).arg(entry->iID());
    aTrack.FTitle = aTrack.FAlbum;
    aTrack.FLength = media;
    aTrack.FUrl = QUrl::fromLocalFile(file.absoluteFilePath());
    return true;
  }
  // Built from the mark's index, not its name: a D-Bus object path allows only letters, digits and
  // underscores between its slashes, and a name may hold anything.
  aTrack.FId = QStringLiteral("%1/Project%2/Mark%3").arg(root).arg(entry->iID()).arg(index);
  aTrack.FTitle = mark->iNome();
  aTrack.FUrl = MomentLinkUrl({file.absoluteFilePath(), mark->iNome(), {}});
  aTrack.FStart = mark->iPointIni();
  // A mark that reaches past the media's end ends with it.
  qint64 end = mark->iPointFim();
  // With the media 100000 ms long, a mark from 95000 to 120000 gets a length of 5000, and one that
  // starts past the end gets 0. While the media's length is unknown (0) the mark's own end holds.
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

// Without a track it gives only the id MPRIS reserves for "no track"; a client must not use that
// one in SetPosition.
QVariantMap TMprisService::Metadata() const {
  TTrack track;
  if (!CurrentTrack(track))
    return {{QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
  QVariantMap metadata = {
      {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track.FId))},
      {QStringLiteral("mpris:length"), qlonglong(track.FLength * 1000)},
      {QStringLiteral("xesam:title"), track.FTitle},
      {QStringLiteral("xesam:album"), track.FAlbum},
      {QStringLiteral("xesam:url"), track.FUrl.toString(QUrl::FullyEncoded)}};
  // The ids are compared because the track may have changed since the file was written; the old
  // picture must not go out with the new title.
  if (FArtTrack == track.FId && !FArtFile.isEmpty())
    metadata.insert(QStringLiteral("mpris:artUrl"),
                    QUrl::fromLocalFile(FArtFile).toString(QUrl::FullyEncoded));
  return metadata;
}

qint64 TMprisService::Position() const {
  TTrack track;
  if (!CurrentTrack(track)) return 0;
  const qint64 at = FViewer->Player()->GetVideoPosInMs() - track.FStart;
  // Counted from the track's start and kept within it. For a track from 10000 ms, 5000 long, the
  // player at 12500 gives 2500000 microseconds, and at 9000, still before the mark, 0.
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

QString TMprisService::LoopStatus() const {
  return FViewer && FViewer->Repeat() ? QStringLiteral("Track") : QStringLiteral("None");
}

void TMprisService::SetLoopStatus(const QString& aStatus) {
  if (!Ready()) return;
  // The play list does not start over at its end: "Playlist", like anything else, changes
  // nothing, and the status read back says so.
  if (aStatus == QStringLiteral("Track"))
    FViewer->SetRepeat(true);
  else if (aStatus == QStringLiteral("None"))
    FViewer->SetRepeat(false);
}

double TMprisService::Volume() const {
  return FViewer ? FViewer->Volume() / 100.0 : 0.0;
}

void TMprisService::SetVolume(double aVolume) {
  if (!Ready() || !(aVolume == aVolume)) return; // NaN: nothing
  // Limits first, then rounds to whole percent: 0.456 becomes 46 and 1.5 becomes 100. Volume()
  // reads the rounded value back, so a client may see 0.46 after setting 0.456.
  FViewer->SetVolume(qRound(qBound(0.0, aVolume, 1.0) * 100));
}

bool TMprisService::CanGoNext() const {
  if (!isPresenting()) return false;
  const TMarkInfo* info = FManager->iMarkProject()->iMarkInfo();
  // An index of -1 gives 0 here, so with no mark playing the first entry of a list that is not
  // empty counts as the next.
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
  // The viewer offers a toggle, so the state is tested first: a second Play must not pause. Pause
  // does the same the other way round.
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
  // Microseconds become milliseconds, and the result is held within int before the cast, which
  // would otherwise wrap a huge offset into a jump elsewhere. An offset of -5000000 seeks 5000 ms
  // back; less than 1000 either way becomes 0.
  FViewer->SeekBy(int(qBound(lowest, aOffset / 1000, highest)));
}

void TMprisService::SetPosition(const QString& aTrackId, qint64 aPosition) {
  TTrack track;
  // The id says which track the client had in mind: a request that arrives after the track changed
  // is dropped instead of moving within the new one.
  if (!Ready() || !CurrentTrack(track) || aTrackId != track.FId) return;
  // Out of range is ignored, not clamped, as MPRIS asks. In range, 2500000 in a track starting at
  // 10000 ms seeks to 12500.
  if (aPosition < 0 || aPosition > track.FLength * 1000) return;
  // As the track bar seeks: the end of the last mark waits there, and says so.
  FViewer->SeekTo(track.FStart + aPosition / 1000, false);
}

// True means the address was handed to the window, not that the project opened; false makes the
// adaptor answer with an error.
bool TMprisService::OpenUri(const QString& aUri) {
  const QUrl url(aUri);
  if (!url.isLocalFile() || !FWindow) return false;
  FWindow->OpenHandedProject(aUri);
  return true;
}

void TMprisService::Raise() {
  if (FWindow) FWindow->Raise();
}

// The window is also the timer's context: if it is destroyed before the timer fires, the close is
// dropped.
void TMprisService::Quit() {
  // The answer goes out first; the window's close ends the program.
  if (FWindow) QTimer::singleShot(0, FWindow.data(), &QWidget::close);
}

} // namespace od

#include "TMprisService.moc"
