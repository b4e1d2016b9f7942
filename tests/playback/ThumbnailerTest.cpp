// The lesson's small pictures on real media: the frame-numbered clips of tests/data/media (each
// picture shows its own number, read back with FrameNumberOf), decoded with FFmpeg on the
// thumbnailer's worker, and its cache in a temporary folder.

#include "../support/Files.h"
#include "../support/Waits.h"
#include "FrameBars.h"
#include "playback/TThumbnailer.h"
#include "playback/ThumbnailCache.h"
#include "playback/ThumbnailDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTransform>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace od {

namespace {

// 25 pictures a second, 500 pictures, 192x32.
const QString kFrames = QStringLiteral(OD_TEST_DATA "/media/frames.mp4");
// The same at 30 and 60 pictures a second.
const QString kFrames30 = QStringLiteral(OD_TEST_DATA "/media/frames30.mp4");
const QString kFrames60 = QStringLiteral(OD_TEST_DATA "/media/frames60.mp4");
// The pictures of frames.mp4 that are keyframes, as ffprobe lists them: x264 put some early.
const QList<int> kKeyframes = {0,   24,  48,  73,  96,  120, 144, 169, 192, 216, 240,
                               256, 280, 304, 329, 352, 376, 400, 425, 448, 472, 497};

// What one thumbnailer delivered, in order.
class TDeliveries {
public:
  explicit TDeliveries(TThumbnailer& aThumbnailer) {
    QObject::connect(&aThumbnailer, &TThumbnailer::Ready, &aThumbnailer,
                     [this](const TThumbnail& aThumbnail) {
                       FReady.append(aThumbnail);
                       FOrder.append(aThumbnail.FId);
                     });
    QObject::connect(&aThumbnailer, &TThumbnailer::Failed, &aThumbnailer,
                     [this](quint64 aId, const TThumbnailRequest&, const QString& aWhy) {
                       FFailed.insert(aId, aWhy);
                       FOrder.append(aId);
                     });
  }
  bool Delivered(quint64 aId) const { return FOrder.contains(aId); }
  std::optional<TThumbnail> ReadyOf(quint64 aId) const {
    for (const TThumbnail& t : FReady)
      if (t.FId == aId) return t;
    return std::nullopt;
  }

