// Every libvlc call of the program is in this file.
//
// Threads: libvlc reports from threads of its own, and sometimes from the caller's thread
// inside a call (a stop sends its report before returning). A report only records a flag in
// TVlcReports and posts one event to the UI thread if none is pending; the UI thread then
// reads the current values back from the player. A report never calls libvlc (doing so from
// inside a libvlc report deadlocks) and never waits for the UI thread (which may be inside a
// Stop that waits for libvlc). The reports are detached before the player is released, and
// Qt drops events posted to an object that has been destroyed.
//
// Pictures come through libvlc's memory video output, on libvlc's video thread, to
// TVlcPictures: it gives libvlc buffers of a ring to copy each picture into, and when libvlc
// asks for a picture to be shown (at the picture's own time) it notes the picture as the one
// shown last and records a report like any other. On the UI thread the player takes the picture
// shown last as the one presented and hands it to its video surface; pictures shown while the
// UI thread was busy go unseen, as on a screen that was not redrawn. The video thread never
// calls libvlc or touches the player, and takes no lock that the UI thread holds while it
// waits for libvlc.

#include "playback/TPasLibVlcPlayer.h"

#include "common/Log.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "common/TimeFormat.h"
#include "playback/MediaKind.h"
#include "playback/PlaybackLog.h"
#include "playback/TVideoSurface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <vlc/vlc.h>

namespace od {

namespace {

// What a libvlc report records, as bits of one flag word.
// kOwed: reports of our own wait in TPasLibVlcPlayer::FOwed.
// kTracks: the tracks, or those in use, changed, or the media started playing.
// kPicture: libvlc has shown a picture.
enum : unsigned {
  kTime = 1,
  kLength = 2,
  kStopped = 4,
  kEnded = 8,
  kError = 16,
  kOwed = 32,
  kTracks = 64,
  kPicture = 128
};

const QEvent::Type kReportsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

const libvlc_event_e kReportedEvents[] = {
    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged,    libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,  libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,   libvlc_MediaPlayerESSelected,       libvlc_MediaPlayerPlaying};

// Nobody watches or listens on the platforms without windows (tests, CI).
bool Headless() {
  const QString platform = QGuiApplication::platformName();
  return platform.isEmpty() || platform == "offscreen" || platform == "minimal";
}

// The program's one libvlc instance, made on first use and released when the application
// object goes (each media player holds a reference of its own, so a player that outlives it
// is still sound).
struct TLibVlc {
  libvlc_instance_t* FInstance = nullptr;
  bool FTried = false;
  QStringList FExtraArgs;
  // The instance being made (on a worker thread after PrepareLibVlc), taken on first use.
  std::future<libvlc_instance_t*> FPrepared;
};

TLibVlc& LibVlc() {
  static TLibVlc lib;
  return lib;
}

// The players that have a libvlc media player, for the switch to silence. Any thread, under
// PlayersMutex.
std::mutex PlayersMutex;
std::vector<TPasLibVlcPlayer*> Players;

// Set once an audio output failed to open in this process: every player from then on plays
// through the dummy output. Any thread.
std::atomic<bool> SoundFailed{false};

// libvlc's decoder says this (an error of libvlc's core, "main") each time it could not open
// an audio output for the media, and then tries again with the next block of sound: without a
// sound server or a sound card that is many times a second, for as long as the media plays.
bool IsAudioOutputFailure(const char* aModule, const char* aFormat) {
  return aModule && std::strcmp(aModule, "main") == 0 && aFormat &&
         std::strcmp(aFormat, "failed to create audio output") == 0;
}

void NoteAudioOutputFailure();

// libvlc's messages, on libvlc's threads (or the caller's, inside a call), into "od.vlc". Only
// what the category lets through is formatted: a bounded text with its control characters
// escaped, since a message may carry a media's own names.
void OnLibVlcLog(void*, int aLevel, const libvlc_log_t* aContext, const char* aFormat,
                 va_list aArgs) {
  if (aLevel == LIBVLC_ERROR && !SoundFailed.load()) {
    const char* module = nullptr;
    libvlc_log_get_context(aContext, &module, nullptr, nullptr);
    if (IsAudioOutputFailure(module, aFormat)) NoteAudioOutputFailure();
  }
  QtMsgType type = QtDebugMsg;
  switch (aLevel) {
  case LIBVLC_ERROR:
    type = QtCriticalMsg;
    break;
  case LIBVLC_WARNING:
    type = QtWarningMsg;
    break;
  case LIBVLC_NOTICE:
    type = QtInfoMsg;
    break;
  default:
    break;
  }
  if (!lcVlc().isEnabled(type)) return;
  const char* module = nullptr;
  libvlc_log_get_context(aContext, &module, nullptr, nullptr);
  QString text = EscapeControls(FormatLogText(aFormat, aArgs));
  if (module) text = EscapeControls(QString::fromUtf8(module)) + QStringLiteral(": ") + text;
  switch (type) {
  case QtCriticalMsg:
    qCCritical(lcVlc).noquote().nospace() << text;
    break;
  case QtWarningMsg:
    qCWarning(lcVlc).noquote().nospace() << text;
    break;
  case QtInfoMsg:
    qCInfo(lcVlc).noquote().nospace() << text;
    break;
  default:
    qCDebug(lcVlc).noquote().nospace() << text;
    break;
  }
}

// alsa-lib's error handler (snd_lib_error_handler_t of <alsa/error.h>) and snd_strerror, declared
// here: the program neither needs ALSA's headers to build nor links libasound.
using TAlsaErrorHandler = void (*)(const char* aFile, int aLine, const char* aFunction, int aErr,
                                   const char* aFormat, ...);
using TAlsaSetErrorHandler = int (*)(TAlsaErrorHandler);
using TAlsaStrerror = const char* (*)(int);
std::atomic<TAlsaStrerror> AlsaStrerror{nullptr};

// What alsa-lib would print on the error output by itself ("ALSA lib conf.c:5180:(...) ..."),
// eight lines for each try of the default device on a Debian machine without a sound card, on
// the thread of libvlc's ALSA output: into "od.vlc" as "alsa-lib: <file>:<line>:(<function>)
// <text>", bounded and escaped as libvlc's own messages are.
void OnAlsaError(const char* aFile, int aLine, const char* aFunction, int aErr, const char* aFormat,
                 ...) {
  if (!lcVlc().isWarningEnabled()) return;
  va_list args;
  va_start(args, aFormat);
  QString text = FormatLogText(aFormat, args);
  va_end(args);
  if (aErr != 0) {
    const TAlsaStrerror strerror = AlsaStrerror.load();
    if (const char* why = strerror ? strerror(aErr) : nullptr)
      text += QStringLiteral(": ") + QString::fromUtf8(why);
  }
  qCWarning(lcVlc).noquote().nospace()
      << "alsa-lib: " << EscapeControls(QString::fromUtf8(aFile ? aFile : "?")) << ':' << aLine
      << ":(" << EscapeControls(QString::fromUtf8(aFunction ? aFunction : "?")) << ") "
      << EscapeControls(text);
}

// libvlc's ALSA output loads libasound (libasound.so.2, its name since ALSA 1.0) when it is the
// output tried; opened here first, and kept, the same library has its error printing routed to
// OnAlsaError before that output says anything. Opened by name rather than linked: the package
// needs no dependency of its own for it (libvlc's ALSA output brings it), and where there is no
// ALSA there is nothing of it to route.
void RouteAlsaMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    AlsaStrerror.store(reinterpret_cast<TAlsaStrerror>(dlsym(alsa, "snd_strerror")));
    if (auto set = reinterpret_cast<TAlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&OnAlsaError);
  });
}

