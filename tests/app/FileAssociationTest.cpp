// The per-user registration of project files, checked with the desktop's own tools (xdg-mime,
// desktop-file-validate, gio) against user folders in a temporary folder.
#include "app/FileAssociation.h"

#include "../support/EnvironmentDump.h"
#include "DesktopTestSupport.h"
#include "common/ErrorLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace od {

namespace {

class FileAssociation : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FData = FFolder.filePath("data");
    FConfig = FFolder.filePath("config");
    FEnv.Set("XDG_DATA_HOME", FData.toUtf8());
    FEnv.Set("XDG_CONFIG_HOME", FConfig.toUtf8());
    // xdg-mime asks each desktop in its own way; the generic way reads mimeapps.list.
    FEnv.Set("XDG_CURRENT_DESKTOP", "X-Generic");
    for (const char* name : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG"})
      FEnv.Set(name, QByteArray());
    FOldLog = LogFileName;
    LogFileName = FFolder.filePath("errors.log");
    FProgram = FFolder.filePath("bin/ovrimo-dezire");
  }
  void TearDown() override { LogFileName = FOldLog; }

  QString Entry() const { return FData + "/applications/" + DesktopEntryName(); }
  QString MimePackage() const { return FData + "/mime/packages/ovrimo-dezire.xml"; }
  QString Icon() const {
    return FData + "/icons/hicolor/scalable/apps/" + DesktopIconName() + ".svg";
  }
  // Every file the registration and its tools leave, with its time of last change.
  std::map<QString, QDateTime> Stamps() const {
    std::map<QString, QDateTime> stamps;
    for (const QString& path : {Entry(), MimePackage(), Icon(), FData + "/mime/mime.cache",
                                FData + "/applications/mimeinfo.cache", FConfig + "/mimeapps.list"})
      stamps[path] = QFileInfo(path).lastModified();
    return stamps;
  }
  QString Log() const {
    QFile log(LogFileName);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  QTemporaryDir FFolder;
  TScopedEnvironment FEnv;
  QString FData, FConfig, FProgram, FOldLog;
};

bool HasDesktopTools() {
  for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database"})
    if (!HasTool(tool)) return false;
  return true;
}

TEST_F(FileAssociation, ProjectFilesGetTheirTypeAndThisProgramAsTheirDefault) {
  if (!HasDesktopTools()) GTEST_SKIP() << "xdg-utils, shared-mime-info or desktop-file-utils";
  const TFileTypeRegistration first = RegisterFileTypeFor(FProgram, TToolRun::trWait);
  EXPECT_TRUE(first.FOk) << Log().toStdString();
  EXPECT_EQ(first.FWritten, QStringList({MimePackage(), Icon(), Entry()}));
  EXPECT_EQ(first.FTools,
            QStringList({"update-mime-database", "update-desktop-database", "xdg-mime"}));

  QFile project(FFolder.filePath("Aula 2@Resumo.mmrk"));
  ASSERT_TRUE(project.open(QIODevice::WriteOnly));
  project.write("[Notice]\r\n");
  project.close();
  EXPECT_EQ(RunTool("xdg-mime", {"query", "filetype", project.fileName()}).FOut,
            "application/x-mmrk");
  // A project under another name is known by its first section, after a byte order mark or not.
  for (const QByteArray& opening : {QByteArray("<Section=Quenlar.Advertise>\r\n"),
                                    QByteArray("\xef\xbb\xbf<Section=Config>\r\n")}) {
    QFile renamed(FFolder.filePath("lesson-without-extension"));
    ASSERT_TRUE(renamed.open(QIODevice::WriteOnly));
    renamed.write(opening + "<Mult=PT-BR>\r\n");
    renamed.close();
    EXPECT_EQ(RunTool("xdg-mime", {"query", "filetype", renamed.fileName()}).FOut,
              "application/x-mmrk")
        << opening.toStdString();
  }
  EXPECT_EQ(RunTool("xdg-mime", {"query", "default", "application/x-mmrk"}).FOut,
            DesktopEntryName());

  // The entry names this program and is a valid desktop entry.
  QFile entry(Entry());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.contains("\nExec=\"" + FProgram + "\" %f\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nMimeType=application/x-mmrk;\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nName=Ovrimo Dezire\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nIcon=" + DesktopIconName() + "\n")) << text.toStdString();
  if (HasTool("desktop-file-validate")) {
    const TToolOutput valid = RunTool("desktop-file-validate", {Entry()});
    EXPECT_EQ(valid.FExit, 0) << valid.FOut.toStdString() << valid.FErr.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Icon()).size() > 0);
}

