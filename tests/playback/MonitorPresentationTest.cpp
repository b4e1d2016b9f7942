// The monitor end to end: a project opened by the project manager and played by the viewer
// through real libvlc (dummy outputs), its play list walked to the end.

#include "../support/Recorders.h"
#include "MonitorFixture.h"
#include "common/Messages.h"
#include "common/Shell.h"
#include "playback/TMarkCheck.h"
#include "playback/TMediaTrackBar.h"
#include "playback/TPasLibVlcPlayer.h"
#include "projects/TfrmManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace od {

namespace {

QStringList* gTrace = nullptr;

void CollectTrace(QtMsgType, const QMessageLogContext& aContext, const QString& aText) {
  if (gTrace && QByteArray(aContext.category) == "od.playback") gTrace->append(aText);
}

bool WaitFor(const std::function<bool()>& aDone, int aMs) {
  QElapsedTimer clock;
  clock.start();
  while (!aDone()) {
    if (clock.elapsed() > aMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QStringList Matching(const QStringList& aLines, const QString& aPattern) {
  QStringList out;
  const QRegularExpression re(aPattern);
  for (const QString& line : aLines)
    if (re.match(line).hasMatch()) out << line;
  return out;
}

// The number after "aName=" in aLine.
int Field(const QString& aLine, const QString& aName) {
  const auto match = QRegularExpression("\\b" + aName + "=(-?\\d+)").match(aLine);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(MonitorPresentation, WalksAPlayListOutOfTimeOrderWithANoteToTheEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"),
                          dir.filePath(QStringLiteral("Aula.mp4"))));
  const QString path = dir.filePath(QStringLiteral("Aula@Teste.mmrk"));
  TProjectSpec spec;
  spec.FMarks = {{"A", 1000, 2000}, {"B", 3000, 4000}, {"C", 5000, 6000}};
  spec.FGroup = {"C", "A", "B"};
  spec.FNotes = {{"Dica", 1500, 1600, "https://example.org/dica"}};
  WriteProject(path, spec);
  const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

  QStringList trace;
  gTrace = &trace;
  QLoggingCategory::setFilterRules(QStringLiteral("od.playback.debug=true"));
  const QtMessageHandler previousLog = qInstallMessageHandler(CollectTrace);
  TShellRecorder shell;
  const QList<TShellRequest>& opened = shell.requests;
  TMessageRecorder recorder;
  const QStringList& messages = recorder.texts;

  {
    TfrmManager manager(0);
    bool closed = false;
    QObject::connect(&manager, &TfrmManager::Closed, [&] { closed = true; });
    ASSERT_TRUE(manager.ProjectInc(path));
    manager.ProjectShow(0, true);
    ASSERT_TRUE(manager.frmViewer);
    TPasLibVlcPlayer* player = manager.frmViewer->Player();
    // Repeat is off at first; the button turns the monitor's repeat mode on and off.
    QToolButton* repeat = manager.frmViewer->btnRepeat;
    EXPECT_TRUE(repeat->isCheckable());
    EXPECT_FALSE(repeat->isChecked());
    repeat->toggle();
    EXPECT_TRUE(manager.frmViewer->MarkCheck()->iRepeat());
    repeat->toggle();
    EXPECT_FALSE(manager.frmViewer->MarkCheck()->iRepeat());

    // C, then A: the note inside A pauses the player and opens its web link.
    ASSERT_TRUE(WaitFor([&] { return !Matching(trace, "^pause ").isEmpty(); }, 20000))
        << trace.join('\n').toStdString();
    EXPECT_TRUE(WaitFor([&] { return !player->IsPlay(); }, 2000));
    // The bar shows where the picture stopped, not the last report before it.
    EXPECT_GE(manager.frmViewer->advTrckBrMediaTrack->Position(),
              Field(Matching(trace, "^pause ").at(0), "at") - 40);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].arguments.contains(QStringLiteral("https://example.org/dica")))
        << opened[0].arguments.join(' ').toStdString();
    // Paused, the player stays paused: reports while paused do not pause it again.
    QElapsedTimer idle;
    idle.start();
    WaitFor([&] { return idle.elapsed() > 700; }, 2000);
    EXPECT_FALSE(player->IsPlay());
    EXPECT_EQ(Matching(trace, "^pause ").size(), 1);

    // Resumed inside the note's window, it plays on through A and B to the end.
    manager.frmViewer->jvImgPlayClick();
    ASSERT_TRUE(WaitFor([&] { return closed; }, 20000)) << trace.join('\n').toStdString();
    EXPECT_EQ(opened.size(), 1);
  }
  QCoreApplication::processEvents();

  qInstallMessageHandler(previousLog);
  QLoggingCategory::setFilterRules(QString());
  gTrace = nullptr;

  const QString all = trace.join('\n');
  SCOPED_TRACE(all.toStdString());
  // Marks announced in play-list order.
  const QStringList marks = Matching(trace, "^mark ");
  ASSERT_EQ(marks.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Field(marks[i], "index"), i);
  // The jumps: from the end of C to A, from the end of A to B, each announcing the next entry.
  const QStringList jumps = Matching(trace, "^jump ");
  ASSERT_EQ(jumps.size(), 2);
  EXPECT_EQ(Field(jumps[0], "end"), 6000);
  EXPECT_EQ(Field(jumps[0], "to"), 1250);
  EXPECT_EQ(Field(jumps[0], "index"), 1);
  EXPECT_GT(Field(jumps[0], "from"), 6000);
  EXPECT_EQ(Field(jumps[1], "end"), 2000);
  EXPECT_EQ(Field(jumps[1], "to"), 3250);
  EXPECT_EQ(Field(jumps[1], "index"), 2);
  // One pause, at the note, inside its window.
  const QStringList pauses = Matching(trace, "^pause ");
  ASSERT_EQ(pauses.size(), 1);
  EXPECT_EQ(Field(pauses[0], "note"), 0);
  EXPECT_GE(Field(pauses[0], "at"), 1500);
  EXPECT_LE(Field(pauses[0], "at"), 1850);
  // The end after B, then the entry handed back and the manager closed.
  const QStringList ends = Matching(trace, "^end ");
  ASSERT_EQ(ends.size(), 1);
  EXPECT_EQ(Field(ends[0], "end"), 4000);
  EXPECT_GT(all.indexOf(QRegularExpression("^pop ", QRegularExpression::MultilineOption)),
            all.indexOf(QRegularExpression("^end ", QRegularExpression::MultilineOption)));
  EXPECT_TRUE(all.contains(QRegularExpression("^closed$", QRegularExpression::MultilineOption)));
  // The working copy and the backup are gone: the folder holds what it held before.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace

} // namespace od
