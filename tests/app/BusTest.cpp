// The program on the session bus: its remote control (MPRIS) and one program at a time. The
// real program plays copies of the demo on Qt's offscreen platform (libvlc's dummy outputs), on
// a private bus that each test starts for itself, and the test drives it as the desktop does.

#include "../support/Demo.h"
#include "../support/PrivateBus.h"
#include "../support/ProgramUnderTest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace od {

namespace {

const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.ovrimo_dezire");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kApplication = QStringLiteral(OD_APP_ID);
const QString kApplicationPath = u'/' + QString(kApplication).replace(u'.', u'/');
const QString kDemo = QStringLiteral("Aula 1@Resumo.mmrk");
const QString kAnnex = QStringLiteral("Anexo@Extra.mmrk");

// What a client hears from the player: PropertiesChanged of the Player interface, and Seeked.
class TListener : public QObject {
  Q_OBJECT
public:
  QList<QVariantMap> FChanges;
  QList<qlonglong> FSeeks;
  // How many changes were heard so far: Heard looks only at those after, the ones a step taken
  // since brought.
  qsizetype Mark() const { return FChanges.size(); }
  // Whether a change of aProperty to aValue was heard after aMark (Metadata: its title).
  bool Heard(const QString& aProperty, const QVariant& aValue, qsizetype aMark) const {
    for (qsizetype i = aMark; i < FChanges.size(); ++i) {
      const QVariantMap& change = FChanges.at(i);
      if (!change.contains(aProperty)) continue;
      QVariant value = change.value(aProperty);
      if (aProperty == QStringLiteral("Metadata"))
        value = value.toMap().value(QStringLiteral("xesam:title"));
      if (value == aValue) return true;
    }
    return false;
  }

public slots:
  void Changed(const QString& aInterface, const QVariantMap& aChanged, const QStringList&) {
    if (aInterface != kPlayer) return;
    QVariantMap change = aChanged;
    if (change.contains(QStringLiteral("Metadata")))
      change[QStringLiteral("Metadata")] =
          qdbus_cast<QVariantMap>(change.value(QStringLiteral("Metadata")).value<QDBusArgument>());
    FChanges.append(change);
  }
  void Seeked(qlonglong aPosition) { FSeeks.append(aPosition); }
};

class SessionBus : public testing::Test {
protected:
  void SetUp() override {
    if (!TPrivateBus::Available())
      GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon): nothing to test on";
    FBus = std::make_unique<TPrivateBus>();
    ASSERT_TRUE(FBus->isRunning()) << "the private bus did not start";
    FConnection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(FBus->Address(), QStringLiteral("test")));
    ASSERT_TRUE(FConnection->isConnected()) << FConnection->lastError().message().toStdString();
    ASSERT_TRUE(FFolder.isValid() && FConfig.isValid() && FCache.isValid());
    CopyDemo(FFolder.path());
    ASSERT_TRUE(QFile::exists(Project(kDemo)));
  }
  void TearDown() override {
    FConnection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("test"));
  }

  // A program on the private bus, with its own settings, telling what it does.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = FBus->Environment();
    env.insert("XDG_CONFIG_HOME", FConfig.path());
    env.insert("XDG_CACHE_HOME", FCache.path());
    env.insert("QT_LOGGING_RULES",
               "od.playback.debug=true;od.bus.debug=true;od.startup.debug=true");
    return env;
  }
  QString Project(const QString& aName) const { return FFolder.filePath(aName); }

  bool HasName(const QString& aName) const {
    return FConnection->interface()->isServiceRegistered(aName).value();
  }
  QDBusMessage Call(const QString& aService, const QString& aPath, const QString& aInterface,
                    const QString& aMethod, const QVariantList& aArgs = {}) const {
    QDBusMessage call = QDBusMessage::createMethodCall(aService, aPath, aInterface, aMethod);
    call.setArguments(aArgs);
    return FConnection->call(call, QDBus::Block, 10000);
  }
  // A method of the Player interface; false (and the error in the test's output) when it failed.
  bool Player(const QString& aMethod, const QVariantList& aArgs = {}) const {
    const QDBusMessage reply = Call(kMpris, kMprisPath, kPlayer, aMethod, aArgs);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << aMethod.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.type() == QDBusMessage::ReplyMessage;
  }
  QVariant Get(const QString& aInterface, const QString& aName) const {
    const QDBusMessage reply =
        Call(kMpris, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {aInterface, aName});
    if (reply.type() != QDBusMessage::ReplyMessage) {
      ADD_FAILURE() << aName.toStdString() << ": " << reply.errorMessage().toStdString();
      return {};
    }
    const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
    if (value.canConvert<QDBusArgument>())
      return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value;
  }
  bool Set(const QString& aName, const QVariant& aValue) const {
    const QDBusMessage reply =
        Call(kMpris, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Set"), {kPlayer, aName, QVariant::fromValue(QDBusVariant(aValue))});
    return reply.type() == QDBusMessage::ReplyMessage;
  }
  QVariantMap Metadata() const { return Get(kPlayer, QStringLiteral("Metadata")).toMap(); }
  QString Title() const { return Metadata().value(QStringLiteral("xesam:title")).toString(); }
  QString TrackId() const {
    return Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  }
  qlonglong Position() const { return Get(kPlayer, QStringLiteral("Position")).toLongLong(); }
  QString Status() const { return Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(); }
  bool Flag(const char* aName) const { return Get(kPlayer, QString::fromLatin1(aName)).toBool(); }
  // Waits until the position is within 300 ms of aMicroseconds.
  bool PositionNear(qlonglong aMicroseconds) const {
    return QTest::qWaitFor([&] { return qAbs(Position() - aMicroseconds) <= 300000; }, 10000);
  }
  void Listen(TListener& aListener) const {
    ASSERT_TRUE(FConnection->connect(QString(), kMprisPath,
                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("PropertiesChanged"), &aListener,
                                     SLOT(Changed(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(FConnection->connect(QString(), kMprisPath, kPlayer, QStringLiteral("Seeked"),
                                     &aListener, SLOT(Seeked(qlonglong))));
  }

  std::unique_ptr<TPrivateBus> FBus;
  std::unique_ptr<QDBusConnection> FConnection;
  QString ArtUrl() const { return Metadata().value(QStringLiteral("mpris:artUrl")).toString(); }
  QString ArtFolder() const { return FCache.filePath(QStringLiteral("ovrimo-dezire/mpris")); }

  QTemporaryDir FFolder;
  QTemporaryDir FConfig;
  QTemporaryDir FCache;
};

// The demo's play list ("Resumo"): Abertura 0–6 s (the note "Dica" pauses the player at 3 s),
// Exercício 14–19 s, Desenvolvimento 6–14 s.
TEST_F(SessionBus, TheRemoteControlDrivesThePresentation) {
  // Pictures a program that is gone left (no process has the largest id), and a file of
  // another name.
  ASSERT_TRUE(QDir().mkpath(ArtFolder()));
  const QString staleArt = QDir(ArtFolder()).filePath("2147483647-1.jpg");
  const QString other = QDir(ArtFolder()).filePath("Capa.jpg");
  for (const QString& file : {staleArt, other}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TProgramUnderTest program;
  const TLogMark started = program.Mark();
  program.Start({Project(kDemo)}, Environment());
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=0 name=\"Abertura\"", started))
      << program.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kMpris); }, 10000))
      << program.Log().toStdString();
  TListener listener;
  Listen(listener);

  // What the desktop shows of the player.
  const QVariant root[][2] = {
      {"Identity", "Ovrimo Dezire"},
      {"DesktopEntry", OD_APP_ID},
      {"CanQuit", true},
      {"CanRaise", true},
      {"HasTrackList", false},
      {"SupportedUriSchemes", QStringList{"file"}},
      {"SupportedMimeTypes", QStringList{"application/x-mmrk"}},
  };
  for (const auto& property : root)
    EXPECT_EQ(Get(kRoot, property[0].toString()), property[1])
        << property[0].toString().toStdString();
  for (const char* flag : {"CanPlay", "CanPause", "CanSeek", "CanControl"})
    EXPECT_TRUE(Flag(flag)) << flag;
  EXPECT_EQ(Get(kPlayer, "Rate").toDouble(), 1.0);

  // The first mark, paused: the track, its length and where the list stands.
  ASSERT_TRUE(Player("Pause"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "Paused"; }, 10000));
  QVariantMap metadata = Metadata();
  EXPECT_EQ(metadata.value("xesam:title").toString(), "Abertura");
  EXPECT_EQ(metadata.value("xesam:album").toString(), "Aula 1@Resumo");
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 6000000);
  // The track's address: the project's file at the mark, a link the program opens again there.
  const QString project = QUrl::fromLocalFile(Project(kDemo)).toString(QUrl::FullyEncoded);
  EXPECT_EQ(metadata.value("xesam:url").toString(), project + "#mark=Abertura");
  // Its picture: a JPEG of the mark in the cache folder, within 512 px, the user's alone; the
  // stale one went.
  QString art;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !(art = ArtUrl()).isEmpty(); }, 10000))
      << program.Log().toStdString();
  const QString firstArt = QUrl(art).toLocalFile();
  EXPECT_EQ(QFileInfo(firstArt).absolutePath(), ArtFolder()) << art.toStdString();
  const QImage picture(firstArt, "JPEG");
  EXPECT_FALSE(picture.isNull()) << art.toStdString();
  EXPECT_LE(qMax(picture.width(), picture.height()), 512);
  EXPECT_GT(qMin(picture.width(), picture.height()), 0);
  const QFile::Permissions rights = QFileInfo(ArtFolder()).permissions();
  EXPECT_TRUE(rights.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_FALSE(rights & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther));
  EXPECT_FALSE(QFile::exists(staleArt));
  EXPECT_TRUE(QFile::exists(other));
  const QString first = TrackId();
  EXPECT_TRUE(first.startsWith(kApplicationPath + u'/')) << first.toStdString();
  EXPECT_FALSE(Flag("CanGoPrevious"));
  EXPECT_TRUE(Flag("CanGoNext"));

  // SetPosition and Seek move the position within the track; a stale track or a place past
  // its end changes nothing (the seek after them counts from where SetPosition put it).
  ASSERT_TRUE(Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(first)), 1000000LL}));
  EXPECT_TRUE(PositionNear(1000000)) << Position();
  const QString stale = kApplicationPath + "/Project9/Mark9";
  ASSERT_TRUE(Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(stale)), 4000000LL}));
  ASSERT_TRUE(Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(first)), 6500000LL}));
  ASSERT_TRUE(Player("Seek", {500000LL}));
  EXPECT_TRUE(PositionNear(1500000)) << Position();
  ASSERT_TRUE(Player("Seek", {-1000000LL}));
  EXPECT_TRUE(PositionNear(500000)) << Position();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !listener.FSeeks.isEmpty(); }, 10000));

  // PlayPause plays and pauses again (the note at 3 s is 2.5 s away), and says so.
  qsizetype heard = listener.Mark();
  ASSERT_TRUE(Player("PlayPause"));
  EXPECT_EQ(Status(), "Playing");
  ASSERT_TRUE(Player("PlayPause"));
  EXPECT_EQ(Status(), "Paused");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return listener.Heard("PlaybackStatus", "Playing", heard); }, 10000));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return listener.Heard("PlaybackStatus", "Paused", heard); }, 10000));

  // Next and Previous walk the play list as Page Down and Page Up do; nothing past its ends.
  TLogMark mark = program.Mark();
  heard = listener.Mark();
  ASSERT_TRUE(Player("Next"));
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=1 name=\"Exercício\"", mark))
      << program.Log().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Title() == "Exercício"; }, 10000))
      << Title().toStdString();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return listener.Heard("Metadata", "Exercício", heard); }, 10000));
  EXPECT_EQ(Metadata().value("mpris:length").toLongLong(), 5000000) << program.Log().toStdString();
  EXPECT_EQ(Metadata().value("xesam:url").toString(), project + "#mark=Exerc%C3%ADcio");
  // The next track's picture replaces the one before.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !(art = ArtUrl()).isEmpty() && QUrl(art).toLocalFile() != firstArt; }, 10000))
      << art.toStdString();
  EXPECT_TRUE(QFile::exists(QUrl(art).toLocalFile())) << art.toStdString();
  EXPECT_FALSE(QFile::exists(firstArt));
  EXPECT_NE(TrackId(), first);
  EXPECT_TRUE(Flag("CanGoPrevious"));
  mark = program.Mark();
  heard = listener.Mark();
  ASSERT_TRUE(Player("Next"));
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=2 name=\"Desenvolvimento\"", mark))
      << program.Log().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Heard("CanGoNext", false, heard); }, 10000));
  EXPECT_FALSE(Flag("CanGoNext"));
  mark = program.Mark();
  ASSERT_TRUE(Player("Next"));
  ASSERT_TRUE(Player("Previous"));
  EXPECT_TRUE(program.WaitFor("od.playback: mark index=1 name=\"Exercício\"", mark))
      << program.Log().toStdString();
  EXPECT_FALSE(program.Log().contains("od.playback: mark index=3")) << program.Log().toStdString();
  EXPECT_EQ(Title(), "Exercício");

  // The volume is the viewer's, kept in its settings.
  heard = listener.Mark();
  ASSERT_TRUE(Set("Volume", 0.25));
  EXPECT_EQ(Get(kPlayer, "Volume").toDouble(), 0.25);
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Heard("Volume", 0.25, heard); }, 10000));
  EXPECT_TRUE(Set("Volume", 3.0)); // kept within 0..1
  EXPECT_EQ(Get(kPlayer, "Volume").toDouble(), 1.0);
  ASSERT_TRUE(Set("Volume", 0.25));

  // So is the speed, within the range of its steps; a rate of 0 pauses.
  EXPECT_EQ(Get(kPlayer, "MinimumRate").toDouble(), 0.5);
  EXPECT_EQ(Get(kPlayer, "MaximumRate").toDouble(), 2.0);
  mark = program.Mark();
  heard = listener.Mark();
  ASSERT_TRUE(Set("Rate", 1.5));
  EXPECT_EQ(Get(kPlayer, "Rate").toDouble(), 1.5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Heard("Rate", 1.5, heard); }, 10000));
  ASSERT_TRUE(program.WaitFor("od.playback: speed rate=1.5", mark)) << program.Log().toStdString();
  EXPECT_TRUE(Set("Rate", 5.0));
  EXPECT_EQ(Get(kPlayer, "Rate").toDouble(), 2.0);
  ASSERT_TRUE(Set("Rate", 0.0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Get(kPlayer, "PlaybackStatus") == "Paused"; }, 10000));
  EXPECT_EQ(Get(kPlayer, "Rate").toDouble(), 2.0);

  // The loop status is the viewer's repeat: "Track" plays "Exercício" (14-19 s) again at its
  // end instead of moving on, "None" lets the walk go on; the play list never starts over, so
  // "Playlist" changes nothing. Each change is told.
  EXPECT_EQ(Get(kPlayer, "LoopStatus").toString(), "None");
  heard = listener.Mark();
  ASSERT_TRUE(Set("LoopStatus", "Track"));
  EXPECT_EQ(Get(kPlayer, "LoopStatus").toString(), "Track");
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Heard("LoopStatus", "Track", heard); }, 10000));
  EXPECT_TRUE(Set("LoopStatus", "Playlist"));
  EXPECT_EQ(Get(kPlayer, "LoopStatus").toString(), "Track");
  mark = program.Mark();
  ASSERT_TRUE(Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(TrackId())), 4400000LL}));
  ASSERT_TRUE(Player("Play"));
  ASSERT_TRUE(program.WaitFor("od.playback: repeat from=", mark)) << program.Log().toStdString();
  EXPECT_TRUE(program.Since(mark).contains(" index=1")) << program.Since(mark).toStdString();
  ASSERT_TRUE(Player("Pause"));
  EXPECT_EQ(Title(), "Exercício");
  heard = listener.Mark();
  ASSERT_TRUE(Set("LoopStatus", "None"));
  EXPECT_EQ(Get(kPlayer, "LoopStatus").toString(), "None");
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener.Heard("LoopStatus", "None", heard); }, 10000));

  // The track's address opens the lesson afresh at its mark.
  mark = program.Mark();
  ASSERT_TRUE(Player("OpenUri", {Metadata().value("xesam:url").toString()}));
  ASSERT_TRUE(program.WaitFor("od.playback: closed", mark)) << program.Log().toStdString();
  EXPECT_TRUE(program.WaitFor("od.playback: mark index=1 name=\"Exercício\"", mark))
      << program.Log().toStdString();

  // Quit ends the program as closing its window does.
  const QDBusMessage quit = Call(kMpris, kMprisPath, kRoot, "Quit");
  EXPECT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
  ASSERT_TRUE(program.WaitForExit()) << program.Log().toStdString();
  EXPECT_EQ(program.ExitCode(), 0) << program.Log().toStdString();
  // The picture went with the program.
  EXPECT_EQ(QDir(ArtFolder()).entryList(QDir::Files), QStringList{"Capa.jpg"});
  QSettings viewer(FConfig.filePath("ovrimo-dezire/ViewerPos.ini"), QSettings::IniFormat);
  EXPECT_EQ(viewer.value("Som/Volume").toInt(), 25);
  EXPECT_EQ(viewer.value("Reproducao/Velocidade").toDouble(), 2.0);
}