  QList<TThumbnail> FReady;
  QHash<quint64, QString> FFailed;
  QList<quint64> FOrder; // every id delivered, Ready or Failed
};

// Asks for a picture and waits for it; a failure fails the test.
TThumbnail Ask(TThumbnailer& aThumbnailer, TDeliveries& aDeliveries,
               const TThumbnailRequest& aRequest) {
  const quint64 id = aThumbnailer.Request(aRequest);
  if (!QTest::qWaitFor([&] { return aDeliveries.Delivered(id); }, 20000)) {
    ADD_FAILURE() << "no picture of " << aRequest.FMedia.toStdString() << " at "
                  << aRequest.FTimeMs;
    return {};
  }
  if (aDeliveries.FFailed.contains(id))
    ADD_FAILURE() << "failed: " << aDeliveries.FFailed.value(id).toStdString();
  return aDeliveries.ReadyOf(id).value_or(TThumbnail{});
}

TThumbnailRequest Exact(const QString& aMedia, qint64 aMs, QSize aBox = QSize(160, 90)) {
  return {aMedia, aMs, aBox, TPictureMode::pmExact};
}
TThumbnailRequest Keyframe(const QString& aMedia, qint64 aMs, QSize aBox = QSize(160, 90)) {
  return {aMedia, aMs, aBox, TPictureMode::pmKeyframe};
}

// The entries in a cache folder.
QStringList EntriesIn(const QString& aFolder) {
  QStringList paths;
  for (const QFileInfo& info :
       QDir(aFolder).entryInfoList({"*.thumb"}, QDir::AllEntries | QDir::System | QDir::Hidden))
    paths << info.filePath();
  return paths;
}

bool isRegularFile(const QString& aPath) {
  struct stat st {};
  return lstat(QFile::encodeName(aPath).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The threads of this process now.
int ThreadCount() {
  return int(
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class ThumbnailerTest : public testing::Test {
protected:
  QString Folder() const { return FDir.filePath(QStringLiteral("cache/")); }
  QTemporaryDir FDir;
};

TEST(FitInBox, KeepsTheShapeWithinTheBox) {
  const struct {
    QSize FShown, FBox, FFitted;
  } cases[] = {
      {{1920, 1080}, {160, 90}, {160, 90}}, {{1920, 1080}, {320, 180}, {320, 180}},
      {{640, 480}, {160, 90}, {120, 90}},   {{192, 32}, {160, 90}, {160, 27}},
      {{32, 192}, {160, 90}, {15, 90}},     {{16, 16}, {320, 180}, {180, 180}},
      {{4000, 1}, {160, 90}, {160, 1}},     {{0, 0}, {160, 90}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.FShown));
    EXPECT_EQ(FitInBox(c.FShown, c.FBox), c.FFitted);
  }
}

// The picture a time asks for is the one shown then, at the box's size with the video's
// shape; once made, it comes from the cache, the same picture, without decoding, to this
// thumbnailer and to the next (another run of the program), and through a link to the media.
TEST_F(ThumbnailerTest, ExactPictureIsTheFrameShownThenAndComesBackFromTheCache) {
  const struct {
    qint64 FMs;
    int FFrame;
  } cases[] = {
      {0, 0},      {20, 0},      {1020, 25},   {5020, 125}, // between keyframes 120 and 144
      {9590, 239}, // the last picture before keyframe 240: 23 pictures after keyframe 216
      {9610, 240}, {19990, 499}, {60000, 499}, // past the end: the last picture
  };
  QList<TThumbnail> first;
  {
    TThumbnailer thumbnailer(nullptr, Folder());
    TDeliveries got(thumbnailer);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.FMs);
      const TThumbnail t = Ask(thumbnailer, got, Exact(kFrames, c.FMs));
      EXPECT_EQ(FrameNumberOf(t.FPicture), c.FFrame);
      EXPECT_EQ(t.FPictureMs, c.FFrame * 40);
      EXPECT_EQ(t.FPicture.size(), QSize(160, 27));
      EXPECT_EQ(t.FPicture.format(), QImage::Format_RGB32);
      EXPECT_FALSE(t.FFromCache);
      first << t;
    }
    EXPECT_EQ(thumbnailer.DecodedCount(), qint64(std::size(cases)));
    const TThumbnail again = Ask(thumbnailer, got, Exact(kFrames, 5020));
    EXPECT_TRUE(again.FFromCache);
    EXPECT_EQ(again.FPicture, first[3].FPicture);
    EXPECT_EQ(thumbnailer.DecodedCount(), qint64(std::size(cases)));
  }
  const QString link = FDir.filePath(QStringLiteral("Aula.mp4"));
  ASSERT_TRUE(QFile::link(kFrames, link));
  TThumbnailer next(nullptr, Folder());
  TDeliveries got(next);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].FMs);
    const TThumbnail t = Ask(next, got, Exact(i % 2 ? link : kFrames, cases[i].FMs));
    EXPECT_TRUE(t.FFromCache);
    EXPECT_EQ(t.FPicture, first[int(i)].FPicture);
    EXPECT_EQ(t.FPictureMs, first[int(i)].FPictureMs);
  }
  EXPECT_EQ(next.DecodedCount(), 0);
  EXPECT_EQ(next.CacheHitCount(), qint64(std::size(cases)));
  // Another box is another picture.
  const TThumbnail large = Ask(next, got, Exact(kFrames, 5020, QSize(320, 180)));
  EXPECT_FALSE(large.FFromCache);
  EXPECT_EQ(large.FPicture.size(), QSize(320, 53));
  EXPECT_EQ(FrameNumberOf(large.FPicture), 125);
}

