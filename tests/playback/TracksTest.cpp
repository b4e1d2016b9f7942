// The player's speed and tracks with the real libvlc (dummy outputs), and the file that
// remembers the tracks chosen for each project.

#include "../support/CategoryLog.h"
#include "../support/Environment.h"
#include "../support/OwnFiles.h"
#include "MediaClock.h"
#include "TrackMedia.h"
#include "playback/PlaybackLog.h"
#include "playback/TMediaTracks.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TrackChoices.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {

constexpr int kWait = 15000; // ms

QStringList Names(const QList<TPasLibVlcPlayer::TTrack>& aTracks) {
  QStringList names;
  for (const auto& track : aTracks)
    names << track.FName;
  return names;
}

// The generated media in a folder of its own, shared by the cases of this file.
class TrackMediaTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    FFolder = new QTemporaryDir;
    FMedia = MakeTrackMedia(FFolder->path(), QStringLiteral("Faixas.mp4"));
  }
  static void TearDownTestSuite() {
    delete FFolder;
    FFolder = nullptr;
  }
  void SetUp() override {
    if (FMedia.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed (scripts/deps.sh installs it)";
  }
  // A copy of the media as aFolder/aName, and what else aFiles names beside it (subtitles).
  static QString MediaIn(const QString& aFolder, const QString& aName) {
    const QString path = QDir(aFolder).filePath(aName);
    QFile::copy(FMedia, path);
    return path;
  }
  void PlayAndWaitForTracks(const QString& aMedia) {
    player.Play(aMedia);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlay() && player.AudioTracks().size() == 2; },
                                kWait));
  }

  // How far the player's media gets while aMs of another media play at the normal speed:
  // about aMs times the speed libvlc plays at (the speed the player keeps says nothing of it).
  qint64 Progress(int aMs) {
    TMediaClock clock;
    if (!clock.Wait(0)) return -1;
    const qint64 from = player.GetVideoPosInMs();
    if (!clock.Wait(aMs)) return -1;
    return player.GetVideoPosInMs() - from;
  }

  static inline QTemporaryDir* FFolder = nullptr;
  static inline QString FMedia;
  TPasLibVlcPlayer player;
};

TEST_F(TrackMediaTest, TheMediasTracksAreListedAndChosen) {
  QSignalSpy changes(&player, &TPasLibVlcPlayer::OnMediaPlayerTracksChanged);
  ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTracks(FMedia));
  EXPECT_FALSE(changes.isEmpty());
  const auto audio = player.AudioTracks();
  ASSERT_EQ(audio.size(), 2);
  EXPECT_TRUE(audio[0].FName.contains(QStringLiteral("Narração"))) << audio[0].FName.toStdString();
  const auto subtitles = player.SubtitleTracks();
  ASSERT_EQ(subtitles.size(), 1) << Names(subtitles).join('|').toStdString();
  EXPECT_EQ(player.AudioTrack(), audio[0].FId);
  // The media's language tags and titles, by the tracks' ids, and the names they make.
  EXPECT_EQ(audio[0].FLanguage, "por");
  EXPECT_EQ(audio[0].FTitle, "Narração");
  EXPECT_EQ(audio[1].FLanguage, "eng");
  EXPECT_EQ(ShownTrackNames(audio), (QStringList{"Português (Narração)", "Inglês"}));
  EXPECT_EQ(ShownTrackNames(subtitles), QStringList{"Português"});

  ASSERT_TRUE(player.SetAudioTrack(audio[1].FId));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.AudioTrack() == audio[1].FId; }, kWait));
  ASSERT_TRUE(player.SetSubtitleTrack(subtitles[0].FId));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.SubtitleTrack() == subtitles[0].FId; }, kWait));
  ASSERT_TRUE(player.SetSubtitleTrack(-1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.SubtitleTrack() == -1; }, kWait));
  // No such track: refused, nothing changes.
  EXPECT_FALSE(player.SetAudioTrack(999));
  EXPECT_FALSE(player.SetSubtitleTrack(999));
  EXPECT_EQ(player.AudioTrack(), audio[1].FId);

  // Once stopped, there is nothing to list.
  player.Stop();
  EXPECT_TRUE(player.AudioTracks().isEmpty());
  EXPECT_EQ(player.AudioTrack(), -1);
}

