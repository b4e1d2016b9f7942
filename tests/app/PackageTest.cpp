// The Debian packages. cpack makes them from this build, and lintian, Debian's own package
// checker, finds nothing in them. dpkg-buildpackage makes the same packages from debian/
// (scripts/build-deb.sh, too slow for every run): here dpkg-gencontrol reads debian/control with
// the relations this build works out, and must give what cpack gave. The relations that follow
// the build's settings are checked on small builds configured with and without an update server
// and a maker's site.
#include "DesktopTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace od {

namespace {

QStringList Relations(const QString& aField) {
  QStringList relations;
  for (const QString& relation : aField.split(',')) {
    const QString trimmed = relation.simplified();
    if (!trimmed.isEmpty()) relations << trimmed;
  }
  return relations;
}

// The fields of a Debian control paragraph, continuation lines joined with new lines.
QMap<QString, QString> ControlFields(const QString& aParagraph) {
  QMap<QString, QString> fields;
  QString last;
  for (const QString& line : aParagraph.split('\n')) {
    if ((line.startsWith(' ') || line.startsWith('\t')) && !last.isEmpty()) {
      fields[last] += '\n' + line;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
      last = line.left(colon);
      fields[last] = line.mid(colon + 1).trimmed();
    }
  }
  return fields;
}

// What dpkg-gencontrol makes of aPackage's paragraph in debian/control with the relations in
// aSubstvars, the libraries debhelper would add left empty.
QMap<QString, QString> GeneratedControl(const QString& aPackage, const QString& aSubstvars) {
  QTemporaryDir packageDir;
  const TToolOutput control =
      RunTool("dpkg-gencontrol",
              {"-c" OD_SOURCE_DIR "/debian/control", "-l" OD_SOURCE_DIR "/debian/changelog",
               "-p" + aPackage, "-T" + aSubstvars,
               "-Vmisc:Depends=", "-Vshlibs:Depends=", "-P" + packageDir.path(), "-O"});
  EXPECT_EQ(control.FExit, 0) << control.FErr.toStdString();
  return ControlFields(control.FOut);
}

// The value that a CPackConfig.cmake sets aVariable to.
QString CPackValue(const QString& aConfig, const QString& aVariable) {
  QFile file(aConfig);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no %1)").arg(aConfig);
  const QRegularExpression set(QStringLiteral("^set\\(%1 \"([^\"]*)\"\\)$").arg(aVariable),
                               QRegularExpression::MultilineOption);
  return set.match(QString::fromUtf8(file.readAll())).captured(1);
}

class Package : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "dpkg-gencontrol", "lintian"})
      if (!HasTool(tool))
        FMissing = QStringLiteral("%1 is not installed (scripts/deps.sh)").arg(tool);
    // A build for debhelper (debian/rules) leaves the copyright file, the changelog and the
    // lintian overrides to it: its cpack packages would lack them.
    if (!OD_PACKAGE_DOCS) FMissing = QStringLiteral("built with -DOD_PACKAGE_DOCS=OFF");
    if (!FMissing.isEmpty()) return;
    FOut = new QTemporaryDir;
    const TToolOutput cpack = RunTool(
        OD_CPACK, {"--config", OD_BUILD_DIR "/CPackConfig.cmake", "-B", FOut->path()}, 300000);
    FCPackOutput = cpack.FOut + cpack.FErr;
    if (cpack.FExit != 0) return;
    for (const QString& name : QDir(FOut->path()).entryList({"*.deb"}, QDir::Files))
      FPackages << FOut->filePath(name);
  }
  static void TearDownTestSuite() {
    delete FOut;
    FOut = nullptr;
  }
  void SetUp() override {
    if (!FMissing.isEmpty()) GTEST_SKIP() << FMissing.toStdString();
    ASSERT_EQ(FPackages.size(), OD_WEB_VIEW ? 2 : 1)
        << FPackages.join(' ').toStdString() << FCPackOutput.toStdString();
  }

  static QString PackageFile(const QString& aName) {
    const QStringList found = FPackages.filter(QRegularExpression("/" + aName + "_[^/]*$"));
    return found.size() == 1 ? found[0] : QString();
  }
  static QMap<QString, QString> Control(const QString& aName) {
    return ControlFields(RunTool("dpkg-deb", {"-f", PackageFile(aName)}).FOut);
  }

  static inline QString FMissing;
  static inline QTemporaryDir* FOut = nullptr;
  static inline QStringList FPackages;
  static inline QString FCPackOutput;
};

TEST_F(Package, LintianFindsNothing) {
  const TToolOutput lintian =
      RunTool("lintian",
              QStringList({"--pedantic", "--display-info", "--tag-display-limit", "0"}) + FPackages,
              300000);
  QStringList findings;
  for (const QString& line : lintian.FOut.split('\n'))
    if (QRegularExpression("^[EWIP]: ").match(line).hasMatch()) findings << line;
  EXPECT_EQ(findings, QStringList()) << lintian.FErr.toStdString();
}

