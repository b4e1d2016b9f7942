// The screen saver held off while a lesson plays. The real program plays lessons of its own
// (libvlc's dummy outputs) on a private bus, where this test serves the desktop's side: an
// org.freedesktop.ScreenSaver, or the desktop portal's Inhibit, that records what it is asked.
// The program is driven through its remote control (MPRIS), as the desktop's media keys do.

#include "../support/PrivateBus.h"
#include "../support/ProgramUnderTest.h"
#include "../support/ProjectBuilder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace od {

namespace {

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.ovrimo_dezire");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPortuguese = QStringLiteral("Reproduzindo uma aula");
const QString kEnglish = QStringLiteral("Playing a lesson");
const QString kCannot = QStringLiteral("od.bus: the screen saver cannot be held off");

// One request a fake service heard: Inhibit (what it was told, the cookie or request it gave)
// or its giving back (UnInhibit of a cookie, Close of a request).
struct TCall {
  QString FService; // which fake: "A", "B", "portal"
  QString FMethod;
  QString FApplication;
  QString FReason;
  uint FFlags = 0;
  uint FCookie = 0;
  QString FRequest;
};

// The desktop's screen saver service.
class TFakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
  TFakeScreenSaver(const QString& aName, std::vector<TCall>& aCalls)
      : FName(aName), FCalls(aCalls) {}

public slots:
  uint Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
    // Every service counts from 1: a cookie of one says nothing to another.
    FCalls.push_back({FName, "Inhibit", application_name, reason_for_inhibit, 0, ++FLast, {}});
    return FLast;
  }
  void UnInhibit(uint cookie) { FCalls.push_back({FName, "UnInhibit", {}, {}, 0, cookie, {}}); }

private:
  QString FName;
  std::vector<TCall>& FCalls;
  uint FLast = 0;
};

// The portal: each Inhibit makes a request object, which Close ends.
class TFakeRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
  TFakeRequest(const QString& aPath, std::vector<TCall>& aCalls, QObject* aParent)
      : QObject(aParent), FPath(aPath), FCalls(aCalls) {}

public slots:
  void Close() { FCalls.push_back({"portal", "Close", {}, {}, 0, 0, FPath}); }

private:
  QString FPath;
  std::vector<TCall>& FCalls;
};

class TFakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
  // Holds the name of its connection, not the connection: the fake goes with its connection.
  TFakePortal(const QString& aConnection, std::vector<TCall>& aCalls)
      : FConnection(aConnection), FCalls(aCalls) {}

public slots:
  QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options) {
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/od%1").arg(++FLast);
    QDBusConnection(FConnection)
        .registerObject(path, new TFakeRequest(path, FCalls, this),
                        QDBusConnection::ExportAllSlots);
    FCalls.push_back({"portal", "Inhibit", window,
                      options.value(QStringLiteral("reason")).toString(), flags, 0, path});
    return QDBusObjectPath(path);
  }

private:
  QString FConnection;
  std::vector<TCall>& FCalls;
  uint FLast = 0;
};

class ScreenSaver : public testing::Test {
protected:
  void SetUp() override {
    if (!TPrivateBus::Available())
      GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon): nothing to test on";
    FBus = std::make_unique<TPrivateBus>();
    ASSERT_TRUE(FBus->isRunning()) << "the private bus did not start";
    FConnection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(FBus->Address(), QStringLiteral("ss-test")));
    ASSERT_TRUE(FConnection->isConnected()) << FConnection->lastError().message().toStdString();
    ASSERT_TRUE(FFolder.isValid() && FConfig.isValid());
  }
  void TearDown() override {
    FConnection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("ss-test"));
    FWatchers.clear();
    for (const QString& name : FServices)
      QDBusConnection::disconnectFromBus(name);
    FFakes.clear();
  }

  // A program on the private bus with its own settings, in the interface language aLanguage
  // (0 Portuguese, 1 English), telling what it does.
  QProcessEnvironment Environment(int aLanguage = 0) const {
    QProcessEnvironment env = FBus->Environment();
    env.insert("XDG_CONFIG_HOME", FConfig.path());
    env.insert("QT_LOGGING_RULES",
               "od.playback.debug=true;od.bus.debug=true;od.startup.debug=true");
    QDir(FConfig.path()).mkpath("ovrimo-dezire");
    QFile settings(FConfig.filePath("ovrimo-dezire/VoziRadavu.ini"));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[Lang]\nLang=%1\n").arg(aLanguage).toUtf8());
    return env;
  }