// Whether the instance made with aArgs plays sound through a real output (the last --aout
// counts, as for libvlc).
bool PlaysSound(const QStringList& aArgs) {
  for (qsizetype i = aArgs.size() - 1; i >= 0; --i)
    if (aArgs[i].startsWith(QLatin1String("--aout=")))
      return aArgs[i] != QLatin1String("--aout=adummy");
  return true;
}

void ReleaseLibVlc() {
  TLibVlc& lib = LibVlc();
  if (lib.FPrepared.valid()) lib.FInstance = lib.FPrepared.get();
  if (lib.FInstance) libvlc_release(lib.FInstance);
  lib.FInstance = nullptr;
  lib.FTried = false;
}

// UI thread: the instance's arguments depend on the Qt platform.
QStringList InstanceArguments() {
  // No configuration file, no title or snapshot preview drawn over the video, no statistics.
  // libvlc's default audio filters stay: "scaletempo" keeps the pitch at rates other than 1.
  QStringList args = {"--ignore-config", "--no-video-title-show", "--no-snapshot-preview",
                      "--no-stats", "--no-osd"};
  // Nobody listens: no sound, and no screen saver to hold off. The pictures are taken all the
  // same, for the tests to read.
  if (Headless())
    args << "--aout=adummy"
         << "--no-disable-screensaver";
  return args << LibVlc().FExtraArgs;
}

// How the program names itself through libvlc to the sound server: the mixer's stream has its
// name, version, icon and id, not VLC's. Read on the UI thread from the application object;
// the desktop entry's id is also its icon's name.
struct TProgramName {
  QByteArray FName = QGuiApplication::applicationDisplayName().toUtf8();
  QByteArray FHttp =
      (QCoreApplication::applicationName() + u'/' + QCoreApplication::applicationVersion())
          .toUtf8();
  QByteArray FVersion = QCoreApplication::applicationVersion().toUtf8();
  QByteArray FId = QGuiApplication::desktopFileName().toUtf8();
};

// Before any player: a player's audio output takes the names as the player is made.
void NameProgram(libvlc_instance_t* aInstance, const TProgramName& aName) {
  libvlc_set_user_agent(aInstance, aName.FName.constData(), aName.FHttp.constData());
  if (!aName.FId.isEmpty())
    libvlc_set_app_id(aInstance, aName.FId.constData(), aName.FVersion.constData(),
                      aName.FId.constData());
}

// Any thread.
libvlc_instance_t* NewInstance(const QStringList& aArgs, const TProgramName& aName) {
  if (PlaysSound(aArgs)) RouteAlsaMessages();
  std::vector<QByteArray> bytes;
  std::vector<const char*> argv;
  for (const QString& arg : aArgs)
    bytes.push_back(arg.toUtf8());
  for (const QByteArray& arg : bytes)
    argv.push_back(arg.constData());
  libvlc_instance_t* instance = libvlc_new(int(argv.size()), argv.data());
  // From here on libvlc's messages go to "od.vlc" instead of the error output.
  if (instance) libvlc_log_set(instance, &OnLibVlcLog, nullptr);
  if (instance) NameProgram(instance, aName);
  return instance;
}

// Starts making the instance, on a worker thread or when it is first taken; it is released
// when the application object goes.
void MakeInstance(std::launch aWhen) {
  LibVlc().FPrepared = std::async(aWhen, NewInstance, InstanceArguments(), TProgramName());
  qAddPostRoutine(ReleaseLibVlc);
}

libvlc_instance_t* SharedInstance() {
  TLibVlc& lib = LibVlc();
  if (lib.FTried) return lib.FInstance;
  lib.FTried = true;
  if (!lib.FPrepared.valid()) MakeInstance(std::launch::deferred);
  lib.FInstance = lib.FPrepared.get();
  return lib.FInstance;
}