// One decoder asked for one picture after another, in order and out of it, near and far, exact
// and keyframes between: each is the frame shown at its time, whether the decoder sought back
// to a keyframe or went on from where it stood, with one decoding thread or several.
TEST(ThumbnailDecoder, GivesTheFrameShownAtEachTimeInAnyOrder) {
  const struct {
    qint64 FMs;
    TPictureMode FMode;
    int FFrame;
  } steps[] = {
      {5000, TPictureMode::pmExact, 125},  {5010, TPictureMode::pmExact, 125},
      {5100, TPictureMode::pmExact, 127},  {5180, TPictureMode::pmExact, 129},
      {5700, TPictureMode::pmExact, 142},  {5800, TPictureMode::pmExact, 145}, // past keyframe 144
      {5790, TPictureMode::pmExact, 144},  {6000, TPictureMode::pmKeyframe, 144},
      {6100, TPictureMode::pmExact, 152},  {6140, TPictureMode::pmExact, 153},
      {9590, TPictureMode::pmExact, 239},  {9610, TPictureMode::pmExact, 240},
      {9000, TPictureMode::pmExact, 225},  {9020, TPictureMode::pmExact, 225},
      {19990, TPictureMode::pmExact, 499}, {30000, TPictureMode::pmExact, 499},
      {19000, TPictureMode::pmExact, 475}, {0, TPictureMode::pmExact, 0},
      {39, TPictureMode::pmExact, 0},      {40, TPictureMode::pmExact, 1},
  };
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TThumbnailDecoder decoder(threads);
    ASSERT_TRUE(decoder.Open(kFrames));
    for (const auto& step : steps) {
      SCOPED_TRACE(step.FMs);
      const TDecodedPicture picture = decoder.Picture(step.FMs, step.FMode, QSize(192, 32));
      EXPECT_EQ(FrameNumberOf(picture.FImage), step.FFrame);
      EXPECT_EQ(picture.FTimeMs, step.FFrame * 40);
    }
  }
}

// A keyframe's picture is the keyframe nearest the time, before or after it; every time near
// one keyframe shares its cache entry.
TEST_F(ThumbnailerTest, KeyframePictureIsTheNearestKeyframe) {
  const struct {
    qint64 FMs;
    int FFrame;
  } cases[] = {
      {0, 0},       {400, 0},     {500, 24}, // 0 and 960 ms either side
      {1100, 24},   {1500, 48},   {5020, 120}, {9590, 240}, {10000, 256}, // 9600 and 10240 ms
      {19990, 497}, {60000, 497},
  };
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FMs);
    const TThumbnail t = Ask(thumbnailer, got, Keyframe(kFrames, c.FMs));
    const int frame = FrameNumberOf(t.FPicture);
    EXPECT_TRUE(kKeyframes.contains(frame)) << frame;
    EXPECT_EQ(frame, c.FFrame);
    EXPECT_EQ(t.FPictureMs, c.FFrame * 40);
  }
  // At 30 pictures a second a keyframe starts between two milliseconds (2933.3 ms): it is
  // still the one found, not the keyframe before it.
  for (const auto& [ms, frame] : {std::pair{2950, 88}, std::pair{3900, 118}}) {
    SCOPED_TRACE(ms);
    const TThumbnail t = Ask(thumbnailer, got, Keyframe(kFrames30, ms));
    EXPECT_EQ(FrameNumberOf(t.FPicture), frame);
    EXPECT_EQ(t.FPictureMs, frame * 1000 / 30);
  }
  const qint64 decoded = thumbnailer.DecodedCount();
  const TThumbnail near = Ask(thumbnailer, got, Keyframe(kFrames, 1000));
  EXPECT_EQ(FrameNumberOf(near.FPicture), 24);
  EXPECT_TRUE(near.FFromCache);
  EXPECT_EQ(thumbnailer.DecodedCount(), decoded);
  // The exact picture at a keyframe's time is an entry of its own.
  EXPECT_FALSE(Ask(thumbnailer, got, Exact(kFrames, 960)).FFromCache);
}

// A video recorded turned (a display matrix) shows turned, as libvlc shows it.
TEST_F(ThumbnailerTest, TurnedVideoShowsTurned) {
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  const TThumbnail t =
      Ask(thumbnailer, got,
          Exact(QStringLiteral(OD_TEST_DATA "/media/rotated.mp4"), 500, QSize(320, 320)));
  EXPECT_EQ(t.FPicture.size(), QSize(53, 320));
  EXPECT_EQ(FrameNumberOf(t.FPicture.transformed(QTransform().rotate(90))), 12);
}

