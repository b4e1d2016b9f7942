// The shared list of recently used files: our entries merged into what other programs wrote,
// read back by GLib as GTK programs read it, and the main window's menu of recent projects.
#include "app/RecentProjects.h"

#include "../support/Environment.h"
#include "../support/SmallDisk.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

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
  WriteList(others);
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
    WriteList(bytes);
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

// ---- Lists as other programs and careless hands leave them

// The warnings written on od.recent while it lives; every other message goes on as before.
class TRecentWarnings {
public:
  TRecentWarnings() {
    FCurrent = this;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TRecentWarnings() {
    qInstallMessageHandler(FPrevious);
    FCurrent = nullptr;
  }
  TRecentWarnings(const TRecentWarnings&) = delete;
  TRecentWarnings& operator=(const TRecentWarnings&) = delete;

  // The warnings so far, and none from then on.
  QStringList Take() {
    QMutexLocker lock(&FMutex);
    return std::exchange(FLines, {});
  }

private:
  static void Collect(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    TRecentWarnings* self = FCurrent;
    if (self && aType == QtWarningMsg && aContext.category &&
        QByteArray(aContext.category) == "od.recent") {
      QMutexLocker lock(&self->FMutex);
      self->FLines.append(aText);
      return;
    }
    if (self && self->FPrevious) self->FPrevious(aType, aContext, aText);
  }

  static inline std::atomic<TRecentWarnings*> FCurrent = nullptr;
  QtMessageHandler FPrevious = nullptr;
  QMutex FMutex;
  QStringList FLines;
};

// Runs aStep on a thread of its own and waits for it. A step stuck opening the pipe at aPath
// (such an opening waits for a writer forever) is let go by opening the pipe for writing, and
// the result is false.
bool FinishesAlone(const std::function<void()>& aStep, const QString& aPath) {
  std::atomic<bool> done = false;
  std::thread thread([&] {
    aStep();
    done = true;
  });
  const bool alone = QTest::qWaitFor([&] { return done.load(); }, 10000);
  while (!done) {
    if (const int fd = open(QFile::encodeName(aPath).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
      close(fd);
    QThread::msleep(10);
  }
  thread.join();
  return alone;
}

// The parts of the lists below, as GLib lays them out.
const char kHead[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
)";
const char kTail[] = "</xbel>\n";
// Another program's bookmark.
const char kGedit[] =
    R"(  <bookmark href="file:///home/ana/notas.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title>Notas de aula: ação 😀</title>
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
)";
// Our project as the file manager bookmarked it (its URI escaped in its own way).
const char kTheirs[] =
    R"(  <bookmark href="@THEIRS@" added="2026-01-01T09:00:00.000000Z" modified="2026-01-01T09:00:00.000000Z" visited="2026-01-01T09:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)";
QByteArray Cat(std::initializer_list<const char*> aParts) {
  QByteArray all;
  for (const char* part : aParts)
    all += part;
  return all;
}

// On a full disk the opening fails and says so: the list is as it was, and a list that was not
// there is not made.
TEST_F(RecentList, AFullDiskLeavesTheListAsItWas) {
  TSmallDisk disk(64 * 1024);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  FEnv.Set("XDG_DATA_HOME", disk.Path("data").toUtf8());
  ASSERT_TRUE(QDir().mkpath(disk.Path("data")));
  const QString project = Project("Aula@Teste.mmrk");
  QByteArray others = Cat({kHead, kGedit, kTheirs, kTail});
  others.replace("@THEIRS@", "file:///home/ana/Aula%40Outra.mmrk");
  // Small enough to wait in a writer's buffer until the file is closed.
  ASSERT_LT(others.size(), 16 * 1024);
  WriteList(others);
  TRecentWarnings warnings;
  for (const bool listThere : {true, false}) {
    SCOPED_TRACE(listThere ? "a list of other programs' entries" : "no list yet");
    if (!listThere) {
      ASSERT_TRUE(QFile::remove(RecentlyUsedFile()));
    }
    disk.Fill(listThere ? "filler" : "filler2", 128 * 1024);
    QString error;
    EXPECT_FALSE(AddRecentProject(project, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(warnings.Take().size(), 1);
    EXPECT_EQ(QFileInfo::exists(RecentlyUsedFile()), listThere);
    if (listThere) {
      EXPECT_TRUE(ListBytes() == others) << ListBytes().size();
    }
    // Nothing is left behind beside it.
    EXPECT_EQ(
        QDir(disk.Path("data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        listThere ? QStringList{"recently-used.xbel"} : QStringList{});
  }
}

// In the list's place something that is no regular file: it is left as it is, and neither
// reading nor writing waits on it.
TEST_F(RecentList, WhatIsNoRegularFileIsLeftAlone) {
  struct TCase {
    const char* name;
    std::function<bool(const QByteArray&)> make;
  };
  const QByteArray elsewhere = QFile::encodeName(FFolder.filePath("elsewhere"));
  const TCase cases[] = {
      {"a pipe", [](const QByteArray& aList) { return mkfifo(aList, 0600) == 0; }},
      {"a link to a pipe",
       [&](const QByteArray& aList) {
         return mkfifo(elsewhere, 0600) == 0 && symlink(elsewhere, aList) == 0;
       }},
      // As /dev/zero: endless.
      {"a device",
       [](const QByteArray& aList) { return mknod(aList, S_IFCHR | 0666, makedev(1, 5)) == 0; }},
      {"a link to a device",
       [](const QByteArray& aList) { return symlink("/dev/zero", aList) == 0; }},
      {"a link that leads nowhere",
       [&](const QByteArray& aList) { return symlink(elsewhere, aList) == 0; }},
      {"a folder", [](const QByteArray& aList) { return mkdir(aList, 0700) == 0; }},
  };
  ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
  const QString project = Project("Aula@Teste.mmrk");
  const QByteArray list = QFile::encodeName(RecentlyUsedFile());
  TRecentWarnings warnings;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make(list)) {
      ASSERT_EQ(errno, EPERM) << strerror(errno);
      std::cout << "[ SKIPPED  ] " << c.name << ": cannot be made here (needs root)\n";
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(list, &before), 0);
    const QString link = QFile::symLinkTarget(RecentlyUsedFile());
    bool added = true;
    QString error;
    EXPECT_TRUE(
        FinishesAlone([&] { added = AddRecentProject(project, &error); }, RecentlyUsedFile()));
    EXPECT_FALSE(added);
    EXPECT_TRUE(error.contains("left alone")) << error.toStdString();
    EXPECT_EQ(warnings.Take().size(), 1);
    QStringList offered{"?"};
    EXPECT_TRUE(FinishesAlone([&] { offered = RecentProjects(); }, RecentlyUsedFile()));
    EXPECT_TRUE(offered.isEmpty());
    struct stat after {};
    ASSERT_EQ(lstat(list, &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(QFile::symLinkTarget(RecentlyUsedFile()), link);
    EXPECT_EQ(QDir(FFolder.filePath("data"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"recently-used.xbel"});
    if (S_ISDIR(after.st_mode))
      ASSERT_EQ(rmdir(list), 0);
    else
      ASSERT_EQ(unlink(list), 0);
    struct stat other {};
    if (lstat(elsewhere, &other) == 0) {
      EXPECT_TRUE(S_ISFIFO(other.st_mode));
      ASSERT_EQ(unlink(elsewhere), 0);
    }
  }
}

} // namespace

} // namespace od