// A start with everything in place writes nothing and starts no tool; a moved program
// rewrites only its entry; a default the user chose later is kept.
TEST_F(FileAssociation, LaterStartsChangeOnlyWhatIsOutOfDate) {
  if (!HasDesktopTools()) GTEST_SKIP() << "xdg-utils, shared-mime-info or desktop-file-utils";
  ASSERT_TRUE(RegisterFileTypeFor(FProgram, TToolRun::trWait).FOk) << Log().toStdString();
  const auto before = Stamps();
  QDateTime newest;
  for (const auto& [path, stamp] : before) {
    EXPECT_TRUE(stamp.isValid()) << path.toStdString();
    newest = std::max(newest, stamp);
  }
  // Until a file written now is stamped later than all of them, so that a rewrite would show.
  const QString probe = FFolder.filePath("probe");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile file(probe);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush() &&
               QFileInfo(probe).lastModified() > newest;
      },
      5000));

  const TFileTypeRegistration again = RegisterFileTypeFor(FProgram, TToolRun::trWait);
  EXPECT_TRUE(again.FOk);
  EXPECT_EQ(again.FWritten, QStringList());
  EXPECT_EQ(again.FTools, QStringList());
  EXPECT_EQ(Stamps(), before);

  const QString moved = FFolder.filePath("elsewhere/ovrimo-dezire");
  const TFileTypeRegistration afterMove = RegisterFileTypeFor(moved, TToolRun::trWait);
  EXPECT_EQ(afterMove.FWritten, QStringList({Entry()}));
  EXPECT_EQ(afterMove.FTools, QStringList({"update-desktop-database", "xdg-mime"}));
  EXPECT_EQ(Stamps()[MimePackage()], before.at(MimePackage()));

  QFile other(FData + "/applications/other-player.desktop");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
              "MimeType=application/x-mmrk;\n");
  other.close();
  ASSERT_EQ(RunTool("xdg-mime", {"default", "other-player.desktop", "application/x-mmrk"}).FExit,
            0);
  const TFileTypeRegistration afterChoice = RegisterFileTypeFor(moved, TToolRun::trWait);
  EXPECT_EQ(afterChoice.FTools, QStringList());
  EXPECT_EQ(RunTool("xdg-mime", {"query", "default", "application/x-mmrk"}).FOut,
            "other-player.desktop");

  // A cache that a tool never made (the program ended first) is made at the next start.
  ASSERT_TRUE(QFile::remove(FData + "/mime/mime.cache"));
  EXPECT_EQ(RegisterFileTypeFor(moved, TToolRun::trWait).FTools,
            QStringList({"update-mime-database"}));
}

// The main window's way: the call returns at once and the tools finish on the event loop.
TEST_F(FileAssociation, InTheBackgroundTheToolsFinishWhileTheEventLoopRuns) {
  if (!HasDesktopTools()) GTEST_SKIP() << "xdg-utils, shared-mime-info or desktop-file-utils";
  const TFileTypeRegistration started = RegisterFileTypeFor(FProgram, TToolRun::trBackground);
  EXPECT_EQ(started.FTools,
            QStringList({"update-mime-database", "update-desktop-database", "xdg-mime"}));
  // Until the last tool has made this program the default.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return QFileInfo::exists(FConfig + "/mimeapps.list") &&
               QFileInfo::exists(FData + "/mime/mime.cache") &&
               RunTool("xdg-mime", {"query", "default", "application/x-mmrk"}).FOut ==
                   DesktopEntryName();
      },
      30000));
  EXPECT_EQ(Log(), QString());
}

