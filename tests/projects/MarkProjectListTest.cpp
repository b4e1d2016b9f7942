/*
 * Exercises the opening and closing of lesson projects against real files in a temporary folder.
 * Opening a project puts a backup and a numbered working copy beside it, and closing removes the
 * files that this opening made. Most tests therefore list the folder after the fixture files are
 * written, let an entry or a list work, and compare the listing again. Where the entry sits in an
 * inner block, its destructor does the removal, so the comparison has to stay after the closing
 * brace. Reported messages are collected, so a test can demand silence or one exact text.
 */
#include "projects/MarkProjectList.h"

#include "ProjectFixture.h"
#include "common/Messages.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ProjectsTest : public testing::Test {
protected:
  QTemporaryDir dir;
  QStringList messages;
  // The handler in force before the test. The one installed by SetUp captures this fixture, so it
  // must not outlive it.
  TMessageHandler previous;
  // Only "Resumo" carries the default flag. Its order C, A differs from "Todas" and leaves B out,
  // so an expected play list shows which group, or which single mark, it came from.
  const QList<TGroupFixture> lesson{
      {"Todas", false, {"A", "B", "C"}}, {"Resumo", true, {"C", "A"}}, {"Outro", true, {"B"}}};

  void SetUp() override {
    previous = SetMessageHandler([this](const TMessage& m) { messages << m.text; });
  }
  void TearDown() override { SetMessageHandler(previous); }

  // A project P with its media beside it; returns P.
  QString Make(const QString& aRelPath, const QList<TGroupFixture>& aGroups, bool aMedia = true,
               const QString& aMediaName = "Aula 1.mp4") {
    const QString path = dir.filePath(aRelPath);
    // The project section is named after the file, up to its first "." and first "@".
    const QString section = QFileInfo(path).fileName().section('.', 0, 0).section('@', 0, 0);
    WriteFile(path, ProjectText(section, "mp4", aGroups));
    if (aMedia) WriteFile(QFileInfo(path).absolutePath() + "/" + aMediaName, "media");
    return path;
  }
};

