// Every libvlc call of the program is in this file.
//
// Threads: libvlc reports from threads of its own, and sometimes from the caller's thread
// inside a call (a stop sends its report before returning). A report only records a flag in
// TVlcReports and posts one event to the UI thread if none is pending; the UI thread then
// reads the current values back from the player. A report never calls libvlc (doing so from
// inside a libvlc report deadlocks) and never waits for the UI thread (which may be inside a
// Stop that waits for libvlc). The reports are detached before the player is released, and
// Qt drops events posted to an object that has been destroyed.

#include "playback/TPasLibVlcPlayer.h"

#include "common/Log.h"
#include "common/TextUtils.h"
#include "common/TimeFormat.h"
#include "playback/MediaKind.h"
#include "playback/PlaybackLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <future>
#include <mutex>
#include <utility>
#include <vector>
#include <vlc/vlc.h>

namespace od {

namespace {

// What a libvlc report records, as bits of one flag word.
// kOwed: reports of our own wait in TPasLibVlcPlayer::FOwed.
// kTracks: the tracks, or those in use, changed, or the media started playing.
enum : unsigned {
  kTime = 1,
  kLength = 2,
  kStopped = 4,
  kEnded = 8,
  kError = 16,
  kOwed = 32,
  kTracks = 64
};

const QEvent::Type kReportsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

const libvlc_event_e kReportedEvents[] = {
    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged,    libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,  libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,   libvlc_MediaPlayerESSelected,       libvlc_MediaPlayerPlaying};

// How video is shown, fixed by the Qt platform the program runs on.
enum class TVideoMode {
  Embedded, // X11: libvlc draws into our native window
  Headless, // offscreen: dummy video and audio outputs, no window ever
  NoVideo   // a platform libvlc 3 cannot draw into (Qt's wayland platform, say)
};

TVideoMode VideoMode() {
  const QString platform = QGuiApplication::platformName();
  if (platform == "xcb") return TVideoMode::Embedded;
  if (platform.isEmpty() || platform == "offscreen" || platform == "minimal")
    return TVideoMode::Headless;
  return TVideoMode::NoVideo;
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
  switch (VideoMode()) {
  case TVideoMode::Embedded:
    break;
  case TVideoMode::Headless:
    // Nobody watches: no picture, no sound, and no screen saver to hold off.
    args << "--vout=vdummy"
         << "--aout=adummy"
         << "--no-disable-screensaver";
    break;
  case TVideoMode::NoVideo:
    qCWarning(lcPlayback,
              "libvlc cannot draw into windows of the Qt platform \"%s\": the video is not "
              "shown. Start the program on X11 (QT_QPA_PLATFORM=xcb).",
              qPrintable(QGuiApplication::platformName()));
    args << "--vout=vdummy";
    break;
  }
  return args << LibVlc().FExtraArgs;
}

// Any thread.
libvlc_instance_t* NewInstance(const QStringList& aArgs) {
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
  return instance;
}

// Starts making the instance, on a worker thread or when it is first taken; it is released
// when the application object goes.
void MakeInstance(std::launch aWhen) {
  LibVlc().FPrepared = std::async(aWhen, NewInstance, InstanceArguments());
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

} // namespace

// Receives libvlc's reports on libvlc's threads and hands them to the player on the UI thread.
// It also holds the frame tap's picture buffer, used only on libvlc's video thread.
class TVlcReports : public QObject {
public:
  explicit TVlcReports(TPasLibVlcPlayer* aPlayer) : QObject(aPlayer), FPlayer(aPlayer) {}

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

  // The frame tap, over libvlc's memory video output. Set on the UI thread only while no
  // video output runs; afterwards used on libvlc's video thread alone.
  TPasLibVlcPlayer::TFrameTap FTap;

