// ovrimo-dezire run as a separate process on Qt's offscreen platform (libvlc's dummy outputs).

#include "../support/Demo.h"
#include "../support/EnvironmentDump.h"
#include "../support/ProgramUnderTest.h"
#include "../support/ProjectBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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
      {{"--keys"}, 0, "Keys in the viewer, which a right click on the picture", ""},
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
    // The usage points at the viewer's keys, shown and printed.
    if (c.args.endsWith("--help")) {
      EXPECT_TRUE(run.FOut.contains("F1 or ? shows its keys over the picture; --keys prints"))
          << run.FOut.toStdString();
    }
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(name);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_LOGGING_RULES", "od.startup.debug=true");
    TProgramUnderTest program;
    const TLogMark started = program.Mark();
    program.Start(args, env);
    EXPECT_TRUE(program.WaitFor("od.startup: shown", started, 30000))
        << program.Log().toStdString();
    // The web engine is the publicity tab's plug-in, loaded only for a page from the network,
    // and the updater opens its network and signature libraries when an update needs them:
    // the window comes up without any of them.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.ProcessId()));
    if (program.isRunning() && maps.open(QIODevice::ReadOnly)) {
      const QByteArray mapped = maps.readAll();
      for (const char* library : {"WebEngine", "libcurl", "libsodium"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    }
    EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
    EXPECT_TRUE(QFile::exists(config.filePath("ovrimo-dezire/VoziRadavu.ini")));
  }
}

// The demo plays until the program is told to end; it ends as a close does, and the working
// copies next to the project are gone.
TEST(Program, PresentsTheDemoAndEndsCleanlyOnATerminationSignal) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CopyDemo(folder.path());
  const QStringList before = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
  ASSERT_TRUE(before.contains("Aula 1@Resumo.mmrk")) << before.join(' ').toStdString();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true;od.startup.debug=true");
  TProgramUnderTest program;
  const TLogMark started = program.Mark();
  program.Start({folder.filePath("Aula 1@Resumo.mmrk")}, env);
  for (const char* line : {"od.playback: show entry=0 play=1 project=\"Aula 1@Resumo.mmrk\"",
                           "od.playback: mark index=0 name=\"Abertura\" at=", "od.startup: shown",
                           "od.startup: picture"})
    EXPECT_TRUE(program.WaitFor(line, started, 30000)) << line << "\n"
                                                       << program.Log().toStdString();
  EXPECT_TRUE(QFile::exists(folder.filePath("Aula 1@Resumo.mmrk.jv001")));

  EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
    TProgramUnderTest program;
    const TLogMark started = program.Mark();
    program.Start({c.FArgument}, env, folder.path());
    ASSERT_TRUE(program.WaitFor("od.playback: mark index=", started, 30000))
        << program.Log().toStdString();
    const QString log = program.Since(started);
    const qsizetype first = log.indexOf("od.playback: mark index=");
    EXPECT_EQ(log.indexOf(QString::fromUtf8(c.FFirstMark)), first + 13) << log.toStdString();
    EXPECT_EQ(program.Terminate(), 0) << program.Log().toStdString();
  }
}

// ---- Ended at an awkward moment ---------------------------------------------------------------

// The program's environment with the playback trace on.
QProcessEnvironment PlaybackTraceOn() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_LOGGING_RULES", "od.playback.debug=true");
  return env;
}

QStringList FilesIn(const QString& aFolder) {
  return QDir(aFolder).entryList(QDir::Files, QDir::Name);
}

// A project of the demo's media with aMarks marks of aTextChars characters each, and a note at
// 0.3 s with links aLinks (kind, target, automatic).
struct TLink {
  const char* FKind;
  QString FTarget;
  QString FMark = {}; // a mark link's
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
      note.links << TLinkSpec{QString("L%1").arg(note.links.size()), link.FTarget, link.FMark,
                              link.FKind, true};
    spec.notes << note;
  }
  return WriteProject(aFolder + "/Aula@Teste.mmrk", spec);
}

// A termination signal while a large project is being read: the program ends as a close does;
// nothing is left beside the project.
TEST(Program, EndsCleanlyWhenTerminatedWhileOpeningALargeProject) {
  QTemporaryDir folder;
  const QString project = LessonProject(folder.path(), 12000, 2000);
  const QStringList before = FilesIn(folder.path());
  TProgramUnderTest run;
  run.Start({project}, PlaybackTraceOn());
  // The working copies appear as the opening begins.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(project + ".jv001") && clock.elapsed() < 20000)
    QThread::msleep(10);
  ASSERT_TRUE(QFile::exists(project + ".jv001"));
  EXPECT_EQ(run.Terminate(), 0) << run.Log().toStdString();
  EXPECT_FALSE(run.Log().contains("show entry")) << "the signal came after the opening";
  EXPECT_EQ(FilesIn(folder.path()), before);
}