public:
  // A video lesson of one 9 s mark and no note, so that nothing but the test pauses it.
  QString VideoLesson() const {
    TProjectSpec spec;
    spec.marks = {{"Inteira", 0, 9000}};
    spec.groups = {PlayList({"Inteira"})};
    return Lesson("Video", spec, "clip10.mp4");
  }
  // A lesson of sound alone: one 2.5 s mark with a note at 1 s, where it pauses.
  QString SoundLesson() const {
    TProjectSpec spec;
    spec.ext = "mp3";
    spec.marks = {{"Som", 0, 2500}};
    spec.groups = {PlayList({"Som"})};
    spec.notes = {{"Leia", 1000, 1500}};
    return Lesson("Som", spec, "audio.mp3");
  }
  QString Lesson(const QString& aName, const TProjectSpec& aSpec, const char* aMedia) const {
    const QString path = WriteProject(FFolder.filePath(aName + "@Aula.mmrk"), aSpec);
    const QString media = FFolder.filePath(aName + "." + aSpec.ext);
    EXPECT_TRUE(QFile::exists(media) ||
                QFile::copy(QStringLiteral(OD_TEST_DATA "/media/") + aMedia, media));
    return path;
  }

protected:
  // A connection of its own for each fake, so that it can go as a service's process does. It
  // also hears each program end (its application name go), after everything that program
  // sent it: the bus keeps the order.
  QDBusConnection Connect(const QString& aName) {
    FServices << aName;
    QDBusConnection connection = QDBusConnection::connectToBus(FBus->Address(), aName);
    EXPECT_TRUE(connection.isConnected());
    // (Its watcher holds the connection: the fake goes with the watcher.)
    auto& watcher = FWatchers[aName];
    watcher = std::make_unique<QDBusServiceWatcher>(QStringLiteral(OD_APP_ID), connection,
                                                    QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered,
                     [this, aName] { ++FEnded[aName]; });
    return connection;
  }
  // Waits until the fake on connection aName has heard all that aPrograms programs, started and
  // ended one after the other, sent it.
  bool AllHeard(const QString& aName, int aPrograms) {
    return QTest::qWaitFor([&] { return FEnded[aName] >= aPrograms; }, 20000);
  }
  // A screen saver service called aName in the records, at aPath.
  void StartScreenSaver(const QString& aName,
                        const QString& aPath = QStringLiteral("/org/freedesktop/ScreenSaver")) {
    QDBusConnection connection = Connect("ss-" + aName);
    FFakes.push_back(std::make_unique<TFakeScreenSaver>(aName, FCalls));
    ASSERT_TRUE(
        connection.registerObject(aPath, FFakes.back().get(), QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(kScreenSaver));
  }
  void StopScreenSaver(const QString& aName) {
    FWatchers.erase("ss-" + aName);
    QDBusConnection::disconnectFromBus("ss-" + aName);
    FServices.removeAll("ss-" + aName);
  }
  void StartPortal() {
    QDBusConnection connection = Connect("ss-portal");
    FFakes.push_back(std::make_unique<TFakePortal>("ss-portal", FCalls));
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/portal/desktop", FFakes.back().get(),
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(kPortal));
  }

  bool Heard(size_t aCount) const {
    return QTest::qWaitFor([&] { return FCalls.size() >= aCount; }, 20000);
  }
  // The calls heard, for a test's message.
  std::string Calls() const {
    std::string text;
    for (const TCall& call : FCalls)
      text += QStringLiteral("%1 %2(%3, %4, flags=%5) cookie=%6 request=%7\n")
                  .arg(call.FService, call.FMethod, call.FApplication, call.FReason)
                  .arg(call.FFlags)
                  .arg(call.FCookie)
                  .arg(call.FRequest)
                  .toStdString();
    return text;
  }

  // Starts the program on aLesson and waits until it plays: the remote control's pause acts
  // on a player that plays, not on one still opening its media.
  void StartPlaying(TProgramUnderTest& aProgram, const QString& aLesson, int aLanguage = 0) {
    const TLogMark start = aProgram.Mark();
    aProgram.Start({aLesson}, Environment(aLanguage));
    ASSERT_TRUE(aProgram.WaitFor("od.startup: picture", start)) << aProgram.Log().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasName(kMpris); }, 10000));
  }

  bool Player(const QString& aMethod) const {
    const QDBusMessage reply =
        FConnection->call(QDBusMessage::createMethodCall(kMpris, kMprisPath,
                                                         "org.mpris.MediaPlayer2.Player", aMethod),
                          QDBus::Block, 10000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << aMethod.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.type() == QDBusMessage::ReplyMessage;
  }
  QString Status() const {
    QDBusMessage get = QDBusMessage::createMethodCall(kMpris, kMprisPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << "org.mpris.MediaPlayer2.Player"
        << "PlaybackStatus";
    const QDBusMessage reply = FConnection->call(get, QDBus::Block, 10000);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
  }
  bool HasName(const QString& aName) const {
    return FConnection->interface()->isServiceRegistered(aName).value();
  }
  void Quit(TProgramUnderTest& aProgram) const {
    const QDBusMessage quit = FConnection->call(
        QDBusMessage::createMethodCall(kMpris, kMprisPath, "org.mpris.MediaPlayer2", "Quit"),
        QDBus::Block, 10000);
    EXPECT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
    ASSERT_TRUE(aProgram.WaitForExit()) << aProgram.Log().toStdString();
    EXPECT_EQ(aProgram.ExitCode(), 0) << aProgram.Log().toStdString();
  }

  std::unique_ptr<TPrivateBus> FBus;
  std::unique_ptr<QDBusConnection> FConnection;
  QStringList FServices;
  std::vector<std::unique_ptr<QObject>> FFakes;
  std::vector<TCall> FCalls;
  std::map<QString, std::unique_ptr<QDBusServiceWatcher>> FWatchers;
  QMap<QString, int> FEnded;
  QTemporaryDir FFolder;
  QTemporaryDir FConfig;
};

// Each play holds the screen saver off once, named by the program's desktop entry and with the
// interface language's reason, and each pause, stop, end or close gives that hold back.
TEST_F(ScreenSaver, IsHeldOffWhileALessonPlaysAndLetBeWhenItDoesNot) {
  StartScreenSaver("A");
  struct TStep {
    const char* FName;
    // What the test does (none: the lesson itself pauses or ends), and what the program does
    // on the bus after it: holds (Inhibit) or lets be (UnInhibit).
    const char* FAction;
    const char* FHeard;
  };
  struct TCase {
    const char* FName;
    QString (ScreenSaver::*FLesson)() const;
    int FLanguage;
    QString FReason;
    std::vector<TStep> FSteps;
  };
  const TCase cases[] = {
      {"a video lesson",
       &ScreenSaver::VideoLesson,
       0,
       kPortuguese,
       {{"it starts", nullptr, "Inhibit"},
        {"a pause", "Pause", "UnInhibit"},
        {"play", "Play", "Inhibit"},
        {"a stop", "Stop", "UnInhibit"},
        {"play from the start", "Play", "Inhibit"},
        {"the program closes", "Quit", "UnInhibit"}}},
      {"a lesson of sound alone, in English",
       &ScreenSaver::SoundLesson,
       1,
       kEnglish,
       {{"it starts", nullptr, "Inhibit"},
        {"the note pauses it", nullptr, "UnInhibit"},
        {"play", "Play", "Inhibit"},
        {"it plays to its end", nullptr, "UnInhibit"}}},
  };
  int programs = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    FCalls.clear();
    ++programs;
    TProgramUnderTest program;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(program, (this->*c.FLesson)(), c.FLanguage));
    uint cookie = 0;
    // Step i brings call i.
    for (size_t i = 0; i < c.FSteps.size(); ++i) {
      const TStep& step = c.FSteps[i];
      SCOPED_TRACE(step.FName);
      if (step.FAction == QStringLiteral("Quit")) {
        Quit(program);
      } else if (step.FAction) {
        ASSERT_TRUE(Player(step.FAction));
      }
      ASSERT_TRUE(Heard(i + 1)) << Calls() << program.Log().toStdString();
      const TCall& call = FCalls.at(i);
      EXPECT_EQ(call.FService, "A");
      EXPECT_EQ(call.FMethod, QString(step.FHeard)) << Calls();
      if (call.FMethod == "Inhibit") {
        EXPECT_EQ(call.FApplication, OD_APP_ID);
        EXPECT_EQ(call.FReason, c.FReason);
        cookie = call.FCookie;
      } else {
        // The hold given back is the one given last.
        EXPECT_EQ(call.FCookie, cookie) << Calls();
      }
    }
    if (program.isRunning()) {
      ASSERT_TRUE(program.WaitFor("od.playback: closed", {}));
      EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
    }
    // Nothing more than each step's one call.
    ASSERT_TRUE(AllHeard("ss-A", programs));
    EXPECT_EQ(FCalls.size(), c.FSteps.size()) << Calls();
    EXPECT_FALSE(program.Log().contains(kCannot)) << program.Log().toStdString();
  }
}