// A Seek far past the lesson's end (a day) waits at the latest end of its marks (Exercício's,
// at 19 s) instead of ending the presentation; played on from there, the walk goes on to the
// list's last entry, Desenvolvimento. (Paused first, so that the note at 3 s does not pause it
// on the way.)
TEST_F(SessionBus, ASeekFarPastTheEndWaitsThereAndThePresentationGoesOn) {
  TProgramUnderTest program;
  const TLogMark started = program.Mark();
  program.Start({Project(kDemo)}, Environment());
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=0 name=\"Abertura\"", started))
      << program.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kMpris); }, 10000))
      << program.Log().toStdString();
  ASSERT_TRUE(Player("Pause"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == "Paused"; }, 10000));
  const TLogMark mark = program.Mark();
  ASSERT_TRUE(Player("Seek", {86400LL * 1000000}));
  ASSERT_TRUE(Player("Play"));
  ASSERT_TRUE(program.WaitFor("od.playback: jump from=", mark)) << program.Log().toStdString();
  const QString walk = program.Since(mark);
  EXPECT_TRUE(walk.contains(QRegularExpression("od.playback: jump from=\\d+ end=19000 to=\\d+ "
                                               "index=2")))
      << walk.toStdString();
  EXPECT_FALSE(walk.contains("od.playback: end at=")) << walk.toStdString();
  EXPECT_TRUE(HasName(kMpris));
  EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
}

