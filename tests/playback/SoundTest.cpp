// Media with sound where no sound can be played (no sound server, no sound card): the audio
// output is tried, fails, and the media plays on silent with one warning; what alsa-lib and
// libvlc say about it goes to "od.vlc", never straight to the terminal. A program of its own:
// the program's one libvlc instance is made on first use, here with the audio output a desktop
// gets, and a failed output is remembered for the rest of the process.

#include "../support/Environment.h"
#include "playback/TPasLibVlcPlayer.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace od {

namespace {

constexpr int kWait = 15000; // ms; far beyond what any step takes on an idle machine

// The error output (descriptor 2) goes into aPath while this lives: what a terminal would show.
class TErrorOutput {
public:
  explicit TErrorOutput(const QString& aPath) : FPath(aPath) {
    std::fflush(stderr);
    FSaved = ::dup(STDERR_FILENO);
    const int file =
        ::open(QFile::encodeName(aPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (FSaved >= 0 && file >= 0) ::dup2(file, STDERR_FILENO);
    if (file >= 0) ::close(file);
  }
  ~TErrorOutput() {
    std::fflush(stderr);
    if (FSaved < 0) return;
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
  }
  QStringList Lines() const {
    std::fflush(stderr);
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(no error output captured)")};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

private:
  QString FPath;
  int FSaved = -1;
};

// Counts the "od.vlc" messages that contain a text, as the program's handler gets them; every
// other message goes on to the handler before (Qt's, onto the error output).
struct TVlcMessages {
  static inline std::mutex Mutex;
  static inline QStringList Messages;
  static inline QtMessageHandler Previous = nullptr;

  TVlcMessages() { Previous = qInstallMessageHandler(Handle); }
  ~TVlcMessages() { qInstallMessageHandler(Previous); }
  static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    if (aContext.category && QByteArray(aContext.category) == "od.vlc") {
      const std::lock_guard lock(Mutex);
      Messages.append(aText);
      return;
    }
    Previous(aType, aContext, aText);
  }
  static qsizetype Count(const QString& aText) {
    const std::lock_guard lock(Mutex);
    return Messages.filter(aText).size();
  }
};

TEST(Sound, WithoutAnOutputTheMediaPlaysSilentAndTheTerminalIsToldOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An ALSA whose default device is a card that is not there, as on a machine without a sound
  // card, and a sound server address where none listens: the same on every machine that runs
  // the test, whatever sound it has.
  QFile alsa(dir.filePath("alsa.conf"));
  ASSERT_TRUE(alsa.open(QIODevice::WriteOnly));
  alsa.write("pcm.!default { type hw card \"od_no_such_card\" }\n");
  alsa.close();
  TScopedEnvironment environment;
  environment.Set("ALSA_CONFIG_PATH", QFile::encodeName(alsa.fileName()));
  environment.Set("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath("no-server")));
  // The audio output libvlc chooses on a desktop, in place of the tests' dummy one.
  TPasLibVlcPlayer::SetExtraLibVlcArgs({"--aout=any"});
  // On only to count what libvlc and alsa-lib say; the handler keeps it off the error output.
  QLoggingCategory::setFilterRules(QStringLiteral("od.vlc=true"));
  TVlcMessages messages;
  TErrorOutput terminal(dir.filePath("stderr"));
  const QString failed = QStringLiteral("main: failed to create audio output");

  auto player = std::make_unique<TPasLibVlcPlayer>();
  player->Play(OD_TEST_DATA "/media/clip10.mp4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetVideoPosInMs() >= 1500; }, kWait));
  const qsizetype tries = TVlcMessages::Count(failed);
  EXPECT_GE(tries, 1); // the output was tried, and failed
  EXPECT_GE(TVlcMessages::Count(QStringLiteral("alsa-lib: ")), 1);
  // Silent from there on: the media plays, the output is not tried again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetVideoPosInMs() >= 3000; }, kWait));
  EXPECT_EQ(TVlcMessages::Count(failed), tries);
  player.reset();

  // A player made afterwards, another media with sound: silent from its start.
  auto next = std::make_unique<TPasLibVlcPlayer>();
  next->Play(OD_TEST_DATA "/media/frames.mp4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return next->GetVideoPosInMs() >= 1500; }, kWait));
  EXPECT_EQ(TVlcMessages::Count(failed), tries);
  next.reset();
  QLoggingCategory::setFilterRules(QString());

  const QStringList lines = terminal.Lines();
  const QStringList alsaLines = lines.filter(QStringLiteral("ALSA lib"));
  EXPECT_EQ(alsaLines.size(), 0) << alsaLines.value(0).toStdString();
  const QRegularExpression aboutSound(QStringLiteral("sound|audio|alsa|pulse"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QStringList aboutSoundLines = lines.filter(aboutSound);
  EXPECT_EQ(aboutSoundLines.size(), 1) << aboutSoundLines.mid(0, 10).join('\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("od.playback: no sound:")).size(), 1);
}

} // namespace

} // namespace od