// Each termination signal while a large project (tens of MB) is being read, for the lesson or by
// a mark link over it: the reading is abandoned, not finished (the project is never shown), the
// program ends with exit status 0, and nothing is left beside either project.
TEST(Program, EndsCleanlyWhenTerminatedWhileAProjectIsRead) {
  struct TCase {
    const char* FName;
    int FSignal;
    bool FByLink;
  };
  const TCase cases[] = {
      {"SIGTERM, the lesson", SIGTERM, false},
      {"SIGINT, the lesson", SIGINT, false},
      {"SIGHUP, a mark link", SIGHUP, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(OD_SOURCE_DIR "/demo/Aula 1.mp4", folder.filePath("Grande.mp4")));
    const QString large = WriteProject(folder.filePath("Grande@Aula.mmrk"), LargeProject(40));
    const QString project =
        c.FByLink ? LessonProject(folder.path(), 1, 10, {{"MARK", "Grande@Aula.mmrk", "M0"}})
                  : large;
    const QStringList before = FilesIn(folder.path());
    TProgramUnderTest run;
    const TLogMark started = run.Mark();
    run.Start({project}, PlaybackTraceOn());
    ASSERT_TRUE(run.WaitFor("od.playback: open project=\"Grande@Aula.mmrk\"", started, 30000))
        << run.Log().toStdString();
    // Its working copy is there: the reading is under way.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(large + ".jv001") && clock.elapsed() < 20000)
      QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(large + ".jv001"));
    const TLogMark signalled = run.Mark();
    run.Signal(c.FSignal);
    ASSERT_TRUE(run.WaitForExit(30000)) << run.Log().toStdString();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log().toStdString();
    const QString after = run.Since(signalled);
    EXPECT_TRUE(after.contains("od.playback: open abandoned project=\"Grande@Aula.mmrk\""))
        << run.Log().toStdString();
    EXPECT_FALSE(run.Log().contains("show entry=1")) << run.Log().toStdString();
    EXPECT_EQ(run.Log().contains("show entry=0"), c.FByLink) << run.Log().toStdString();
    EXPECT_EQ(FilesIn(folder.path()), before);
  }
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
    TProgramUnderTest run;
    const TLogMark started = run.Mark();
    run.Start({project}, PlaybackTraceOn());
    // The line is written as the box opens (its own event loop takes the signal) or once the
    // slide viewer is on the screen.
    ASSERT_TRUE(run.WaitFor(c.FWhen, started)) << run.Log().toStdString();
    const TLogMark terminated = run.Mark();
    EXPECT_EQ(run.Terminate(), 0) << run.Log().toStdString();
    // Closed by the signal, not before it.
    EXPECT_TRUE(run.Since(terminated).contains("od.playback: closed")) << run.Log().toStdString();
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
  TProgramUnderTest run;
  const TLogMark started = run.Mark();
  run.Start({project}, PlaybackTraceOn());
  // The player is asked to play the media right after this line; what it has to say comes
  // before the signal is taken.
  ASSERT_TRUE(run.WaitFor("od.playback: show entry=0", started)) << run.Log().toStdString();
  EXPECT_EQ(run.Terminate(), 0) << run.Log().toStdString();
  EXPECT_EQ(FilesIn(folder.path()), before);
}

// ---- What the programs it opens get ----------------------------------------------------------

// The file a lesson's link opens goes to the desktop's opener with the user's environment: the
// Qt platform the user chose, in the environment or on the command line (which is the
// program's alone), and nothing the program set for itself (as root, the web view's sandbox
// switched off).
TEST(Program, ProgramsALessonOpensGetTheUsersEnvironment) {
  struct TCase {
    const char* FName;
    QStringList FArgs;
    const char* FPlatform; // the user's QT_QPA_PLATFORM, nullptr for none
  };
  const TCase cases[] = {
      {"platform in the environment", {}, "offscreen"},
      {"platform on the command line", {"-platform", "offscreen"}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("bin"));
    const QString dump = folder.filePath("opener.env");
    ASSERT_TRUE(WriteEnvironmentDumper(folder.filePath("bin/xdg-open"), dump));
    QFile script(folder.filePath("Roteiro.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("Leia o capítulo 2.\n");
    script.close();
    const QString project = LessonProject(folder.path(), 1, 10, {{"FILE", "Roteiro.txt"}});
    QProcessEnvironment env = PlaybackTraceOn();
    env.insert("PATH", folder.filePath("bin") + ':' + env.value("PATH"));
    env.remove("QTWEBENGINE_DISABLE_SANDBOX");
    env.remove("QT_QPA_PLATFORM");
    if (c.FPlatform) env.insert("QT_QPA_PLATFORM", c.FPlatform);
    TProgramUnderTest run;
    const TLogMark started = run.Mark();
    run.Start(c.FArgs + QStringList{project}, env);
    ASSERT_TRUE(run.WaitFor("link kind=file result=followed", started)) << run.Log().toStdString();
    const std::optional<TEnvironment> opener = ReadEnvironmentDump(dump);
    ASSERT_TRUE(opener);
    EXPECT_EQ(ValueOf(*opener, "QT_QPA_PLATFORM"),
              c.FPlatform ? std::optional<QByteArray>(c.FPlatform) : std::nullopt);
    EXPECT_EQ(ValueOf(*opener, "QTWEBENGINE_DISABLE_SANDBOX"), std::nullopt);
    EXPECT_EQ(ValueOf(*opener, "QT_LOGGING_RULES"), env.value("QT_LOGGING_RULES").toUtf8());
    EXPECT_EQ(ValueOf(*opener, "PATH"), env.value("PATH").toUtf8());
    EXPECT_EQ(run.Terminate(), 0) << run.Log().toStdString();
  }
}

} // namespace

} // namespace od