// A track is named by its language in the interface's language (the source's Portuguese here),
// from whichever tag form the media uses; libvlc's name stays where the tag names no language,
// and tracks that would read alike carry their number.
TEST(TrackNames, ComeFromTheLanguageTagsAndKeepLibvlcsNameWithoutOne) {
  const struct {
    const char* tag;
    const char* name;
  } languages[] = {
      {"eng", "Inglês"},
      {"en", "Inglês"},
      {"EN", "Inglês"},
      {"pt-BR", "Português"},
      {"pt_BR", "Português"},
      {"por", "Português"},
      {"ger", "Alemão"},
      {"deu", "Alemão"},
      {"fre", "Francês"},
      {"chi", "Chinês"},
      {"zh-Hans", "Chinês"},
      {"nob", "Norueguês"},
      {"ell", "Grego"},
      {"isl", "Íslenska"},
      {"", ""},
      {"und", ""},
      {"mul", ""},
      {"zxx", ""},
      {"xx", ""},
      {"qqq", ""},
      {"english", ""},
      {"e", ""},
  };
  for (const auto& c : languages) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(LanguageName(QString::fromUtf8(c.tag)), QString::fromUtf8(c.name));
  }
  using TTrack = TPasLibVlcPlayer::TTrack;
  const QList<TTrack> tracks = {
      {1, "Track 1 - [English]", "eng", ""},
      {2, "Comentários - [Portuguese]", "por", "Comentários"},
      {3, "Track 3", "", ""},
      {4, "", "", ""},
      {5, "Track 5 - [English]", "en", ""},
      {6, "Track 6 - [Undetermined]", "und", ""},
  };
  EXPECT_EQ(ShownTrackNames(tracks),
            (QStringList{"Inglês — faixa 1", "Português (Comentários)", "Track 3", "Faixa 4",
                         "Inglês — faixa 5", "Track 6 - [Undetermined]"}));
}

// libvlc finds the subtitle files beside the media that carry its name itself (so the player
// adds none of them again): each of these is listed once, after the media's own track.
TEST_F(TrackMediaTest, SubtitleFilesBesideTheMediaAreListed) {
  const char* names[] = {"Aula.srt", "Aula.vtt", "Aula.ass", "Aula.ssa", "Aula.sub", "Aula.pt.srt"};
  const QByteArray texts[] = {
      "1\n00:00:00,500 --> 00:00:11,000\nLegenda\n",
      "WEBVTT\n\n00:00.500 --> 00:11.000\nLegenda\n",
      "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\n"
      "Style: Default,Arial,20\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
      "Dialogue: 0,0:00:00.50,0:00:11.00,Default,Legenda\n",
      "[Script Info]\nScriptType: v4.00\n\n[V4 Styles]\nFormat: Name, Fontname, Fontsize\n"
      "Style: Default,Arial,20\n\n[Events]\nFormat: Marked, Start, End, Style, Text\n"
      "Dialogue: Marked=0,0:00:00.50,0:00:11.00,Default,Legenda\n",
      "{12}{275}Legenda\n",
      "1\n00:00:00,500 --> 00:00:11,000\nLegenda\n"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    QTemporaryDir dir;
    const QString media = MediaIn(dir.path(), QStringLiteral("Aula.mp4"));
    QFile file(dir.filePath(QString::fromLatin1(names[i])));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(texts[i]);
    file.close();
    ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTracks(media));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.SubtitleTracks().size() == 2; }, kWait))
        << Names(player.SubtitleTracks()).join('|').toStdString();
    player.Stop();
  }
}

// A file of the user's is added to the media under way and put in use; a missing one is
// refused by libvlc's reading, which lists nothing new.
TEST_F(TrackMediaTest, ASubtitleFileIsAddedToTheMediaAndPutInUse) {
  QTemporaryDir dir;
  const QString media = MediaIn(dir.path(), QStringLiteral("Aula.mp4"));
  const QString other = dir.filePath(QStringLiteral("outra pasta/minhas legendas.srt"));
  QDir().mkpath(QFileInfo(other).absolutePath());
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("1\n00:00:00,500 --> 00:00:11,000\nMinhas\n");
  file.close();
  ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTracks(media));
  ASSERT_EQ(player.SubtitleTracks().size(), 1);
  ASSERT_TRUE(player.AddSubtitleFile(other, true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.SubtitleTracks().size() == 2; }, kWait));
  const int added = player.SubtitleTracks().last().FId;
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.SubtitleTrack() == added; }, kWait));
}

