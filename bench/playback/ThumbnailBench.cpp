// thumbnail_bench [runs] [MEDIA]: what a small picture of a lesson costs with each of the two
// decoders the thumbnailer could use, FFmpeg's libraries (the thumbnailer itself,
// playback/TThumbnailer.h) and a second libvlc media player through its memory output (the
// section "libvlc" below), on a 1080p H.264 lesson. Without MEDIA it makes one with ffmpeg:
// 120 s of testsrc2 at 1920x1080 and 30 fps, libx264's veryfast preset with its default
// keyframe interval (250 pictures, 8.3 s) and B-frames, and AAC sound.
//
// First, as a check that both decoders are asked the same, the picture each gives of
// tests/data/media/frames.mp4 at two times (its frame number read back). Then, for each
// decoder, in a process of its own (so that one's memory is not the other's), as
// min / median / max:
//   - the first picture of the lesson: a decoder made and the media opened, then the picture at
//     a random time, exact and nearest keyframe (libvlc: its instance made first);
//   - the next picture, the decoder ready: at another random time, exact and keyframe; and the
//     processor time that each of those took (every thread of the process);
//   - the peak resident memory of the process, and how much of it the decoder added.
//   (OD_BENCH_THREADS=N sets FFmpeg's decoding threads here; by default the thumbnailer's.)
// Then, for each decoder, each kind of picture (keyframe, exact) and each run, a bare libvlc
// player plays the lesson in another process (dummy outputs: it decodes every picture and shows
// none) while 100 pictures of the lesson are made in a third (the outline's: 160x90, at 100
// times spread over the lesson, at the lowest priority, as the thumbnailer makes them): the
// time until the last, the processor time a picture, and the player's processor time while
// they are made against before, in % of a core.
// Last, the pointer over the bar through the thumbnailer: it moves (30 requests 16 ms apart,
// each superseding the one before, keyframes) and stops; the time from the stop to the
// keyframe's picture and to the exact picture (asked for at the stop, in a lane of its own),
// each stop at a random time with an empty cache; and the size of the cache's entries.
//
// Everything runs in the benchmark's own home (its cache folder too), left as it was.
//
// The goals: a picture within 150 ms of the pointer stopping on a 1080p H.264 lesson, and 100
// pictures within 5 s of the lesson starting with the playing processor time rising by at most
// 10 %.

#include "../../tests/support/PrivateHome.h"
#include "../support/BenchProcess.h"
#include "../support/BenchSupport.h"
#include "FrameBars.h"
#include "common/AppPath.h"
#include "playback/TThumbnailer.h"
#include "playback/ThumbnailDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vlc/vlc.h>

using namespace od;