// The name is there while a presentation is open, and goes when it ends; the application's
// own name stays with the program.
TEST_F(SessionBus, TheRemoteControlIsOfferedWhileAPresentationIsOpen) {
  TProgramUnderTest program;
  TLogMark mark = program.Mark();
  program.Start({}, Environment());
  ASSERT_TRUE(program.WaitFor("od.startup: shown", mark)) << program.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kApplication); }, 10000));
  EXPECT_FALSE(HasName(kMpris));

  // Opened from outside, as a file manager does through the application's interface.
  const QString uri = QUrl::fromLocalFile(Project(kDemo)).toString(QUrl::FullyEncoded);
  mark = program.Mark();
  const QDBusMessage open = Call(kApplication, kApplicationPath, "org.freedesktop.Application",
                                 "Open", {QStringList{uri}, QVariantMap()});
  ASSERT_EQ(open.type(), QDBusMessage::ReplyMessage) << open.errorMessage().toStdString();
  ASSERT_TRUE(
      program.WaitFor("od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\"", mark))
      << program.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kMpris); }, 10000));

  // Anything but a local file is refused.
  const QDBusMessage web = Call(kMpris, kMprisPath, kPlayer, "OpenUri", {"https://example.org/"});
  EXPECT_EQ(web.type(), QDBusMessage::ErrorMessage);
  const QDBusMessage action = Call(kApplication, kApplicationPath, "org.freedesktop.Application",
                                   "ActivateAction", {"quit", QVariantList(), QVariantMap()});
  EXPECT_EQ(action.type(), QDBusMessage::ErrorMessage);

  // The last mark played to its end ends the presentation, and the name goes.
  mark = program.Mark();
  ASSERT_TRUE(Player("Next"));
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=1", mark)) << program.Log().toStdString();
  mark = program.Mark();
  ASSERT_TRUE(Player("Next"));
  ASSERT_TRUE(program.WaitFor("od.playback: mark index=2", mark)) << program.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Flag("CanGoNext"); }, 10000));
  // 7.7 s into "Desenvolvimento" (6-14 s) is 0.3 s before its end, the end of the list.
  mark = program.Mark();
  ASSERT_TRUE(Player("SetPosition", {QVariant::fromValue(QDBusObjectPath(TrackId())), 7700000LL}));
  ASSERT_TRUE(Player("Play"));
  ASSERT_TRUE(program.WaitFor("od.playback: end at=", mark)) << program.Log().toStdString();
  ASSERT_TRUE(program.WaitFor("od.playback: closed", mark)) << program.Log().toStdString();
  const QString walk = program.Since(mark);
  EXPECT_FALSE(walk.contains("od.playback: mark index=")) << walk.toStdString();
  EXPECT_FALSE(walk.contains("od.playback: pause at=")) << walk.toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !HasName(kMpris); }, 10000));
  EXPECT_TRUE(HasName(kApplication));
  EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
}