// The video track of a media as libvlc lists it.
struct TVideoTrackInfo {
  bool FFound = false;
  // 0 when not known.
  double FFrameMs = 0;
  // As decoded, before any turn; empty when not known.
  QSize FSize;
  unsigned FSarNum = 1;
  unsigned FSarDen = 1;
  // Turned by a quarter (either way, mirrored or not): libvlc turns the pictures before we get
  // them, so width and height change places.
  bool FTransposed = false;
  // The size of the pictures as libvlc hands them.
  QSize Turned() const { return FTransposed ? FSize.transposed() : FSize; }
};

// The video track aInUse of aMedia, else its first. Never on libvlc's own threads.
TVideoTrackInfo ReadVideoTrackInfo(libvlc_media_t* aMedia, int aInUse) {
  TVideoTrackInfo info;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(aMedia, &tracks);
  const libvlc_media_track_t* video = nullptr;
  for (unsigned i = 0; i < count; ++i)
    if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video &&
        (!video || tracks[i]->i_id == aInUse))
      video = tracks[i];
  if (video) {
    const libvlc_video_track_t& track = *video->video;
    info.FFound = true;
    if (track.i_frame_rate_num > 0 && track.i_frame_rate_den > 0)
      info.FFrameMs = 1000.0 * track.i_frame_rate_den / track.i_frame_rate_num;
    if (track.i_width > 0 && track.i_height > 0 && track.i_width <= 16384 &&
        track.i_height <= 16384)
      info.FSize = QSize(int(track.i_width), int(track.i_height));
    // A pixel aspect past 1:16 or 16:1 is no aspect a video has: square pixels instead.
    const qint64 num = track.i_sar_num, den = track.i_sar_den;
    const bool sane = num > 0 && den > 0 && num <= 16 * den && den <= 16 * num;
    info.FSarNum = sane ? unsigned(num) : 1;
    info.FSarDen = sane ? unsigned(den) : 1;
    info.FTransposed = track.i_orientation >= libvlc_video_orient_left_top;
  }
  if (tracks) libvlc_media_tracks_release(tracks, count);
  return info;
}

} // namespace

class TTrackReader;

// Receives libvlc's reports on libvlc's threads and hands them to the player on the UI thread.
class TVlcReports : public QObject {
public:
  explicit TVlcReports(TPasLibVlcPlayer* aPlayer) : QObject(aPlayer), FPlayer(aPlayer) {}
  // Woken when libvlc lists a video track; set before the reports are attached.
  TTrackReader* FTrackReader = nullptr;

  // Any thread.
  void Record(unsigned aReport) {
    FPending.fetch_or(aReport);
    if (!FPosted.exchange(true)) QCoreApplication::postEvent(this, new QEvent(kReportsEvent));
  }
  // UI thread: the reports not yet handled, which are forgotten here.
  unsigned Take() { return FPending.exchange(0); }

  static void OnEvent(const libvlc_event_t* aEvent, void* aData) {
    auto* self = static_cast<TVlcReports*>(aData);
    switch (aEvent->type) {
    case libvlc_MediaPlayerTimeChanged:
      self->FTimeNs = SteadyNs();
      self->Record(kTime);
      break;
    case libvlc_MediaPlayerLengthChanged:
      self->Record(kLength);
      break;
    case libvlc_MediaPlayerStopped:
      self->Record(kStopped);
      break;
    case libvlc_MediaPlayerEndReached:
      self->Record(kEnded);
      break;
    case libvlc_MediaPlayerEncounteredError:
      self->Record(kError);
      break;
    case libvlc_MediaPlayerESAdded:
      if (aEvent->u.media_player_es_changed.i_type == libvlc_track_video && self->FTrackReader)
        WakeTrackReader(self->FTrackReader);
      self->Record(kTracks);
      break;
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected:
    case libvlc_MediaPlayerPlaying:
      self->Record(kTracks);
      break;
    default:
      break;
    }
  }

  // Any thread: aPlayer goes on through the dummy audio output, as soon as the UI thread gets
  // to it (dropped with the player).
  static void SilenceLater(TPasLibVlcPlayer* aPlayer) {
    QMetaObject::invokeMethod(
        aPlayer->FReports, [aPlayer] { aPlayer->Silence(); }, Qt::QueuedConnection);
  }

  // When libvlc last reported a time (steady clock, ns).
  std::atomic<qint64> FTimeNs{0};

private:
  static void WakeTrackReader(TTrackReader* aReader);

protected:
  bool event(QEvent* aEvent) override {
    if (aEvent->type() != kReportsEvent) return QObject::event(aEvent);
    // Cleared before taking, so that a report recorded from here on posts anew.
    FPosted.store(false);
    if (const unsigned reports = Take()) FPlayer->HandleReports(reports);
    return true;
  }

private:
  TPasLibVlcPlayer* FPlayer;
  std::atomic<unsigned> FPending{0};
  std::atomic<bool> FPosted{false};
};

namespace {

// Any thread: the first failure of an audio output says so, once, and has every player that
// exists go on through the dummy output (on the UI thread, since a report never calls libvlc);
// players made afterwards start with it. The failed output is not tried again in this process.
void NoteAudioOutputFailure() {
  if (SoundFailed.exchange(true)) return;
  qCWarning(lcPlayback).noquote()
      << "no sound: the audio output could not be opened (no sound server, no sound card?); "
         "the media plays silent";
  const std::lock_guard lock(PlayersMutex);
  for (TPasLibVlcPlayer* player : Players)
    TVlcReports::SilenceLater(player);
}

} // namespace

// Buffers of a ring for one video format: more than libvlc ever fills at once (one picture
// being copied, the one shown last, the one presented and the one the surface draws, which are
// mostly the same), so that the ring never runs dry; made only as needed (about 3 MB each at
// 1080p).
constexpr int kRingCapacity = 16;
// How far libvlc's offer may exceed the video's size: the decoder's padding (FFmpeg rounds
// H.264 up to 16 lines and adds 2, other codecs to 32 or 64 pixels).
constexpr int kMostPadding = 128;