// The speed stays with the player from one media to the next; libvlc keeps the pitch with its
// "scaletempo" filter, which nothing in the program's libvlc arguments turns off.
TEST_F(TrackMediaTest, TheSpeedHoldsForEveryMediaAndTheSoundKeepsItsPitch) {
  static QMutex mutex;
  static QStringList vlcLines;
  QLoggingCategory::setFilterRules(QStringLiteral("od.vlc.debug=true"));
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
        if (aContext.category && QByteArray(aContext.category) == "od.vlc") {
          QMutexLocker lock(&mutex);
          vlcLines << aText;
        }
      });
  QSignalSpy rates(&player, &TPasLibVlcPlayer::OnMediaPlayerRateChanged);
  player.SetRate(1.5);
  ASSERT_EQ(rates.size(), 1);
  EXPECT_EQ(rates.at(0).at(0).toDouble(), 1.5);
  player.SetRate(1.5); // no change, no report
  EXPECT_EQ(rates.size(), 1);
  ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTracks(FMedia));
  const auto scaletempo = [&] {
    QMutexLocker lock(&mutex);
    return vlcLines.filter(QStringLiteral("using audio filter module \"scaletempo\"")).size();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return scaletempo() > 0; }, kWait));
  // libvlc plays at the speed set before the player was made: 1.5 s of media in a second,
  // nearer that than the 1 s of the normal speed.
  EXPECT_GE(Progress(2000), 2000 * 5 / 4);
  player.SetRate(2.0);
  ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTracks(FMedia));
  EXPECT_EQ(player.Rate(), 2.0);
  // And the next media at the speed set since.
  EXPECT_GE(Progress(2000), 2000 * 3 / 2);
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  // Out of range: the nearer end.
  player.SetRate(10);
  EXPECT_EQ(player.Rate(), 4.0);
  player.SetRate(0);
  EXPECT_EQ(player.Rate(), 0.25);
}

// ---- The choices remembered ----------------------------------------------------------------

