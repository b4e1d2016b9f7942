// An update cut short while its files move: the install is whole at every moment, and the next
// start puts the prefix back as it was, or leaves it updated when the apply had ended, and
// removes the staging folder either way.
#include "UpdateTestSupport.h"
#include "update/UpdateApplier.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

namespace od {

namespace {

// The account that the copying case runs its probe as, where nothing it finds is its own.
constexpr uid_t kNobody = 65534;

// Runs the probe: applies aTree into aPrefix and dies at step aDieAt, as the user aUser when
// given. The steps the apply had, when it ran to its end; -1 when the probe died.
int RunProbe(const QString& aPrefix, const QString& aTree, int aDieAt, uid_t aUser = uid_t(-1)) {
  QProcess probe;
  if (aUser != uid_t(-1)) {
    probe.setChildProcessModifier([aUser] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(aUser) != 0 || ::setuid(aUser) != 0) ::_exit(5);
    });
  }
  probe.start(OD_APPLY_PROBE, {aPrefix, aTree, QString::number(aDieAt)});
  if (!probe.waitForFinished(30000)) return -2;
  if (probe.exitStatus() == QProcess::CrashExit) return -1;
  return probe.exitCode() == 0 ? probe.readAllStandardOutput().trimmed().toInt() : -3;
}

// The last line of the journal that an apply cut short left in aPrefix.
QString LastJournalLine(const QString& aPrefix) {
  const QStringList staging =
      QDir(aPrefix).entryList({".ovrimo-dezire-update-*"}, QDir::Dirs | QDir::Hidden);
  if (staging.size() != 1) return {};
  const QList<QByteArray> lines =
      ReadAll(aPrefix + "/" + staging[0] + "/journal").trimmed().split('\n');
  return QString::fromUtf8(lines.value(lines.size() - 1));
}

class UpdateRecovery : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    Tree = FRoot.filePath("tree");
    // The installed program: four files and one that the update leaves alone.
    for (const char* name : {"bin/ovrimo-dezire", "a.txt", "b.txt", "c.txt", "d.txt"})
      WriteFile(FRoot.filePath("old/") + name, QByteArray("velho ") + name);
    WriteFile(FRoot.filePath("old/share/keep.txt"), "fica");
    // The update: new contents for those four, and a file in a folder that does not exist yet.
    for (const char* name : {"bin/ovrimo-dezire", "a.txt", "b.txt", "c.txt", "d.txt"})
      WriteFile(Tree + "/" + name, QByteArray("novo ") + name);
    WriteFile(Tree + "/share/novo/e.txt", "novo e");
    Old = Snapshot(FRoot.filePath("old"));
  }

  // A fresh copy of the installed program (a failure to write it is a fatal failure of the
  // case, which the caller checks). Owned by aOwner when given, except for its files, which
  // stay the superuser's.
  QString NewPrefix(uid_t aOwner = uid_t(-1)) {
    const QString prefix = FRoot.filePath("prefix" + QString::number(++FCount));
    for (auto it = Old.cbegin(); it != Old.cend(); ++it) {
      if (!it.value().startsWith("file")) continue;
      const QString old = FRoot.filePath("old/") + it.key();
      struct stat st {};
      EXPECT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
      WriteFile(prefix + "/" + it.key(), ReadAll(old), int(st.st_mode & 07777));
    }
    if (aOwner != uid_t(-1)) {
      for (const QString& folder : {QString(), QString("/bin"), QString("/share")})
        EXPECT_EQ(::chown(QFile::encodeName(prefix + folder).constData(), aOwner, aOwner), 0);
    }
    return prefix;
  }

  QTemporaryDir FRoot;
  QString Tree;
  QMap<QString, QString> Old;
  int FCount = 0;
};

// Killed at any step, with the old files kept aside as second links to them or, where the
// system refuses those (files of another user, under protected_hardlinks), as copies.
TEST_F(UpdateRecovery, AKillAtAnyStepIsRolledBackOrKeptWholeAtTheNextStart) {
  const QString updated = NewPrefix();
  ASSERT_FALSE(HasFatalFailure());
  const int steps = RunProbe(updated, Tree, 1000);
  ASSERT_GT(steps, 20);
  const auto New = Snapshot(updated);
  ASSERT_NE(New, Old);
  EXPECT_TRUE(New.contains("share/keep.txt"));

  const struct {
    const char* name;
    uid_t user;
  } ways[] = {{"kept aside as a second link", uid_t(-1)}, {"kept aside as a copy", kNobody}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.user != uid_t(-1)) {
      if (::geteuid() != 0 || ReadAll("/proc/sys/fs/protected_hardlinks").trimmed() != "1") {
        std::printf("skipped: %s needs the superuser and protected_hardlinks\n", way.name);
        continue;
      }
      // The probe, as another user, reads the update's files and walks to the prefixes.
      ASSERT_EQ(::chmod(QFile::encodeName(FRoot.path()).constData(), 0755), 0);
    }
    // 0: killed after the download; 1..steps: at each step of the apply; -1: after it.
    for (int dieAt = -1; dieAt <= steps; ++dieAt) {
      SCOPED_TRACE(dieAt);
      const QString prefix = NewPrefix(way.user);
      ASSERT_EQ(RunProbe(prefix, Tree, dieAt, way.user), -1);
      if (dieAt >= 1 && dieAt < steps) {
        EXPECT_NE(Snapshot(prefix), Old); // the staging folder at least
      }
      // The recovery lives in the program: whatever the moment, every installed file is
      // there, whole, old or new; the program above all, or nothing would start to recover.
      const auto killed = Snapshot(prefix);
      for (auto it = Old.cbegin(); it != Old.cend(); ++it) {
        const QString now = killed.value(it.key());
        EXPECT_TRUE(now == it.value() || now == New.value(it.key()))
            << it.key().toStdString() << ": " << now.toStdString();
      }
      QStringList report;
      RecoverUpdates(prefix, &report);
      EXPECT_EQ(report.size(), 1);
      // Once the journal holds the apply's end, the update stands; before, it is undone.
      EXPECT_EQ(Snapshot(prefix), dieAt == -1 || dieAt == steps ? New : Old)
          << report.join("\n").toStdString();
    }
  }
}

