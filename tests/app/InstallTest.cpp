// `cmake --install` into a temporary prefix: what lands where, the installed programs run and
// find their language files, and the desktop's validators accept the installed metadata.
#include "DesktopTestSupport.h"
#include "common/Settings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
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
const int kIconSizes[] = {48, 64, 128, 256};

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
  };
  for (const QString& file : files)
    EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file.toStdString();
  // Unless debhelper installs them (debian/rules).
  if (OD_PACKAGE_DOCS) {
    for (const char* file :
         {"share/doc/ovrimo-dezire/copyright", "share/doc/ovrimo-dezire/changelog.gz",
          "share/lintian/overrides/ovrimo-dezire"})
      EXPECT_TRUE(QFileInfo(Path(file)).isFile()) << file;
  }
  for (const int size : kIconSizes) {
    const QString icon =
        QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    EXPECT_TRUE(QFileInfo(Path(icon)).isFile()) << icon.toStdString();
  }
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
  // --strict fails on every finding but the pedantic ones; the one pedantic finding, the capital
  // letters of the application's id, stays: the id names the installed files and the windows.
  if (HasTool("appstreamcli")) {
    const TToolOutput metainfo =
        RunTool("appstreamcli", {"validate", "--pedantic", "--strict", "--no-net",
                                 Path("share/metainfo/" + kAppId + ".metainfo.xml")});
    EXPECT_EQ(metainfo.FExit, 0) << metainfo.FOut.toStdString() << metainfo.FErr.toStdString();
    QStringList findings = metainfo.FOut.split('\n').filter(QRegularExpression("^[EWIP]: "));
    findings.removeIf([](const QString& aLine) {
      return aLine.contains(QLatin1String(" cid-contains-uppercase-letter "));
    });
    EXPECT_EQ(findings, QStringList()) << metainfo.FOut.toStdString();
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

// The icon drawn as pictures for software centres: each of its size, with a transparent corner
// and the icon's own colours in the middle.
TEST_F(Install, TheIconPicturesAreTheIconAtEachSize) {
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const QImage icon(
        Path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    const QRgb middle = icon.pixel(size / 2, size / 4);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_LT(qRed(middle), qBlue(middle)) << std::hex << middle;
  }
}

// What a software centre shows beside the name: the home page, where to report a problem and
// the help, pictures with a caption in each language (the Portuguese pictures marked as such),
// and every release in debian/changelog, newest first.
TEST_F(Install, TheMetainfoGivesAddressesScreenshotsAndReleases) {
  QFile file(Path("share/metainfo/" + kAppId + ".metainfo.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QDomDocument metainfo;
  ASSERT_TRUE(metainfo.setContent(&file));
  const QDomElement component = metainfo.documentElement();

  QStringList urls;
  for (QDomElement url = component.firstChildElement("url"); !url.isNull();
       url = url.nextSiblingElement("url")) {
    urls << url.attribute("type");
    const QUrl address(url.text());
    EXPECT_TRUE(address.isValid() && address.scheme() == "https") << url.text().toStdString();
  }
  EXPECT_EQ(urls, QStringList({"homepage", "bugtracker", "help"}));

  int shots = 0;
  int defaults = 0;
  const QDomElement screenshots = component.firstChildElement("screenshots");
  for (QDomElement shot = screenshots.firstChildElement("screenshot"); !shot.isNull();
       shot = shot.nextSiblingElement("screenshot"), ++shots) {
    SCOPED_TRACE(shots);
    defaults += shot.attribute("type") == "default";
    for (const char* tag : {"caption", "image"}) {
      QStringList languages;
      for (QDomElement e = shot.firstChildElement(tag); !e.isNull();
           e = e.nextSiblingElement(tag)) {
        languages << e.attribute("xml:lang");
        EXPECT_FALSE(e.text().trimmed().isEmpty()) << tag;
      }
      EXPECT_EQ(languages, QStringList({"", "pt-BR"})) << tag;
    }
    const QString english = shot.firstChildElement("image").text();
    EXPECT_TRUE(QRegularExpression("^https://.+/[^/]*en-us/[^/]+\\.png$").match(english).hasMatch())
        << english.toStdString();
    QString portuguese = english;
    portuguese.replace("en-us/", "pt-br/");
    EXPECT_EQ(shot.lastChildElement("image").text(), portuguese);
  }
  EXPECT_GE(shots, 2);
  EXPECT_EQ(defaults, 1);

  QFile changelog(OD_SOURCE_DIR "/debian/changelog");
  ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
  QStringList entries;
  for (const auto& m :
       QRegularExpression("^ovrimo-dezire \\(([^)]+)\\) ", QRegularExpression::MultilineOption)
           .globalMatch(QString::fromUtf8(changelog.readAll())))
    entries << m.captured(1);
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries.first(), OD_PROJECT_VERSION);
  QStringList releases;
  const QDomElement releaseList = component.firstChildElement("releases");
  for (QDomElement release = releaseList.firstChildElement("release"); !release.isNull();
       release = release.nextSiblingElement("release")) {
    releases << release.attribute("version");
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(release.attribute("date")).hasMatch());
    EXPECT_FALSE(release.firstChildElement("description")
                     .firstChildElement("ul")
                     .firstChildElement("li")
                     .text()
                     .isEmpty());
  }
  EXPECT_EQ(releases, entries);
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
