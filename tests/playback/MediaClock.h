#pragma once
// Time told by media playing: a player of its own plays a test media, and the time it reports
// is the clock. "Nothing happened while a second of media played" holds on a loaded machine,
// where a sleep of a second may end before the player under test had its turn.

#include "playback/TPasLibVlcPlayer.h"

#include <QObject>
#include <QTest>

namespace od {

class TMediaClock {
public:
  TMediaClock() {
    QObject::connect(&FPlayer, &TPasLibVlcPlayer::OnMediaPlayerTimeChanged, &FPlayer,
                     [this](qint64 aTime) { FTime = aTime; });
    FPlayer.Play(QStringLiteral(OD_TEST_DATA "/media/frames.mp4"));
  }

  // Waits until aMs more of the clock's media have played (at most 20 s of it in all); false
  // when it does not get there within aMs and 15 s more.
  bool Wait(int aMs) {
    if (!QTest::qWaitFor([&] { return FTime >= 0; }, 15000)) return false;
    const qint64 until = FTime + aMs;
    return QTest::qWaitFor([&] { return FTime >= until; }, aMs + 15000);
  }

private:
  TPasLibVlcPlayer FPlayer;
  qint64 FTime = -1;
};

} // namespace od
