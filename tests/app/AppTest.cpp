// ovrimo-dezire run as a separate process on Qt's offscreen platform (libvlc's dummy outputs).

#include "../support/Demo.h"
#include "../support/ProjectBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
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
      {{"--help"}, 0, "Usage: ovrimo-dezire [PROJECT.mmrk[#MOMENT]]\n", ""},
      {{"-platform", "xcb", "--help"}, 0, "Usage: ovrimo-dezire [PROJECT.mmrk[#MOMENT]]\n", ""},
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

// No project: the window comes up (Qt's -platform passes), without the web engine or the
// updater's libraries, and a termination signal ends the program as a close does, its
// settings written.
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
    // The web engine is the publicity tab's plug-in, loaded only for a page from the network,
    // and the updater opens its network and signature libraries when an update needs them:
    // the window comes up without any of them.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    if (program.state() == QProcess::Running && maps.open(QIODevice::ReadOnly)) {
      const QByteArray mapped = maps.readAll();
      for (const char* library : {"WebEngine", "libcurl", "libsodium"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    }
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

// A link to a moment, as a path or a file:// URI, starts the lesson there instead of at its
// first mark.
TEST(Program, StartsAtTheMomentALinkNames) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CopyDemo(folder.path());
  const QString project = folder.filePath("Aula 1@Resumo.mmrk");
  ASSERT_TRUE(QFile::exists(project));
  struct TCase {
    QString FArgument;
    const char* FFirstMark;
  };
  const TCase cases[] = {
      // Relative to the program's folder; 15 s lies in "Exercício", the play list's second.
      {"Aula 1@Resumo.mmrk#t=0:15", "mark index=1 name=\"Exercício\" at="},
      {QUrl::fromLocalFile(project).toString() + "#mark=Desenvolvimento",
       "mark index=2 name=\"Desenvolvimento\" at="},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FArgument.toStdString());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder.path());
    program.start(OD_PROGRAM, {c.FArgument});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString log;
    for (int i = 0; i < 300 && !log.contains("od.playback: mark index="); ++i) {
      program.waitForReadyRead(100);
      log += QString::fromUtf8(program.readAllStandardError());
    }
    const qsizetype first = log.indexOf("od.playback: mark index=");
    ASSERT_GE(first, 0) << log.toStdString();
    EXPECT_EQ(log.indexOf(QString::fromUtf8(c.FFirstMark)), first + 13) << log.toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
  }
}

// ---- Ended at an awkward moment ---------------------------------------------------------------

// The program presenting aProject with the playback trace on; the signal comes once the trace
// holds aWhen (at once when empty, after aDelayMs).
struct TAwkward {
  QProcess FProgram;
  QString FLog;
  void Start(const QString& aProject) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
    FProgram.setProcessEnvironment(env);
    FProgram.start(OD_PROGRAM, {aProject});
    ASSERT_TRUE(FProgram.waitForStarted(10000));
  }
  bool WaitFor(const QString& aText, int aMs) {
    QElapsedTimer clock;
    clock.start();
    while (!FLog.contains(aText) && clock.elapsed() < aMs) {
      FProgram.waitForReadyRead(50);
      FLog += QString::fromUtf8(FProgram.readAllStandardError());
    }
    return FLog.contains(aText);
  }
  void Terminate() {
    ::kill(pid_t(FProgram.processId()), SIGTERM);
    ASSERT_TRUE(FProgram.waitForFinished(30000));
    FLog += QString::fromUtf8(FProgram.readAllStandardError());
  }
};

QStringList FilesIn(const QString& aFolder) {
  return QDir(aFolder).entryList(QDir::Files, QDir::Name);
}