// An entry that cannot be trusted is a miss: the picture is decoded again, right, and the
// entry rebuilt as a regular file of ours, which the next request finds. A link in its place
// is replaced, and what it leads to is left as it was; a folder or a pipe there is left alone
// (the picture still comes, and nothing waits on the pipe).
TEST_F(ThumbnailerTest, EntryThatCannotBeTrustedIsDecodedAgainAndRebuilt) {
  const auto flip = [](qsizetype aAt) {
    return [aAt](const QString& aEntry, const QString&) {
      QByteArray bytes = ReadBytes(aEntry);
      const qsizetype at = aAt >= 0 ? aAt : bytes.size() + aAt;
      bytes[at] = char(bytes[at] ^ 0x5a);
      WriteBytes(aEntry, bytes);
    };
  };
  const auto cut = [](qsizetype aKeep) {
    return [aKeep](const QString& aEntry, const QString&) {
      const QByteArray bytes = ReadBytes(aEntry);
      WriteBytes(aEntry, bytes.left(aKeep >= 0 ? aKeep : bytes.size() / 2));
    };
  };
  const auto replace = [](const QString& aEntry, const std::function<void()>& aMake) {
    QFile::remove(aEntry);
    aMake();
  };
  const QString elsewhere = FDir.filePath(QStringLiteral("elsewhere.thumb"));
  const struct {
    const char* FName;
    std::function<void(const QString& aEntry, const QString& aOther)> FDamage;
    bool FRebuilt;
  } cases[] = {
      {"cut in half", cut(-1), true},
      {"cut after its first bytes", cut(8), true},
      {"empty", cut(0), true},
      {"a byte of the picture changed", flip(-200), true},
      {"a byte of the key changed", flip(20), true},
      {"a byte of the hash changed", flip(-1), true},
      {"garbage",
       [](const QString& aEntry, const QString&) { WriteBytes(aEntry, QByteArray(5000, '\x33')); },
       true},
      {"another picture's entry",
       [](const QString& aEntry, const QString& aOther) { WriteBytes(aEntry, ReadBytes(aOther)); },
       true},
      {"a link to a copy of itself",
       [&](const QString& aEntry, const QString&) {
         WriteBytes(elsewhere, ReadBytes(aEntry));
         replace(aEntry, [&] { ASSERT_TRUE(QFile::link(elsewhere, aEntry)); });
       },
       true},
      {"a folder",
       [&](const QString& aEntry, const QString&) {
         replace(aEntry, [&] { ASSERT_TRUE(QDir().mkdir(aEntry)); });
       },
       false},
      {"a pipe",
       [&](const QString& aEntry, const QString&) {
         replace(aEntry,
                 [&] { ASSERT_EQ(mkfifo(QFile::encodeName(aEntry).constData(), 0600), 0); });
       },
       false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    const QString folder = FDir.filePath(QStringLiteral("cache%1/").arg(index++));
    TThumbnailer thumbnailer(nullptr, folder);
    TDeliveries got(thumbnailer);
    const TThumbnail made = Ask(thumbnailer, got, Exact(kFrames, 5020));
    const QStringList one = EntriesIn(folder);
    ASSERT_EQ(one.size(), 1);
    Ask(thumbnailer, got, Exact(kFrames, 1020));
    QStringList both = EntriesIn(folder);
    both.removeOne(one[0]);
    ASSERT_EQ(both.size(), 1);
    QFile::remove(elsewhere);
    c.FDamage(one[0], both[0]);
    const QByteArray linked = ReadBytes(elsewhere);

    const qint64 decoded = thumbnailer.DecodedCount();
    const TThumbnail again = Ask(thumbnailer, got, Exact(kFrames, 5020));
    EXPECT_FALSE(again.FFromCache);
    EXPECT_EQ(thumbnailer.DecodedCount(), decoded + 1);
    EXPECT_EQ(FrameNumberOf(again.FPicture), 125);
    EXPECT_EQ(again.FPicture.size(), QSize(160, 27));
    EXPECT_EQ(again.FPicture, made.FPicture);
    EXPECT_EQ(ReadBytes(elsewhere), linked);
    EXPECT_EQ(isRegularFile(one[0]), c.FRebuilt);
    const TThumbnail third = Ask(thumbnailer, got, Exact(kFrames, 5020));
    EXPECT_EQ(third.FFromCache, c.FRebuilt);
    EXPECT_EQ(FrameNumberOf(third.FPicture), 125);
    // The other picture's entry was left as it was.
    EXPECT_TRUE(Ask(thumbnailer, got, Exact(kFrames, 1020)).FFromCache);
  }
}

// A media file changed since its pictures were made has new pictures: its old entries are
// never taken, and the decoder that had it open opens it again.
TEST_F(ThumbnailerTest, ChangedMediaIsDecodedAgain) {
  const QString media = FDir.filePath(QStringLiteral("Aula.mp4"));
  const auto setModified = [&](qint64 aSeconds) {
    const timespec times[2] = {{aSeconds, 0}, {aSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(media).constData(), times, 0), 0);
  };
  const struct {
    const char* FName;
    std::function<void()> FChange;
    int FFrame; // at 1020 ms
  } cases[] = {
      {"touched", [&] { setModified(2000000000); }, 25},
      {"replaced by another (renamed over it)",
       [&] { ASSERT_TRUE(WriteFileAtomic(media, ReadBytes(kFrames30))); }, 30},
      {"rewritten in place",
       [&] {
         WriteBytes(media, ReadBytes(kFrames));
         setModified(1900000000);
       },
       25},
      {"the same size, another time", [&] { setModified(1800000000); }, 25},
  };
  WriteBytes(media, ReadBytes(kFrames));
  setModified(1700000000);
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  EXPECT_EQ(FrameNumberOf(Ask(thumbnailer, got, Exact(media, 1020)).FPicture), 25);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_TRUE(Ask(thumbnailer, got, Exact(media, 1020)).FFromCache);
    c.FChange();
    const TThumbnail t = Ask(thumbnailer, got, Exact(media, 1020));
    EXPECT_FALSE(t.FFromCache);
    EXPECT_EQ(FrameNumberOf(t.FPicture), c.FFrame);
  }
}