// libvlc's memory video output: the format callbacks and the picture callbacks, on libvlc's
// video thread, and what the UI thread asks of them.
class TVlcPictures {
public:
  explicit TVlcPictures(TVlcReports* aReports) : FReports(aReports) {}

  // The track reader, and Play through it: the size to ask libvlc for, the video's own as the
  // media's track gives it (turned as it is shown); empty when not known, and libvlc's offer is
  // taken. libvlc offers the decoder's buffers, rounded up past the picture: taking that size
  // would make it scale every picture to it, where the picture's own size only copies it. Read
  // when the video output opens.
  void SetWanted(const QSize& aSize) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FWanted = aSize;
  }
  // UI thread: paused, libvlc shows the held picture again every 80 ms or so, which is not
  // presented again.
  void SetPaused(bool aPaused) { FPaused = aPaused; }
  // UI thread: the picture libvlc showed last, unless it has been taken already.
  TVideoPicture TakeShown() {
    const std::lock_guard<std::mutex> lock(FMutex);
    return std::exchange(FShown, {});
  }

  // libvlc_video_format_cb: the format of the pictures of the video output that opens.
  static unsigned Setup(void** aOpaque, char* aChroma, unsigned* aWidth, unsigned* aHeight,
                        unsigned* aPitches, unsigned* aLines) {
    auto* self = static_cast<TVlcPictures*>(*aOpaque);
    const QSize offered(int(std::min(*aWidth, 16384u)), int(std::min(*aHeight, 16384u)));
    if (offered.isEmpty()) return 0;
    QSize size = offered;
    {
      const std::lock_guard<std::mutex> lock(self->FMutex);
      const QSize wanted = self->FWanted;
      if (!wanted.isEmpty() && wanted.width() <= offered.width() &&
          wanted.height() <= offered.height() && offered.width() - wanted.width() <= kMostPadding &&
          offered.height() - wanted.height() <= kMostPadding)
        size = wanted;
    }
    const TVideoFormat format = TVideoFormat::I420(size);
    std::memcpy(aChroma, "I420", 4);
    *aWidth = unsigned(size.width());
    *aHeight = unsigned(size.height());
    for (int plane = 0; plane < 3; ++plane) {
      aPitches[plane] = unsigned(format.FPitch[plane]);
      aLines[plane] = unsigned(format.FLines[plane]);
    }
    self->FSpare.reset();
    self->FRing = std::make_shared<TPictureRing>(format, kRingCapacity);
    return unsigned(kRingCapacity);
  }
  // libvlc_video_cleanup_cb: the video output closes. Pictures handed out stay valid.
  static void Cleanup(void* aOpaque) {
    auto* self = static_cast<TVlcPictures*>(aOpaque);
    self->FFilling.reset();
    self->FLastShown = {};
    self->FSpare.reset();
    self->FRing.reset();
  }
  // libvlc_video_lock_cb: where libvlc copies the next picture, some time before it is due.
  static void* Lock(void* aOpaque, void** aPlanes) {
    auto* self = static_cast<TVlcPictures*>(aOpaque);
    self->FFilling = self->FRing->Take();
    TPictureBuffer* buffer = self->FFilling.get();
    if (!buffer) {
      // Every buffer is held (only if the program held on to pictures): this one is copied
      // and never shown.
      if (!self->FSpare) self->FSpare = std::make_unique<TPictureBuffer>(self->FRing->Format());
      buffer = self->FSpare.get();
    }
    for (int plane = 0; plane < 3; ++plane)
      aPlanes[plane] = buffer->Plane(plane);
    return buffer;
  }
  // libvlc_video_display_cb: the picture's time has come (libvlc waited for it).
  static void Display(void* aOpaque, void* aPicture) {
    const qint64 now = SteadyNs();
    auto* self = static_cast<TVlcPictures*>(aOpaque);
    if (!self->FFilling || self->FFilling.get() != aPicture) return;
    std::shared_ptr<TPictureBuffer> buffer = std::move(self->FFilling);
    buffer->FDisplayNs = now;
    buffer->FSerial = ++self->FSerial;
    TVideoPicture picture = self->FRing->Publish(std::move(buffer));
    if (self->FPaused && picture.SamePixels(self->FLastShown)) return;
    self->FLastShown = picture;
    {
      const std::lock_guard<std::mutex> lock(self->FMutex);
      self->FShown = std::move(picture);
    }
    self->FReports->Record(kPicture);
  }

private:
  TVlcReports* FReports;
  std::mutex FMutex;
  // Under FMutex.
  QSize FWanted;
  TVideoPicture FShown;
  std::atomic<bool> FPaused{false};
  // libvlc's video thread only (setup, cleanup, lock and display follow each other there).
  std::shared_ptr<TPictureRing> FRing;
  std::shared_ptr<TPictureBuffer> FFilling;
  std::unique_ptr<TPictureBuffer> FSpare;
  TVideoPicture FLastShown;
  // Display calls so far, over the player's life.
  quint64 FSerial = 0;
};

// How long the track reader looks for a video track that libvlc has reported (ms).
constexpr int kTrackLookMs = 250;

// Reads the media's video track as soon as libvlc lists it, on a thread of its own, and tells the
// picture receiver the size to ask for: the video output opens some tens of milliseconds later,
// and the UI thread may be busy until then (it is, as the program starts). It calls libvlc only
// to list the media's tracks.
class TTrackReader {
public:
  explicit TTrackReader(TVlcPictures* aPictures)
      : FPictures(aPictures), FThread([this] { Run(); }) {}
  ~TTrackReader() {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FQuit = true;
    }
    FWake.notify_one();
    FThread.join();
    if (FMedia) libvlc_media_release(FMedia);
  }
  // UI thread: the media played from now on (held here until the next one), or none. Nothing is
  // known of its video yet.
  void SetMedia(libvlc_media_t* aMedia) {
    const std::lock_guard<std::mutex> lock(FMutex);
    if (aMedia) libvlc_media_retain(aMedia);
    if (FMedia) libvlc_media_release(FMedia);
    FMedia = aMedia;
    ++FGeneration;
    FWoken = false;
    FPictures->SetWanted({});
  }
  // Any thread: libvlc has listed a video track.
  void Wake() {
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FWoken = true;
    }
    FWake.notify_one();
  }

