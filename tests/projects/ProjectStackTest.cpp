#include "projects/ProjectStack.h"

#include "../support/Openings.h"
#include "../support/Recorders.h"
#include "../support/SmallDisk.h"
#include "../support/Waits.h"
#include "ProjectFixture.h"
#include "common/AppPath.h"
#include "common/Messages.h"
#include "common/TextFile.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "projects/ProjectOpening.h"

#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {

// A copy held by a live opening elsewhere: its lock is taken for the object's life.
struct THeld {
  // Stays -1 when the file can't be opened or its lock is already taken, so a test asserts fd >= 0
  // before it relies on the lock.
  int fd = -1;
  explicit THeld(const QString& aPath) {
    // flock belongs to this one opening of the file, not to the process, so the lock also stands
    // against code in the same test program that opens the file anew. O_CLOEXEC keeps a started
    // child process from inheriting the descriptor, which would hold the lock after this object is
    // gone.
    fd = open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes a lock held elsewhere fail at once instead of hanging the test.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      fd = -1;
    }
  }
  // Closing the descriptor is what gives up the lock; the file itself stays in the folder.
  ~THeld() {
    if (fd >= 0) close(fd);
  }
  // A copy would close the same descriptor twice and end the lock while the other object still
  // counts on it.
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;
};

// Gives each test its own temporary folder, a recorder for messages and a sample lesson. A test
// that needs its folder unchanged must put back what it wrote by hand after the Snapshot.
class ProjectsTest : public testing::Test {
protected:
  QTemporaryDir dir;
  TMessageRecorder recorder;
  // Refers into recorder, so it has to be declared after it.
  QStringList& messages = recorder.texts;
  // Two groups carry the flag true, and the first of them, Resumo, is the one played: tests expect
  // the play list C, A in the order of that group, not A, B, C and not B.
  const QList<TGroupSpec> lesson{
      {"Todas", false, {"A", "B", "C"}}, {"Resumo", true, {"C", "A"}}, {"Outro", true, {"B"}}};

  void TearDown() override {
    // The open-project list tells its caller what went wrong; it never shows a message itself.
    EXPECT_EQ(messages, QStringList());
  }

  // A project P with its media beside it; returns P.
  QString Make(const QString& aRelPath, const QList<TGroupSpec>& aGroups, bool aMedia = true,
               const QString& aMediaName = "Aula 1.mp4") {
    const QString path = WriteProject(dir.filePath(aRelPath), WithMarksOfGroups(aGroups));
    if (aMedia) WriteBytes(QFileInfo(path).absolutePath() + "/" + aMediaName, "media");
    return path;
  }
};