// A project of the demo's media with aMarks marks of aTextChars characters each, and a note at
// 0.3 s with links aLinks (kind, target, automatic).
struct TLink {
  const char* FKind;
  QString FTarget;
};
QString LessonProject(const QString& aFolder, int aMarks, int aTextChars,
                      const QList<TLink>& aLinks = {}) {
  EXPECT_TRUE(QFile::copy(OD_SOURCE_DIR "/demo/Aula 1.mp4", aFolder + "/Aula.mp4"));
  TProjectSpec spec;
  const QString text(aTextChars, u'x');
  for (int i = 0; i < aMarks; ++i)
    spec.marks << TMarkSpec{QString("M%1").arg(i), i * 10, i * 10 + 5000, text};
  if (!aLinks.isEmpty()) {
    TNoteSpec note{"N", 300, 900};
    for (const TLink& link : aLinks)
      note.links << TLinkSpec{
          QString("L%1").arg(note.links.size()), link.FTarget, {}, link.FKind, true};
    spec.notes << note;
  }
  return WriteProject(aFolder + "/Aula@Teste.mmrk", spec);
}

// A termination signal while a large project is being read: the reading finishes, then the
// program ends as a close does; nothing is left beside the project.
TEST(Program, EndsCleanlyWhenTerminatedWhileOpeningALargeProject) {
  QTemporaryDir folder;
  const QString project = LessonProject(folder.path(), 12000, 2000);
  const QStringList before = FilesIn(folder.path());
  TAwkward run;
  run.Start(project);
  // The working copies appear as the opening begins.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(project + ".jv001") && clock.elapsed() < 20000)
    QThread::msleep(10);
  ASSERT_TRUE(QFile::exists(project + ".jv001"));
  run.Terminate();
  EXPECT_FALSE(run.FLog.contains("show entry")) << "the signal came after the opening";
  EXPECT_EQ(run.FProgram.exitStatus(), QProcess::NormalExit) << run.FLog.toStdString();
  EXPECT_EQ(run.FProgram.exitCode(), 0) << run.FLog.toStdString();
  EXPECT_EQ(FilesIn(folder.path()), before);
}

// A termination signal while a box or the slide viewer is up over the viewer.
TEST(Program, EndsCleanlyWhenTerminatedWithABoxOrTheSlideViewerOpen) {
  struct TCase {
    const char* FName;
    QList<TLink> FLinks;
    QString FWhen;
  };
  const TCase cases[] = {
      {"a refused automatic link", {{"URL", "javascript:alert(1)"}}, "result=refused"},
      {"the slide viewer", {{"FOLDER", "Slides"}}, "link kind=folder result=followed"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("Slides");
    QFile::copy(OD_SOURCE_DIR "/demo/Slides/slide1.png", folder.filePath("Slides/slide1.png"));
    const QString project = LessonProject(folder.path(), 1, 10, c.FLinks);
    const QStringList before = FilesIn(folder.path());
    TAwkward run;
    run.Start(project);
    // The line is written as the box opens (its own event loop takes the signal) or once the
    // slide viewer is on the screen.
    ASSERT_TRUE(run.WaitFor(c.FWhen, 20000)) << run.FLog.toStdString();
    run.Terminate();
    EXPECT_EQ(run.FProgram.exitStatus(), QProcess::NormalExit) << run.FLog.toStdString();
    EXPECT_EQ(run.FProgram.exitCode(), 0) << run.FLog.toStdString();
    EXPECT_TRUE(run.FLog.contains("od.playback: closed")) << run.FLog.toStdString();
    EXPECT_EQ(FilesIn(folder.path()), before);
  }
}

// Media that is not a regular file is told, and a termination signal with that box up ends
// the program cleanly.
TEST(Program, EndsCleanlyWhenTerminatedWithAMediaBoxOpen) {
  QTemporaryDir folder;
  const QString project = LessonProject(folder.path(), 1, 10);
  ASSERT_TRUE(QFile::remove(folder.filePath("Aula.mp4")));
  ASSERT_TRUE(QDir(folder.path()).mkdir("Aula.mp4"));
  const QStringList before = FilesIn(folder.path());
  TAwkward run;
  run.Start(project);
  // The player is asked to play the media right after this line; what it has to say comes
  // before the signal is taken.
  ASSERT_TRUE(run.WaitFor("od.playback: show entry=0", 20000)) << run.FLog.toStdString();
  run.Terminate();
  EXPECT_EQ(run.FProgram.exitStatus(), QProcess::NormalExit) << run.FLog.toStdString();
  EXPECT_EQ(run.FProgram.exitCode(), 0) << run.FLog.toStdString();
  EXPECT_EQ(FilesIn(folder.path()), before);
}

} // namespace

} // namespace od