private:
  void Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FWoken || FQuit; });
      if (FQuit) return;
      FWoken = false;
      const quint64 generation = FGeneration;
      // libvlc reports the track a moment before it lists it: looked for again every
      // millisecond, for at most kTrackLookMs, while the media stays the same.
      for (int look = 0; look < kTrackLookMs && !FQuit && generation == FGeneration; ++look) {
        libvlc_media_t* media = FMedia;
        if (!media) break;
        libvlc_media_retain(media);
        lock.unlock();
        const TVideoTrackInfo track = ReadVideoTrackInfo(media, -1);
        libvlc_media_release(media);
        lock.lock();
        // Still the media under way: a Play since has told the receiver to forget.
        if (generation == FGeneration && !track.FSize.isEmpty()) {
          FPictures->SetWanted(track.Turned());
          break;
        }
        FWake.wait_for(lock, std::chrono::milliseconds(1));
      }
    }
  }

  TVlcPictures* FPictures;
  std::mutex FMutex;
  std::condition_variable FWake;
  libvlc_media_t* FMedia = nullptr;
  quint64 FGeneration = 0;
  bool FWoken = false;
  bool FQuit = false;
  std::thread FThread;
};

void TVlcReports::WakeTrackReader(TTrackReader* aReader) {
  aReader->Wake();
}

TPasLibVlcPlayer::TPasLibVlcPlayer(QObject* aParent) : QObject(aParent) {
  FReports = new TVlcReports(this);
  FPictures = std::make_unique<TVlcPictures>(FReports);
}

TPasLibVlcPlayer::~TPasLibVlcPlayer() {
  if (FPlayer) {
    {
      const std::lock_guard lock(PlayersMutex);
      std::erase(Players, this);
    }
    // No report may run once the player is gone; detaching waits for one that runs now.
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(FPlayer);
    for (libvlc_event_e type : kReportedEvents)
      libvlc_event_detach(events, type, &TVlcReports::OnEvent, FReports);
    // libvlc's video thread, which fills the picture receiver, ends here.
    libvlc_media_player_stop(FPlayer);
    libvlc_media_player_release(FPlayer);
    FPlayer = nullptr;
  }
  FTrackReader.reset();
  if (FSurface) FSurface->Clear();
}

void TPasLibVlcPlayer::SetVideoSurface(TVideoSurface* aSurface) {
  FSurface = aSurface;
  if (!FSurface) return;
  if (FPresented.isNull())
    FSurface->Clear();
  else
    FSurface->ShowPicture(FPresented, VideoShape());
}

TVideoSurface* TPasLibVlcPlayer::VideoSurface() const {
  return FSurface;
}

bool TPasLibVlcPlayer::Visible() const {
  return FSurface && !FSurface->isHidden();
}

void TPasLibVlcPlayer::SetVisible(bool aVisible) {
  if (FSurface) FSurface->setVisible(aVisible);
}

QSize TPasLibVlcPlayer::VideoShape() const {
  if (FVideoSize.isEmpty()) return {};
  const QSize size = FTransposed ? FVideoSize.transposed() : FVideoSize;
  const qint64 num = FTransposed ? FSarDen : FSarNum;
  const qint64 den = FTransposed ? FSarNum : FSarDen;
  // As libvlc's own snapshots do: the picture widened by pixels wider than tall, made taller
  // by pixels taller than wide.
  if (num >= den) return QSize(int(size.width() * num / den), size.height());
  return QSize(size.width(), int(size.height() * den / num));
}

void TPasLibVlcPlayer::SetExtraLibVlcArgs(const QStringList& aArgs) {
  LibVlc().FExtraArgs = aArgs;
}

void TPasLibVlcPlayer::PrepareLibVlc() {
  TLibVlc& lib = LibVlc();
  if (lib.FTried || lib.FPrepared.valid()) return;
  MakeInstance(std::launch::async);
}

bool TPasLibVlcPlayer::EnsurePlayer(QString& aError) {
  if (FPlayer) return true;
  libvlc_instance_t* instance = SharedInstance();
  if (instance) FPlayer = libvlc_media_player_new(instance);
  if (!FPlayer) {
    aError = tr("Não foi possível iniciar o reprodutor de mídia (libvlc). Verifique se o VLC "
                "e os seus plugins estão instalados.");
    return false;
  }
  FTrackReader = std::make_unique<TTrackReader>(FPictures.get());
  FReports->FTrackReader = FTrackReader.get();
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(FPlayer);
  for (libvlc_event_e type : kReportedEvents)
    libvlc_event_attach(events, type, &TVlcReports::OnEvent, FReports);
  // Mouse and keys go to our windows, not to libvlc.
  libvlc_video_set_mouse_input(FPlayer, 0);
  libvlc_video_set_key_input(FPlayer, 0);
  // Every media's pictures come to us in memory (libvlc's "vmem" output).
  libvlc_video_set_callbacks(FPlayer, &TVlcPictures::Lock, nullptr, &TVlcPictures::Display,
                             FPictures.get());
  libvlc_video_set_format_callbacks(FPlayer, &TVlcPictures::Setup, &TVlcPictures::Cleanup);
  {
    const std::lock_guard lock(PlayersMutex);
    Players.push_back(this);
  }
  if (SoundFailed.load()) Silence();
  ApplySound();
  // Kept by libvlc's media player for every media it opens afterwards.
  libvlc_media_player_set_rate(FPlayer, float(FRate));
  return true;
}

