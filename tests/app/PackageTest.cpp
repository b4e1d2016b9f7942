// The Debian packages as `cpack` makes them from this build, checked by lintian, Debian's own
// package checker: no error and no warning. The program's package depends on the libraries
// the program opens by itself, which dpkg-shlibdeps does not see.
#include "DesktopTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

TEST(Package, LintianFindsNothingAndTheProgramDependsOnWhatItOpensLate) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "lintian"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const TToolOutput cpack =
      RunTool(OD_CPACK, {"--config", OD_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()}, 300000);
  ASSERT_EQ(cpack.FExit, 0) << cpack.FOut.toStdString() << cpack.FErr.toStdString();
  QStringList packages;
  for (const QString& name : QDir(out.path()).entryList({"*.deb"}, QDir::Files))
    packages << out.filePath(name);
  EXPECT_EQ(packages.size(), OD_WEB_VIEW ? 2 : 1) << packages.join(' ').toStdString();

  const TToolOutput lintian =
      RunTool("lintian", QStringList({"--tag-display-limit", "0"}) + packages, 300000);
  QStringList findings;
  for (const QString& line : lintian.FOut.split('\n'))
    if (line.startsWith("E:") || line.startsWith("W:")) findings << line;
  EXPECT_EQ(findings, QStringList()) << lintian.FErr.toStdString();

  const QStringList program = packages.filter(QRegularExpression("/ovrimo-dezire_[^/]*$"));
  ASSERT_EQ(program.size(), 1) << packages.join(' ').toStdString();
  const TToolOutput control = RunTool("dpkg-deb", {"-f", program[0], "Depends"});
  const QStringList depends = control.FOut.trimmed().split(QRegularExpression("\\s*,\\s*"));
  for (const QString& late : QStringLiteral(OD_LATE_LIBRARY_PACKAGES).split(", "))
    EXPECT_FALSE(depends.filter(QRegularExpression("^" + late + "( |$)")).isEmpty())
        << late.toStdString() << " is not among: " << control.FOut.toStdString();
}

} // namespace

} // namespace od