// A second start hands over to the program that runs and ends: with a project, which the first
// opens afresh (the name of its remote control stays); without one, it raises the first.
TEST_F(SessionBus, ASecondStartHandsOverAndEnds) {
  // The first presents a copy of the demo of its own, which stays open (paused at its first
  // note) until the second's comes.
  const QDir own(FFolder.filePath("first"));
  ASSERT_TRUE(own.mkpath("."));
  CopyDemo(own.path());
  TProgramUnderTest first;
  const TLogMark started = first.Mark();
  first.Start({own.filePath(kDemo)}, Environment());
  ASSERT_TRUE(
      first.WaitFor("od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\"", started))
      << first.Log().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kMpris); }, 10000));
  QDBusServiceWatcher watcher(kMpris, *FConnection, QDBusServiceWatcher::WatchForUnregistration);
  QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);

  struct TCase {
    const char* FName;
    QStringList FArgs;
    QString FHeard; // in the first program's output
  };
  const TCase cases[] = {
      // Named from the second program's folder, which the first does not share.
      {"a project", {kDemo}, "od.bus: open path=\"" + Project(kDemo) + "\""},
      // A link to a moment keeps its moment on the way.
      {"a moment",
       {kDemo + "#mark=Exerc%C3%ADcio"},
       "od.playback: mark index=1 name=\"Exercício\""},
      {"no project", {}, "od.bus: activate"},
  };
  const TLogMark handing = first.Mark();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    const TLogMark mark = first.Mark();
    TProgramUnderTest second;
    second.Start(c.FArgs, Environment(), FFolder.path());
    ASSERT_TRUE(second.WaitForExit()) << second.Log().toStdString();
    EXPECT_EQ(second.ExitCode(), 0) << second.Log().toStdString();
    EXPECT_TRUE(second.Log().contains("od.bus: handed over to the running program"))
        << second.Log().toStdString();
    EXPECT_FALSE(second.Log().contains("od.startup: shown")) << second.Log().toStdString();
    EXPECT_TRUE(first.WaitFor(c.FHeard, mark)) << first.Log().toStdString();
  }
  // Afresh: the project before it closed, the one handed over shown in its place.
  const QString log = first.Since(handing);
  const qsizetype closed = log.indexOf("od.playback: closed");
  EXPECT_GE(closed, 0) << log.toStdString();
  EXPECT_GT(log.indexOf("od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\"", closed),
            closed)
      << log.toStdString();
  EXPECT_TRUE(HasName(kMpris));
  EXPECT_EQ(gone.count(), 0) << "the remote control went while the presentation changed";
  EXPECT_EQ(first.Terminate(), 0) << first.Log().toStdString();
}