// The folder never holds more than its limit: past it, the pictures used longest ago go, by this
// program or by another sharing the folder.
TEST_F(ThumbnailerTest, CacheDropsTheLeastRecentlyUsedPastItsLimit) {
  const TMediaIdentity media = IdentifyMedia(kFrames);
  ASSERT_TRUE(media.isValid());
  const auto key = [&](qint64 aMs) {
    return TThumbnailKey{media, TPictureMode::pmExact, aMs, QSize(160, 90)};
  };
  QImage picture(160, 90, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
  // Every entry the same size: the same picture, keys of the same length.
  qint64 entry = 0;
  {
    TThumbnailCache sizer(FDir.filePath(QStringLiteral("sizer")));
    sizer.Store(key(1000), picture, 1000);
    entry = sizer.SizeOnDisk();
    ASSERT_GT(entry, 0);
  }
  const qint64 limit = 3 * entry + entry / 2;
  TThumbnailCache cache(Folder(), limit);
  for (const qint64 ms : {1000, 2000, 3000})
    EXPECT_FALSE(cache.Store(key(ms), picture, ms).isNull());
  EXPECT_EQ(cache.SizeOnDisk(), 3 * entry);
  EXPECT_TRUE(cache.Find(key(1000)).has_value()); // now the latest used
  cache.Store(key(4000), picture, 4000);
  EXPECT_FALSE(cache.Find(key(2000)).has_value());
  for (const qint64 ms : {1000, 3000, 4000})
    EXPECT_TRUE(cache.Find(key(ms)).has_value()) << ms;
  EXPECT_LE(cache.SizeOnDisk(), limit);

  // Another program: the order of use is in the files.
  TThumbnailCache other(Folder(), limit);
  for (const qint64 ms : {3000, 1000, 4000})
    EXPECT_TRUE(other.Find(key(ms)).has_value()) << ms;
  other.Store(key(5000), picture, 5000);
  EXPECT_FALSE(other.Find(key(3000)).has_value());
  for (const qint64 ms : {1000, 4000, 5000})
    EXPECT_TRUE(other.Find(key(ms)).has_value()) << ms;
  EXPECT_LE(other.SizeOnDisk(), limit);

  // A limit under one picture keeps none; the pictures still come.
  TThumbnailer tiny(nullptr, FDir.filePath(QStringLiteral("tiny")), 200);
  TDeliveries got(tiny);
  EXPECT_EQ(FrameNumberOf(Ask(tiny, got, Exact(kFrames, 1020)).FPicture), 25);
  EXPECT_FALSE(Ask(tiny, got, Exact(kFrames, 1020)).FFromCache);
  EXPECT_EQ(EntriesIn(FDir.filePath(QStringLiteral("tiny"))), QStringList());
}

// A request cancelled or superseded is never delivered, wherever it was: queued, being decoded,
// or made and on its way to this thread.
TEST_F(ThumbnailerTest, CancelledOrSupersededRequestIsNeverDelivered) {
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  // Made, not yet delivered: this thread takes no events until the worker has decoded it.
  const auto made = [&](const TThumbnailRequest& aRequest, int aLane) {
    const qint64 before = thumbnailer.DecodedCount();
    const quint64 id = thumbnailer.Request(aRequest, aLane);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thumbnailer.DecodedCount() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(thumbnailer.DecodedCount(), before);
    return id;
  };
  // Every request asked before aLast has had its answer once aLast is delivered: the worker
  // answers them in turn.
  const auto settle = [&](quint64 aLast) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.Delivered(aLast); }, 20000));
    EXPECT_EQ(thumbnailer.PendingCount(), 0);
  };

  // Superseded in its lane: only the last of a run of requests comes.
  QList<quint64> run;
  for (int i = 0; i < 20; ++i)
    run << thumbnailer.Request(Exact(kFrames, 300 + i * 900), 1);
  settle(run.last());
  EXPECT_EQ(got.FOrder, QList<quint64>{run.last()});
  EXPECT_EQ(FrameNumberOf(got.FReady.value(0).FPicture), (300 + 19 * 900) / 40);
  // Other lanes, and requests of no lane, stand.
  got.FOrder.clear();
  const quint64 lane2 = thumbnailer.Request(Exact(kFrames, 1100), 2);
  const quint64 free1 = thumbnailer.Request(Exact(kFrames, 1200));
  const quint64 free2 = thumbnailer.Request(Exact(kFrames, 1300));
  const quint64 lane1 = thumbnailer.Request(Exact(kFrames, 1400), 1);
  settle(lane1);
  EXPECT_EQ(got.FOrder, (QList<quint64>{lane2, free1, free2, lane1}));

  // Made, then superseded or cancelled before it came.
  got.FOrder.clear();
  made(Exact(kFrames, 2100), 1);
  const quint64 latest = thumbnailer.Request(Exact(kFrames, 2200), 1);
  settle(latest);
  EXPECT_EQ(got.FOrder, QList<quint64>{latest});
  got.FOrder.clear();
  const quint64 cancelled = made(Exact(kFrames, 2300), 0);
  thumbnailer.Cancel(cancelled);
  EXPECT_FALSE(thumbnailer.isPending(cancelled));
  const quint64 after = thumbnailer.Request(Exact(kFrames, 2400));
  settle(after);
  EXPECT_EQ(got.FOrder, QList<quint64>{after});

  // Queued, then cancelled; all cancelled; a failure cancelled.
  got.FOrder.clear();
  QList<quint64> queued;
  for (int i = 0; i < 10; ++i)
    queued << thumbnailer.Request(Exact(kFrames, 3000 + i * 700));
  thumbnailer.Cancel(queued[5]);
  const quint64 missing =
      thumbnailer.Request(Exact(FDir.filePath(QStringLiteral("nothing.mp4")), 0));
  thumbnailer.Cancel(missing);
  EXPECT_EQ(thumbnailer.PendingCount(), 9);
  settle(queued.last());
  queued.removeAt(5);
  EXPECT_EQ(got.FOrder, queued);
  got.FOrder.clear();
  for (int i = 0; i < 10; ++i)
    thumbnailer.Request(Exact(kFrames, 3100 + i * 700), i % 3);
  thumbnailer.CancelAll();
  EXPECT_EQ(thumbnailer.PendingCount(), 0);
  const quint64 last = thumbnailer.Request(Exact(kFrames, 100));
  settle(last);
  EXPECT_EQ(got.FOrder, QList<quint64>{last});
}

