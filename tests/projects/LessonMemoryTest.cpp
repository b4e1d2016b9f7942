// The lessons remembered: one JSON file of records keyed by the project's canonical path and the
// hash of its bytes, most recent first and bounded, and never a failure that stops anything.

#include "projects/LessonMemory.h"

#include "../support/Files.h"
#include "../support/OwnFiles.h"
#include "ProjectFixture.h"
#include "projects/ProjectEntry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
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

// The store is a regular file of its own or nothing: a full disk fails the store and keeps the
// old file whole; a link (to the user's notes, say), a device or a pipe in its place is neither
// read nor written, and each is told of.
TEST_F(LessonMemoryTest, OnlyARegularFileOfItsOwnIsReadOrWritten) {
  const TLessonKey key = Key("/aulas/Aula@A.mmrk", "one");
  // Enough seen marks that the new file takes more than a page.
  QStringList seen;
  for (int i = 0; i < 400; ++i)
    seen << QString("Marca %1").arg(i);
  ExpectOnlyOwnFilesWritten("resume.json",
                            {[&](const QString& aPath) {
                               TResumeLog log;
                               const bool stored = TLessonMemory(aPath).Store(key, {3, 9000, seen});
                               if (!stored) {
                                 EXPECT_FALSE(log.lines.isEmpty());
                               }
                               return stored;
                             },
                             [&](const QString& aPath) {
                               const TLessonRecord found = TLessonMemory(aPath).Find(key);
                               return found.at == 9000 && found.seen == seen;
                             }});
  // A store that holds the key, behind a link: not read either.
  QTemporaryDir other;
  const TLessonMemory valid(other.filePath("resume.json"));
  ASSERT_TRUE(valid.Store(key, {1, 4000, {"A"}}));
  ExpectOnlyOwnFilesRead(
      "resume.json",
      [&](const QString& aPath) {
        TResumeLog log;
        const bool found = !TLessonMemory(aPath).Find(key).isEmpty();
        EXPECT_TRUE(log.lines.join('\n').contains("left alone"))
            << log.lines.join('\n').toStdString();
        return found;
      },
      ReadBytes(valid.iFile()));
}

// What is written is what the next start reads: a store near the size limit drops its least
// recently stored records to take one more, rather than growing past the limit and being lost
// whole at the next reading.
TEST_F(LessonMemoryTest, TheFileNeverGrowsPastWhatIsRead) {
  // 99 records of about 84 KB each, the most recently stored first: just under the limit.
  const int records = TLessonMemory::MaxProjects - 1;
  const qint64 each = TLessonMemory::MaxFileSize / 100;
  QJsonArray projects;
  const QString name = QString(int(each / 10 - 30), u'x');
  for (int i = 0; i < records; ++i) {
    const TLessonKey key = Key(QString("/p/%1@x.mmrk").arg(i), "c");
    projects.append(QJsonObject{
        {"path", key.path},
        {"sha256", QString::fromLatin1(key.hash.toHex())},
        {"entry", 1},
        {"at", i},
        {"seen", QJsonArray{name + "1", name + "2", name + "3", name + "4", name + "5", name + "6",
                            name + "7", name + "8", name + "9", name + "10"}}});
  }
  WriteBytes(memory.iFile(),
             QJsonDocument(QJsonObject{{"version", 1}, {"projects", projects}}).toJson());
  ASSERT_LE(QFileInfo(memory.iFile()).size(), TLessonMemory::MaxFileSize);
  ASSERT_GT(QFileInfo(memory.iFile()).size(), TLessonMemory::MaxFileSize - each);
  ASSERT_EQ(memory.Count(), records);

  // One lesson more, as large as the others.
  QStringList seen;
  for (int i = 1; i <= 10; ++i)
    seen << name + QString::number(i);
  const TLessonKey key = Key("/p/new@x.mmrk", "c");
  ASSERT_TRUE(memory.Store(key, {2, 777, seen}));
  EXPECT_LE(QFileInfo(memory.iFile()).size(), TLessonMemory::MaxFileSize);
  EXPECT_EQ(memory.Count(), records);
  EXPECT_EQ(memory.Find(key).at, 777);
  // The file holds the most recently stored first: its last record went.
  EXPECT_TRUE(memory.Find(Key(QString("/p/%1@x.mmrk").arg(records - 1), "c")).isEmpty());
  EXPECT_EQ(memory.Find(Key(QString("/p/%1@x.mmrk").arg(records - 2), "c")).at, records - 2);
  EXPECT_EQ(memory.Find(Key("/p/0@x.mmrk", "c")).at, 0);

  // A record larger than the file may be is not kept; the others are. The log names it whole,
  // a "%2" in its path included.
  TResumeLog log;
  const TLessonKey huge = Key("/p/huge %2@x.mmrk", "c");
  EXPECT_FALSE(memory.Store(huge, {0, 1, {QString(int(TLessonMemory::MaxFileSize), u'y')}}));
  EXPECT_TRUE(
      log.lines.join('\n').contains("the record of \"/p/huge %2@x.mmrk\" is larger than \"" +
                                    memory.iFile() + "\" may be (8388608 bytes): not kept"))
      << log.lines.join('\n').toStdString();
  EXPECT_TRUE(memory.Find(huge).isEmpty());
  EXPECT_EQ(memory.Find(key).at, 777);
  EXPECT_EQ(memory.Count(), records);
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
