#pragma once
// What the playback monitor needs of the player: TPasLibVlcPlayer is one, tests script another.
// Times are milliseconds from the start of the media. Called on the UI thread only.

#include <QString>
#include <chrono>

namespace od {

// The wall clock (steady, ns) that the player's report ages and the monitor's predictions are
// counted on.
inline qint64 SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TMonitorPlayer {
public:
  virtual ~TMonitorPlayer() = default;
  // True exactly while it plays.
  virtual bool IsPlay() const = 0;
  // A media is under way (opening, playing or paused); false once it ended or was stopped.
  virtual bool HasMedia() const = 0;
  virtual qint64 GetVideoPosInMs() const = 0;
  // 0 while not known.
  virtual qint64 GetVideoLenInMs() const = 0;
  // May report a time inside the call when the player is not playing.
  virtual void SetVideoPosInMs(qint64 aMs) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // Opens aMrl and starts it from its beginning (the media played again after its end).
  virtual void Play(const QString& aMrl) = 0;
  // Media milliseconds played per wall-clock millisecond (1 at the media's own speed).
  virtual double Rate() const { return 1.0; }
  // How long each picture of the media stays on screen, in media ms (40 at 25 pictures a
  // second); 0 when not known or the media has no video.
  virtual double FrameMs() const { return 0; }
  // How long ago (wall-clock ns) the player's position was the time it last reported: the
  // report waits in the event queue before it is handled.
  virtual qint64 ReportAgeNs() const { return 0; }
};

} // namespace od