TEST(TrackChoices, RememberedPerProjectLatestFirstAndBounded) {
  QTemporaryDir dir;
  TScopedEnvironment env;
  env.Set("XDG_STATE_HOME", dir.path().toUtf8());
  TTrackChoices choices;
  EXPECT_EQ(choices.FileName(), dir.filePath(QStringLiteral("ovrimo-dezire/tracks.json")));
  TTrackChoice a;
  a.FAudio = 2;
  a.FAudioName = QStringLiteral("Faixa \"2\"");
  a.FSubtitles = -1;
  TTrackChoice b;
  b.FSubtitleFile = QStringLiteral("/x/minhas legendas.srt");
  b.FSubtitlesFromFile = true;
  b.FSubtitles = 5;
  ASSERT_TRUE(choices.Remember(QStringLiteral("/p/A@1.mmrk"), a));
  ASSERT_TRUE(choices.Remember(QStringLiteral("/p/B@1.mmrk"), b));
  EXPECT_EQ(TTrackChoices().Find(QStringLiteral("/p/A@1.mmrk")), a);
  EXPECT_EQ(TTrackChoices().Find(QStringLiteral("/p/B@1.mmrk")), b);
  EXPECT_TRUE(choices.Find(QStringLiteral("/p/C@1.mmrk")).isEmpty());

  // Bounded: the projects chosen for longest ago go first.
  for (int i = 0; i < TTrackChoices::kMaxProjects - 1; ++i)
    ASSERT_TRUE(choices.Remember(QStringLiteral("/q/%1@1.mmrk").arg(i), a));
  EXPECT_EQ(choices.Find(QStringLiteral("/p/A@1.mmrk")), TTrackChoice{});
  EXPECT_EQ(choices.Find(QStringLiteral("/p/B@1.mmrk")), b);
  // Chosen again, a project is the latest: it stays when the next one comes.
  ASSERT_TRUE(choices.Remember(QStringLiteral("/p/B@1.mmrk"), b));
  ASSERT_TRUE(choices.Remember(QStringLiteral("/p/D@1.mmrk"), a));
  EXPECT_EQ(choices.Find(QStringLiteral("/p/B@1.mmrk")), b);
  EXPECT_TRUE(choices.Find(QStringLiteral("/q/0@1.mmrk")).isEmpty());

  // A file that is no file of ours counts as empty and is replaced whole.
  QFile file(choices.FileName());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{ not json");
  file.close();
  EXPECT_TRUE(choices.Find(QStringLiteral("/p/B@1.mmrk")).isEmpty());
  ASSERT_TRUE(choices.Remember(QStringLiteral("/p/B@1.mmrk"), b));
  EXPECT_EQ(choices.Find(QStringLiteral("/p/B@1.mmrk")), b);
  // No folder to write into: false, nothing else.
  TTrackChoices nowhere(QStringLiteral("/proc/ovrimo-dezire/tracks.json"));
  EXPECT_FALSE(nowhere.Remember(QStringLiteral("/p/B@1.mmrk"), b));
}

// The file is a regular file of its own or nothing: a full disk fails the choice and keeps the
// old file whole; a link, a device or a pipe in its place is neither read nor written: the
// program never waits on a pipe nor reads /dev/zero until memory runs out.
TEST(TrackChoices, OnlyARegularFileOfItsOwnIsReadOrWritten) {
  TTrackChoice choice;
  choice.FAudio = 3;
  choice.FAudioName = QString(5000, u'a'); // more than a page
  const QString project = QStringLiteral("/p/A@1.mmrk");
  ExpectOnlyOwnFilesWritten(
      "tracks.json",
      {[&](const QString& aPath) {
         TCategoryLog log("od.tracks");
         const bool remembered = TTrackChoices(aPath).Remember(project, choice);
         if (!remembered) {
           EXPECT_TRUE(log.Text().contains("cannot write")) << log.Text().toStdString();
         }
         return remembered;
       },
       [&](const QString& aPath) { return TTrackChoices(aPath).Find(project) == choice; }});
  QTemporaryDir other;
  TTrackChoices valid(other.filePath("tracks.json"));
  ASSERT_TRUE(valid.Remember(project, choice));
  ExpectOnlyOwnFilesRead(
      "tracks.json",
      [&](const QString& aPath) {
        TCategoryLog log("od.tracks");
        const bool found = !TTrackChoices(aPath).Find(project).isEmpty();
        EXPECT_TRUE(log.Text().contains("left alone")) << log.Text().toStdString();
        return found;
      },
      ReadBytes(valid.FileName()));
}

// What is written is what the next opening reads: near the size limit the projects chosen for
// longest ago go, rather than the file growing past the limit and every choice being lost.
TEST(TrackChoices, TheFileNeverGrowsPastWhatIsRead) {
  QTemporaryDir dir;
  TTrackChoices choices(dir.filePath("tracks.json"));
  // 199 projects of about 21 KB each, the latest first: just under the limit.
  const int count = TTrackChoices::kMaxProjects - 1;
  const QString file = QString(20900, u'l');
  QJsonArray projects;
  for (int i = 0; i < count; ++i)
    projects.append(QJsonObject{{"project", QString("/p/%1@1.mmrk").arg(i)},
                                {"subtitleFile", file},
                                {"subtitlesFromFile", false}});
  WriteBytes(choices.FileName(), QJsonDocument(QJsonObject{{"projects", projects}}).toJson());
  ASSERT_LE(QFileInfo(choices.FileName()).size(), TTrackChoices::kMaxFileSize);
  ASSERT_GT(QFileInfo(choices.FileName()).size(), TTrackChoices::kMaxFileSize - 21000);
  ASSERT_EQ(choices.Find("/p/0@1.mmrk").FSubtitleFile, file);

  TTrackChoice one;
  one.FSubtitleFile = file;
  ASSERT_TRUE(choices.Remember("/p/new@1.mmrk", one));
  EXPECT_LE(QFileInfo(choices.FileName()).size(), TTrackChoices::kMaxFileSize);
  EXPECT_EQ(choices.Find("/p/new@1.mmrk"), one);
  EXPECT_EQ(choices.Find("/p/0@1.mmrk").FSubtitleFile, file);
  EXPECT_EQ(choices.Find(QString("/p/%1@1.mmrk").arg(count - 2)).FSubtitleFile, file);
  EXPECT_TRUE(choices.Find(QString("/p/%1@1.mmrk").arg(count - 1)).isEmpty());
}

} // namespace

} // namespace od