// The program itself killed while its own file moves: the file found in its place, old or new,
// starts, and the start rolls the update back.
TEST_F(UpdateRecovery, TheProgramLeftInPlaceStartsAndRollsTheUpdateBack) {
  // The steps at which the program's own file is on its way: found on the small install, whose
  // apply has the same steps.
  QList<int> programSteps;
  const int steps = RunProbe(NewPrefix(), Tree, 1000);
  ASSERT_GT(steps, 20);
  for (int dieAt = 1; dieAt < steps; ++dieAt) {
    const QString prefix = NewPrefix();
    ASSERT_EQ(RunProbe(prefix, Tree, dieAt), -1);
    if (LastJournalLine(prefix).endsWith(" bin/ovrimo-dezire")) programSteps << dieAt;
  }
  ASSERT_EQ(programSteps.size(), 4); // before and after each of its two lines

  // The real program, old and new (the same program with bytes after its end).
  const QByteArray program = ReadAll(OD_PROGRAM);
  ASSERT_GT(program.size(), 1000);
  WriteFile(FRoot.filePath("old/bin/ovrimo-dezire"), program, 0755);
  WriteFile(Tree + "/bin/ovrimo-dezire", program + "\nnovo\n", 0755);
  Old = Snapshot(FRoot.filePath("old"));
  const QString home = FRoot.filePath("home");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_LOGGING_RULES", "od.startup.debug=true");
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    env.insert(name, home + "/" + name);
  for (const int dieAt : programSteps) {
    SCOPED_TRACE(dieAt);
    const QString prefix = NewPrefix();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RunProbe(prefix, Tree, dieAt), -1);
    QProcess start;
    start.setProcessEnvironment(env);
    start.setReadChannel(QProcess::StandardError);
    start.start(prefix + "/bin/ovrimo-dezire");
    ASSERT_TRUE(start.waitForStarted(10000)) << start.errorString().toStdString();
    QString log;
    while (!log.contains("od.startup: shown") && start.waitForReadyRead(20000))
      log += QString::fromUtf8(start.readAllStandardError());
    EXPECT_TRUE(log.contains("od.startup: shown")) << log.toStdString();
    if (start.state() == QProcess::Running) ::kill(pid_t(start.processId()), SIGTERM);
    ASSERT_TRUE(start.waitForFinished(20000));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 0);
    EXPECT_EQ(Snapshot(prefix), Old);
    const QString updateLog =
        QString::fromUtf8(ReadAll(home + "/XDG_STATE_HOME/ovrimo-dezire/WUPDATE.LOG"));
    EXPECT_TRUE(updateLog.endsWith("atualização interrompida desfeita\n"))
        << updateLog.toStdString();
  }
}

// A staging folder that a running program holds is not touched; one without a journal is left
// alone while it is young (it is being made) and removed once old.
TEST_F(UpdateRecovery, FoldersInUseOrBeingMadeAreLeftAlone) {
  const QString prefix = NewPrefix();
  ASSERT_FALSE(HasFatalFailure());
  {
    TUpdateStaging staging;
    ASSERT_TRUE(staging.Create(prefix));
    ASSERT_TRUE(staging.Note("begin"));
    QStringList report;
    RecoverUpdates(prefix, &report);
    EXPECT_EQ(report, QStringList());
    EXPECT_TRUE(QFileInfo::exists(staging.Path()));
  }
  const QString unjournalled = prefix + "/.ovrimo-dezire-update-abc123";
  ASSERT_TRUE(QDir().mkpath(unjournalled + "/new"));
  RecoverUpdates(prefix);
  EXPECT_TRUE(QFileInfo::exists(unjournalled));
  const qint64 longAgo = QDateTime::currentSecsSinceEpoch() - 3600;
  const utimbuf times{longAgo, longAgo};
  ASSERT_EQ(::utime(QFile::encodeName(unjournalled).constData(), &times), 0);
  RecoverUpdates(prefix);
  EXPECT_FALSE(QFileInfo::exists(unjournalled));
  EXPECT_EQ(Snapshot(prefix), Old);
}

} // namespace

} // namespace od
