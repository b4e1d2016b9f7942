// The shared list of recently used files: our entries merged into what other programs wrote,
// read back by GLib as GTK programs read it, and the main window's menu of recent projects.
#include "app/RecentProjects.h"

#include "../support/Environment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace od {

namespace {

// What another program wrote: a text file of gedit's with data we do not know, and one of our
// projects that the file manager bookmarked first (its URI escaped in its own way).
const char kOthers[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/ana/notas.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title>Notas</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="PROJECT_URI" added="2026-01-01T09:00:00.000000Z" modified="2026-01-01T09:00:00.000000Z" visited="2026-01-01T09:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// aElement as XML text.
QString Written(const QDomElement& aElement) {
  QString text;
  QTextStream stream(&text);
  aElement.save(stream, 1);
  return text;
}

class RecentList : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FEnv.Set("XDG_DATA_HOME", FFolder.filePath("data").toUtf8());
  }
  // A project file that exists.
  QString Project(const QString& aName) {
    const QString path = FFolder.filePath(aName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
  QByteArray ListBytes() const {
    QFile file(RecentlyUsedFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteList(const QByteArray& aBytes) {
    ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
    QFile file(RecentlyUsedFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
  }
  // The bookmark element of aPath, as written.
  QDomElement Bookmark(const QDomDocument& aDoc, const QString& aPath) const {
    for (QDomElement b = aDoc.documentElement().firstChildElement("bookmark"); !b.isNull();
         b = b.nextSiblingElement("bookmark"))
      if (QUrl(b.attribute("href")).toLocalFile() == aPath) return b;
    return {};
  }
  QDomDocument Doc() const {
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(ListBytes()));
    return doc;
  }

  QTemporaryDir FFolder;
  TScopedEnvironment FEnv;
};

TEST_F(RecentList, IsMadeWhenThereIsNoneAndGLibReadsIt) {
  const QString project = Project("Aula 1@Resumo, parte #2.mmrk");
  QString error;
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  const QDomDocument doc = Doc();
  EXPECT_EQ(doc.documentElement().attribute("version"), "1.0");
  ASSERT_FALSE(Bookmark(doc, project).isNull()) << ListBytes().toStdString();
  EXPECT_EQ(doc.documentElement().elementsByTagName("bookmark").size(), 1);
  EXPECT_EQ(RecentProjects(), QStringList{project});
#ifdef OD_RECENT_PROBE
  QProcess probe;
  probe.start(OD_RECENT_PROBE, {RecentlyUsedFile(), "ovrimo-dezire"});
  ASSERT_TRUE(probe.waitForFinished(10000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split('\t');
  ASSERT_EQ(fields.size(), 4) << fields.join('|').toStdString();
  EXPECT_EQ(QUrl(fields[0]).toLocalFile(), project);
  EXPECT_EQ(fields[1], "application/x-mmrk");
  // GLib gives the command line that opens the file again.
  EXPECT_EQ(fields[2], "ovrimo-dezire " + fields[0]);
  EXPECT_EQ(fields[3], "2");
#else
  GTEST_SKIP() << "GLib's development files (Debian: libglib2.0-dev) were not found when the "
                  "tests were built: the list was not read back with GLib";
#endif
}

TEST_F(RecentList, MergesIntoWhatOtherProgramsWrote) {
  const QString project = Project("Aula@Teste.mmrk");
  QByteArray others = kOthers;
  others.replace("PROJECT_URI", "file://" + QUrl::toPercentEncoding(project, "/"));
  ASSERT_NO_FATAL_FAILURE(WriteList(others));
  QDomDocument before;
  ASSERT_TRUE(before.setContent(others));
  const QString gedit = Written(Bookmark(before, "/home/ana/notas.txt"));

  QString error;
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  const QDomDocument after = Doc();
  // Another program's entry is as it was, what we do not know of it included.
  EXPECT_EQ(Written(Bookmark(after, "/home/ana/notas.txt")), gedit);
  // Our project's entry: still one, the file manager's line kept, ours added beside it.
  EXPECT_EQ(after.documentElement().elementsByTagName("bookmark").size(), 2);
  const QDomElement ours = Bookmark(after, project);
  ASSERT_FALSE(ours.isNull()) << ListBytes().toStdString();
  EXPECT_EQ(ours.attribute("added"), "2026-01-01T09:00:00.000000Z");
  EXPECT_GT(ours.attribute("modified"), "2026-01-01T09:00:00.000000Z");
  const QDomNodeList apps = ours.elementsByTagName("bookmark:application");
  ASSERT_EQ(apps.size(), 2);
  EXPECT_EQ(apps.at(0).toElement().attribute("name"), "org.gnome.Nautilus");
  EXPECT_EQ(apps.at(0).toElement().attribute("count"), "1");
  EXPECT_EQ(apps.at(1).toElement().attribute("name"), "ovrimo-dezire");
  EXPECT_EQ(apps.at(1).toElement().attribute("count"), "1");
  // Only what this program opened is offered.
  EXPECT_EQ(RecentProjects(), QStringList{project});
}

TEST_F(RecentList, AListThatCannotBeReadIsLeftAlone) {
  const QString project = Project("Aula@Teste.mmrk");
  const QByteArray cases[] = {
      "<xbel version=\"1.0\"><bookmark href=\"file:///a\">",      // cut short
      "<?xml version=\"1.0\"?><html><body>no list</body></html>", // another document
      QByteArray(int(kRecentFileLimit) + 1, ' '),                 // larger than the limit
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.left(40).toStdString());
    ASSERT_NO_FATAL_FAILURE(WriteList(bytes));
    QString error;
    EXPECT_FALSE(AddRecentProject(project, &error));
    EXPECT_TRUE(error.contains("left alone")) << error.toStdString();
    EXPECT_EQ(ListBytes(), bytes);
    EXPECT_TRUE(RecentProjects().isEmpty());
  }
}

TEST_F(RecentList, OffersTheLastOpenedFirstAndOnlyThoseThatExist) {
  const QString a = Project("a.mmrk"), b = Project("b.mmrk"), c = Project("c.mmrk");
  for (const QString& p : {a, b, c, a}) {
    ASSERT_TRUE(AddRecentProject(p));
    // The list's times count milliseconds.
    QThread::msleep(2);
  }
  EXPECT_EQ(RecentProjects(), (QStringList{a, c, b}));
  EXPECT_EQ(RecentProjects(2), (QStringList{a, c}));
  ASSERT_TRUE(QFile::remove(c));
  EXPECT_EQ(RecentProjects(), (QStringList{a, b}));
}

} // namespace

} // namespace od
