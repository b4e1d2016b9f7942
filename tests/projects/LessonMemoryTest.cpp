// The lessons remembered: one JSON file of records keyed by the project's canonical path and the
// hash of its bytes, most recent first and bounded, and never a failure that stops anything.

#include "projects/LessonMemory.h"

#include "../support/Files.h"
#include "ProjectFixture.h"
#include "projects/ProjectEntry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {

// The od.resume messages while the object lives; the rest go on as before.
class TResumeLog {
public:
  TResumeLog() {
    FCurrent = this;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TResumeLog() {
    qInstallMessageHandler(FPrevious);
    FCurrent = nullptr;
  }
  QStringList lines;

private:
  static void Collect(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    if (aContext.category && QByteArray(aContext.category) == "od.resume")
      FCurrent->lines << aText;
    else if (FCurrent->FPrevious)
      FCurrent->FPrevious(aType, aContext, aText);
  }
  static inline TResumeLog* FCurrent = nullptr;
  QtMessageHandler FPrevious = nullptr;
};

TLessonKey Key(const QString& aPath, const QByteArray& aContent) {
  return {aPath, QCryptographicHash::hash(aContent, QCryptographicHash::Sha256)};
}

class LessonMemoryTest : public testing::Test {
protected:
  QTemporaryDir dir;
  // In a folder that does not exist yet: the first store makes it.
  TLessonMemory memory{dir.filePath("state/ovrimo-dezire/resume.json")};
};

TEST_F(LessonMemoryTest, ARecordIsFoundOnlyUnderItsPathAndHash) {
  const TLessonKey key = Key("/aulas/Aula@A.mmrk", "one");
  EXPECT_TRUE(memory.Find(key).isEmpty()); // no file yet
  ASSERT_TRUE(memory.Store(key, {2, 61234, {"A", "B"}}));

  const TLessonRecord found = memory.Find(key);
  EXPECT_EQ(found.entry, 2);
  EXPECT_EQ(found.at, 61234);
  EXPECT_EQ(found.seen, QStringList({"A", "B"}));
  // The same file edited, or another file with the same bytes: nothing.
  EXPECT_TRUE(memory.Find(Key("/aulas/Aula@A.mmrk", "two")).isEmpty());
  EXPECT_TRUE(memory.Find(Key("/aulas/Aula@B.mmrk", "one")).isEmpty());

  // The edited project's record replaces the old one of its path.
  ASSERT_TRUE(memory.Store(Key("/aulas/Aula@A.mmrk", "two"), {0, 7000, {}}));
  EXPECT_EQ(memory.Count(), 1);
  EXPECT_TRUE(memory.Find(key).isEmpty());

  // Seen marks without a resume point, and an empty record that removes the project's.
  ASSERT_TRUE(memory.Store(key, {-1, 0, {"C"}}));
  EXPECT_FALSE(memory.Find(key).HasResume());
  EXPECT_EQ(memory.Find(key).seen, QStringList{"C"});
  ASSERT_TRUE(memory.Forget(key));
  EXPECT_EQ(memory.Count(), 0);
}

TEST_F(LessonMemoryTest, KeepsTheMostRecentlyStoredProjectsUpToTheLimit) {
  const int limit = TLessonMemory::MaxProjects;
  for (int i = 0; i < limit; ++i)
    ASSERT_TRUE(memory.Store(Key(QString("/p/%1@x.mmrk").arg(i), "c"), {1, i, {}}));
  EXPECT_EQ(memory.Count(), limit);
  // Project 0, the oldest, is used again: project 1 is the least recently stored now.
  ASSERT_TRUE(memory.Store(Key("/p/0@x.mmrk", "c"), {1, 5, {}}));
  ASSERT_TRUE(memory.Store(Key("/p/new@x.mmrk", "c"), {1, 9, {}}));
  EXPECT_EQ(memory.Count(), limit);
  EXPECT_EQ(memory.Find(Key("/p/0@x.mmrk", "c")).at, 5);
  EXPECT_TRUE(memory.Find(Key("/p/1@x.mmrk", "c")).isEmpty());
  EXPECT_EQ(memory.Find(Key("/p/2@x.mmrk", "c")).at, 2);
  EXPECT_EQ(memory.Find(Key("/p/new@x.mmrk", "c")).at, 9);
}

TEST_F(LessonMemoryTest, ADamagedFileIsIgnoredAndReplacedByTheNextStore) {
  struct TCase {
    const char* name;
    QByteArray bytes;
  };
  const TCase cases[] = {
      {"not JSON", QByteArray("\0\xff{{ not json", sizeof("\0\xff{{ not json") - 1)},
      {"cut short", R"({"version":1,"projects":[{"path":"/a@b.mmrk","sha256":")"},
      {"an array", "[1,2,3]"},
      {"another version", R"({"version":7,"projects":[]})"},
      {"records not a list", R"({"version":1,"projects":{"a":1}})"},
      {"records of the wrong kinds", R"({"version":1,"projects":[1,"x",null,{"path":5}]})"},
  };
  const TLessonKey key = Key("/aulas/Aula@A.mmrk", "one");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(memory.iFile(), c.bytes);
    TResumeLog log;
    EXPECT_TRUE(memory.Find(key).isEmpty());
    ASSERT_TRUE(memory.Store(key, {1, 4000, {"A"}}));
    EXPECT_EQ(memory.Find(key).at, 4000);
    EXPECT_EQ(memory.Count(), 1);
    const QJsonDocument document = QJsonDocument::fromJson(ReadBytes(memory.iFile()));
    EXPECT_EQ(document.object().value("version").toInt(), 1);
    // A file that is not what it should be is told of; odd records inside a good one are
    // passed over quietly.
    if (QByteArray(c.name) != "records of the wrong kinds") {
      EXPECT_TRUE(log.lines.join('\n').contains("damaged")) << log.lines.join('\n').toStdString();
    }
  }
}