// Two starts at once: the bus gives the name to one; the other hands its project over to it and
// ends, and the one that runs shows that project after its own.
TEST_F(SessionBus, TwoStartsAtOnceLeaveOneProgram) {
  TProgramUnderTest a, b;
  const TLogMark fromStart;
  a.Start({Project(kDemo)}, Environment());
  b.Start({Project(kAnnex)}, Environment());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !a.isRunning() || !b.isRunning(); }, 20000));
  const bool aEnded = !a.isRunning();
  TProgramUnderTest& gone = aEnded ? a : b;
  TProgramUnderTest& stays = aEnded ? b : a;
  const QString handed = aEnded ? kDemo : kAnnex;
  const QString own = aEnded ? kAnnex : kDemo;
  EXPECT_EQ(gone.ExitCode(), 0) << gone.Log().toStdString();
  EXPECT_TRUE(stays.isRunning());
  const QString shown = "od.playback: show entry=0 play=1 project=\"" + handed + "\"";
  ASSERT_TRUE(stays.WaitFor(shown, fromStart)) << stays.Log().toStdString();
  const QString log = stays.Log();
  const qsizetype ownAt = log.indexOf("od.playback: show entry=0 play=1 project=\"" + own + "\"");
  EXPECT_GE(ownAt, 0) << log.toStdString();
  EXPECT_GT(log.indexOf(shown), ownAt) << log.toStdString();
  EXPECT_EQ(stays.Terminate(), 0) << stays.Log().toStdString();
}