  static unsigned TapSetup(void** aOpaque, char* aChroma, unsigned* aWidth, unsigned* aHeight,
                           unsigned* aPitches, unsigned* aLines) {
    auto* self = static_cast<TVlcReports*>(*aOpaque);
    memcpy(aChroma, "RV32", 4); // 0xffRRGGBB words: QImage::Format_RGB32
    self->FTapWidth = int(*aWidth);
    self->FTapHeight = int(*aHeight);
    aPitches[0] = *aWidth * 4;
    aLines[0] = *aHeight;
    self->FTapBuffer.assign(size_t(aPitches[0]) * aLines[0], 0);
    return 1;
  }
  static void TapCleanup(void* aOpaque) {
    auto* self = static_cast<TVlcReports*>(aOpaque);
    self->FTapBuffer.clear();
    self->FTapBuffer.shrink_to_fit();
  }
  static void* TapLock(void* aOpaque, void** aPlanes) {
    aPlanes[0] = static_cast<TVlcReports*>(aOpaque)->FTapBuffer.data();
    return nullptr;
  }
  static void TapDisplay(void* aOpaque, void*) {
    auto* self = static_cast<TVlcReports*>(aOpaque);
    if (!self->FTap || self->FTapBuffer.empty()) return;
    const QImage frame(self->FTapBuffer.data(), self->FTapWidth, self->FTapHeight,
                       self->FTapWidth * 4, QImage::Format_RGB32);
    self->FTap(frame);
  }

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
  std::vector<uchar> FTapBuffer;
  int FTapWidth = 0;
  int FTapHeight = 0;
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

// The area the video is drawn into; black where the picture does not cover it. libvlc's own
// mouse handling is off, so clicks on the picture reach this window.
class TVideoSurface : public QWidget {
public:
  explicit TVideoSurface(TPasLibVlcPlayer* aPlayer) : QWidget(aPlayer), FPlayer(aPlayer) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    if (VideoMode() == TVideoMode::Embedded) {
      // A native X11 window of its own for libvlc to draw into, without making the
      // windows around it native.
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_DontCreateNativeAncestors);
    }
  }

protected:
  void mousePressEvent(QMouseEvent* aEvent) override {
    FPressed = aEvent->button() == Qt::LeftButton;
    aEvent->accept();
  }
  void mouseReleaseEvent(QMouseEvent* aEvent) override {
    const bool click = FPressed && aEvent->button() == Qt::LeftButton &&
                       rect().contains(aEvent->position().toPoint());
    FPressed = false;
    aEvent->accept();
    if (click) FPlayer->SurfaceClicked();
  }
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override {
    aEvent->accept();
    if (aEvent->button() == Qt::LeftButton) FPlayer->SurfaceDoubleClicked();
  }

private:
  TPasLibVlcPlayer* FPlayer;
  bool FPressed = false;
};

TPasLibVlcPlayer::TPasLibVlcPlayer(QWidget* aParent) : QWidget(aParent) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  FReports = new TVlcReports(this);
  FSurface = new TVideoSurface(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FSurface);
}

TPasLibVlcPlayer::~TPasLibVlcPlayer() {
  if (!FPlayer) return;
  {
    const std::lock_guard lock(PlayersMutex);
    std::erase(Players, this);
  }
  // No report may run once the player is gone; detaching waits for one that runs now.
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(FPlayer);
  for (libvlc_event_e type : kReportedEvents)
    libvlc_event_detach(events, type, &TVlcReports::OnEvent, FReports);
  // Stopped while the surface, and so the window libvlc draws into, still exists.
  libvlc_media_player_stop(FPlayer);
  libvlc_media_player_release(FPlayer);
  FPlayer = nullptr;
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
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(FPlayer);
  for (libvlc_event_e type : kReportedEvents)
    libvlc_event_attach(events, type, &TVlcReports::OnEvent, FReports);
  // Mouse and keys go to our windows, not to libvlc.
  libvlc_video_set_mouse_input(FPlayer, 0);
  libvlc_video_set_key_input(FPlayer, 0);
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
    if (item->i_id >= 0) tracks.append({item->i_id, QString::fromUtf8(item->psz_name)});
  libvlc_track_description_list_release(list);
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
  libvlc_media_add_option(media, (":snapshot-format=" + FSnapShotFmt).toUtf8().constData());

  if (FFrameTap) {
    FReports->FTap = FFrameTap;
    libvlc_video_set_callbacks(FPlayer, &TVlcReports::TapLock, nullptr, &TVlcReports::TapDisplay,
                               FReports);
    libvlc_video_set_format_callbacks(FPlayer, &TVlcReports::TapSetup, &TVlcReports::TapCleanup);
  } else if (VideoMode() == TVideoMode::Embedded) {
    libvlc_media_player_set_xwindow(FPlayer, uint32_t(FSurface->winId()));
  }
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
  FAsked = TPlayerState::Paused;
  emit OnMediaPlayerPaused();
}

void TPasLibVlcPlayer::Resume() {
  if (State() != TPlayerState::Paused) return;
  libvlc_media_player_set_pause(FPlayer, 0);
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

void TPasLibVlcPlayer::ReadFrameRate() {
  libvlc_media_t* media = FPlayer ? libvlc_media_player_get_media(FPlayer) : nullptr;
  if (!media) return;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(media, &tracks);
  for (unsigned i = 0; i < count; ++i)
    if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video &&
        tracks[i]->video->i_frame_rate_num > 0 && tracks[i]->video->i_frame_rate_den > 0) {
      FFrameMs = 1000.0 * tracks[i]->video->i_frame_rate_den / tracks[i]->video->i_frame_rate_num;
      break;
    }
  if (tracks) libvlc_media_tracks_release(tracks, count);
  libvlc_media_release(media);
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
    ReadFrameRate();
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

bool TPasLibVlcPlayer::TakeSnapshot(const QString& aFile) {
  if (!FPlayer || !FHasMedia || aFile.isEmpty()) return false;
  // libvlc 3 takes the picture on this thread: it asks the video output for its next picture
  // (waiting up to 500 ms), writes it and returns; without a video output it fails at once.
  // Its result says nothing of the writing, which the file itself tells.
  if (libvlc_video_take_snapshot(FPlayer, 0, QFile::encodeName(aFile).constData(), 0, 0) != 0)
    return false;
  const QFileInfo written(aFile);
  return written.isFile() && written.size() > 0;
}

QString TPasLibVlcPlayer::GetVideoPosStr(const QString& aFmt) const {
  return FormatTime(GetVideoPosInMs(), aFmt);
}

QString TPasLibVlcPlayer::GetVideoLenStr(const QString& aFmt) const {
  return FormatTime(GetVideoLenInMs(), aFmt);
}

} // namespace od