// Requests of a higher priority are answered first, the others in the order they came.
TEST_F(ThumbnailerTest, HigherPriorityIsAnsweredFirst) {
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  QList<quint64> low;
  for (int i = 0; i < 8; ++i)
    low << thumbnailer.Request(Exact(kFrames, 500 + i * 2000));
  const quint64 high = thumbnailer.Request(Exact(kFrames, 19000), 0, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return thumbnailer.PendingCount() == 0; }, 20000));
  // The worker may have taken a low one or two before the high one came.
  const qsizetype at = got.FOrder.indexOf(high);
  EXPECT_GE(at, 0);
  EXPECT_LE(at, 2);
  got.FOrder.removeOne(high);
  EXPECT_EQ(got.FOrder, low);
}

// What cannot give a picture fails, with a reason for the log, and the thumbnailer goes on.
TEST_F(ThumbnailerTest, MediaWithoutAPictureFails) {
  const QString empty = FDir.filePath(QStringLiteral("empty.mp4"));
  WriteBytes(empty, QByteArray());
  const QString folder = FDir.filePath(QStringLiteral("folder.mp4"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString pipe = FDir.filePath(QStringLiteral("pipe.mp4"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    const char* FName;
    TThumbnailRequest FRequest;
  } cases[] = {
      {"missing", Exact(FDir.filePath(QStringLiteral("missing.mp4")), 0)},
      {"empty", Exact(empty, 0)},
      {"a folder", Exact(folder, 0)},
      {"a pipe", Exact(pipe, 0)},
      {"text", Exact(QStringLiteral(OD_TEST_DATA "/media/notmedia.mp4"), 0)},
      {"cut short", Exact(QStringLiteral(OD_TEST_DATA "/media/corrupt.mp4"), 1000)},
      {"sound only", Keyframe(QStringLiteral(OD_TEST_DATA "/media/audio.mp3"), 1000)},
      {"an empty box", Exact(kFrames, 1000, QSize(0, 90))},
      {"a box too large", Exact(kFrames, 1000, QSize(5000, 90))},
  };
  TThumbnailer thumbnailer(nullptr, Folder());
  TDeliveries got(thumbnailer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    const quint64 id = thumbnailer.Request(c.FRequest);
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.Delivered(id); }, 20000));
    EXPECT_TRUE(got.FFailed.contains(id));
    EXPECT_FALSE(got.FFailed.value(id).isEmpty());
    EXPECT_FALSE(got.ReadyOf(id).has_value());
  }
  EXPECT_EQ(FrameNumberOf(Ask(thumbnailer, got, Exact(kFrames, 1020)).FPicture), 25);
  EXPECT_EQ(EntriesIn(Folder()).size(), 1);
}