void TPasLibVlcPlayer::SetRate(double aRate) {
  const double rate = qBound(0.25, aRate, 4.0);
  if (qFuzzyCompare(rate, FRate)) return;
  FRate = rate;
  if (FPlayer) libvlc_media_player_set_rate(FPlayer, float(FRate));
  emit OnMediaPlayerRateChanged(FRate);
}

QList<TPasLibVlcPlayer::TTrack> TPasLibVlcPlayer::Tracks(bool aAudio) const {
  QList<TTrack> tracks;
  if (!FPlayer || !FHasMedia) return tracks;
  libvlc_track_description_t* list = aAudio ? libvlc_audio_get_track_description(FPlayer)
                                            : libvlc_video_get_spu_description(FPlayer);
  for (const libvlc_track_description_t* item = list; item; item = item->p_next)
    if (item->i_id >= 0) tracks.append({item->i_id, QString::fromUtf8(item->psz_name), {}, {}});
  libvlc_track_description_list_release(list);
  // The language tags and titles are the media's, by the same ids.
  libvlc_media_t* media = libvlc_media_player_get_media(FPlayer);
  if (!media) return tracks;
  libvlc_media_track_t** infos = nullptr;
  const unsigned count = libvlc_media_tracks_get(media, &infos);
  const libvlc_track_type_t type = aAudio ? libvlc_track_audio : libvlc_track_text;
  for (unsigned i = 0; i < count; ++i) {
    if (infos[i]->i_type != type) continue;
    for (TTrack& track : tracks) {
      if (track.FId != infos[i]->i_id) continue;
      track.FLanguage = QString::fromUtf8(infos[i]->psz_language).trimmed();
      track.FTitle = QString::fromUtf8(infos[i]->psz_description).trimmed();
    }
  }
  if (infos) libvlc_media_tracks_release(infos, count);
  libvlc_media_release(media);
  return tracks;
}

QList<TPasLibVlcPlayer::TTrack> TPasLibVlcPlayer::AudioTracks() const {
  return Tracks(true);
}

QList<TPasLibVlcPlayer::TTrack> TPasLibVlcPlayer::SubtitleTracks() const {
  return Tracks(false);
}

int TPasLibVlcPlayer::AudioTrack() const {
  return FPlayer && FHasMedia ? libvlc_audio_get_track(FPlayer) : -1;
}

int TPasLibVlcPlayer::SubtitleTrack() const {
  return FPlayer && FHasMedia ? libvlc_video_get_spu(FPlayer) : -1;
}

bool TPasLibVlcPlayer::SetAudioTrack(int aId) {
  const QList<TTrack> tracks = AudioTracks();
  if (!std::any_of(tracks.begin(), tracks.end(), [aId](const TTrack& t) { return t.FId == aId; }))
    return false;
  return libvlc_audio_set_track(FPlayer, aId) == 0;
}

bool TPasLibVlcPlayer::SetSubtitleTrack(int aId) {
  const QList<TTrack> tracks = SubtitleTracks();
  if (aId != -1 &&
      !std::any_of(tracks.begin(), tracks.end(), [aId](const TTrack& t) { return t.FId == aId; }))
    return false;
  if (!FPlayer || !FHasMedia) return false;
  // Chosen while a file added is not listed yet: this choice stands when it is.
  FSelectAdded = false;
  FSubtitlesWanted = aId;
  return libvlc_video_set_spu(FPlayer, aId) == 0;
}

bool TPasLibVlcPlayer::AddSubtitleFile(const QString& aPath, bool aSelect) {
  if (!FPlayer || aPath.isEmpty()) return false;
  const QByteArray uri = QUrl::fromLocalFile(QFileInfo(aPath).absoluteFilePath()).toEncoded();
  const QList<TTrack> before = SubtitleTracks();
  if (libvlc_media_player_add_slave(FPlayer, libvlc_media_slave_type_subtitle, uri.constData(),
                                    aSelect) != 0)
    return false;
  FSubtitlesAdding = true;
  FSelectAdded = aSelect;
  FSubtitlesWanted = SubtitleTrack();
  FSubtitlesBeforeAdd.clear();
  for (const TTrack& track : before)
    FSubtitlesBeforeAdd << track.FId;
  return true;
}

void TPasLibVlcPlayer::SetVolume(int aVolume) {
  FVolume = qBound(0, aVolume, 100);
  ApplySound();
}

void TPasLibVlcPlayer::SetMute(bool aMute) {
  FMute = aMute;
  ApplySound();
}

void TPasLibVlcPlayer::Silence() {
  if (!FPlayer || FSilent) return;
  FSilent = true;
  // The failed output is forgotten and the dummy one made now: the decoder takes it for its
  // next block of sound, and the media goes on (silent) where it is.
  libvlc_audio_output_set(FPlayer, "adummy");
  ApplySound();
}

// libvlc 3 keeps both values on the media player and hands them to every audio output it
// makes, so they can be set before any media plays.
void TPasLibVlcPlayer::ApplySound() {
  if (!FPlayer) return;
  libvlc_audio_set_volume(FPlayer, FVolume);
  libvlc_audio_set_mute(FPlayer, FMute ? 1 : 0);
}

