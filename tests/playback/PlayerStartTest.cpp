// A libvlc that cannot start (here: made with an argument it refuses, as it refuses to start
// without its plugins): the program says so and goes on; nothing hangs.

#include "../support/Waits.h"
#include "playback/TPasLibVlcPlayer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

TEST(PlayerStart, ALibVlcThatCannotStartIsReportedOnEveryPlay) {
  TPasLibVlcPlayer::SetExtraLibVlcArgs({"--no-such-option-anywhere"});
  TPasLibVlcPlayer player;
  QSignalSpy errors(&player, &TPasLibVlcPlayer::OnMediaPlayerError);
  QSignalSpy stopped(&player, &TPasLibVlcPlayer::OnMediaPlayerStopped);
  for (int round = 1; round <= 2; ++round) {
    player.Play(OD_TEST_DATA "/media/clip10.mp4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == round; }, 10000));
    EXPECT_TRUE(errors.last().at(0).toString().contains("libvlc"))
        << errors.last().at(0).toString().toStdString();
    EXPECT_FALSE(player.IsPlay());
    EXPECT_EQ(player.GetVideoPosInMs(), 0);
    EXPECT_EQ(player.GetVideoLenInMs(), 0);
  }
  player.Pause();
  player.Resume();
  player.Stop();
  player.SetVideoPosInMs(1000);
  ASSERT_TRUE(RunQueued()); // whatever these could have owed
  EXPECT_EQ(stopped.size(), 0);
}

} // namespace od