// Destroying the thumbnailer whatever it is doing ends its threads (and the decoder's) and
// leaves no call behind for an object that is gone.
TEST_F(ThumbnailerTest, DestroyedWhileWorkingEndsItsThreadsAndCallsNothing) {
  const int threads = ThreadCount();
  const struct {
    const char* FName;
    std::function<void(TThumbnailer&)> FStage;
  } cases[] = {
      {"just asked", [](TThumbnailer& t) { t.Request(Exact(kFrames60, 19990)); }},
      {"many queued",
       [](TThumbnailer& t) {
         for (int i = 0; i < 50; ++i)
           t.Request(Exact(kFrames60, 19990 - i * 100));
       }},
      {"a picture made, on its way",
       [](TThumbnailer& t) {
         t.Request(Exact(kFrames, 1020));
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         while (t.DecodedCount() == 0 && std::chrono::steady_clock::now() < until)
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
         for (int i = 0; i < 20; ++i)
           t.Request(Exact(kFrames, 2000 + i * 500));
       }},
      {"idle, the media open",
       [&](TThumbnailer& t) {
         const quint64 id = t.Request(Exact(kFrames, 1020));
         EXPECT_TRUE(QTest::qWaitFor([&] { return !t.isPending(id); }, 20000));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    auto calls = std::make_shared<int>(0);
    {
      auto thumbnailer = std::make_unique<TThumbnailer>(nullptr, Folder());
      QObject::connect(thumbnailer.get(), &TThumbnailer::Ready, [calls] { ++*calls; });
      QObject::connect(thumbnailer.get(), &TThumbnailer::Failed, [calls] { ++*calls; });
      c.FStage(*thumbnailer);
      const int before = *calls;
      thumbnailer.reset();
      EXPECT_EQ(*calls, before);
    }
    const int atEnd = *calls;
    EXPECT_TRUE(RunQueued());
    EXPECT_EQ(*calls, atEnd);
    EXPECT_TRUE(Becomes(ThreadCount, threads));
  }
}

} // namespace

} // namespace od