void TPasLibVlcPlayer::Play(const QString& aMrl) {
  Stop();
  FMrl = aMrl;
  FLastTime = -1;
  FLastLength = 0;
  FTimeSeen = false;
  FFrameMs = 0;
  FVideoSize = {};
  FSarNum = FSarDen = 1;
  FTransposed = false;
  FAsked = TPlayerState::NothingSpecial;

  const QFileInfo file(aMrl);
  if (const QString problem = MediaFileProblem(aMrl); !problem.isEmpty()) {
    PostError(problem);
    return;
  }
  QString error;
  if (!EnsurePlayer(error)) {
    PostError(error);
    return;
  }
  libvlc_media_t* media = libvlc_media_new_path(
      SharedInstance(), QFile::encodeName(file.absoluteFilePath()).constData());
  if (!media) {
    PostError(tr("Não foi possível reproduzir o arquivo de mídia:\n%1")
                  .arg(QDir::toNativeSeparators(aMrl)));
    return;
  }
  if (!FSpuShow) libvlc_media_add_option(media, ":no-spu");
  FTrackReader->SetMedia(media);
  libvlc_media_player_set_media(FPlayer, media);
  libvlc_media_release(media);
  FHasMedia = true;
  ++FMediaCount;
  if (libvlc_media_player_play(FPlayer) != 0) {
    FHasMedia = false;
    PostError(tr("Não foi possível reproduzir o arquivo de mídia:\n%1")
                  .arg(QDir::toNativeSeparators(aMrl)));
  }
}

void TPasLibVlcPlayer::Pause() {
  if (!IsPlay()) return;
  libvlc_media_player_set_pause(FPlayer, 1);
  FPictures->SetPaused(true);
  FAsked = TPlayerState::Paused;
  emit OnMediaPlayerPaused();
}

void TPasLibVlcPlayer::Resume() {
  if (State() != TPlayerState::Paused) return;
  libvlc_media_player_set_pause(FPlayer, 0);
  FPictures->SetPaused(false);
  FAsked = TPlayerState::Playing;
  emit OnMediaPlayerResumed();
}

void TPasLibVlcPlayer::Stop() {
  if (!FPlayer) return;
  // libvlc 3 stops synchronously: it joins the thread that plays and sends its stopped report
  // before it returns, so nothing about the media stopped can be reported after this call.
  libvlc_media_player_stop(FPlayer);
  const libvlc_state_t state = libvlc_media_player_get_state(FPlayer);
  if (state == libvlc_Playing || state == libvlc_Paused || state == libvlc_Opening ||
      state == libvlc_Buffering)
    qCWarning(lcPlayback, "the media player still plays after its stop (state %d)", int(state));
  FAsked = TPlayerState::NothingSpecial;
  FPictures->SetPaused(false);
  // libvlc's video thread has ended: what it showed last is gone from the screen.
  DropPicture();
  // The reports not yet handled are about the media just stopped: its times are stale now,
  // and its end is reported from the event loop, after the caller has returned, ahead of
  // anything about a media opened next.
  const unsigned reports = FReports->Take();
  if (FHasMedia)
    EndMedia(reports & kEnded, reports & kError);
  else if (reports & kOwed)
    FReports->Record(kOwed);
}

TPasLibVlcPlayer::TPlayerState TPasLibVlcPlayer::State() const {
  if (!FPlayer) return TPlayerState::NothingSpecial;
  const libvlc_state_t state = libvlc_media_player_get_state(FPlayer);
  // A pause or resume asked for holds until libvlc's thread has carried it out.
  if ((state == libvlc_Playing || state == libvlc_Paused) &&
      (FAsked == TPlayerState::Paused || FAsked == TPlayerState::Playing))
    return FAsked;
  switch (state) {
  case libvlc_NothingSpecial:
    return TPlayerState::NothingSpecial;
  case libvlc_Opening:
    return TPlayerState::Opening;
  case libvlc_Buffering:
    return TPlayerState::Buffering;
  case libvlc_Playing:
    return TPlayerState::Playing;
  case libvlc_Paused:
    return TPlayerState::Paused;
  case libvlc_Stopped:
    return TPlayerState::Stopped;
  case libvlc_Ended:
    return TPlayerState::Ended;
  case libvlc_Error:
    return TPlayerState::Error;
  }
  return TPlayerState::NothingSpecial;
}

bool TPasLibVlcPlayer::IsPlay() const {
  return State() == TPlayerState::Playing;
}

qint64 TPasLibVlcPlayer::GetVideoPosInMs() const {
  if (!FPlayer) return 0;
  const libvlc_time_t time = libvlc_media_player_get_time(FPlayer);
  return time < 0 ? 0 : time;
}

void TPasLibVlcPlayer::SetVideoPosInMs(qint64 aMs) {
  if (aMs < 0) aMs = 0;
  const bool playing = IsPlay();
  if (FPlayer) libvlc_media_player_set_time(FPlayer, aMs); // does nothing when nothing is open
  emit OnMediaPlayerSeeked(aMs);
  if (!playing && aMs != FLastTime) {
    FLastTime = aMs;
    emit OnMediaPlayerTimeChanged(aMs);
  }
}

qint64 TPasLibVlcPlayer::ReportAgeNs() const {
  const qint64 at = FReports ? FReports->FTimeNs.load() : 0;
  return at > 0 ? std::max<qint64>(0, SteadyNs() - at) : 0;
}

void TPasLibVlcPlayer::ReadVideoTrack() {
  libvlc_media_t* media = FPlayer ? libvlc_media_player_get_media(FPlayer) : nullptr;
  if (!media) return;
  const TVideoTrackInfo track = ReadVideoTrackInfo(media, libvlc_video_get_track(FPlayer));
  libvlc_media_release(media);
  if (!track.FFound) return;
  if (track.FFrameMs > 0) FFrameMs = track.FFrameMs;
  if (!track.FSize.isEmpty()) FVideoSize = track.FSize;
  FSarNum = track.FSarNum;
  FSarDen = track.FSarDen;
  FTransposed = track.FTransposed;
}

qint64 TPasLibVlcPlayer::GetVideoLenInMs() const {
  if (!FPlayer) return 0;
  const libvlc_time_t length = libvlc_media_player_get_length(FPlayer);
  return length < 0 ? 0 : length;
}

