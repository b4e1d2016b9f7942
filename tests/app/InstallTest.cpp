// `cmake --install` into a temporary prefix: what lands where, the installed programs run and
// find their language files, and the desktop's validators accept the installed metadata.
#include "DesktopTestSupport.h"
#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

class Install : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    FPrefix = new QTemporaryDir;
    const TToolOutput install =
        RunTool(OD_CMAKE, {"--install", OD_BUILD_DIR, "--prefix", FPrefix->path()});
    FInstallOutput = install.FOut + install.FErr;
    FInstalled = install.FExit == 0;
  }
  static void TearDownTestSuite() {
    delete FPrefix;
    FPrefix = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(FInstalled) << FInstallOutput.toStdString(); }

  static QString Path(const QString& aRelative) { return FPrefix->filePath(aRelative); }

  static inline QTemporaryDir* FPrefix = nullptr;
  static inline bool FInstalled = false;
  static inline QString FInstallOutput;
};

const QString kAppId = QStringLiteral(OD_APP_ID);

TEST_F(Install, PutsEveryFileWhereAFreedesktopSystemLooks) {
  const QString files[] = {
      "bin/ovrimo-dezire",
      "bin/mmrk",
      "share/ovrimo-dezire/Langs/pt-br.qm",
      "share/ovrimo-dezire/Langs/en-us.qm",
      "share/applications/" + kAppId + ".desktop",
      "share/mime/packages/ovrimo-dezire.xml",
      "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
      "share/metainfo/" + kAppId + ".metainfo.xml",
      "share/bash-completion/completions/mmrk",
      "share/doc/ovrimo-dezire/copyright",
      "share/doc/ovrimo-dezire/changelog.gz",
  };
  for (const QString& file : files)
    EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file.toStdString();
  for (const char* program : {"bin/ovrimo-dezire", "bin/mmrk"})
    EXPECT_TRUE(QFileInfo(Path(program)).isExecutable()) << program;
}

TEST_F(Install, TheInstalledProgramsRun) {
  const TToolOutput version = RunTool(Path("bin/ovrimo-dezire"), {"--version"});
  EXPECT_EQ(version.FExit, 0) << version.FErr.toStdString();
  EXPECT_TRUE(version.FOut.startsWith("ovrimo-dezire ")) << version.FOut.toStdString();
  const TToolOutput mmrk = RunTool(Path("bin/mmrk"), {"--help"});
  EXPECT_EQ(mmrk.FExit, 0) << mmrk.FErr.toStdString();
}

// A program in <prefix>/bin finds <prefix>/share/ovrimo-dezire/Langs; one in the build tree
// finds the Langs folder beside it.
TEST_F(Install, LanguageFilesAreFoundInTheInstalledAndTheBuildTree) {
  QTemporaryDir buildLike;
  ASSERT_TRUE(buildLike.isValid());
  ASSERT_TRUE(QDir().mkpath(buildLike.filePath("Langs")));
  for (const QString& name : QDir(OD_LANGS_BUILD_DIR).entryList({"*.qm"}, QDir::Files))
    ASSERT_TRUE(
        QFile::copy(QString(OD_LANGS_BUILD_DIR) + "/" + name, buildLike.filePath("Langs/" + name)));

  struct TPlace {
    QString FProgram;
    QString FLangs;
  };
  const TPlace places[] = {
      {Path("bin/langs_probe"), QDir::cleanPath(Path("share/ovrimo-dezire/Langs")) + "/"},
      {buildLike.filePath("langs_probe"), buildLike.filePath("Langs") + "/"},
  };
  for (const TPlace& place : places) {
    ASSERT_TRUE(QFile::copy(OD_LANGS_PROBE, place.FProgram));
    const TToolOutput probe = RunTool(place.FProgram, {});
    EXPECT_EQ(probe.FExit, 0) << probe.FErr.toStdString();
    EXPECT_EQ(probe.FOut, place.FLangs + "\nen-us");
  }
  QFile::remove(Path("bin/langs_probe"));
}

