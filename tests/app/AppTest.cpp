// ovrimo-dezire run as a separate process on Qt's offscreen platform (libvlc's dummy outputs).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct TRun {
  int FExit;
  QString FOut;
  QString FErr;
};

TRun RunProgram(const QStringList& aArgs) {
  QProcess program;
  program.start(OD_PROGRAM, aArgs);
  EXPECT_TRUE(program.waitForFinished(30000));
  return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
          QString::fromUtf8(program.readAllStandardError())};
}

TEST(Program, HelpVersionAndAWrongCommandLine) {
  const TRun help = RunProgram({"--help"});
  EXPECT_EQ(help.FExit, 0);
  EXPECT_TRUE(help.FOut.startsWith("Usage: ovrimo-dezire PROJECT.mmrk")) << help.FOut.toStdString();
  const TRun version = RunProgram({"--version"});
  EXPECT_EQ(version.FExit, 0);
  EXPECT_TRUE(version.FOut.startsWith("ovrimo-dezire ")) << version.FOut.toStdString();
  const TRun none = RunProgram({});
  EXPECT_EQ(none.FExit, 2);
  EXPECT_TRUE(none.FErr.contains("Usage:")) << none.FErr.toStdString();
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
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
  program.setProcessEnvironment(env);
  program.start(OD_PROGRAM, {folder.filePath("Aula 1@Resumo.mmrk")});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString log;
  for (int i = 0; i < 300 && !log.contains("od.playback: mark index=0"); ++i) {
    program.waitForReadyRead(100);
    log += QString::fromUtf8(program.readAllStandardError());
  }
  EXPECT_TRUE(log.contains("od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\""))
      << log.toStdString();
  EXPECT_TRUE(log.contains("od.playback: mark index=0 name=\"Abertura\" at=")) << log.toStdString();
  EXPECT_TRUE(QFile::exists(folder.filePath("Aula 1@Resumo.mmrk.jv001")));

  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), before);
}

} // namespace