// The packages dpkg-buildpackage would make from debian/ with this build's relations say what
// cpack's say: the same description, every relation of theirs, and besides them only the
// libraries dpkg-shlibdeps found.
TEST_F(Package, DebianControlGivesTheSameDescriptionsAndRelationsAsCPack) {
  QStringList names = {"ovrimo-dezire"};
  if (OD_WEB_VIEW) names << "ovrimo-dezire-webview";
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QMap<QString, QString> cpack = Control(name);
    const QMap<QString, QString> debian =
        GeneratedControl(name, OD_BUILD_DIR "/desktop/ovrimo-dezire.substvars");
    ASSERT_FALSE(debian.value("Description").isEmpty());
    EXPECT_EQ(cpack.value("Description"), debian.value("Description"));
    for (const char* field : {"Maintainer", "Section", "Version"})
      EXPECT_EQ(cpack.value(field), debian.value(field)) << field;
    EXPECT_EQ(Relations(cpack.value("Recommends")), Relations(debian.value("Recommends")));
    QStringList fromLibraries = Relations(cpack.value("Depends"));
    for (const QString& relation : Relations(debian.value("Depends")))
      EXPECT_TRUE(fromLibraries.removeOne(relation))
          << relation.toStdString() << " is not among " << cpack.value("Depends").toStdString();
    for (const QString& relation : fromLibraries)
      EXPECT_TRUE(relation.startsWith("lib")) << relation.toStdString();
  }
}

// Builds configured with each combination that changes the relations: the updater's libraries
// (which the program opens late) are needed only with an update server and its key, the web
// view only with a maker's site to show. cpack's relations and debian/control's must agree in
// each. The metainfo's addresses are the maker's site's, or the placeholder without one.
TEST(BuildSettings, DecideThePackagesRelationsAndTheMetainfosAddresses) {
  if (!HasTool("dpkg-gencontrol")) GTEST_SKIP() << "dpkg-dev is not installed";
  const QString key = QStringLiteral("0123456789abcdef").repeated(4);
  struct TCase {
    const char* FName;
    QStringList FOptions;
    bool FLateLibraries;
    bool FWebView;
    const char* FHomepage;
  };
  const TCase cases[] = {
      {"no server, no site", {}, false, false, "https://ovrimo.invalid"},
      {"a server without its key",
       {"-DOD_UPDATE_HOST=updates.example.org"},
       false,
       false,
       "https://ovrimo.invalid"},
      {"a key without a server",
       {"-DOD_UPDATE_PUBLIC_KEY=" + key},
       false,
       false,
       "https://ovrimo.invalid"},
      {"a server and its key, a site",
       {"-DOD_UPDATE_HOST=updates.example.org", "-DOD_UPDATE_PUBLIC_KEY=" + key,
        "-DOD_MAKER_SITE=https://example.org"},
       true,
       true,
       "https://example.org"},
      {"a site, no web view",
       {"-DOD_MAKER_SITE=https://example.org", "-DOD_WEB_VIEW=OFF"},
       false,
       false,
       "https://example.org"},
  };
  // Configured side by side: each takes a few seconds.
  std::vector<std::unique_ptr<QTemporaryDir>> builds;
  std::vector<std::unique_ptr<QProcess>> configures;
  for (const TCase& c : cases) {
    builds.push_back(std::make_unique<QTemporaryDir>());
    auto& configure = configures.emplace_back(std::make_unique<QProcess>());
    configure->setProcessChannelMode(QProcess::MergedChannels);
    configure->start(OD_CMAKE, QStringList({"-S", OD_SOURCE_DIR, "-B", builds.back()->path(),
                                            "-DOD_BUILD_TESTS=OFF", "-DOD_BUILD_BENCH=OFF"}) +
                                   c.FOptions);
  }
  const QStringList late = QStringLiteral(OD_LATE_LIBRARY_PACKAGES).split(", ");
  const QString webView = QStringLiteral("ovrimo-dezire-webview (= " OD_PROJECT_VERSION ")");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.FName);
    QProcess& configure = *configures[i];
    ASSERT_TRUE(configure.waitForFinished(120000));
    ASSERT_EQ(configure.exitCode(), 0) << configure.readAll().toStdString();
    const QString build = builds[i]->path();
    const QStringList depends =
        Relations(CPackValue(build + "/CPackConfig.cmake", "CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS"));
    const QStringList recommends = Relations(
        CPackValue(build + "/CPackConfig.cmake", "CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS"));
    const QMap<QString, QString> debian =
        GeneratedControl("ovrimo-dezire", build + "/desktop/ovrimo-dezire.substvars");
    EXPECT_EQ(depends, Relations(debian.value("Depends")));
    EXPECT_EQ(recommends, Relations(debian.value("Recommends")));
    for (const QString& library : late)
      EXPECT_EQ(depends.contains(library), c.FLateLibraries)
          << library.toStdString() << " in " << depends.join(", ").toStdString();
    EXPECT_EQ(recommends.contains(webView), c.FWebView)
        << webView.toStdString() << " in " << recommends.join(", ").toStdString();
    EXPECT_TRUE(depends.contains("vlc-plugin-base")) << depends.join(", ").toStdString();

    QFile file(build + "/desktop/" OD_APP_ID ".metainfo.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument metainfo;
    ASSERT_TRUE(metainfo.setContent(&file));
    QMap<QString, QString> urls;
    for (QDomElement url = metainfo.documentElement().firstChildElement("url"); !url.isNull();
         url = url.nextSiblingElement("url"))
      urls[url.attribute("type")] = url.text();
    const QString home = QString::fromLatin1(c.FHomepage);
    EXPECT_EQ(urls,
              (QMap<QString, QString>{
                  {"homepage", home}, {"bugtracker", home + "/bugs"}, {"help", home + "/help"}}));
    const QDomNodeList images = metainfo.elementsByTagName("image");
    ASSERT_FALSE(images.isEmpty());
    for (int j = 0; j < images.size(); ++j)
      EXPECT_TRUE(images.at(j).toElement().text().startsWith(home + "/screenshots/"))
          << images.at(j).toElement().text().toStdString();
  }
}

} // namespace

} // namespace od