// A running program that does not answer: started without a project, then frozen. It holds the
// application's name, and a second start waits for it in vain.
void StartFrozen(TProgramUnderTest& aProgram, const QProcessEnvironment& aEnv) {
  const TLogMark start;
  aProgram.Start({}, aEnv);
  ASSERT_TRUE(aProgram.WaitFor("od.bus: owner name=", start)) << aProgram.Log().toStdString();
  ASSERT_TRUE(aProgram.WaitFor("od.startup: shown", start)) << aProgram.Log().toStdString();
  aProgram.Signal(SIGSTOP);
}

QStringList FilesIn(const QString& aFolder) {
  return QDir(aFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A termination signal at any moment of a start, SIGTERM, SIGINT and SIGHUP alike, ends the
// program as a close does: exit status 0, nothing left beside the project. "At once" is the
// first moment the program catches the signal: before it the system is still loading the
// program's libraries (10 to 30 ms here), and no program takes a signal then. The other times
// count from the start, but never come before that moment. The hand-over wait is a second
// start's, to a running program that does not answer.
TEST_F(SessionBus, ATerminationSignalAtAnyMomentOfAStartEndsItCleanly) {
  constexpr int kAtOnce = -1;
  constexpr int kDuringHandOver = -2;
  const struct {
    const char* FName;
    int FSignal;
  } terminations[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  const QStringList before = FilesIn(FFolder.path());
  TProgramUnderTest frozen; // started for the hand-over cases, which come last
  const struct {
    const char* FName;
    int FMs;
  } moments[] = {{"at once", kAtOnce},
                 {"at 20 ms", 20},
                 {"at 40 ms", 40},
                 {"during the hand-over wait", kDuringHandOver}};
  for (const auto& moment : moments) {
    const int when = moment.FMs;
    if (when == kDuringHandOver) {
      ASSERT_NO_FATAL_FAILURE(StartFrozen(frozen, Environment()));
    }
    for (const auto& signal : terminations) {
      SCOPED_TRACE(std::string(signal.FName) + " " + moment.FName);
      TProgramUnderTest program;
      const TLogMark start;
      program.Start({Project(kDemo)}, Environment());
      QElapsedTimer clock;
      clock.start();
      if (when == kDuringHandOver) {
        ASSERT_TRUE(program.WaitFor("od.bus: asking the running program", start))
            << program.Log().toStdString();
      } else {
        ASSERT_TRUE(program.WaitUntilCatching(signal.FSignal)) << program.Log().toStdString();
        while (clock.elapsed() < when)
          QThread::usleep(200);
      }
      program.Signal(signal.FSignal);
      ASSERT_TRUE(program.WaitForExit()) << program.Log().toStdString();
      EXPECT_EQ(program.ExitCode(), 0) << program.Log().toStdString();
      EXPECT_EQ(FilesIn(FFolder.path()), before);
    }
  }
}

// A second start waits at most 2 s for a running program that does not answer, and then runs
// alone. (The limit is 2 s; the margin is for a busy machine, well below the 10 s it once was.)
TEST_F(SessionBus, ASecondStartWaitsForAProgramThatDoesNotAnswerAtMostTwoSeconds) {
  TProgramUnderTest frozen;
  ASSERT_NO_FATAL_FAILURE(StartFrozen(frozen, Environment()));
  const QStringList before = FilesIn(FFolder.path());
  TProgramUnderTest second;
  const TLogMark start;
  second.Start({Project(kDemo)}, Environment());
  ASSERT_TRUE(second.WaitFor("od.bus: asking the running program", start))
      << second.Log().toStdString();
  const TLogMark asked = second.Mark();
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(second.WaitFor("this one runs alone", asked)) << second.Log().toStdString();
  EXPECT_LT(waited.elapsed(), 6000);
  EXPECT_TRUE(second.WaitFor("od.playback: show entry=0 play=1", asked))
      << second.Log().toStdString();
  EXPECT_EQ(second.Terminate(), 0) << second.Log().toStdString();
  EXPECT_EQ(FilesIn(FFolder.path()), before);
}

// Without a session bus, or with one that cannot be reached, every program runs by itself, as
// before, and says so once.
TEST(SessionBusAbsent, EveryProgramRunsAloneAndSaysSoOnce) {
  struct TCase {
    const char* FName;
    const char* FAddress; // none: not set
    QString FLine;
  };
  const TCase cases[] = {
      {"not set", nullptr, "od.bus: no session bus"},
      {"unreachable", "unix:path=/nonexistent/od-bus", "od.bus: the session bus cannot be reached"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    QTemporaryDir folder, config;
    ASSERT_TRUE(folder.isValid() && config.isValid());
    CopyDemo(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    if (c.FAddress) env.insert("DBUS_SESSION_BUS_ADDRESS", c.FAddress);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
    TProgramUnderTest programs[2];
    const TLogMark fromStart;
    for (TProgramUnderTest& program : programs)
      program.Start({folder.filePath(kDemo)}, env);
    for (TProgramUnderTest& program : programs) {
      ASSERT_TRUE(program.WaitFor("od.playback: mark index=0", fromStart))
          << program.Log().toStdString();
      EXPECT_EQ(program.Log().count(c.FLine), 1) << program.Log().toStdString();
      EXPECT_EQ(program.Log().count("od.bus:"), 1) << program.Log().toStdString();
    }
    for (TProgramUnderTest& program : programs)
      EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
  }
}

} // namespace

} // namespace od

#include "BusTest.moc"