// With no backup and no copy present, an opening makes both, and the entry lists both for
// deletion. Comparing size and modification time afterwards shows that the project file was not
// even rewritten with the same bytes.
TEST_F(ProjectsTest, FirstOpeningMakesBackupAndCopyAndLeavesNothingBehind) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  const QByteArray bytes = ReadBytes(p);
  {
    TProjectEntry entry(p);
    ASSERT_TRUE(entry.isOpened());
    EXPECT_EQ(entry.iNameOpened(), p + ".jv001");
    EXPECT_EQ(entry.iListToDel(), QStringList({p + ".jBKP", p + ".jv001"}));
    EXPECT_EQ(ReadBytes(p + ".jBKP"), bytes);
    EXPECT_EQ(entry.iMarkInfo()->iMediaFullName(), dir.filePath("Aula 1.mp4"));
    EXPECT_EQ(entry.iMarkInfo()->iProject()->iMarcas(), QStringList({"A", "B", "C"}));
    // Read once, the working copy's script is let go: the model is all the player needs.
    EXPECT_EQ(entry.iMarkInfo()->iProject()->iMarkFile(), nullptr);
    EXPECT_FALSE(entry.iMarkInfo()->iPlaying());
    EXPECT_FALSE(entry.iMarkInfo()->iStoped());
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_EQ(ReadBytes(p), bytes);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(ProjectsTest, OldBackupStaysAndTheCopyShowsTheFileAsItIsNow) {
  const QString p = Make("Aula 1.mmrk", lesson);
  WriteBytes(p + ".jBKP", ProjectBytes("Aula 1", WithMarksOfGroups({{"Velho", true, {"X"}}})));
  const THeld heldBackup(p + ".jBKP"); // the backup of an opening still alive
  ASSERT_GE(heldBackup.fd, 0);
  const QStringList before = Snapshot(dir.path());
  {
    TProjectStack list;
    ASSERT_TRUE(Opened(list, p));
    TProjectEntry* entry = list.iMarkProject();
    EXPECT_EQ(entry->iListToDel(), QStringList({p + ".jv001"}));
    EXPECT_EQ(entry->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// With 001 and 002 locked the next copy is 003. The locks matter: copies nobody holds would be
// removed first, and the numbering would begin again at 001.
TEST_F(ProjectsTest, NumbersTheCopyAfterTheHighestPresent) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  WriteBytes(p + ".jv001", "one");
  WriteBytes(p + ".jv002", "two");
  // Copies of openings still alive.
  const THeld held1(p + ".jv001"), held2(p + ".jv002");
  ASSERT_GE(held1.fd, 0);
  ASSERT_GE(held2.fd, 0);
  const QStringList before = Snapshot(dir.path());
  {
    TProjectEntry entry(p);
    ASSERT_TRUE(entry.isOpened());
    EXPECT_EQ(entry.iNameOpened(), p + ".jv003");
    EXPECT_EQ(entry.iListToDel(), QStringList({p + ".jv003"}));
    // While other copies are alive no new backup is made, which is why the list above holds the
    // copy alone.
    EXPECT_FALSE(QFileInfo::exists(p + ".jBKP"));
    EXPECT_EQ(entry.iMarkInfo()->iProject()->iCountGroups(), 3);
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// A second @ or a second dot in the file name refuses the opening, while the same characters in a
// folder name do not count. Spaces around the part before the @ are accepted.
TEST_F(ProjectsTest, NameCheckLooksAtTheFileNameOnly) {
  struct Case {
    QString path;
    bool opens;
  };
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
    messages.clear();
    const QString p = Make(c.path, lesson);
    const QString folder = QFileInfo(p).absolutePath();
    // Taken after Make, so media left by earlier cases in the same folder is in both snapshots and
    // does not disturb the comparison.
    const QStringList before = Snapshot(folder);
    {
      TProjectEntry entry(p);
      EXPECT_EQ(entry.isOpened(), c.opens) << c.path.toStdString();
      // A refused name is told with the rule and the name given.
      EXPECT_EQ(entry.iOpenResult().iMessage().section(u'\n', 0, 0),
                c.opens ? QString() : ProjectNameMessage())
          << c.path.toStdString();
      if (!c.opens) {
        EXPECT_TRUE(entry.iOpenResult().iMessage().contains(QFileInfo(p).fileName()))
            << entry.iOpenResult().iMessage().toStdString();
      }
      EXPECT_EQ(entry.iOpenResult().isOk(), c.opens) << c.path.toStdString();
    }
    EXPECT_EQ(Snapshot(folder), before) << c.path.toStdString();
    QFile::remove(p);
  }
}

TEST_F(ProjectsTest, MissingMediaDropsTheEntryAndItsFiles) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson, true, "Aula 1.avi");
  const QStringList before = Snapshot(dir.path());
  TProjectStack list;
  const TOpenResult result = Opened(list, p);
  EXPECT_FALSE(result.isOk());
  EXPECT_EQ(result.iKind(), TMessageKind::Warning);
  // Says which file it looked for, and where.
  EXPECT_EQ(result.iMessage(), MediaNotFoundMessage() + "\nProcurado: \"Aula 1.mp4\" na pasta " +
                                   QDir::toNativeSeparators(dir.path()));
  EXPECT_EQ(list.iProjectCount(), 0);
  EXPECT_EQ(list.iMarkProject(), nullptr);
  EXPECT_FALSE(list.FHasPlayList());
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// A project file renamed after it was made has no section for its new name, so no media and no
// description: it is explained as renamed, with the name it was made under when the file says
// it, rather than as a media "Aula 2." that is missing. A file of its own name whose media is
// missing is still told as such.
TEST_F(ProjectsTest, ARenamedProjectIsExplainedAsRenamed) {
  const QString made = Make("Aula 1@Resumo.mmrk", lesson);
  const QString renamed = dir.filePath("Aula 2@Resumo.mmrk");
  ASSERT_TRUE(QFile::rename(made, renamed));
  // Two project sections: no one name to give back.
  const QString merged = dir.filePath("Junto@Resumo.mmrk");
  WriteBytes(merged, ReadBytes(renamed) + "\n<Section=Project@Outra>\n</Section>\n");
  const QString native = QDir::toNativeSeparators(dir.path()) + u'/';
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {renamed, "O arquivo do projeto parece ter sido renomeado: o nome \"Aula 2@Resumo.mmrk\" "
                "pede a seção \"Project@Aula 2\", que guarda a mídia e a descrição, e o arquivo "
                "não a tem.\nEle foi feito como \"Aula 1@...\": devolva-lhe esse nome.\n" +
                    native + "Aula 2@Resumo.mmrk"},
      {merged, "O arquivo do projeto parece ter sido renomeado: o nome \"Junto@Resumo.mmrk\" "
               "pede a seção \"Project@Junto\", que guarda a mídia e a descrição, e o arquivo "
               "não a tem.\n" +
                   native + "Junto@Resumo.mmrk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QStringList before = Snapshot(dir.path());
    TProjectStack list;
    const TOpenResult result = Opened(list, c.path);
    EXPECT_FALSE(result.isOk());
    EXPECT_EQ(result.iKind(), TMessageKind::Warning);
    EXPECT_EQ(result.iMessage(), c.message);
    EXPECT_EQ(list.iProjectCount(), 0);
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// A project whose media extension leads out of its folder is refused with the reason, even with
// a file where the extension leads and a folder "Aula 1.mp4" to lead through: the player plays
// only a file beside the project.
TEST_F(ProjectsTest, AMediaExtensionLeadingOutOfTheFolderIsRefused) {
  QDir(dir.path()).mkpath("fora");
  WriteBytes(dir.filePath("fora/privado.mp4"), "media");
  QDir(dir.path()).mkpath("Aula 1.mp4");
  TProjectSpec spec = WithMarksOfGroups(lesson);
  spec.ext = "mp4/../fora/privado.mp4";
  const QString p = WriteProject(dir.filePath("Aula 1@Resumo.mmrk"), spec);
  const QStringList before = Snapshot(dir.path());
  {
    TProjectStack list;
    const TOpenResult result = Opened(list, p);
    EXPECT_FALSE(result.isOk());
    EXPECT_EQ(result.iKind(), TMessageKind::Warning);
    EXPECT_EQ(result.iMessage(), MediaExtMessage() + "\n" + QDir::toNativeSeparators(p));
    EXPECT_EQ(list.iProjectCount(), 0);
    EXPECT_EQ(list.iMarkProject(), nullptr);
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(ProjectsTest, FailedCopyStopsTheOpeningWithAClearMessage) {
  // A folder where the project file should be: it exists, but is no file to copy.
  QDir(dir.path()).mkpath("Aula 1.mmrk");
  // Snapshot lists files and not folders, so the folder posing as a project is not in it; a backup
  // or copy made beside it would be.
  const QStringList before = Snapshot(dir.path());
  TProjectEntry entry(dir.filePath("Aula 1.mmrk"));
  EXPECT_FALSE(entry.isOpened());
  EXPECT_EQ(entry.iOpenResult().iKind(), TMessageKind::Error);
  EXPECT_EQ(entry.iOpenResult().iMessage(), MsgProjectNotRegular() + dir.filePath("Aula 1.mmrk"));
  EXPECT_EQ(Snapshot(dir.path()), before);

  // A path with nothing there gets its own message, distinct from the one for something that is no
  // regular file.
  TProjectEntry missing(dir.filePath("Nada.mmrk"));
  EXPECT_FALSE(missing.isOpened());
  EXPECT_EQ(missing.iOpenResult().iMessage(), MsgProjectNotFound() + dir.filePath("Nada.mmrk"));
}

// A folder nothing can be written into: for root, whom permissions do not stop, an immutable
// one.
struct TReadOnlyFolder {
  QString path;
  // False when the folder could not be locked down, also when chattr could not be started; the
  // test then skips instead of failing.
  bool ok = false;
  // Without root, taking away the owner's write permission is enough; read and execute stay so the
  // project can still be found and read.
  explicit TReadOnlyFolder(const QString& aPath) : path(aPath) {
    ok = geteuid() == 0 ? QProcess::execute("chattr", {"+i", path}) == 0
                        : QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
  }
  // Must run before the temporary folder is removed, or its files could not be deleted. A local
  // object in the test body does so, since the fixture's members are destroyed later.
  ~TReadOnlyFolder() {
    if (geteuid() == 0)
      QProcess::execute("chattr", {"-i", path});
    else
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

TEST_F(ProjectsTest, ReadOnlyFolderOpensFromTheCacheFolder) {
  const QString p = Make("ro/Aula 1.mmrk", lesson);
  const QString folder = QFileInfo(p).absolutePath();
  const QStringList before = Snapshot(folder);
  TReadOnlyFolder readOnly(folder);
  if (!readOnly.ok) GTEST_SKIP() << "this file system cannot make a folder read-only";
  {
    TProjectStack list;
    EXPECT_TRUE(Opened(list, p));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    ASSERT_EQ(list.iProjectCount(), 1);
    EXPECT_TRUE(list.iMarkProject()->iNameOpened().startsWith(CacheFolder()));
    EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iMediaFullName(), folder + "/Aula 1.mp4");
  }
  EXPECT_EQ(Snapshot(folder), before);
  EXPECT_FALSE(QFileInfo::exists(CacheFolder()));
}

TEST_F(ProjectsTest, PlayListFromTheFirstDefaultGroupOrFromAMark) {
  const QString withDefault = Make("Aula 1@Resumo.mmrk", lesson);
  const QString without = Make("Aula 1@Nada.mmrk", {{"Todas", false, {"A"}}});
  TProjectStack list;
  ASSERT_TRUE(Opened(list, without));
  EXPECT_TRUE(list.iMarkProject()->iMarkInfo()->iPlayList().isEmpty());
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayerWhat(), pwTrecho);
  EXPECT_FALSE(list.FHasPlayList());

  ASSERT_TRUE(Opened(list, withDefault));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayerWhat(), pwGrupo);
  EXPECT_TRUE(list.FHasPlayList());

  ASSERT_TRUE(Opened(list, without)); // a second entry on the same file: copy 002
  EXPECT_TRUE(list.FHasPlayList());   // never cleared
  EXPECT_EQ(list.iMarkProject()->iNameOpened(), without + ".jv002");

  ASSERT_TRUE(Opened(list, withDefault, "B"));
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
  TProjectStack list;
  QList<std::pair<int, bool>> shown;
  int closes = 0;
  list.SetOnShow([&](int i, bool autoPlay) { shown.append({i, autoPlay}); });
  list.SetOnClose([&] {
    ++closes;
    list.FormClose();
  });
  ASSERT_TRUE(Opened(list, a));
  ASSERT_TRUE(Opened(list, b, "A"));
  TProjectEntry* top = list.iMarkProject();

  // Only the top entry, and only while it is not playing.
  list.ProjectDec(0);
  list.ProjectDec(-1);
  list.ProjectDec(2); // a late report for an entry already gone
  top->iMarkInfo()->SetiPlaying(true);
  list.ProjectDec(1);
  EXPECT_EQ(list.iProjectCount(), 2);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(closes, 0);

  top->iMarkInfo()->SetiStoped(true);
  list.ProjectDec(1);
  EXPECT_EQ(list.iProjectCount(), 1);
  EXPECT_EQ(list.iProjectIndex(), 0);
  EXPECT_EQ(list.iMarkProject()->iFullName(), a);
  EXPECT_EQ(shown, (QList<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(Snapshot(dir.filePath("b")), beforeB);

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
  TProjectStack list;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Opened(list, p));
  EXPECT_EQ(Snapshot(dir.path()).size(), before.size() + 4); // backup, 001, 002, 003
  list.ProjectDec(0);                                        // no close handler: closes by itself
  EXPECT_EQ(list.iProjectCount(), 3) << "only the top entry can be popped";
  list.FormClose();
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// Each opening's script is freed a while after its model has been read (2 s). In a burst of
// openings, faster than one in 2 s, each still goes 2 s after its own opening, not 2 s after the
// one before it: otherwise every script of the burst is kept for as long as the burst lasts
// (some 20 KB an opening of the demo's lesson, 40 s for these twenty).
TEST_F(ProjectsTest, ABurstOfOpeningsKeepsNoScriptLongerThanOneOpeningDoes) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  TProjectStack list;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(Opened(list, p));
  list.FormClose();
  ASSERT_GT(ScriptsWaitingToBeFreed(), 0);
  EXPECT_TRUE(QTest::qWaitFor([] { return ScriptsWaitingToBeFreed() == 0; }, 15000))
      << ScriptsWaitingToBeFreed() << " still kept";
}

// The backup stands before the copy in the list of files to delete. If deleting gave up at the
// first failure, the copy .jv001 would be left behind.
TEST_F(ProjectsTest, AFileThatCannotBeDeletedKeepsNoOtherBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file undeletable";
  const QString p = Make("Aula 1.mmrk", lesson);
  const QString backup = p + ".jBKP";
  {
    TProjectEntry entry(p);
    ASSERT_TRUE(entry.isOpened());
    // Done while the entry is open, since the backup must first be made and the deletion comes at
    // the end of the scope.
    if (QProcess::execute("chattr", {"+i", backup}) != 0)
      GTEST_SKIP() << "this file system cannot make a file immutable";
  }
  EXPECT_FALSE(QFileInfo::exists(p + ".jv001"));
  EXPECT_TRUE(QFileInfo::exists(backup));
  // Clears the flag so that the temporary folder can be removed.
  QProcess::execute("chattr", {"-i", backup});
}

// Both flags start false, a state the steps below never return to: each setter also writes the
// opposite value into the other flag. So SetiPlaying(false) gives stopped, and SetiStoped(false)
// in the last step gives playing again.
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
  for (const auto& s : steps) {
    if (s.playing)
      info.SetiPlaying(s.set);
    else
      info.SetiStoped(s.set);
    EXPECT_EQ(info.iPlaying(), s.expectPlaying);
    EXPECT_EQ(info.iStoped(), s.expectStoped);
  }
}

// Needs a separate process, since the signal goes to the whole program. The probe reports "ready"
// once it has the project open.
TEST_F(ProjectsTest, TerminationSignalsCloseNormally) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  for (const int sig : {SIGTERM, SIGINT}) {
    QProcess probe;
    probe.start(OD_SIGNAL_PROBE, {p});
    ASSERT_TRUE(probe.waitForReadyRead(20000));
    EXPECT_EQ(probe.readAll().trimmed(), "ready");
    // Shows there is something to clean up; without it the equal snapshots at the end would prove
    // nothing.
    EXPECT_TRUE(QFileInfo::exists(p + ".jv001"));
    ::kill(pid_t(probe.processId()), sig);
    ASSERT_TRUE(probe.waitForFinished(20000));
    // A signal that killed the process outright would be reported as a crash, so a normal exit
    // with code 0 means the probe ended by its own path, with its cleanup.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(Snapshot(dir.path()), before) << sig;
  }
}

// Hostile or unlucky project paths are refused before anything is copied, and never hang.
TEST_F(ProjectsTest, OnlyRegularFilesWithinTheLimitAreOpened) {
  const QString fifo = dir.filePath("Fila.mmrk");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  WriteBytes(dir.filePath("Fila.mp4"), "media");
  const QString big = Make("Grande.mmrk", lesson, true, "Grande.mp4");
  ASSERT_EQ(truncate(QFile::encodeName(big).constData(), MaxProjectFileSize + 1), 0);
  const QString toDevice = dir.filePath("Zero.mmrk");
  ASSERT_TRUE(QFile::link("/dev/zero", toDevice));
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {fifo, MsgProjectNotRegular() + fifo},
      {big, MsgProjectTooLarge() + big},
      {toDevice, MsgProjectNotRegular() + toDevice},
  };
  const QStringList before = Snapshot(dir.path());
  for (const auto& c : cases) {
    TProjectStack list;
    EXPECT_EQ(Opened(list, c.path).iMessage(), c.message);
    EXPECT_EQ(Snapshot(dir.path()), before) << c.path.toStdString();
  }
  EXPECT_TRUE(MsgProjectTooLarge().contains(QString::number(MaxProjectFileMB) + " MB"));
}

// After any number of kills, the next opening and closing leave the folder as it was.
TEST_F(ProjectsTest, CopiesNoOpeningHoldsAreRemovedAtTheNextOpening) {
  // None of the files written below is locked, which is how an opening tells leftovers from copies
  // in use.
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  // What killed openings leave: a backup from another day, copies up to the end of the
  // numbering. An unrelated file that looks alike stays.
  WriteBytes(p + ".jBKP", ProjectBytes("Aula 1", WithMarksOfGroups({{"Velho", true, {"X"}}})));
  for (const char* n : {".jv001", ".jv002", ".jv100", ".jv101"})
    WriteBytes(p + n, "stale");
  WriteBytes(p + ".jvx", "not a copy");
  {
    TProjectEntry entry(p);
    ASSERT_TRUE(entry.isOpened());
    // Leftovers are removed before the number is chosen; otherwise the 101 present would make this
    // copy 102.
    EXPECT_EQ(entry.iNameOpened(), p + ".jv001");
    EXPECT_EQ(entry.iListToDel(), QStringList({p + ".jBKP", p + ".jv001"}));
    EXPECT_EQ(ReadBytes(p + ".jBKP"), ReadBytes(p)); // the backup is made anew
    EXPECT_FALSE(QFileInfo::exists(p + ".jv101"));
  }
  // Written after the snapshot and rightly left alone by the opening, so the test removes it
  // itself.
  QFile::remove(p + ".jvx");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// No two openings ever share a copy, and the first to close leaves the other's alone.
TEST_F(ProjectsTest, OpeningsOfOneProjectNeverShareACopy) {
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  WriteBytes(p + ".jv100", "held by a live opening");
  auto held = std::make_unique<THeld>(p + ".jv100");
  ASSERT_GE(held->fd, 0);
  {
    TProjectStack list;
    ASSERT_TRUE(Opened(list, p));
    ASSERT_TRUE(Opened(list, p, "A")); // the same project again in the link stack
    const QString first = list.Entry(0)->iNameOpened();
    const QString second = list.Entry(1)->iNameOpened();
    EXPECT_EQ(first, p + ".jv101");
    EXPECT_EQ(second, p + ".jv102");
    // A third opening elsewhere sees both held and removes neither.
    {
      TProjectEntry third(p);
      ASSERT_TRUE(third.isOpened());
      EXPECT_EQ(third.iNameOpened(), p + ".jv103");
    }
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    list.ProjectDec(1);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
  }
  EXPECT_TRUE(QFileInfo::exists(p + ".jv100"));
  held.reset();
  QFile::remove(p + ".jv100");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// Two programs started at once on one project take two copies.
TEST_F(ProjectsTest, SimultaneousStartsTakeDistinctCopies) {
  // Taking a number is a race between the two processes, and one round could pass by luck, so it
  // is repeated.
  const QString p = Make("Aula 1@Resumo.mmrk", lesson);
  const QStringList before = Snapshot(dir.path());
  for (int round = 0; round < 5; ++round) {
    QProcess a, b;
    a.start(OD_SIGNAL_PROBE, {p});
    b.start(OD_SIGNAL_PROBE, {p});
    ASSERT_TRUE(a.waitForReadyRead(20000));
    // Both must report ready before either is stopped, so that both copies are in use at the same
    // moment. Which process got 001 is left open.
    ASSERT_TRUE(b.waitForReadyRead(20000));
    EXPECT_TRUE(QFileInfo::exists(p + ".jv001"));
    EXPECT_TRUE(QFileInfo::exists(p + ".jv002"));
    // A kill leaves its copy; the other closes normally and leaves the killed one's.
    a.kill();
    // The kill gives the process no chance to clean up, but the system drops its lock when it
    // ends. That lets the short opening below recognise the copy as a leftover and remove it,
    // together with its own files.
    ASSERT_TRUE(a.waitForFinished(20000));
    ::kill(pid_t(b.processId()), SIGTERM);
    ASSERT_TRUE(b.waitForFinished(20000));
    { TProjectEntry next(p); }
    EXPECT_EQ(Snapshot(dir.path()), before) << round;
  }
}

// ---- Openings under way ---------------------------------------------------------------------

// One opening at a time: a second one asked for while the first is read abandons it. The first
// is never told, is not on the list, and its copies go; the second opens as if alone.
TEST_F(ProjectsTest, ASecondOpeningAbandonsTheFirstAndOnlyTheSecondIsTold) {
  const QString first = Make("Aula 1@Resumo.mmrk", lesson);
  const QString second = Make("Outra/Aula 2@Resumo.mmrk", lesson, true, "Aula 2.mp4");
  const QStringList before = Snapshot(dir.path());
  TProjectStack list;
  bool firstTold = false;
  list.ProjectInc(first, [&](const TOpenResult&) { firstTold = true; });
  EXPECT_TRUE(list.isOpening());
  const TOpenResult result = Opened(list, second);
  ASSERT_TRUE(result) << result.iMessage().toStdString();
  ASSERT_TRUE(RunQueued());
  EXPECT_FALSE(firstTold);
  EXPECT_FALSE(list.isOpening());
  ASSERT_EQ(list.iProjectCount(), 1);
  EXPECT_EQ(list.iMarkProject()->iFullName(), second);
  EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  ASSERT_TRUE(ReadersDone());
  EXPECT_EQ(Snapshot(dir.path()), before);
  list.FormClose();
  EXPECT_EQ(QDir(QFileInfo(second).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"Aula 2.mp4", "Aula 2@Resumo.mmrk"}));
}

// An opening abandoned at any point of its reading leaves nothing beside the project and is
// never told: before its reader starts, while it waits for another opening of the same file
// (which holds the project's lock: a copy is never made), and while it reads a large project.
TEST_F(ProjectsTest, AnAbandonedOpeningLeavesNothingBehind) {
  struct TCase {
    const char* FName;
    int FMegabytes;
    bool FLockHeld;
    bool FCopyFirst; // abandoned once its working copy is there: the reading is under way
  };
  const TCase cases[] = {
      {"at once", 0, false, false},
      {"waiting for another opening", 0, true, false},
      {"reading a large project", 30, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    QTemporaryDir folder;
    const QString p =
        c.FMegabytes > 0
            ? WriteProject(folder.filePath("Grande@Aula.mmrk"), LargeProject(c.FMegabytes))
            : WriteProject(folder.filePath("Grande@Aula.mmrk"), WithMarksOfGroups(lesson));
    WriteBytes(folder.filePath("Grande.mp4"), "media");
    const QStringList before = Snapshot(folder.path());
    std::unique_ptr<THeld> lock;
    if (c.FLockHeld) {
      lock = std::make_unique<THeld>(p);
      ASSERT_GE(lock->fd, 0);
    }
    bool told = false;
    {
      TProjectStack list;
      list.ProjectInc(p, [&](const TOpenResult&) { told = true; });
      if (c.FCopyFirst) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(p + ".jv001"); }, 30000));
      }
      // Gone with the list.
    }
    ASSERT_TRUE(ReadersDone());
    ASSERT_TRUE(RunQueued());
    EXPECT_FALSE(told);
    EXPECT_EQ(Snapshot(folder.path()), before);
    lock.reset();
  }
}

// The name has 245 + 5 = 250 bytes. With .jv001 it would be 256, past the usual limit of 255,
// while .jBKP would just fit at 255, so the closing snapshot also shows that no backup is left
// beside the project.
TEST_F(ProjectsTest, ANameTooLongForItsCopiesOpensFromTheCacheFolder) {
  // 250 bytes with ".mmrk": ".jv001" takes it past the limit of a name.
  const QString name = QString(245, u'a');
  TProjectSpec spec = WithMarksOfGroups(lesson);
  // Gives the project a link with a relative target, to show that it does not resolve against the
  // cache folder where the copy lies.
  spec.notes = {{"N", 0, 0, {{"L", "notas.txt", "", "FILE", false}}}};
  const QString p = WriteProject(dir.filePath(name + ".mmrk"), spec);
  WriteBytes(dir.filePath(name + ".mp4"), "media");
  const QStringList before = Snapshot(dir.path());
  {
    TProjectEntry entry(p);
    ASSERT_TRUE(entry.isOpened()) << entry.iOpenResult().iMessage().toStdString();
    EXPECT_TRUE(entry.iNameOpened().startsWith(CacheFolder()));
    TMarkProject* project = entry.iMarkInfo()->iProject();
    EXPECT_EQ(project->iMarcas(), QStringList({"A", "B", "C"}));
    // Relative link targets are still taken from the project's folder.
    ASSERT_TRUE(project->GetPointNote(0));
    ASSERT_EQ(project->iPointNote()->iLinkCount(), 1);
    EXPECT_EQ(project->iPointNote()->LinkAt(0)->TargetPath(), dir.filePath("notas.txt"));
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_FALSE(QFileInfo::exists(CacheFolder()));
}

TEST_F(ProjectsTest, AReadOnlyDiscOpensFromTheCacheFolder) {
  TSmallDisk disk(1 << 20);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  const QString p = disk.Path("Aula 1@Resumo.mmrk");
  WriteProject(p, WithMarksOfGroups(lesson));
  WriteBytes(disk.Path("Aula 1.mp4"), "media");
  ASSERT_TRUE(disk.MakeReadOnly());
  const QStringList before = Snapshot(QFileInfo(p).absolutePath());
  {
    TProjectStack list;
    ASSERT_TRUE(Opened(list, p)) << messages.join("|").toStdString();
    EXPECT_TRUE(list.iMarkProject()->iNameOpened().startsWith(CacheFolder()));
    EXPECT_EQ(list.iMarkProject()->iMarkInfo()->iPlayList(), QStringList({"C", "A"}));
  }
  EXPECT_EQ(Snapshot(QFileInfo(p).absolutePath()), before);
  EXPECT_FALSE(QFileInfo::exists(CacheFolder()));
}

} // namespace

} // namespace od