void TPasLibVlcPlayer::HandleReports(unsigned aReports) {
  // A handler may call Play or Stop (the media changes under us: what was taken is stale) or
  // release the player; either ends this round.
  const QPointer<TPasLibVlcPlayer> alive(this);
  const quint64 media = FMediaCount;
  auto goOn = [&] { return alive && media == FMediaCount; };
  if (!FOwed.isEmpty()) {
    const QList<TOwedReport> owed = std::exchange(FOwed, {});
    for (const TOwedReport& report : owed) {
      switch (report.FKind) {
      case TOwedReport::Error:
        emit OnMediaPlayerError(report.FText);
        break;
      case TOwedReport::Ended:
        emit OnMediaPlayerEndReached();
        break;
      case TOwedReport::Stopped:
        emit OnMediaPlayerStopped();
        break;
      }
      if (!alive) return;
    }
    if (!goOn()) return;
  }
  // Reports left over from a media whose end has been handled say nothing any more.
  if (!FHasMedia) return;
  if (aReports & kPicture) {
    PresentPicture();
    if (!goOn()) return;
  }
  if (aReports & kLength) {
    const qint64 length = GetVideoLenInMs();
    if (length > 0 && length != FLastLength) {
      FLastLength = length;
      emit OnMediaPlayerLengthChanged(length);
      if (!goOn()) return;
    }
  }
  if (aReports & kTime) {
    const libvlc_time_t time = libvlc_media_player_get_time(FPlayer);
    if (time > 0) FTimeSeen = true;
    if (time >= 0 && time != FLastTime) {
      FLastTime = time;
      emit OnMediaPlayerTimeChanged(time);
      if (!goOn()) return;
    }
  }
  // libvlc lists a subtitle file added while the media plays without a report of its own: the
  // time reports look for its track too.
  if (FSubtitlesAdding && (aReports & (kTracks | kTime)))
    for (const TTrack& track : SubtitleTracks())
      if (!FSubtitlesBeforeAdd.contains(track.FId)) {
        FSubtitlesAdding = false;
        libvlc_video_set_spu(FPlayer, FSelectAdded ? track.FId : FSubtitlesWanted);
        break;
      }
  if (aReports & kTracks) {
    const QSize shape = VideoShape();
    ReadVideoTrack();
    if (VideoShape() != shape && FSurface && !FPresented.isNull())
      FSurface->ShowPicture(FPresented, VideoShape());
    emit OnMediaPlayerTracksChanged();
    if (!goOn()) return;
  }
  if (aReports & (kStopped | kEnded | kError)) {
    EndMedia(aReports & kEnded, aReports & kError);
    HandleReports(0);
  }
}

void TPasLibVlcPlayer::EndMedia(bool aEnded, bool aFailed) {
  FHasMedia = false;
  FSubtitlesAdding = false;
  ++FMediaCount;
  FAsked = TPlayerState::NothingSpecial;
  // A file libvlc cannot read is not refused: it "plays" nothing and ends at once. A media
  // that ends with neither a length nor a time reported by libvlc has not been played.
  if (aEnded && FLastLength <= 0 && !FTimeSeen) aFailed = true;
  if (aFailed)
    FOwed.append(
        TOwedReport{TOwedReport::Error, tr("Não foi possível reproduzir o arquivo de mídia:\n%1")
                                            .arg(QDir::toNativeSeparators(FMrl))});
  else if (aEnded)
    FOwed.append(TOwedReport{TOwedReport::Ended, {}});
  FOwed.append(TOwedReport{TOwedReport::Stopped, {}});
  FReports->Record(kOwed);
}

void TPasLibVlcPlayer::PostError(const QString& aMessage) {
  FOwed.append(TOwedReport{TOwedReport::Error, aMessage});
  FReports->Record(kOwed);
}

void TPasLibVlcPlayer::PresentPicture() {
  TVideoPicture picture = FPictures->TakeShown();
  if (picture.isNull() || picture.Is(FPresented)) return;
  FPresented = std::move(picture);
  if (!(FPresented.Format() == FPresentedFormat)) {
    // A video output opened: the media's track says by now what the picture's shape is.
    FPresentedFormat = FPresented.Format();
    ReadVideoTrack();
    const QSize size = FPresented.Size();
    const QSize shape = VideoShape().isEmpty() ? size : VideoShape();
    qCDebug(lcPlayback).noquote() << QStringLiteral("video size=%1x%2 shape=%3x%4 drawing=%5")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(shape.width())
                                         .arg(shape.height())
                                         .arg(TVideoSurface::Drawing() ==
                                                      TVideoSurface::TDrawing::OpenGL
                                                  ? QStringLiteral("opengl")
                                                  : QStringLiteral("software"));
  }
  if (FSurface) FSurface->ShowPicture(FPresented, VideoShape());
  emit OnPicturePresented();
}

void TPasLibVlcPlayer::DropPicture() {
  FPictures->TakeShown();
  FPresented = {};
  FPresentedFormat = {};
  if (FSurface) FSurface->Clear();
}

bool TPasLibVlcPlayer::TakeSnapshot(const QString& aFile) {
  if (FPresented.isNull() || aFile.isEmpty()) return false;
  QImage image = FPresented.ToImage();
  const QSize shape = VideoShape();
  if (!shape.isEmpty() && shape != image.size())
    image = image.scaled(shape, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (image.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, FSnapShotFmt.toLatin1());
  if (!writer.write(image)) return false;
  // Whole or not at all, and a full disk said as a failure: the file keeps what it held (the
  // empty one made for the picture's name) until all of the picture is on the disk.
  return WriteFileAtomic(aFile, bytes);
}

QString TPasLibVlcPlayer::GetVideoPosStr(const QString& aFmt) const {
  return FormatTime(GetVideoPosInMs(), aFmt);
}

QString TPasLibVlcPlayer::GetVideoLenStr(const QString& aFmt) const {
  return FormatTime(GetVideoLenInMs(), aFmt);
}

} // namespace od