// The desktop's tools, waited for or run in the background, get the user's environment: the
// variables the program sets for itself only as the session gave them to it (the web view's
// sandbox, switched off as root by the test's main as by the program's; a platform of the
// program's own), the rest as the program has it (the user's folders, which the tools update).
TEST_F(FileAssociation, TheToolsGetTheUsersEnvironment) {
  const QString bin = FFolder.filePath("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QStringList tools{"update-mime-database", "update-desktop-database", "xdg-mime"};
  for (const QString& tool : tools)
    ASSERT_TRUE(WriteEnvironmentDumper(bin + '/' + tool, FFolder.filePath(tool + ".env")));
  FEnv.Set("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
  FEnv.Set("QT_QPA_PLATFORM", "xcb");
  FEnv.Set("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const TEnvironment session = StartEnvironment();
  ASSERT_FALSE(session.empty());
  for (const TToolRun run : {TToolRun::trWait, TToolRun::trBackground}) {
    SCOPED_TRACE(run == TToolRun::trWait ? "waited for" : "in the background");
    for (const QString& tool : tools)
      QFile::remove(FFolder.filePath(tool + ".env"));
    EXPECT_EQ(RegisterFileTypeFor(FProgram, run).FTools, tools);
    for (const QString& tool : tools) {
      SCOPED_TRACE(tool.toStdString());
      std::optional<TEnvironment> got;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return (got = ReadEnvironmentDump(FFolder.filePath(tool + ".env"))).has_value(); },
          30000));
      if (!got) continue;
      EXPECT_EQ(ValueOf(*got, "QT_QPA_PLATFORM"), ValueOf(session, "QT_QPA_PLATFORM"));
      EXPECT_EQ(ValueOf(*got, "QTWEBENGINE_DISABLE_SANDBOX"),
                ValueOf(session, "QTWEBENGINE_DISABLE_SANDBOX"));
      EXPECT_EQ(ValueOf(*got, "XDG_DATA_HOME"), QFile::encodeName(FData));
      EXPECT_EQ(ValueOf(*got, "PATH"), qgetenv("PATH"));
    }
  }
}

TEST_F(FileAssociation, AnUnwritableDataFolderIsLoggedNotThrown) {
  // Even root cannot make a folder below a plain file.
  QFile blocker(FFolder.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  FEnv.Set("XDG_DATA_HOME", FFolder.filePath("blocker/data").toUtf8());
  TFileTypeRegistration result;
  EXPECT_NO_THROW(result = RegisterFileTypeFor(FProgram, TToolRun::trWait));
  EXPECT_FALSE(result.FOk);
  EXPECT_EQ(result.FWritten, QStringList());
  EXPECT_EQ(result.FTools, QStringList());
  EXPECT_TRUE(Log().contains("FileAssociation - RegisterFileType - cannot create the folder of " +
                             FFolder.filePath("blocker/data")))
      << Log().toStdString();
}

// A program whose prefix the desktop already knows (its share folder holds the entry, the MIME
// package and the icon, and is one of XDG_DATA_DIRS) registers nothing for the user; one in a
// prefix of the user's own does. Installed, a start removes a per-user entry of ours that an
// earlier start of this program wrote, or that names a program that is gone, and keeps one that
// names another program.
TEST_F(FileAssociation, AProgramInstalledForEveryoneRegistersNothingForTheUser) {
  if (!HasDesktopTools()) GTEST_SKIP() << "xdg-utils, shared-mime-info or desktop-file-utils";
  const QString prefix = FFolder.filePath("usr");
  const QString program = prefix + "/bin/ovrimo-dezire";
  const QString other = FFolder.filePath("build/ovrimo-dezire");
  const QString icon = prefix + "/share/icons/hicolor/scalable/apps/" + DesktopIconName() + ".svg";
  for (const QString& path : {program, other, prefix + "/share/applications/" + DesktopEntryName(),
                              prefix + "/share/mime/packages/ovrimo-dezire.xml", icon}) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString ownPrefix = "/usr/share";
  const QString systemPrefix = prefix + "/share:/usr/share";
  const auto startAt = [&](const QString& aDataDirs, const QString& aProgram) {
    FEnv.Set("XDG_DATA_DIRS", aDataDirs.toUtf8());
    return RegisterFileTypeFor(aProgram, TToolRun::trWait);
  };

  // A prefix of the user's own: registered for the user.
  FEnv.Set("XDG_DATA_DIRS", ownPrefix.toUtf8());
  EXPECT_FALSE(IsInstalledForEveryone(program));
  EXPECT_EQ(startAt(ownPrefix, program).FWritten, QStringList({MimePackage(), Icon(), Entry()}));

  // Installed for everyone: the entry the earlier start wrote goes, and nothing is written.
  FEnv.Set("XDG_DATA_DIRS", systemPrefix.toUtf8());
  EXPECT_TRUE(IsInstalledForEveryone(program));
  const TFileTypeRegistration installed = startAt(systemPrefix, program);
  EXPECT_TRUE(installed.FOk) << Log().toStdString();
  EXPECT_EQ(installed.FWritten, QStringList());
  EXPECT_EQ(installed.FRemoved, QStringList({Entry()}));
  EXPECT_EQ(installed.FTools, QStringList({"update-desktop-database"}));
  EXPECT_FALSE(QFileInfo::exists(Entry()));
  const TFileTypeRegistration again = startAt(systemPrefix, program);
  EXPECT_EQ(again.FWritten + again.FRemoved + again.FTools, QStringList());

  // An entry naming another program that exists (a build tree) stays; once that program is
  // gone, its entry goes.
  ASSERT_EQ(startAt(ownPrefix, other).FWritten, QStringList({Entry()}));
  EXPECT_EQ(startAt(systemPrefix, program).FRemoved, QStringList());
  ASSERT_TRUE(QFile::remove(other));
  EXPECT_EQ(startAt(systemPrefix, program).FRemoved, QStringList({Entry()}));

  // A prefix without its icon is not installed as a whole.
  ASSERT_TRUE(QFile::remove(icon));
  EXPECT_FALSE(IsInstalledForEveryone(program));
}

// Windows carry the program's icon and name the desktop entry they belong to; under X11 their
// class (the application name) is the one the entry's StartupWMClass names.
TEST(DesktopIdentity, WindowsCarryTheIconAndTheEntrysNames) {
  const QString oldName = QCoreApplication::applicationName();
  SetDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), OD_APP_ID);
  QWidget window;
  EXPECT_FALSE(window.windowIcon().pixmap(48, 48).isNull()) << "the SVG icon engine (libqt6svg6)";
  QFile entry(QStringLiteral(OD_BUILD_DIR "/desktop/") + DesktopEntryName());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(entry.readAll())
                  .contains("\nStartupWMClass=" + QCoreApplication::applicationName() + "\n"));
  QCoreApplication::setApplicationName(oldName);
}

