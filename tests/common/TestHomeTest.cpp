// The launcher that CTest runs every test through (od_test_home): each run in a fresh home of its
// own, nothing of it left afterwards however the run ends, and the run's end passed on as it was.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

// The variables the launcher sets, in the order the runs below print them.
const QStringList kFolders{"HOME",          "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                           "XDG_DATA_HOME", "XDG_CACHE_HOME",  "XDG_RUNTIME_DIR"};

// Prints the folders, then "empty" when they hold nothing but one another, then runs aThen.
QString Script(const QString& aThen) {
  QString script;
  for (const QString& name : kFolders)
    script += QStringLiteral("echo \"$%1\"; ").arg(name);
  script += QStringLiteral("find \"$HOME\" \"$XDG_RUNTIME_DIR\" -mindepth 1 ! -type d | grep -q . "
                           "&& echo held || echo empty; ");
  return script + aThen;
}

// What a run printed, one line an entry.
struct TRun {
  QStringList lines;
  int code = -1;
  QProcess::ExitStatus status = QProcess::NormalExit;
};

TRun Launch(const QString& aScript) {
  QProcess process;
  process.start(OD_TEST_LAUNCHER, {"sh", "-c", aScript});
  TRun run;
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the run did not end";
  }
  run.lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n');
  run.code = process.exitCode();
  run.status = process.exitStatus();
  return run;
}

bool WaitFor(const std::function<bool()>& aDone, int aMs = 10000) {
  QDeadlineTimer deadline(aMs);
  while (!aDone()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

// Whether process aPid has ended: gone, or a corpse that its new parent has yet to collect.
bool Ended(const QString& aPid) {
  QFile stat("/proc/" + aPid + "/stat");
  return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

// Every folder under one temporary root of the run's own, that the run sees empty and that is
// gone once it has ended, with everything the run put there, a folder it closed included.
TEST(TestHome, EveryRunHasAFreshHomeThatGoesWithIt) {
  const QString fill =
      "touch \"$HOME/x\" \"$XDG_CONFIG_HOME/y\" \"$XDG_STATE_HOME/z\"; "
      "mkdir -p \"$XDG_CACHE_HOME/closed/inner\"; touch \"$XDG_CACHE_HOME/closed/inner/f\"; "
      "chmod 500 \"$XDG_CACHE_HOME/closed/inner\" \"$XDG_CACHE_HOME/closed\"";
  QString firstRoot;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const TRun run = Launch(Script(fill));
    ASSERT_EQ(run.code, 0);
    ASSERT_GE(run.lines.size(), kFolders.size() + 1);
    const QString root = QFileInfo(run.lines[0]).path();
    EXPECT_TRUE(QFileInfo(root).fileName().startsWith("ovrimo-dezire-home-")) << root.toStdString();
    for (int i = 0; i < kFolders.size(); ++i) {
      EXPECT_TRUE(run.lines[i].startsWith(root + '/')) << kFolders[i].toStdString();
      EXPECT_FALSE(QFileInfo::exists(run.lines[i])) << kFolders[i].toStdString();
    }
    // Empty however the run before it filled its own.
    EXPECT_EQ(run.lines[kFolders.size()], "empty");
    EXPECT_NE(root, firstRoot);
    EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
    // Our own home is not the run's: this test runs under the launcher too.
    EXPECT_NE(run.lines[0], qEnvironmentVariable("HOME"));
    firstRoot = root;
  }
}

TEST(TestHome, TheRuntimeFolderIsClosedToOthers) {
  const TRun run = Launch("stat -c %a \"$XDG_RUNTIME_DIR\"");
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.lines.value(0), "700");
}

// The run ends as its program ended: its exit code, or the signal that ended it.
TEST(TestHome, EndsAsItsProgramEnded) {
  const struct {
    const char* FScript;
    QProcess::ExitStatus FStatus;
    int FCode;
  } cases[] = {
      {"exit 0", QProcess::NormalExit, 0},
      {"exit 3", QProcess::NormalExit, 3},
      {"kill -TERM $$", QProcess::CrashExit, 0},
      {"kill -ABRT $$", QProcess::CrashExit, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FScript);
    const TRun run = Launch(Script(c.FScript));
    EXPECT_EQ(run.status, c.FStatus);
    if (c.FStatus == QProcess::NormalExit) {
      EXPECT_EQ(run.code, c.FCode);
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(run.lines.value(0)).path()));
  }
}

// A termination signal to the launcher reaches its program, and the home still goes; killed
// outright, as CTest's time limit does, the launcher takes its program with it and the home
// goes all the same.
TEST(TestHome, AStoppedOrKilledLauncherLeavesNothing) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    QProcess process;
    process.start(OD_TEST_LAUNCHER,
                  {"sh", "-c", "touch \"$HOME/x\"; echo \"$HOME\"; echo $$; exec sleep 60"});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    while (out.count('\n') < 2 && process.waitForReadyRead(10000))
      out += process.readAllStandardOutput();
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_GE(lines.size(), 2) << out.constData();
    const QString root = QFileInfo(QString::fromLocal8Bit(lines[0])).path();
    const QString program = QString::fromLatin1(lines[1]);
    ASSERT_TRUE(QFileInfo::exists(root + "/home/x"));

    ::kill(pid_t(process.processId()), sig);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(root); })) << root.toStdString();
    EXPECT_TRUE(WaitFor([&] { return Ended(program); })) << program.toStdString();
  }
}

// What the program left running in the background (as the main window leaves the desktop's
// file-type tools) still writes into the home after the program has ended: the home goes once
// that has ended too, and what does not end soon is ended.
TEST(TestHome, WhatTheProgramLeftRunningEndsBeforeTheHomeGoes) {
  const struct {
    const char* FWhat;
    const char* FLeftRunning;
  } cases[] = {
      {"a tool that writes a moment later",
       "sleep 0.3; mkdir -p \"$XDG_DATA_HOME/mime\"; echo 1 > \"$XDG_DATA_HOME/mime/version\""},
      {"a process that never ends", "exec sleep 600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FWhat);
    const TRun run = Launch(QStringLiteral("echo \"$HOME\"; (%1) > /dev/null 2>&1 & echo $!")
                                .arg(QString::fromLatin1(c.FLeftRunning)));
    ASSERT_EQ(run.code, 0);
    ASSERT_GE(run.lines.size(), 2);
    const QString root = QFileInfo(run.lines[0]).path();
    // Had the launcher not waited, this would still be running, or would only now be done.
    EXPECT_TRUE(WaitFor([&] { return Ended(run.lines[1]); })) << run.lines[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
  }
}

} // namespace

} // namespace od