// Where the usual path is not served, or there is no screen saver service, it is held off all
// the same: at /ScreenSaver, or through the desktop portal (the idle flag, the reason, no
// window), and given back there.
TEST_F(ScreenSaver, TheOlderPathAndThePortalHoldItOffWhereTheUsualOneIsMissing) {
  for (const bool portal : {false, true}) {
    SCOPED_TRACE(portal ? "the portal" : "/ScreenSaver");
    FCalls.clear();
    if (portal)
      StartPortal();
    else
      StartScreenSaver("A", "/ScreenSaver");
    TProgramUnderTest program;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(program, VideoLesson()));
    ASSERT_TRUE(Heard(1)) << Calls() << program.Log().toStdString();
    const TCall held = FCalls.at(0);
    EXPECT_EQ(held.FMethod, "Inhibit");
    EXPECT_EQ(held.FReason, kPortuguese);
    if (portal) {
      EXPECT_EQ(held.FFlags, 8u);
      EXPECT_EQ(held.FApplication, ""); // the window
    } else {
      EXPECT_EQ(held.FApplication, OD_APP_ID);
    }
    ASSERT_TRUE(Player("Pause"));
    ASSERT_TRUE(Heard(2)) << Calls() << program.Log().toStdString();
    const TCall& given = FCalls.at(1);
    EXPECT_EQ(given.FMethod, portal ? "Close" : "UnInhibit");
    EXPECT_EQ(given.FCookie, held.FCookie);
    EXPECT_EQ(given.FRequest, held.FRequest);
    Quit(program);
    ASSERT_TRUE(AllHeard(portal ? "ss-portal" : "ss-A", 1));
    EXPECT_EQ(FCalls.size(), 2u) << Calls();
    StopScreenSaver(portal ? "portal" : "A");
  }
}

