// The pages people read beside the code: links that lead somewhere, a README that stays short
// and keeps the two commands, and lists that follow the code (the viewer's keys, the benchmark
// programs) so that what is added there is not missing here.

#include "../support/Files.h"
#include "playback/ViewerCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

const QString kSource = QStringLiteral(OD_SOURCE_DIR);

QString ReadText(const QString& aPath) {
  return QString::fromUtf8(ReadBytes(aPath));
}

// The pages: the README and CONTRIBUTING.md at the top, and every page under docs/.
QStringList Pages(const QString& aRoot) {
  QStringList pages;
  for (const char* top : {"README.md", "CONTRIBUTING.md"})
    if (QFileInfo::exists(aRoot + u'/' + QLatin1String(top))) pages << aRoot + u'/' + top;
  QDirIterator docs(aRoot + QStringLiteral("/docs"), {QStringLiteral("*.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
  while (docs.hasNext())
    pages << docs.next();
  return pages;
}

// The anchor GitHub gives a heading: lower case, without punctuation, blanks as "-".
QString Anchor(QString aHeading) {
  aHeading = aHeading.toLower();
  aHeading.remove(QRegularExpression(QStringLiteral("[^\\w\\- ]"),
                                     QRegularExpression::UseUnicodePropertiesOption));
  return aHeading.replace(u' ', u'-');
}

QSet<QString> Anchors(const QString& aPage) {
  QSet<QString> anchors;
  static const QRegularExpression heading(QStringLiteral("^#{1,6} +(.*?) *$"),
                                          QRegularExpression::MultilineOption);
  for (const auto& m : heading.globalMatch(ReadText(aPage)))
    anchors << Anchor(m.captured(1));
  return anchors;
}

// Every relative link of aPages, "page: target", whose file is not there, or whose "#anchor" is
// no heading of the Markdown page it leads to. Code (indented blocks, `spans`) holds no links;
// links with a scheme (https:, mailto:) lead outside.
QStringList BrokenLinks(const QStringList& aPages, int* aCount = nullptr) {
  static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
  static const QRegularExpression span(QStringLiteral("`[^`]*`"));
  static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"));
  QStringList broken;
  int count = 0;
  for (const QString& page : aPages) {
    const QDir folder = QFileInfo(page).dir();
    for (QString line : ReadText(page).split(u'\n')) {
      if (line.startsWith(QLatin1String("    ")) || line.startsWith(u'\t')) continue;
      line.remove(span);
      for (const auto& m : link.globalMatch(line)) {
        const QString target = m.captured(1);
        if (scheme.match(target).hasMatch()) continue;
        ++count;
        const qsizetype hash = target.indexOf(u'#');
        const QString file = hash < 0 ? target : target.left(hash);
        const QString path = file.isEmpty() ? page : folder.filePath(file);
        const QString what = QFileInfo(page).fileName() + QStringLiteral(": ") + target;
        if (!QFileInfo::exists(path))
          broken << what;
        else if (hash >= 0 && path.endsWith(QLatin1String(".md")) &&
                 !Anchors(path).contains(target.mid(hash + 1)))
          broken << what;
      }
    }
  }
  if (aCount) *aCount = count;
  return broken;
}

// The rows of the Markdown table that follows aHeading in aPage.
QStringList TableAfter(const QString& aPage, const QString& aHeading) {
  const QStringList lines = ReadText(aPage).split(u'\n');
  QStringList rows;
  qsizetype at = lines.indexOf(aHeading);
  if (at < 0) return rows;
  while (++at < lines.size() && !lines[at].startsWith(u'|'))
    if (lines[at].startsWith(u'#')) return rows;
  for (; at < lines.size() && lines[at].startsWith(u'|'); ++at)
    rows << lines[at];
  return rows;
}

} // namespace

// The check itself finds what it must: a missing file, a missing anchor, in its own page or
// another, and passes over addresses and code.
TEST(Docs, TheLinkCheckFindsMissingFilesAndAnchors) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  WriteBytes(root.filePath("README.md"), "# Top\n\n## Two words\n\n"
                                         "[guide](docs/guide.md) [gone](docs/gone.md)\n"
                                         "[here](#two-words) [not here](#three-words)\n"
                                         "[web](https://example.org/x.md) `[code](none.md)`\n"
                                         "    [indented](none.md)\n"
                                         "![picture](docs/shot.png)\n");
  WriteBytes(root.filePath("docs/guide.md"),
             "# The guide: `keys` and more\n\n"
             "[back](../README.md#top) [wrong](../README.md#bottom)\n"
             "[own](#the-guide-keys-and-more)\n");
  WriteBytes(root.filePath("docs/shot.png"), "png");
  int count = 0;
  EXPECT_EQ(BrokenLinks(Pages(root.path()), &count),
            (QStringList{"README.md: docs/gone.md", "README.md: #three-words",
                         "guide.md: ../README.md#bottom"}));
  EXPECT_EQ(count, 8);
}

TEST(Docs, EveryRelativeLinkLeadsToAFileAndHeadingThatAreThere) {
  const QStringList pages = Pages(kSource);
  EXPECT_GE(pages.size(), 10) << pages.join(u' ').toStdString();
  int count = 0;
  EXPECT_EQ(BrokenLinks(pages, &count), QStringList());
  EXPECT_GE(count, 20);
}

// The README is the door: short, with the two commands as they stand, the second being what CI
// runs.
TEST(Docs, TheReadmeIsShortAndKeepsTheTwoCommands) {
  const QStringList lines = ReadText(kSource + "/README.md").split(u'\n');
  EXPECT_LE(lines.size(), 150);
  const auto command = [&](const QString& aStart) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& aLine) { return aLine.startsWith(aStart); });
  };
  EXPECT_TRUE(command("    scripts/run.sh "));
  EXPECT_TRUE(command("    scripts/test.sh "));
  EXPECT_TRUE(ReadText(kSource + "/.ci/run").contains("scripts/test.sh"));
  EXPECT_TRUE(QFileInfo(kSource + "/scripts/run.sh").isExecutable());
  EXPECT_TRUE(QFileInfo(kSource + "/scripts/test.sh").isExecutable());
}