// The web view plug-in installs under <prefix>/lib/ovrimo-dezire/plugins, where a program in
// <prefix>/bin loads it from; a program with no plug-in near it finds none (the tab then shows its
// own page).
TEST_F(Install, TheWebViewPluginIsFoundUnderThePrefixAndOnlyThere) {
  if (!OD_WEB_VIEW) GTEST_SKIP() << "built without the web view plug-in (-DOD_WEB_VIEW=OFF)";
  const QString plugin =
      QDir::cleanPath(Path("lib/ovrimo-dezire/plugins/ovrimo-dezire-webview.so"));
  ASSERT_TRUE(QFileInfo(plugin).isFile());
  QTemporaryDir elsewhere;
  const std::pair<QString, QString> places[] = {
      {Path("bin/webview_probe"), plugin},
      {elsewhere.filePath("webview_probe"), ""},
  };
  for (const auto& [program, found] : places) {
    ASSERT_TRUE(QFile::copy(OD_WEB_VIEW_PROBE, program));
    const TToolOutput probe = RunTool(program, {});
    EXPECT_EQ(probe.FExit, 0) << probe.FErr.toStdString();
    EXPECT_EQ(probe.FOut, found) << probe.FErr.toStdString();
  }
  QFile::remove(Path("bin/webview_probe"));
}

TEST_F(Install, TheValidatorsAcceptTheDesktopEntryAndTheMetainfo) {
  if (HasTool("desktop-file-validate")) {
    const TToolOutput entry =
        RunTool("desktop-file-validate", {Path("share/applications/" + kAppId + ".desktop")});
    EXPECT_EQ(entry.FExit, 0) << entry.FOut.toStdString() << entry.FErr.toStdString();
    EXPECT_EQ(entry.FOut, QString());
  }
  if (HasTool("appstreamcli")) {
    const TToolOutput metainfo =
        RunTool("appstreamcli",
                {"validate", "--no-net", Path("share/metainfo/" + kAppId + ".metainfo.xml")});
    EXPECT_EQ(metainfo.FExit, 0) << metainfo.FOut.toStdString() << metainfo.FErr.toStdString();
  }
  if (!HasTool("desktop-file-validate") || !HasTool("appstreamcli"))
    GTEST_SKIP() << "desktop-file-utils or appstream";
}

// The manual's FILES section lists every file the program keeps for the user, by the names and
// in the folders the program uses (help2man takes them from its --help), and the language files.
TEST_F(Install, TheManualListsEveryFileTheProgramKeeps) {
  const QString page = Path("share/man/man1/ovrimo-dezire.1.gz");
  if (!QFileInfo::exists(page)) GTEST_SKIP() << "help2man was not found: no manual pages";
  const TToolOutput text = RunTool("gzip", {"-dc", page});
  ASSERT_EQ(text.FExit, 0) << text.FErr.toStdString();
  const QStringList lines = text.FOut.split(u'\n');
  qsizetype at = lines.indexOf(".SH FILES");
  ASSERT_GE(at, 0) << text.FOut.toStdString();
  // Each entry is the line after a ".TP", in roman or italics, with roff's "\-" for a "-".
  QStringList listed;
  for (++at; at + 1 < lines.size() && !lines[at].startsWith(".SH"); ++at) {
    if (lines[at] != ".TP") continue;
    QString entry = lines[at + 1];
    if (entry.startsWith(".I ")) entry.remove(0, 3);
    listed.append(entry.replace("\\-", "-"));
  }
  QStringList expected;
  for (const TStoredFileNote& note : TSettings::Files())
    expected.append(note.shownPath);
  expected.append("/usr/share/ovrimo-dezire/Langs/");
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(expected.size(), 9);
}

// The installed MIME package makes *.mmrk files application/x-mmrk once the system's MIME
// database is rebuilt, as a package's trigger does.
TEST_F(Install, TheInstalledMimePackageNamesProjectFiles) {
  if (!HasTool("update-mime-database") || !HasTool("xdg-mime"))
    GTEST_SKIP() << "shared-mime-info or xdg-utils";
  ASSERT_EQ(RunTool("update-mime-database", {Path("share/mime")}).FExit, 0);
  TScopedEnvironment env;
  env.Set("XDG_DATA_DIRS", (Path("share") + ":/usr/share").toUtf8());
  env.Set("XDG_DATA_HOME", Path("empty-home").toUtf8());
  env.Set("XDG_CURRENT_DESKTOP", "X-Generic");
  QFile project(Path("x.mmrk"));
  ASSERT_TRUE(project.open(QIODevice::WriteOnly));
  project.close();
  EXPECT_EQ(RunTool("xdg-mime", {"query", "filetype", project.fileName()}).FOut,
            "application/x-mmrk");
}

} // namespace

} // namespace od