struct TExecCase {
  const char* FProgram;
  const char* FExec; // as it stands in the file
};

// Quoted as desktop entries require: inside the quotes ", `, $ and \ take a backslash, then
// every backslash is doubled by the value's escape rule; % is doubled as a field code.
TEST(DesktopExec, QuotesThePathAsDesktopEntriesRequire) {
  const TExecCase cases[] = {
      {"/usr/bin/ovrimo-dezire", R"("/usr/bin/ovrimo-dezire" %f)"},
      {"/opt/My Apps/ovrimo-dezire", R"("/opt/My Apps/ovrimo-dezire" %f)"},
      {"/tmp/a$b`c\"d/od", R"("/tmp/a\\$b\\`c\\"d/od" %f)"},
      {"/tmp/back\\slash/od", R"("/tmp/back\\\\slash/od" %f)"},
      {"/tmp/100%/od", R"("/tmp/100%%/od" %f)"},
      {"/tmp/vídeos;'x'=y#/od", R"("/tmp/vídeos;'x'=y#/od" %f)"},
      {"/tmp/line\nbreak/od", ""},
      {"/tmp/tab\there/od", ""},
  };
  for (const TExecCase& c : cases) {
    EXPECT_EQ(DesktopExec(QString::fromUtf8(c.FProgram)), QString::fromUtf8(c.FExec)) << c.FProgram;
    // Read back, the value gives the program again.
    if (*c.FExec) {
      EXPECT_EQ(ProgramOfDesktopExec(QString::fromUtf8(c.FExec)), QString::fromUtf8(c.FProgram));
    }
  }
  // Values this program never writes name no program of ours.
  for (const char* other :
       {"true %f", R"("/usr/bin/od" %F)", R"("/a"b" %f)", R"("/a%b" %f)", R"("/a\" %f)", ""})
    EXPECT_EQ(ProgramOfDesktopExec(QString::fromUtf8(other)), QString()) << other;
}

// The desktop's own launcher reads the entry back and starts the program at an awkward path
// with the project as its one argument.
TEST_F(FileAssociation, TheDesktopStartsTheProgramAtAnAwkwardPathWithTheProject) {
  if (!HasTool("gio")) GTEST_SKIP() << "gio (libglib2.0-bin)";
  const QString folder = FFolder.filePath("my \"apps\" $HOME `x` back\\slash");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = folder + "/ovrimo-dezire";
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  ASSERT_TRUE(RegisterFileTypeFor(program, TToolRun::trWait).FOk) << Log().toStdString();
  if (HasTool("desktop-file-validate")) {
    const TToolOutput valid = RunTool("desktop-file-validate", {Entry()});
    EXPECT_EQ(valid.FExit, 0) << valid.FOut.toStdString();
  }

  const QString project = FFolder.filePath("Aula 1@Resumo.mmrk");
  const TToolOutput launch = RunTool("gio", {"launch", Entry(), project});
  ASSERT_EQ(launch.FExit, 0) << launch.FErr.toStdString();
  QFile args(folder + "/args.txt");
  EXPECT_TRUE(QTest::qWaitFor([&] { return args.exists() && args.size() > 0; }, 10000));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()), project + "\n");
}

} // namespace

} // namespace od
