// The program's sound in the desktop's mixer: the stream a lesson plays to the sound server is
// listed under the program's name, version, icon and id, which the program sets as its start
// does, not under VLC's. A sound server of the test's own (PulseAudio, a null sink, a socket in
// a temporary folder) takes the sound; pactl lists its streams as the mixer does. A program of
// its own: the program's one libvlc instance is made on first use, here with the audio output
// a desktop gets.

#include "../support/Environment.h"
#include "app/FileAssociation.h"
#include "playback/TPasLibVlcPlayer.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace od {

namespace {

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine

// A PulseAudio daemon of its own, with a sink that plays to nowhere, reached at a socket in
// aFolder only: nothing of the user's sound, nor of another test's.
class TSoundServer {
public:
  explicit TSoundServer(const QString& aFolder) : FSocket(aFolder + QStringLiteral("/native")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
      env.insert(QString::fromLatin1(name), aFolder);
    FDaemon.setProcessEnvironment(env);
    FDaemon.setProcessChannelMode(QProcess::MergedChannels);
    // No configuration script (-n): only the two modules given, no card, no autospawn.
    FDaemon.start(QStringLiteral("pulseaudio"),
                  {"--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm=yes",
                   "--use-pid-file=no", "--realtime=no", "--high-priority=no",
                   "--log-target=stderr", "-L", "module-null-sink sink_name=od_test", "-L",
                   "module-native-protocol-unix auth-anonymous=1 socket=" + FSocket});
    if (!FDaemon.waitForStarted(10000)) {
      FWhy = FDaemon.errorString();
      return;
    }
    const bool up = QTest::qWaitFor(
        [&] { return FDaemon.state() != QProcess::Running || Pactl({"info"}).has_value(); }, kWait);
    if (!up || FDaemon.state() != QProcess::Running)
      FWhy = QString::fromLocal8Bit(FDaemon.readAll()).trimmed();
    else
      FRunning = true;
  }
  ~TSoundServer() {
    if (FDaemon.state() == QProcess::NotRunning) return;
    FDaemon.terminate();
    if (!FDaemon.waitForFinished(5000)) {
      FDaemon.kill();
      FDaemon.waitForFinished(5000);
    }
  }

  static bool Available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
  }
  bool isRunning() const { return FRunning; }
  // Why it did not start.
  QString Why() const { return FWhy; }
  QByteArray Address() const { return "unix:" + FSocket.toLocal8Bit(); }

  // The properties of each stream played to the server, as `pactl list sink-inputs` shows
  // them.
  QList<QMap<QString, QString>> SinkInputs() const {
    QList<QMap<QString, QString>> inputs;
    const std::optional<QString> out = Pactl({"list", "sink-inputs"});
    for (const QString& line : out.value_or(QString()).split(u'\n')) {
      if (line.startsWith(QLatin1String("Sink Input #"))) inputs.append(QMap<QString, QString>());
      const qsizetype equals = line.indexOf(QLatin1String(" = \""));
      if (inputs.isEmpty() || !line.startsWith(QLatin1String("\t\t")) || equals < 0) continue;
      QString value = line.mid(equals + 4);
      value.chop(1); // the closing quote
      inputs.last().insert(line.mid(2, equals - 2), value);
    }
    return inputs;
  }

private:
  std::optional<QString> Pactl(const QStringList& aArgs) const {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(Address()));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), aArgs);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit ||
        pactl.exitCode() != 0)
      return std::nullopt;
    return QString::fromUtf8(pactl.readAllStandardOutput());
  }

  QString FSocket;
  QProcess FDaemon;
  bool FRunning = false;
  QString FWhy;
};

TEST(SoundServer, TheMixerListsTheLessonsSoundUnderTheProgramsName) {
  if (!TSoundServer::Available())
    GTEST_SKIP() << "PulseAudio is not installed (Debian: pulseaudio, pulseaudio-utils)";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TSoundServer server(folder.path());
  if (!server.isRunning())
    GTEST_SKIP() << "PulseAudio does not start here: " << server.Why().toStdString();
  TScopedEnvironment environment;
  environment.Set("PULSE_SERVER", server.Address());
  // As the program's start names it.
  SetDesktopIdentity();
  QCoreApplication::setApplicationVersion(QStringLiteral(OD_VERSION));
  TPasLibVlcPlayer::SetExtraLibVlcArgs({"--aout=pulse"});

  auto player = std::make_unique<TPasLibVlcPlayer>();
  player->Play(OD_TEST_DATA "/media/clip10.mp4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetVideoPosInMs() >= 500; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.SinkInputs().isEmpty(); }, kWait));
  const QList<QMap<QString, QString>> inputs = server.SinkInputs();
  ASSERT_EQ(inputs.size(), 1);
  const QMap<QString, QString>& stream = inputs.first();
  EXPECT_EQ(stream.value("application.name"), "Ovrimo Dezire");
  EXPECT_EQ(stream.value("application.id"), OD_APP_ID);
  EXPECT_EQ(stream.value("application.icon_name"), OD_APP_ID);
  EXPECT_EQ(stream.value("application.version"), OD_VERSION);
  EXPECT_EQ(stream.value("application.process.id"),
            QString::number(QCoreApplication::applicationPid()));
  player.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.SinkInputs().isEmpty(); }, kWait));
}

} // namespace

} // namespace od