namespace {

constexpr int kLessonMs = 120000;
constexpr int kPictures = 100; // the outline's
const QSize kOutlineBox(160, 90);
const QSize kBarBox(320, 180);
constexpr int kNextSamples = 20; // next pictures per mode and run

double Ms(qint64 aNs) {
  return double(aNs) / 1e6;
}

// Processor time of this process so far (every thread), in ms.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// User and system time of process aPid so far, in seconds.
double CpuSeconds(qint64 aPid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------------------------------------
// libvlc: a second media player through its memory output, one player a picture (libvlc 3
// shows no new picture for a seek while paused). Its time option starts it at the picture
// asked for (libvlc decodes from the keyframe before and shows nothing earlier); with
// input-fast-seek it starts at the keyframe instead. Kept here, apart: in the program every
// libvlc call lives in playback/TPasLibVlcPlayer.cpp.

class TVlcPictures {
public:
  TVlcPictures() {
    // "--quiet": libvlc tries converters that cannot scale before the one that can, and says
    // so for each picture.
    const char* args[] = {"--ignore-config",
                          "--intf=dummy",
                          "--no-audio",
                          "--aout=adummy",
                          "--no-spu",
                          "--no-osd",
                          "--no-stats",
                          "--no-video-title-show",
                          "--no-snapshot-preview",
                          "--quiet"};
    FVlc = libvlc_new(int(sizeof args / sizeof *args), args);
  }
  ~TVlcPictures() {
    if (FVlc) libvlc_release(FVlc);
  }
  bool isValid() const { return FVlc != nullptr; }

  QImage Picture(const QString& aMedia, qint64 aMs, TPictureMode aMode, QSize aBox) {
    TShot shot;
    shot.FBox = aBox;
    libvlc_media_t* media = libvlc_media_new_path(FVlc, QFile::encodeName(aMedia).constData());
    const QByteArray start = ":start-time=" + QByteArray::number(double(aMs) / 1000, 'f', 3);
    libvlc_media_add_option(media, start.constData());
    libvlc_media_add_option(media, ":no-audio");
    if (aMode == TPictureMode::pmKeyframe) libvlc_media_add_option(media, ":input-fast-seek");
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    libvlc_video_set_format_callbacks(player, &Setup, nullptr);
    libvlc_video_set_callbacks(player, &Lock, nullptr, &Display, &shot);
    libvlc_media_player_play(player);
    {
      std::unique_lock lock(shot.FMutex);
      shot.FShown.wait_for(lock, std::chrono::seconds(20), [&] { return shot.FDone; });
    }
    QImage picture;
    {
      const std::lock_guard lock(shot.FMutex);
      picture = shot.FPicture;
    }
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    return picture;
  }

private:
  struct TShot {
    QSize FBox;
    QImage FBuffer;
    std::mutex FMutex;
    std::condition_variable FShown;
    QImage FPicture;
    bool FDone = false;
  };

  static unsigned Setup(void** aOpaque, char* aChroma, unsigned* aWidth, unsigned* aHeight,
                        unsigned* aPitches, unsigned* aLines) {
    TShot* shot = static_cast<TShot*>(*aOpaque);
    const QSize size = FitInBox(QSize(int(*aWidth), int(*aHeight)), shot->FBox);
    std::memcpy(aChroma, "RV32", 4);
    *aWidth = unsigned(size.width());
    *aHeight = unsigned(size.height());
    *aPitches = unsigned(size.width() * 4);
    *aLines = unsigned(size.height());
    shot->FBuffer = QImage(size, QImage::Format_RGB32);
    return 1;
  }
  static void* Lock(void* aOpaque, void** aPlanes) {
    aPlanes[0] = static_cast<TShot*>(aOpaque)->FBuffer.bits();
    return nullptr;
  }
  static void Display(void* aOpaque, void*) {
    TShot* shot = static_cast<TShot*>(aOpaque);
    const std::lock_guard lock(shot->FMutex);
    if (shot->FDone) return;
    shot->FPicture = shot->FBuffer.copy();
    shot->FDone = true;
    shot->FShown.notify_all();
  }

  libvlc_instance_t* FVlc = nullptr;
};

// A bare libvlc player playing aMedia over and over with dummy outputs, until it is ended;
// "playing" on the error output once it plays.
int Play(const QString& aMedia) {
  const char* args[] = {"--ignore-config",     "--intf=dummy", "--vout=vdummy", "--aout=adummy",
                        "--input-repeat=1000", "--no-stats",   "--quiet"};
  libvlc_instance_t* vlc = libvlc_new(int(sizeof args / sizeof *args), args);
  if (!vlc) return 1;
  libvlc_media_t* media = libvlc_media_new_path(vlc, QFile::encodeName(aMedia).constData());
  libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
  libvlc_media_release(media);
  libvlc_media_player_play(player);
  while (libvlc_media_player_get_time(player) <= 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::fputs("playing\n", stderr);
  for (;;)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

// ---------------------------------------------------------------------------------------------
// FFmpeg: the thumbnailer's own decoder.

// Which picture each decoder gives of the frame-numbered test clip, as a check that both are
// asked the same thing: the frame shown at the time, and the keyframe's.
void Check() {
  const QString clip = QStringLiteral(OD_TEST_DATA "/media/frames.mp4");
  TVlcPictures vlc;
  TThumbnailDecoder ffmpeg;
  if (!vlc.isValid() || !ffmpeg.Open(clip)) return;
  for (const qint64 at : {5020, 9590}) {
    for (const TPictureMode mode : {TPictureMode::pmExact, TPictureMode::pmKeyframe}) {
      const bool exact = mode == TPictureMode::pmExact;
      std::printf("  frames.mp4 at %lld ms, %s: frame %d (FFmpeg), frame %d (libvlc); "
                  "the frame shown then is %lld\n",
                  static_cast<long long>(at), exact ? "exact" : "keyframe",
                  FrameNumberOf(ffmpeg.Picture(at, mode, QSize(192, 32)).FImage),
                  FrameNumberOf(vlc.Picture(clip, at, mode, QSize(192, 32))),
                  static_cast<long long>(at * 25 / 1000));
    }
  }
}

// One decoder's figures, printed by its own process.
int Decode(const QString& aDecoder, const QString& aMedia, int aRuns) {
  const bool vlc = aDecoder == QLatin1String("libvlc");
  std::mt19937 random(44);
  std::uniform_int_distribution<int> anyTime(0, kLessonMs - 1000);
  const double baseMB = StatusMB(getpid(), "VmHWM:");
  std::vector<double> firstExact, firstKey, nextExact, nextKey, cpuExact, cpuKey;
  qint64 frames = 0;
  for (int run = 0; run < aRuns; ++run) {
    for (const TPictureMode mode : {TPictureMode::pmExact, TPictureMode::pmKeyframe}) {
      const int at = anyTime(random);
      const qint64 start = NowNs();
      QImage picture;
      if (vlc) {
        TVlcPictures pictures;
        picture = pictures.Picture(aMedia, at, mode, kBarBox);
      } else {
        TThumbnailDecoder decoder(qEnvironmentVariableIntValue("OD_BENCH_THREADS"));
        if (decoder.Open(aMedia)) picture = decoder.Picture(at, mode, kBarBox).FImage;
      }
      (mode == TPictureMode::pmExact ? firstExact : firstKey).push_back(Ms(NowNs() - start));
      if (picture.isNull()) std::fprintf(stderr, "no picture at %d ms\n", at);
    }
  }
  // The decoder ready: the instance made (libvlc), the media open (FFmpeg).
  TVlcPictures pictures;
  TThumbnailDecoder decoder(qEnvironmentVariableIntValue("OD_BENCH_THREADS"));
  if (vlc ? !pictures.isValid() : !decoder.Open(aMedia)) return 1;
  for (int run = 0; run < aRuns; ++run) {
    for (const TPictureMode mode : {TPictureMode::pmExact, TPictureMode::pmKeyframe}) {
      for (int i = 0; i < kNextSamples; ++i) {
        const int at = anyTime(random);
        const double cpu = ProcessCpuMs();
        const qint64 start = NowNs();
        const QImage picture = vlc ? pictures.Picture(aMedia, at, mode, kBarBox)
                                   : decoder.Picture(at, mode, kBarBox).FImage;
        const bool exact = mode == TPictureMode::pmExact;
        (exact ? nextExact : nextKey).push_back(Ms(NowNs() - start));
        (exact ? cpuExact : cpuKey).push_back(ProcessCpuMs() - cpu);
        if (picture.isNull()) std::fprintf(stderr, "no picture at %d ms\n", at);
      }
    }
  }
  if (!vlc) frames = decoder.DecodedFrames();
  const double peakMB = StatusMB(getpid(), "VmHWM:");
  std::printf("%s (%d runs; %d next pictures of each kind a run)\n", qPrintable(aDecoder), aRuns,
              kNextSamples);
  PrintMinMedianMax("  first picture, exact", firstExact, "ms", 40);
  PrintMinMedianMax("  first picture, keyframe", firstKey, "ms", 40);
  PrintMinMedianMax("  next picture, exact", nextExact, "ms", 40);
  PrintMinMedianMax("  next picture, keyframe", nextKey, "ms", 40);
  PrintMinMedianMax("  processor time a picture, exact", cpuExact, "ms", 40);
  PrintMinMedianMax("  processor time a picture, keyframe", cpuKey, "ms", 40);
  std::printf("  peak resident memory %.1f MB, %.1f MB of it added by the decoder\n", peakMB,
              peakMB - baseMB);
  if (!vlc)
    std::printf("  pictures decoded for the next pictures: %.1f a picture\n",
                double(frames) / (2.0 * aRuns * kNextSamples));
  std::fflush(stdout);
  return 0;
}

// The outline's 100 pictures, at the lowest priority; "done MS cpu MS made N" on the standard
// output, the time until the last and the processor time they took.
int Batch(const QString& aDecoder, const QString& aMode, const QString& aMedia) {
  const TPictureMode mode =
      aMode == QLatin1String("keyframe") ? TPictureMode::pmKeyframe : TPictureMode::pmExact;
  std::vector<qint64> times;
  for (int i = 0; i < kPictures; ++i)
    times.push_back(qint64(i) * kLessonMs / kPictures + 1234);
  const qint64 start = NowNs();
  const double cpu = ProcessCpuMs();
  int made = 0;
  if (aDecoder == QLatin1String("libvlc")) {
    std::thread worker([&] {
      // As the thumbnailer's worker: the lowest priority, inherited by libvlc's threads.
      setpriority(PRIO_PROCESS, id_t(gettid()), 19);
      TVlcPictures pictures;
      for (const qint64 at : times)
        if (!pictures.Picture(aMedia, at, mode, kOutlineBox).isNull()) ++made;
    });
    worker.join();
  } else {
    TThumbnailer thumbnailer;
    QObject::connect(&thumbnailer, &TThumbnailer::Ready, [&] { ++made; });
    QObject::connect(&thumbnailer, &TThumbnailer::Failed, [&] { ++made; });
    for (const qint64 at : times)
      thumbnailer.Request({aMedia, at, kOutlineBox, mode});
    WaitUntil([&] { return thumbnailer.PendingCount() == 0; }, 120000);
  }
  std::printf("done %.1f cpu %.1f made %d\n", Ms(NowNs() - start), ProcessCpuMs() - cpu, made);
  std::fflush(stdout);
  return 0;
}

// The pointer over the bar, through the thumbnailer.
int Hover(const QString& aMedia, int aRuns) {
  std::mt19937 random(4444);
  std::uniform_int_distribution<int> anyTime(20000, kLessonMs - 1000);
  TThumbnailer thumbnailer;
  QHash<quint64, qint64> readyNs;
  QObject::connect(&thumbnailer, &TThumbnailer::Ready,
                   [&](const TThumbnail& aThumbnail) { readyNs.insert(aThumbnail.FId, NowNs()); });
  // The media opened first, as it is by the time the pointer reaches the bar.
  const quint64 first = thumbnailer.Request({aMedia, 0, kBarBox, TPictureMode::pmKeyframe});
  WaitUntil([&] { return readyNs.contains(first); }, 20000);
  const QString cache = CacheFolder() + QStringLiteral("thumbnails");
  std::vector<double> toKey, toExact, entrySize;
  for (int run = 0; run < aRuns * 2; ++run) {
    // Nothing of the run before in the cache: each stop is a first look.
    for (const QFileInfo& entry : QDir(cache).entryInfoList(QDir::Files)) {
      entrySize.push_back(double(entry.size()) / 1024);
      QFile::remove(entry.filePath());
    }
    const int stop = anyTime(random);
    quint64 key = 0;
    for (int move = 29; move >= 0; --move) {
      key = thumbnailer.Request({aMedia, stop - move * 500, kBarBox, TPictureMode::pmKeyframe}, 1);
      if (move > 0) WaitUntil([] { return false; }, 16);
    }
    const qint64 stopNs = NowNs();
    const quint64 exact = thumbnailer.Request({aMedia, stop, kBarBox, TPictureMode::pmExact}, 2);
    if (!WaitUntil([&] { return readyNs.contains(key) && readyNs.contains(exact); }, 20000))
      std::fprintf(stderr, "no picture for the stop at %d ms\n", stop);
    toKey.push_back(Ms(readyNs.value(key, stopNs) - stopNs));
    toExact.push_back(Ms(readyNs.value(exact, stopNs) - stopNs));
  }
  std::printf("the pointer over the bar, through the thumbnailer (%d stops, 320x180)\n", aRuns * 2);
  PrintMinMedianMax("  from the stop to the keyframe's picture", toKey, "ms", 44);
  PrintMinMedianMax("  from the stop to the exact picture", toExact, "ms", 44);
  PrintMinMedianMax("  a cache entry of 320x180", entrySize, "KiB", 44);
  std::fflush(stdout);
  return 0;
}

// Waits until aProcess has said aText on aChannel's output; false after aMs.
bool WaitFor(QProcess& aProcess, QProcess::ProcessChannel aChannel, QByteArray& aSaid,
             const QByteArray& aText, int aMs) {
  aProcess.setReadChannel(aChannel);
  QElapsedTimer clock;
  clock.start();
  while (!aSaid.contains(aText) && clock.elapsed() < aMs) {
    aProcess.waitForReadyRead(20);
    aSaid += aChannel == QProcess::StandardError ? aProcess.readAllStandardError()
                                                 : aProcess.readAllStandardOutput();
    if (aProcess.state() != QProcess::Running) break;
  }
  return aSaid.contains(aText);
}

bool MakeLesson(const QString& aPath) {
  std::fputs("making a 1080p H.264 lesson of 120 s with ffmpeg...\n", stderr);
  return QProcess::execute("ffmpeg", {"-v",       "error",
                                      "-f",       "lavfi",
                                      "-i",       "testsrc2=size=1920x1080:rate=30",
                                      "-f",       "lavfi",
                                      "-i",       "sine=frequency=440",
                                      "-t",       QString::number(kLessonMs / 1000),
                                      "-c:v",     "libx264",
                                      "-preset",  "veryfast",
                                      "-pix_fmt", "yuv420p",
                                      "-c:a",     "aac",
                                      aPath}) == 0;
}

} // namespace

int main(int argc, char** argv) {
  // The cache folder, settings and everything else of this run in a home of its own.
  const TPrivateHome home;
  if (!home.isValid()) return 1;
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--decode"))
    return Decode(args.value(2), args.value(3), args.value(4).toInt());
  if (args.value(1) == QLatin1String("--batch"))
    return Batch(args.value(2), args.value(3), args.value(4));
  if (args.value(1) == QLatin1String("--hover")) return Hover(args.value(2), args.value(3).toInt());
  if (args.value(1) == QLatin1String("--play")) return Play(args.value(2));
  if (args.value(1) == QLatin1String("--check")) {
    Check();
    return 0;
  }

  const int runs = std::max(5, args.value(1).toInt());
  QTemporaryDir dir;
  QString media = args.value(2);
  if (media.isEmpty()) {
    media = dir.filePath(QStringLiteral("Aula.mp4"));
    if (!MakeLesson(media)) {
      std::fputs("ffmpeg could not make the lesson (Debian: ffmpeg); give a MEDIA file.\n", stderr);
      return 2;
    }
  }
  const QString self = QCoreApplication::applicationFilePath();
  const auto forward = [&](const QStringList& aArgs) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(self, aArgs);
    child.waitForFinished(-1);
  };
  std::printf("the pictures each decoder gives\n");
  std::fflush(stdout);
  forward({QStringLiteral("--check")});
  for (const QString& decoder : {QStringLiteral("ffmpeg"), QStringLiteral("libvlc")})
    forward({QStringLiteral("--decode"), decoder, media, QString::number(runs)});

  for (const QString& decoder : {QStringLiteral("ffmpeg"), QStringLiteral("libvlc")}) {
    for (const QString& mode : {QStringLiteral("keyframe"), QStringLiteral("exact")}) {
      std::vector<double> done, cost, before, during, rise;
      for (int run = 0; run < runs; ++run) {
        QProcess player;
        player.start(self, {QStringLiteral("--play"), media});
        QByteArray said;
        if (!player.waitForStarted(10000) ||
            !WaitFor(player, QProcess::StandardError, said, "playing", 30000)) {
          std::fprintf(stderr, "the player did not start: %s\n", said.constData());
          EndProcess(player);
          continue;
        }
        QThread::msleep(1000);
        const qint64 pid = player.processId();
        const double cpu0 = CpuSeconds(pid);
        const qint64 t0 = NowNs();
        QThread::msleep(4000);
        const double cpu1 = CpuSeconds(pid);
        const qint64 t1 = NowNs();
        QProcess batch;
        batch.start(self, {QStringLiteral("--batch"), decoder, mode, media});
        QByteArray out;
        const bool finished = WaitFor(batch, QProcess::StandardOutput, out, "made", 300000);
        const double cpu2 = CpuSeconds(pid);
        const qint64 t2 = NowNs();
        EndProcess(batch);
        EndProcess(player);
        if (!finished) {
          std::fprintf(stderr, "the pictures were not made: %s\n", out.constData());
          continue;
        }
        const QList<QByteArray> words = out.simplified().split(' ');
        done.push_back(words.value(words.indexOf("done") + 1).toDouble());
        cost.push_back(words.value(words.indexOf("cpu") + 1).toDouble() / kPictures);
        const double b = 100 * (cpu1 - cpu0) / (Ms(t1 - t0) / 1000);
        const double d = 100 * (cpu2 - cpu1) / (Ms(t2 - t1) / 1000);
        before.push_back(b);
        during.push_back(d);
        rise.push_back(100 * (d - b) / b);
      }
      std::printf("%s: %d %s pictures of %dx%d while a libvlc player plays (%d runs)\n",
                  qPrintable(decoder), kPictures, qPrintable(mode), kOutlineBox.width(),
                  kOutlineBox.height(), runs);
      PrintMinMedianMax("  time to the last picture", done, "ms", 40);
      PrintMinMedianMax("  processor time a picture", cost, "ms", 40);
      PrintMinMedianMax("  player's processor time, before", before, "%", 40);
      PrintMinMedianMax("  player's processor time, while made", during, "%", 40);
      PrintMinMedianMax("  rise of the player's processor time", rise, "%", 40);
      std::fflush(stdout);
    }
  }
  forward({QStringLiteral("--hover"), media, QString::number(runs)});
  return 0;
}
