// ovrimo-dezire run as a separate process on Qt's offscreen platform (libvlc's dummy outputs).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace od {

namespace {

struct TRun {
  int FExit;
  QString FOut;
  QString FErr;
};

TRun RunProgram(const QStringList& aArgs,
                const QProcessEnvironment& aEnv = QProcessEnvironment::systemEnvironment()) {
  QProcess program;
  program.setProcessEnvironment(aEnv);
  program.start(OD_PROGRAM, aArgs);
  EXPECT_TRUE(program.waitForFinished(30000));
  return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
          QString::fromUtf8(program.readAllStandardError())};
}

// Our own options and a refusal need no display: run with none at all.
TEST(Program, HelpVersionAndAWrongCommandLineNeedNoDisplay) {
  struct TCase {
    QStringList args;
    int exit;
    QString out; // what stdout starts with
    QString err; // what stderr starts with
  };
  const TCase cases[] = {
      {{"--help"}, 0, "Usage: ovrimo-dezire [PROJECT.mmrk]\n", ""},
      {{"-platform", "xcb", "--help"}, 0, "Usage: ovrimo-dezire [PROJECT.mmrk]\n", ""},
      {{"--version"}, 0, "ovrimo-dezire ", ""},
      {{"-x"}, 64, "", "ovrimo-dezire: unknown option '-x'\nTry 'ovrimo-dezire --help'"},
      {{"p.mmrk", "--autoplay"}, 64, "", "ovrimo-dezire: unknown option '--autoplay'\n"},
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(name);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TRun run = RunProgram(c.args, env);
    EXPECT_EQ(run.FExit, c.exit);
    // Nothing expected: nothing written.
    EXPECT_EQ(run.FOut.left(c.out.isEmpty() ? -1 : c.out.size()), c.out);
    EXPECT_EQ(run.FErr.left(c.err.isEmpty() ? -1 : c.err.size()), c.err);
  }
}

// No project: the window comes up (Qt's -platform passes) and a termination signal ends the
// program as a close does, its settings written.
// Every way of writing Qt's platform option works, with no display and no platform in the
// environment: "--platform=offscreen" once let the program fall back to xcb and abort.
TEST(Program, WithoutAProjectTheWindowComesUpAndEndsCleanly) {
  const QStringList platformArgs[] = {
      {"-platform", "offscreen"}, {"--platform=offscreen"}, {"-platform=offscreen"}};
  for (const QStringList& args : platformArgs) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(name);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_LOGGING_RULES", "od.startup.debug=true");
    program.setProcessEnvironment(env);
    program.start(OD_PROGRAM, args);
    ASSERT_TRUE(program.waitForStarted(10000));
    QString log;
    for (int i = 0;
         i < 300 && !log.contains("od.startup: shown") && program.state() == QProcess::Running;
         ++i) {
      program.waitForReadyRead(100);
      log += QString::fromUtf8(program.readAllStandardError());
    }
    EXPECT_TRUE(log.contains("od.startup: shown")) << log.toStdString();
    // A program that already ended has no id: kill(0) would signal this whole process group.
    if (program.state() == QProcess::Running) ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(config.filePath("ovrimo-dezire/VoziRadavu.ini")));
  }
}

// The demo plays until the program is told to end; it ends as a close does, and the working
// copies next to the project are gone.
TEST(Program, PresentsTheDemoAndEndsCleanlyOnATerminationSignal) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir demo(OD_SOURCE_DIR "/demo");
  for (const QString& name : demo.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(demo.filePath(name), folder.filePath(name)));
  const QStringList before = QDir(folder.path()).entryList(QDir::Files, QDir::Name);

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true;od.startup.debug=true");
  program.setProcessEnvironment(env);
  program.start(OD_PROGRAM, {folder.filePath("Aula 1@Resumo.mmrk")});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString log;
  for (int i = 0; i < 300 && !(log.contains("od.playback: mark index=0") &&
                               log.contains("od.startup: picture"));
       ++i) {
    program.waitForReadyRead(100);
    log += QString::fromUtf8(program.readAllStandardError());
  }
  EXPECT_TRUE(log.contains("od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\""))
      << log.toStdString();
  EXPECT_TRUE(log.contains("od.playback: mark index=0 name=\"Abertura\" at=")) << log.toStdString();
  EXPECT_TRUE(log.contains("od.startup: shown")) << log.toStdString();
  EXPECT_TRUE(log.contains("od.startup: picture")) << log.toStdString();
  EXPECT_TRUE(QFile::exists(folder.filePath("Aula 1@Resumo.mmrk.jv001")));

  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), before);
}

} // namespace

} // namespace od