TEST_F(ProjectsTest, FirstOpeningMakesBackupAndCopyAndLeavesNothingBehind) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  const QByteArray bytes = ReadFile(p);
  {
    TMarkProjectLista entry(p);
    ASSERT_TRUE(entry.isOpened());
    EXPECT_EQ(entry.iNameOpened(), p + ".jv001");
    // No backup existed, so this opening made both files and both are its to delete. The backup
    // comes first, an order the test with the undeletable file relies on.
    EXPECT_EQ(entry.iListToDel(), QStringList({p + ".jBKP", p + ".jv001"}));
    EXPECT_EQ(ReadFile(p + ".jBKP"), bytes);
    EXPECT_EQ(entry.iMarkInfo()->iMediaFullName(), dir.filePath("Aula 1.mp4"));
    EXPECT_EQ(entry.iMarkInfo()->iProject()->iMarcas(), QStringList({"A", "B", "C"}));
    EXPECT_FALSE(entry.iMarkInfo()->iPlaying());
    EXPECT_FALSE(entry.iMarkInfo()->iStoped());
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_EQ(ReadFile(p), bytes);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// A backup that was there before is not in the list to delete, so it outlives the entry. The play
// list C, A, and not X, shows that the content comes from the project file and not from the old
// backup.
TEST_F(ProjectsTest, OldBackupStaysAndTheCopyShowsTheFileAsItIsNow) {
  const QString p = Make("Aula 1.mmrk", lesson);
  WriteFile(p + ".jBKP", ProjectText("Aula 1", "mp4", {{"Velho", true, {"X"}}}));
  const QStringList before = Snapshot(dir.path());
  {
    TMarkProjectList list;
    ASSERT_TRUE(list.ProjectInc(p));
    TMarkProjectLista* entry = list.iMarkProject();
    EXPECT_EQ(entry->iListToDel(), QStringList({p + ".jv001"}));
    EXPECT_EQ(entry->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(ProjectsTest, NumbersTheCopyAfterTheHighestPresent) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  WriteFile(p + ".jv001", "one");
  WriteFile(p + ".jv002", "two");
  const QStringList before = Snapshot(dir.path());
  {
    TMarkProjectLista entry(p);
    ASSERT_TRUE(entry.isOpened());
    EXPECT_EQ(entry.iNameOpened(), p + ".jv003");
    EXPECT_EQ(entry.iListToDel(), QStringList({p + ".jv003"}));
    // With numbered copies already present no backup is made, so the new copy is the only file to
    // delete.
    EXPECT_FALSE(QFileInfo::exists(p + ".jBKP"));
    // The older copies hold just "one" and "two", so three groups can only have come from the
    // project file.
    EXPECT_EQ(entry.iMarkInfo()->iProject()->iCountGroups(), 3);
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(ProjectsTest, NameCheckLooksAtTheFileNameOnly) {
  struct Case {
    QString path;
    bool opens;
  };
  // A file name may have one "@" at most and a single ".", the one before the extension:
  // "aula.v2.mmrk" has two dots and is refused, while the dot in the folder "aulas.old" does not
  // count.
  const Case cases[] = {
      {"a@b@c.mmrk", false},
      {"a@b.c.mmrk", false},
      {"aula.v2.mmrk", false},
      {"aulas.old/Aula 1.mmrk", true},
      {"x@y.z/Aula 1@Resumo.mmrk", true},
      {".hidden/Aula 1@Resumo.mmrk", true},
      {"Aula 1.mmrk", true},
      {" Aula 1 @Resumo.mmrk", true},
  };
  for (const auto& c : cases) {
    // The cases share one message list, so what a refused name left there must not reach the next
    // case.
    messages.clear();
    const QString p = Make(c.path, lesson);
    const QString folder = QFileInfo(p).absolutePath();
    const QStringList before = Snapshot(folder);
    {
      TMarkProjectLista entry(p);
      EXPECT_EQ(entry.isOpened(), c.opens) << c.path.toStdString();
      EXPECT_EQ(messages, c.opens ? QStringList() : QStringList{ProjectNameMessage()})
          << c.path.toStdString();
    }
    EXPECT_EQ(Snapshot(folder), before) << c.path.toStdString();
    QFile::remove(p);
  }
}

TEST_F(ProjectsTest, MissingMediaDropsTheEntryAndItsFiles) {
  // The project asks for mp4 and only an avi of the same base name is present, so the extension
  // alone makes the search fail.
  const QString p = Make("Aula 1@Resumo.mmrk", lesson, true, "Aula 1.avi");
  const QStringList before = Snapshot(dir.path());
  // The list is still alive when the folder is compared below, so the failed push itself must
  // clean up, not the list's destructor.
  TMarkProjectList list;
  EXPECT_FALSE(list.ProjectInc(p));
  EXPECT_EQ(messages, QStringList{MediaNotFoundMessage()});
  EXPECT_EQ(list.iProjectCount(), 0);
  EXPECT_EQ(list.iMarkProject(), nullptr);
  EXPECT_FALSE(list.FHasPlayList());
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(ProjectsTest, FailedCopyStopsTheOpeningWithAClearMessage) {
  // A folder where the project file should be: it exists, but cannot be copied.
  QDir(dir.path()).mkpath("Aula 1.mmrk");
  const QStringList before = Snapshot(dir.path());
  TMarkProjectLista entry(dir.filePath("Aula 1.mmrk"));
  EXPECT_FALSE(entry.isOpened());
  // Must stop the test when it fails, since the next line reads the first message. One message
  // also means that nothing more is reported after the backup, the first file to be copied, has
  // failed.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], MsgCopyFailed + dir.filePath("Aula 1.mmrk.jBKP"));
  EXPECT_EQ(Snapshot(dir.path()), before);

  messages.clear();
  TMarkProjectLista missing(dir.filePath("Nada.mmrk"));
  EXPECT_FALSE(missing.isOpened());
  EXPECT_EQ(messages, QStringList{MsgProjectNotFound + dir.filePath("Nada.mmrk")});
}

// A folder nothing can be written into: for root, whom permissions do not stop, an immutable
// one.
struct TReadOnlyFolder {
  QString path;
  // Stays false when chattr cannot be run or the file system refuses the flag; the test then
  // skips.
  bool ok = false;
  explicit TReadOnlyFolder(const QString& aPath) : path(aPath) {
    // Read and search permission remain, so the folder can still be listed and the project read;
    // only creating files in it fails.
    ok = geteuid() == 0 ? QProcess::execute("chattr", {"+i", path}) == 0
                        : QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
  }
  // Gives the folder its write access back, also after a skip or a failed assertion, because the
  // temporary folder could not be removed otherwise.
  ~TReadOnlyFolder() {
    if (geteuid() == 0)
      QProcess::execute("chattr", {"-i", path});
    else
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

TEST_F(ProjectsTest, ReadOnlyFolderStopsTheOpening) {
  const QString p = Make("ro/Aula 1.mmrk", lesson);
  const QString folder = QFileInfo(p).absolutePath();
  const QStringList before = Snapshot(folder);
  TReadOnlyFolder readOnly(folder);
  if (!readOnly.ok) GTEST_SKIP() << "this file system cannot make a folder read-only";
  TMarkProjectList list;
  EXPECT_FALSE(list.ProjectInc(p));
  EXPECT_EQ(messages, QStringList{MsgCopyFailed + p + ".jBKP"});
  EXPECT_EQ(list.iProjectCount(), 0);
  EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(ProjectsTest, PlayListFromTheFirstDefaultGroupOrFromAMark) {
  const QString withDefault = Make("Aula 1@Resumo.mmrk", lesson);
  // Its only group lacks the default flag, so the entry starts with an empty play list.
  const QString without = Make("Aula 1@Nada.mmrk", {{"Todas", false, {"A"}}});
  TMarkProjectList list;
  ASSERT_TRUE(list.ProjectInc(without));
  EXPECT_TRUE(list.iMarkProject()->iMarkInfo()->iPlayList().isEmpty());
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayerWhat(), pwTrecho);
  EXPECT_FALSE(list.FHasPlayList());

  ASSERT_TRUE(list.ProjectInc(withDefault));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayerWhat(), pwGrupo);
  EXPECT_TRUE(list.FHasPlayList());

  ASSERT_TRUE(list.ProjectInc(without)); // a second entry on the same file: copy 002
  EXPECT_TRUE(list.FHasPlayList());      // never cleared
  // The first entry on this file is still open and holds copy 001.
  EXPECT_EQ(list.iMarkProject()->iNameOpened(), without + ".jv002");

  // A mark given by name wins over the default group: the play list is B alone, not C, A.
  ASSERT_TRUE(list.ProjectInc(withDefault, "B"));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayList(), QStringList({"B"}));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayerWhat(), pwTrecho);
  EXPECT_EQ(list.iProjectCount(), 4);
  EXPECT_EQ(list.iProjectIndex(), 3);
  EXPECT_EQ(list.iMarkProject()->iID(), 3);
}

TEST_F(ProjectsTest, LinkStackPushAndPop) {
  const QString a = Make("Aula 1@Resumo.mmrk", lesson);
  const QString b = Make("b/Aula 1@Outra.mmrk", lesson);
  const QStringList beforeA = Snapshot(dir.path()), beforeB = Snapshot(dir.filePath("b"));
  TMarkProjectList list;
  QList<std::pair<int, bool>> shown;
  int closes = 0;
  list.SetOnShow([&](int i, bool autoPlay) { shown.append({i, autoPlay}); });
  // With a close handler set, the list leaves the closing to it. Calling FormClose from inside
  // must not raise the handler again, which the count of 1 below checks.
  list.SetOnClose([&] {
    ++closes;
    list.FormClose();
  });
  ASSERT_TRUE(list.ProjectInc(a));
  ASSERT_TRUE(list.ProjectInc(b, "A"));
  // Used only until the pop of entry 1 below; the entry leaves the list there.
  TMarkProjectLista* top = list.iMarkProject();

  // Only the top entry, and only while it is not playing.
  list.ProjectDec(0);
  list.ProjectDec(-1);
  list.ProjectDec(2); // a late report for an entry already gone
  top->iMarkInfo()->SetiPlaying(true);
  list.ProjectDec(1);
  EXPECT_EQ(list.iProjectCount(), 2);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(closes, 0);

  // Setting stopped also clears playing, which is what lets the same call, refused just before,
  // pop the entry now.
  top->iMarkInfo()->SetiStoped(true);
  list.ProjectDec(1);
  EXPECT_EQ(list.iProjectCount(), 1);
  EXPECT_EQ(list.iProjectIndex(), 0);
  EXPECT_EQ(list.iMarkProject()->iFullName(), a);
  // The entry uncovered by the pop is shown again at index 0 with automatic play.
  EXPECT_EQ(shown, (QList<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(Snapshot(dir.filePath("b")), beforeB);

  // Popping the last entry leaves nothing to show, so the close handler runs instead of the show
  // handler.
  list.ProjectDec(0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(list.iProjectCount(), 0);
  EXPECT_EQ(list.iMarkProject(), nullptr);
  EXPECT_EQ(Snapshot(dir.path()), beforeA);
  list.ProjectDec(0); // nothing left: nothing happens
  EXPECT_EQ(closes, 1);
}

TEST_F(ProjectsTest, ClosingFreesEveryEntry) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  TMarkProjectList list;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(list.ProjectInc(p));
  // The first push makes the backup and copy 001; the next two find the backup and add only a copy
  // each, hence 4 files and not 6.
  EXPECT_EQ(Snapshot(dir.path()).size(), before.size() + 4); // backup, 001, 002, 003
  list.ProjectDec(0);                                        // no close handler: closes by itself
  EXPECT_EQ(list.iProjectCount(), 3) << "only the top entry can be popped";
  list.FormClose();
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(ProjectsTest, AFileThatCannotBeDeletedKeepsNoOtherBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file undeletable";
  const QString p = Make("Aula 1.mmrk", lesson);
  const QString backup = p + ".jBKP";
  {
    TMarkProjectLista entry(p);
    ASSERT_TRUE(entry.isOpened());
    // The flag is set while the entry is open, so the opening succeeds and only the deletion at
    // the end of the block fails. The backup is first in line, and its failure must not keep copy
    // 001 from being deleted.
    if (QProcess::execute("chattr", {"+i", backup}) != 0)
      GTEST_SKIP() << "this file system cannot make a file immutable";
  }
  EXPECT_FALSE(QFileInfo::exists(p + ".jv001"));
  EXPECT_TRUE(QFileInfo::exists(backup));
  // Without this the temporary folder could not be removed.
  QProcess::execute("chattr", {"-i", backup});
}

// Each setter writes the opposite value into the other flag, so after any call exactly one of them
// is true. Both are false only before the first call.
TEST(MarkInfo, PlayingAndStopedArePaired) {
  TMarkInfo info;
  EXPECT_FALSE(info.iPlaying());
  EXPECT_FALSE(info.iStoped());
  const struct {
    bool playing;
    bool set;
    bool expectPlaying, expectStoped;
  } steps[] = {{true, true, true, false},
               {false, true, false, true},
               {true, false, false, true},
               {false, false, true, false}};
  // The steps share one object, so each starts from the state the last one left. The third,
  // playing set to false, finds stopped already true and changes nothing.
  for (const auto& s : steps) {
    if (s.playing)
      info.SetiPlaying(s.set);
    else
      info.SetiStoped(s.set);
    EXPECT_EQ(info.iPlaying(), s.expectPlaying);
    EXPECT_EQ(info.iStoped(), s.expectStoped);
  }
}

TEST_F(ProjectsTest, TerminationSignalsCloseNormally) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  for (const int sig : {SIGTERM, SIGINT}) {
    QProcess probe;
    probe.start(OD_SIGNAL_PROBE, {p});
    // The signal may go out only once the probe has reported itself ready; sent earlier, it could
    // arrive before the project is open.
    ASSERT_TRUE(probe.waitForReadyRead(20000));
    EXPECT_EQ(probe.readAll().trimmed(), "ready");
    EXPECT_TRUE(QFileInfo::exists(p + ".jv001"));
    ::kill(pid_t(probe.processId()), sig);
    ASSERT_TRUE(probe.waitForFinished(20000));
    // QProcess reports a crash exit for a process that a signal kills, so a normal exit with code
    // 0 shows that the probe caught the signal and ended by itself. Its files must be gone too, or
    // the second round would not find copy 001 free.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(Snapshot(dir.path()), before) << sig;
  }
}

} // namespace