// The user guide's key table names every key of the viewer's command table, as the manual and
// --keys write it.
TEST(Docs, TheUserGuideKeyTableNamesEveryViewerKey) {
  const QStringList rows =
      TableAfter(kSource + "/docs/user-guide.md", QStringLiteral("## The viewer and its keys"));
  ASSERT_GE(rows.size(), 10);
  QSet<QString> words;
  static const QRegularExpression separator(QStringLiteral("[\\s,/|]+"));
  for (const QString& row : rows)
    for (const QString& word : row.split(separator, Qt::SkipEmptyParts))
      words << word;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (command.hasKey()) {
      EXPECT_TRUE(words.contains(KeyName(command))) << command.name;
    }
  }
}

// Every benchmark program (an executable under bench/) is named in docs/benchmarks.md.
TEST(Docs, TheBenchmarkPageNamesEveryBenchmarkProgram) {
  const QString page = ReadText(kSource + "/docs/benchmarks.md");
  static const QRegularExpression executable(QStringLiteral("add_executable\\(\\s*(\\w+)"));
  QDirIterator lists(kSource + "/bench", {QStringLiteral("CMakeLists.txt")}, QDir::Files,
                     QDirIterator::Subdirectories);
  int programs = 0;
  while (lists.hasNext()) {
    const QString list = lists.next();
    for (const auto& m : executable.globalMatch(ReadText(list))) {
      ++programs;
      EXPECT_TRUE(page.contains(QStringLiteral("`") + m.captured(1)) ||
                  page.contains(QStringLiteral("/") + m.captured(1) + u' '))
          << m.captured(1).toStdString() << " (" << list.toStdString() << ")";
    }
  }
  EXPECT_GE(programs, 10);
}

} // namespace od