TEST_F(LessonMemoryTest, AFileThatCannotBeWrittenIsLoggedAndNothingElse) {
  // A plain file where the state folder should be: nothing can be made under it, whoever runs.
  WriteBytes(dir.filePath("blocked"), "a file");
  const TLessonMemory blocked(dir.filePath("blocked/ovrimo-dezire/resume.json"));
  const TLessonKey key = Key("/aulas/Aula@A.mmrk", "one");
  TResumeLog log;
  EXPECT_FALSE(blocked.Store(key, {1, 4000, {}}));
  EXPECT_TRUE(blocked.Find(key).isEmpty());
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_TRUE(log.lines[0].startsWith("cannot write")) << log.lines[0].toStdString();

  // A folder where the file should be: read as nothing, not written over.
  QDir().mkpath(memory.iFile());
  EXPECT_TRUE(memory.Find(key).isEmpty());
  EXPECT_FALSE(memory.Store(key, {1, 4000, {}}));
  EXPECT_TRUE(QFileInfo(memory.iFile()).isDir());
}

// An opened project's key: its canonical path (a link leads to the file it names) and the hash
// of the bytes read; an edit changes the hash.
TEST_F(LessonMemoryTest, AProjectIsKnownByItsCanonicalPathAndContent) {
  const QString path =
      WriteProject(dir.filePath("aulas/Aula@Set.mmrk"), WithMarksOfGroups({PlayList({"A", "B"})}));
  WriteBytes(dir.filePath("aulas/Aula.mp4"), "media");
  ASSERT_TRUE(QFile::link(dir.filePath("aulas"), dir.filePath("atalho")));

  TLessonKey direct;
  {
    TProjectEntry entry(path);
    ASSERT_TRUE(entry.isOpened());
    direct = TLessonMemory::KeyOf(entry);
  }
  EXPECT_EQ(direct.path, QFileInfo(path).canonicalFilePath());
  EXPECT_EQ(direct.hash, QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256));
  {
    TProjectEntry entry(dir.filePath("atalho/Aula@Set.mmrk"));
    ASSERT_TRUE(entry.isOpened());
    const TLessonKey linked = TLessonMemory::KeyOf(entry);
    EXPECT_EQ(linked.path, direct.path);
    EXPECT_EQ(linked.hash, direct.hash);
  }
  WriteProject(path, WithMarksOfGroups({PlayList({"A", "B", "C"})}));
  TProjectEntry edited(path);
  ASSERT_TRUE(edited.isOpened());
  EXPECT_EQ(TLessonMemory::KeyOf(edited).path, direct.path);
  EXPECT_NE(TLessonMemory::KeyOf(edited).hash, direct.hash);
}

} // namespace

} // namespace od
