// An update cut short while its files move: the next start puts the prefix back as it was, or
// leaves it updated when the apply had ended, and removes the staging folder either way.
#include "UpdateTestSupport.h"
#include "update/UpdateApplier.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace od {

namespace {

// Runs the probe: applies aTree into aPrefix and dies at step aDieAt. The steps the apply had,
// when it ran to its end; -1 when the probe died.
int RunProbe(const QString& aPrefix, const QString& aTree, int aDieAt) {
  QProcess probe;
  probe.start(OD_APPLY_PROBE, {aPrefix, aTree, QString::number(aDieAt)});
  if (!probe.waitForFinished(30000)) return -2;
  if (probe.exitStatus() == QProcess::CrashExit) return -1;
  return probe.exitCode() == 0 ? probe.readAllStandardOutput().trimmed().toInt() : -3;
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
  // case, which the caller checks).
  QString NewPrefix() {
    const QString prefix = FRoot.filePath("prefix" + QString::number(++FCount));
    for (auto it = Old.cbegin(); it != Old.cend(); ++it)
      if (it.value().startsWith("file"))
        WriteFile(prefix + "/" + it.key(), ReadAll(FRoot.filePath("old/") + it.key()));
    return prefix;
  }

  QTemporaryDir FRoot;
  QString Tree;
  QMap<QString, QString> Old;
  int FCount = 0;
};

TEST_F(UpdateRecovery, AKillAtAnyStepIsRolledBackOrKeptWholeAtTheNextStart) {
  const QString updated = NewPrefix();
  ASSERT_FALSE(HasFatalFailure());
  const int steps = RunProbe(updated, Tree, 1000);
  ASSERT_GT(steps, 20);
  const auto New = Snapshot(updated);
  ASSERT_NE(New, Old);
  EXPECT_TRUE(New.contains("share/keep.txt"));

  // 0: killed after the download; 1..steps: at each step of the apply; -1: after it.
  for (int dieAt = -1; dieAt <= steps; ++dieAt) {
    SCOPED_TRACE(dieAt);
    const QString prefix = NewPrefix();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RunProbe(prefix, Tree, dieAt), -1);
    if (dieAt >= 1 && dieAt < steps) {
      EXPECT_NE(Snapshot(prefix), Old); // the staging folder at least
    }
    QStringList report;
    RecoverUpdates(prefix, &report);
    EXPECT_EQ(report.size(), 1);
    // Once the journal holds the apply's end, the update stands; before, it is undone.
    EXPECT_EQ(Snapshot(prefix), dieAt == -1 || dieAt == steps ? New : Old)
        << report.join("\n").toStdString();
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