// A service that goes takes its hold with it; one that comes while the lesson plays is asked
// anew, and is never handed back a cookie it did not give (its own count gives the same
// numbers).
TEST_F(ScreenSaver, AServiceThatGoesAndComesBackIsAskedAnew) {
  StartScreenSaver("A");
  TProgramUnderTest program;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(program, VideoLesson()));
  ASSERT_TRUE(Heard(1)) << Calls() << program.Log().toStdString();
  EXPECT_EQ(FCalls.at(0).FMethod, "Inhibit");

  const TLogMark gone = program.Mark();
  StopScreenSaver("A");
  ASSERT_TRUE(program.WaitFor(kCannot, gone)) << program.Log().toStdString();
  StartScreenSaver("B");
  ASSERT_TRUE(Heard(2)) << Calls() << program.Log().toStdString();
  EXPECT_EQ(FCalls.at(1).FService, "B");
  EXPECT_EQ(FCalls.at(1).FMethod, "Inhibit");
  EXPECT_EQ(FCalls.at(1).FApplication, OD_APP_ID);

  ASSERT_TRUE(Player("Pause"));
  ASSERT_TRUE(Heard(3)) << Calls() << program.Log().toStdString();
  EXPECT_EQ(FCalls.at(2).FService, "B");
  EXPECT_EQ(FCalls.at(2).FMethod, "UnInhibit");
  EXPECT_EQ(FCalls.at(2).FCookie, FCalls.at(1).FCookie);
  Quit(program);
  ASSERT_TRUE(AllHeard("ss-B", 1));
  EXPECT_EQ(FCalls.size(), 3u) << Calls();
}

// With neither service the lesson plays, pauses and plays on as ever, and the program says once
// that the screen saver is not held off.
TEST_F(ScreenSaver, WithNoServiceTheLessonPlaysAndTheProgramSaysSoOnce) {
  TProgramUnderTest program;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(program, VideoLesson()));
  ASSERT_TRUE(program.WaitFor(kCannot, {})) << program.Log().toStdString();
  for (const char* step : {"Pause", "Play", "Pause", "Play"}) {
    ASSERT_TRUE(Player(step));
    const QString status = step == QStringLiteral("Pause") ? "Paused" : "Playing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == status; }, 10000)) << step;
  }
  Quit(program);
  EXPECT_EQ(program.Log().count(kCannot), 1) << program.Log().toStdString();
  EXPECT_FALSE(program.Log().contains("held off via=")) << program.Log().toStdString();
}

} // namespace

} // namespace od

#include "ScreenSaverTest.moc"
