#include "playback/TMarkCheck.h"

#include "common/TimeFormat.h"
#include "marks/MarkProject.h"
#include "playback/PlaybackLog.h"
#include "playback/TPasLibVlcPlayer.h"
#include "projects/MarkInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace od {

namespace {

// A report further than this from where the player was predicted to be means the position was
// moved (milliseconds).
constexpr qint64 SeekTolerance = 1000;
// How far short of its target a seek may land and still count as landed on it (milliseconds).
constexpr qint64 SeekShortfall = 250;
// For this long after a seek, a report far from its target is one libvlc made before the seek
// took effect, not a move (nanoseconds).
constexpr qint64 SeekSettleNs = 1000LL * 1000000;
// Until a seek has been seen to land, and for at most this long, a time on the way the player
// was going before it is one from before the seek, whenever it comes: on a loaded machine
// libvlc's input thread may take the seek seconds after it was asked (nanoseconds).
constexpr qint64 SeekTakenNs = 10000LL * 1000000;
// How far into a picture (wall-clock ms) a command is given at the earliest, against errors of
// the predicted position.
constexpr double IntoPictureMs = 2;
// How much later (wall-clock ms) libvlc's video output takes a seek than a pause.
constexpr double SeekLaterMs = 10;
// A time report older than this when handled is taken as this old (nanoseconds).
constexpr qint64 ReportAgeLimitNs = 100LL * 1000000;

// Earliest of two boundaries, -1 standing for none.
qint64 Earliest(qint64 a, qint64 b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMarkCheck

TMarkCheck::TMarkCheck(TMarkMonitor& aMonitor, bool aFromTimer)
    : FMonitor(&aMonitor), FFromTimer(aFromTimer) {}

void TMarkCheck::Execute() {
  ReadPoint();
  if (!FMonitor) return;
  CheckHold();
  if (!FMonitor) return;
  CheckPointNotes();
  if (!FMonitor) return;
  CheckMarks();
}

TMarkInfo* TMarkCheck::Current() {
  if (!FMonitor || !FInfo) return nullptr;
  TMarkInfo* info = FMonitor->FPlayState();
  return info == FInfo ? info : nullptr;
}

void TMarkCheck::ReadPoint() {
  TMarkMonitor& monitor = *FMonitor;
  TMonitorPlayer* player = monitor.FPlayer;
  FInfo = monitor.FPlayState();
  // Opened again since (Play after the end): the end is over.
  if (monitor.FMediaEnded && player->HasMedia()) monitor.FMediaEnded = false;
  if (monitor.FMediaEnded) {
    // Played to its end: the position stands past every mark that reaches the end.
    FAtEnd = true;
    FPoint = Low32(std::max(player->GetVideoLenInMs(), monitor.FAnchorPos));
    return;
  }
  if (!player->IsPlay()) return;
  qint64 position = player->GetVideoPosInMs();
  // libvlc's time moves in the steps of its reports: a pass brought by the timer takes the
  // position predicted from the latest report when that is further on.
  const qint64 predicted = FFromTimer ? monitor.PredictedPosition() : -1;
  position = std::max(position, predicted);
  // libvlc lands a seek up to a few pictures short of its target: a position that short counts
  // as the target, or a mark's start sought would read as lying before the mark. Shortly after
  // the seek, a time far from the target is still the one from before it; and a time at the
  // target is no proof that libvlc has taken the seek: it gives back the time asked at once,
  // before its input thread has acted, so the seek counts as landed only after that while.
  qint64& target = monitor.FSeekTarget;
  if (target >= 0) {
    const bool settling = monitor.FClock() - monitor.FSeekNs < SeekSettleNs;
    if (position < target && target - position <= SeekShortfall)
      position = target;
    else if ((settling && (position < target || position > target + SeekTolerance)) ||
             monitor.FromBeforeSeek(position))
      position = std::max(target, monitor.PredictedPosition());
    else if (!settling)
      target = -1;
  }
  // The timer fires a little before its boundary, so that the player acts on the boundary's
  // own picture: its pass stands at the boundary.
  if (FFromTimer && monitor.FFiredFor >= 0 && predicted >= monitor.ActingTime() - 1)
    position = std::max(position, monitor.FFiredFor);
  FPoint = Low32(position);
}

void TMarkCheck::CheckHold() {
  TMarkInfo* info = Current();
  if (!info || FAtEnd) return;
  TMarkMonitor& monitor = *FMonitor;
  TMonitorPlayer* player = monitor.FPlayer;
  if (monitor.FHold < 0 || FPoint < monitor.FHold || !player->IsPlay()) return;
  monitor.FHold = -1;
  qCDebug(lcPlayback, "hold at=%d", FPoint);
  // As at a note: whoever hears of the pause learns the position there.
  monitor.Anchor(FPoint, true);
  player->Pause();
  if (FMonitor) monitor.Anchor(FPoint, false);
}

void TMarkCheck::CheckPointNotes() {
  TMarkInfo* info = Current();
  if (!info || FAtEnd) return;
  TMarkMonitor& monitor = *FMonitor;
  TMonitorPlayer* player = monitor.FPlayer;
  if (!player->IsPlay() || !monitor.Prepare(info)) return;
  TMarkProject* project = info->iProject();
  if (project->iCountNotes() <= 0) return;

  const qint64 p = FPoint;
  const auto& notes = monitor.FNotes;
  auto& held = monitor.FHeld;
  // A note held stays so until the position has gone past its window (a move by someone else
  // forgets them all): a return to just before it does not pause there again.
  held.erase(
      std::remove_if(held.begin(), held.end(), [&](int i) { return notes[size_t(i)].FEnd < p; }),
      held.end());
  if (info->iHeldNote() >= 0 &&
      std::find(held.begin(), held.end(), info->iHeldNote()) == held.end())
    info->SetiHeldNote(-1);
  // Nothing changed since a scan that found the position in no window.
  if (p >= monitor.FFreeLo && p < monitor.FFreeHi) return;

  // The lowest index whose window holds the position decides; notes held are passed over.
  // The same walk finds the free stretch around the position and the next window.
  int found = -1;
  bool anyHolds = false;
  qint64 lo = std::numeric_limits<qint64>::min();
  qint64 hi = std::numeric_limits<qint64>::max();
  for (size_t i = 0; i < notes.size(); ++i) {
    const auto& span = notes[i];
    if (span.FIni > p) {
      hi = std::min(hi, span.FIni);
    } else if (span.FEnd < p) {
      lo = std::max(lo, span.FEnd + 1);
    } else {
      anyHolds = true;
      if (found < 0 && std::find(held.begin(), held.end(), int(i)) == held.end()) found = int(i);
    }
  }
  if (anyHolds) {
    monitor.FFreeLo = 0;
    monitor.FFreeHi = -1;
  } else {
    monitor.FFreeLo = lo;
    monitor.FFreeHi = hi;
  }
  monitor.FNextNote = hi == std::numeric_limits<qint64>::max() ? -1 : hi;
  if (found < 0) return;

  held.push_back(found);
  info->SetiHeldNote(found);
  qCDebug(lcPlayback, "pause at=%d note=%d", FPoint, found);
  // The pause leaves the note's own picture on screen: whoever hears of it (the bar) learns
  // the position there, also when the timer paused a little before it.
  monitor.Anchor(p, true);
  player->Pause();
  monitor.Anchor(p, false);
  emit monitor.NoteReached(found);
}

void TMarkCheck::CheckMarks() {
  TMarkInfo* info = Current();
  if (!info) return;
  TMarkMonitor& monitor = *FMonitor;
  TMonitorPlayer* player = monitor.FPlayer;
  if ((!FAtEnd && !player->IsPlay()) || monitor.FWalkEnded || !monitor.Prepare(info)) return;
  const auto& entries = monitor.FEntries;
  if (entries.empty()) return;

  const int p = FPoint;
  monitor.FMarkBoundary = -1;
  if (monitor.FUserMoved) {
    // Someone else moved the player: the walk follows, it never moves it back. The place they
    // moved it to decides the entry, not the position now: the first pass to find the player
    // playing may come long after the move (made while paused, or while the media was still
    // opening), when the player has played on past the end of the mark it was moved into.
    monitor.FUserMoved = false;
    const qint64 place = monitor.FMovedTo;
    int e = monitor.EntryHolding(place);
    if (e < 0 && !FAtEnd) e = monitor.EntryAfter(place);
    if (e < 0) {
      monitor.EndWalk(info, p, -1);
      return;
    }
    monitor.SetCurrent(info, e);
  }
  if (monitor.FCurrent < 0 || monitor.FCurrent >= int(entries.size())) monitor.SetCurrent(info, 0);

  const int i = monitor.FCurrent;
  const auto& m = entries[size_t(i)];
  if (!FAtEnd && p < m.FIni) {
    // Before the current mark (a seek into a gap, or one not landed yet): it is announced when
    // the position reaches it.
    monitor.FMarkBoundary = m.FIni;
    return;
  }
  if (!FAtEnd && p <= m.FFim) {
    monitor.FMarkBoundary = qint64(m.FFim) + 1;
    if (monitor.FAnnounced != i) {
      monitor.FAnnounced = i;
      emit monitor.MarkEntered(m.FIndex);
    }
    return;
  }
  // Past the end of the current mark, or the media has ended: the mark has played out.
  emit monitor.MarkPlayedOut(m.FIndex);
  if (!FMonitor || Current() != info) return;
  if (monitor.FRepeat) {
    const qint64 target = qint64(m.FIni) + TMarkMonitor::RepeatMargin;
    qCDebug(lcPlayback, "repeat from=%d end=%d to=%lld index=%d", p, m.FFim, target, m.FIndex);
    monitor.MoveTo(info, target);
    if (FMonitor) monitor.FMarkBoundary = qint64(m.FFim) + 1;
    return;
  }
  if (i + 1 >= int(entries.size())) {
    monitor.EndWalk(info, p, m.FFim);
    return;
  }
  const auto& n = entries[size_t(i + 1)];
  // Where the next mark starts right where the player is (adjacent marks), it plays on.
  const bool there = !FAtEnd && n.FIni <= p && p <= qint64(n.FIni) + TMarkMonitor::JumpMargin;
  const qint64 target = there ? p : qint64(n.FIni) + TMarkMonitor::JumpMargin;
  qCDebug(lcPlayback, "jump from=%d end=%d to=%lld index=%d", p, m.FFim, target, n.FIndex);
  monitor.SetCurrent(info, i + 1);
  monitor.FAnnounced = i + 1;
  if (!there) monitor.MoveTo(info, target);
  if (!FMonitor) return;
  monitor.FMarkBoundary = qint64(n.FFim) + 1;
  emit monitor.MarkEntered(n.FIndex);
}

// ---------------------------------------------------------------------------------------------
// TMarkMonitor

TMarkMonitor::TMarkMonitor(TMonitorPlayer* aPlayer, TPlayStateSource aPlayState, QObject* aParent)
    : QObject(aParent), FPlayer(aPlayer), FPlayState(std::move(aPlayState)), FClock(SteadyNs) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TMarkMonitor::TimerFired);
}

TMarkMonitor::~TMarkMonitor() = default;

void TMarkMonitor::Attach(TPasLibVlcPlayer* aPlayer) {
  using P = TPasLibVlcPlayer;
  connect(aPlayer, &P::OnMediaPlayerTimeChanged, this, &TMarkMonitor::TimeReported);
  connect(aPlayer, &P::OnMediaPlayerPaused, this, &TMarkMonitor::Paused);
  connect(aPlayer, &P::OnMediaPlayerResumed, this, &TMarkMonitor::Played);
  connect(aPlayer, &P::OnMediaPlayerSeeked, this, [this](qint64 aMs) {
    if (!FOwnSeek) Seeked(aMs);
  });
  connect(aPlayer, &P::OnMediaPlayerStopped, this, &TMarkMonitor::Stopped);
  connect(aPlayer, &P::OnMediaPlayerEndReached, this, &TMarkMonitor::EndReached);
  connect(aPlayer, &P::OnMediaPlayerRateChanged, this, &TMarkMonitor::RateChanged);
}

qint64 TMarkMonitor::ActingTime() const {
  const double frame = FPlayer->FrameMs();
  if (FNextBoundary < 0 || FLastPicture < 0 || frame <= 0) return FNextBoundary;
  // libvlc's video output still shows the picture that is next when it takes a pause or a
  // seek, and nothing more once it takes a stop. So a stop goes out as the last picture comes
  // on screen, a pause as the one before it does: as early as the prediction allows, to leave
  // the most time for the command to arrive. A seek (at a mark's end that does not end the
  // walk) is taken later than a pause, so it goes out earlier by as much.
  const qint64 last = qint64(double(FLastPicture) / frame) - (FBoundaryStops ? 0 : 1);
  const bool seeks = !FBoundaryStops && !FBoundaryPauses;
  const double into = IntoPictureMs - (seeks ? SeekLaterMs : 0);
  return std::max(qint64(0), qint64(std::floor(double(last) * frame + into * FAnchorRate)));
}

qint64 TMarkMonitor::PredictedPosition() const {
  if (!FAnchored || !FAnchorPlaying) return -1;
  // Wall-clock time since the anchor, turned into media time at the rate.
  return FAnchorPos + qint64(double(FClock() - FAnchorNs) * FAnchorRate / 1e6);
}

void TMarkMonitor::Anchor(qint64 aPosition, bool aPlaying, qint64 aAgeNs) {
  FAnchorPos = aPosition;
  FAnchorNs = FClock() - aAgeNs;
  FAnchorPlaying = aPlaying;
  FAnchorRate = FPlayer->Rate() > 0 ? FPlayer->Rate() : 1.0;
  FAnchored = true;
}

void TMarkMonitor::MoveTo(TMarkInfo* aInfo, qint64 aPosition) {
  FHeld.clear();
  FFreeLo = 0;
  FFreeHi = -1;
  const QPointer<TMarkMonitor> alive(this);
  FOwnSeek = true;
  if (FMediaEnded && !FPlayer->HasMedia()) {
    // libvlc cannot seek in a media that has ended: it is opened again.
    FPlayer->Play(aInfo->iMediaFullName());
    if (!alive) return;
  }
  FMediaEnded = false;
  Sought(aPosition);
  Anchor(aPosition, FPlayer->IsPlay() || FPlayer->HasMedia());
  FPlayer->SetVideoPosInMs(aPosition);
  if (alive) FOwnSeek = false;
}

void TMarkMonitor::SetCurrent(TMarkInfo* aInfo, int aEntry) {
  FCurrent = aEntry;
  if (aEntry >= 0 && aEntry < int(FEntries.size()))
    aInfo->SetiPlayingIndex(FEntries[size_t(aEntry)].FIndex);
}

int TMarkMonitor::EntryHolding(qint64 aPosition) const {
  const int n = int(FEntries.size());
  auto holds = [&](int i) {
    return FEntries[size_t(i)].FIni <= aPosition && aPosition <= FEntries[size_t(i)].FFim;
  };
  const int from = std::max(FCurrent, 0);
  for (int k = 0; k < n; ++k) {
    const int i = (from + k) % n;
    if (holds(i)) return i;
  }
  return -1;
}

int TMarkMonitor::EntryAfter(qint64 aPosition) const {
  int best = -1;
  for (int i = 0; i < int(FEntries.size()); ++i) {
    const auto& e = FEntries[size_t(i)];
    if (e.FIni > aPosition && (best < 0 || e.FIni < FEntries[size_t(best)].FIni)) best = i;
  }
  return best;
}

void TMarkMonitor::EndWalk(TMarkInfo* aInfo, int aAt, int aEnd) {
  qCDebug(lcPlayback, "end at=%d end=%d", aAt, aEnd);
  FWalkEnded = true;
  FMarkBoundary = -1;
  aInfo->SetiStoped(true);
  aInfo->SetiHeldNote(-1);
  const QPointer<TMarkMonitor> alive(this);
  if (FPlayer->HasMedia()) FPlayer->Stop();
  if (!alive) return;
  FMediaEnded = false;
  // The project is handed back from the event loop: that shows another project in this same
  // player, which must not happen inside a pass.
  QMetaObject::invokeMethod(
      this, [this] { emit WalkEnded(); }, Qt::QueuedConnection);
}

void TMarkMonitor::MovedByOthers(qint64 aPlace) {
  FHeld.clear();
  if (TMarkInfo* info = FPlayState()) info->SetiHeldNote(-1);
  FUserMoved = true;
  FMovedTo = aPlace;
}

void TMarkMonitor::Sought(qint64 aTarget) {
  const qint64 known = FAnchored ? KnownPosition() : FPlayer->GetVideoPosInMs();
  qint64 lo = known;
  qint64 hi = known;
  const qint64 since = FClock() - FSeekNs;
  if (FSeekTarget >= 0 && since < SeekTakenNs) {
    // The seek before this one was not seen landed either: the position known is only its
    // prediction, and libvlc may still report a time from before it or its landing.
    const qint64 played = FBeforeSeekPlaying ? qint64(double(since) * FBeforeSeekRate / 1e6) : 0;
    if (FBeforeSeekLo >= 0) {
      lo = std::min(lo, FBeforeSeekLo);
      hi = std::max(hi, FBeforeSeekHi + played);
    }
    lo = std::min(lo, FSeekTarget - SeekShortfall);
  }
  FBeforeSeekLo = lo;
  FBeforeSeekHi = hi;
  FBeforeSeekPlaying = FAnchored ? FAnchorPlaying : FPlayer->HasMedia();
  FBeforeSeekRate = FAnchored ? FAnchorRate : (FPlayer->Rate() > 0 ? FPlayer->Rate() : 1.0);
  FSeekTarget = aTarget;
  FSeekNs = FClock();
}

bool TMarkMonitor::AtSeekTarget(qint64 aTime) const {
  const qint64 since = FClock() - FSeekNs;
  if (FSeekTarget < 0 || since >= SeekTakenNs) return false;
  const qint64 played = qint64(double(since) * FAnchorRate / 1e6);
  return aTime >= FSeekTarget - SeekShortfall && aTime <= FSeekTarget + played + SeekTolerance;
}

bool TMarkMonitor::FromBeforeSeek(qint64 aTime) const {
  if (FSeekTarget < 0 || FBeforeSeekLo < 0 || AtSeekTarget(aTime)) return false;
  const qint64 since = FClock() - FSeekNs;
  if (since >= SeekTakenNs) return false;
  // libvlc's time lags behind the wall clock when its threads are starved, never runs ahead.
  const qint64 played = FBeforeSeekPlaying ? qint64(double(since) * FBeforeSeekRate / 1e6) : 0;
  return aTime >= FBeforeSeekLo - SeekTolerance && aTime <= FBeforeSeekHi + played + SeekTolerance;
}

void TMarkMonitor::TimeReported(qint64 aTime) {
  const bool settling = FSeekTarget >= 0 && FClock() - FSeekNs < SeekSettleNs;
  const bool early = FromBeforeSeek(aTime);
  // A time from before a seek, or the seek's landing, is no move by someone else.
  if (FAnchored && !settling && !early && !AtSeekTarget(aTime)) {
    const qint64 expected = FAnchorPlaying ? PredictedPosition() : FAnchorPos;
    if (std::abs(aTime - expected) > SeekTolerance) {
      MovedByOthers(aTime);
      FSeekTarget = -1;
    }
  }
  const bool playing = FPlayer->IsPlay();
  if (early)
    // The seek is not taken yet: the player goes on from its target once it is, not from the
    // time reported.
    Anchor(FSeekTarget, playing);
  else
    // The time was the player's when libvlc reported it, a little before now.
    Anchor(aTime, playing, playing ? std::min(FPlayer->ReportAgeNs(), ReportAgeLimitNs) : 0);
  Schedule();
  QueuePass();
}

void TMarkMonitor::QueuePass() {
  // Queued behind what is already queued, so passes run in the order of the reports; dropped
  // with the monitor when it goes first.
  QMetaObject::invokeMethod(
      this, [this] { RunPass(false); }, Qt::QueuedConnection);
}

void TMarkMonitor::RunPass(bool aFromTimer) {
  if (FInPass) {
    // A report or the timer arrived during a pass (a seek reports inside the call when the
    // player is not playing): one more pass once this one is done.
    FPassOwed = true;
    return;
  }
  QPointer<TMarkMonitor> self(this);
  FInPass = true;
  TMarkCheck pass(*this, aFromTimer);
  pass.Execute();
  if (!self) return;
  FInPass = false;
  FNextBoundary = Earliest(Earliest(FNextNote, FMarkBoundary), FHold);
  FBoundaryPauses = FNextBoundary >= 0 && (FNextBoundary == FNextNote || FNextBoundary == FHold);
  // A note's own picture is the one on screen at its start (and a hold's at its place); a
  // mark's last, the one at its end.
  FLastPicture = FNextBoundary < 0 ? -1 : FBoundaryPauses ? FNextBoundary : FNextBoundary - 1;
  // The end of the last entry's mark ends the walk with a stop.
  FBoundaryStops = !FBoundaryPauses && FNextBoundary >= 0 && !FRepeat && FCurrent >= 0 &&
                   FCurrent + 1 >= int(FEntries.size()) &&
                   FNextBoundary > FEntries[size_t(FCurrent)].FIni;
  Schedule();
  emit PassDone(aFromTimer);
  if (!self) return;
  if (FPassOwed) {
    FPassOwed = false;
    QueuePass();
  }
}

void TMarkMonitor::TimerFired() {
  FArmedDelay = -1;
  FFiredFor = FNextBoundary;
  RunPass(true);
}

void TMarkMonitor::Schedule() {
  FTimer.stop();
  FArmedDelay = -1;
  if (!FUseTimer || FNextBoundary < 0 || !FAnchored || !FAnchorPlaying || !FPlayer->IsPlay())
    return;
  // The media distance to the acting time takes 1/rate of it in wall time. Whole
  // milliseconds, rounded up.
  const double aheadNs =
      double(ActingTime() - FAnchorPos) * 1e6 / FAnchorRate - double(FClock() - FAnchorNs);
  const qint64 delay = aheadNs <= 0 ? 0 : qint64(std::ceil(aheadNs / 1e6));
  // A boundary already reached that a pass brought by the timer left in place (nothing to
  // decide there, or no project to decide on) waits for the next report: no timer loop.
  if (delay == 0 && FNextBoundary == FFiredFor) return;
  FArmedDelay = int(std::min<qint64>(delay, std::numeric_limits<int>::max()));
  FTimer.start(FArmedDelay);
}

void TMarkMonitor::SetiBoundaryTimer(bool aValue) {
  FUseTimer = aValue;
  Schedule();
}

void TMarkMonitor::Played() {
  // libvlc's time stands where its last report left it, often short of where the player
  // paused: go on from the position known at the pause.
  const qint64 from = FAnchored && !FAnchorPlaying ? FAnchorPos : FPlayer->GetVideoPosInMs();
  Anchor(from, FPlayer->IsPlay());
  Schedule();
}

void TMarkMonitor::Paused() {
  const qint64 at = FAnchored && FAnchorPlaying ? PredictedPosition() : FPlayer->GetVideoPosInMs();
  Anchor(at, false);
  FTimer.stop();
  FArmedDelay = -1;
}

void TMarkMonitor::RateChanged() {
  if (!FAnchored) return;
  // Where the old rate has taken the player so far; from here on the new one counts.
  Anchor(FAnchorPlaying ? PredictedPosition() : FAnchorPos, FAnchorPlaying);
  Schedule();
}

void TMarkMonitor::Stopped() {
  FAnchored = false;
  FHold = -1;
  FTimer.stop();
  FArmedDelay = -1;
}

void TMarkMonitor::Seeked(qint64 aMs) {
  MovedByOthers(aMs);
  FHold = -1;
  Sought(aMs);
  FFreeLo = 0;
  FFreeHi = -1;
  Anchor(aMs, FPlayer->IsPlay());
  Schedule();
  QueuePass();
}

void TMarkMonitor::EndReached() {
  // libvlc's last report is often short of the end: the end is where the prediction says.
  FAnchorPos = std::max(FAnchorPos, PredictedPosition());
  FMediaEnded = true;
  FHold = -1;
  FTimer.stop();
  FArmedDelay = -1;
  QueuePass();
}

void TMarkMonitor::Reset() {
  FResolved = false;
  FResolvedInfo = nullptr;
  FResolvedProject = nullptr;
  FResolvedList.clear();
  FEntries.clear();
  FNotes.clear();
  // The seek target stays: it belongs to the player, not to the entry.
  FHeld.clear();
  FCurrent = -1;
  FAnnounced = -1;
  FUserMoved = false;
  FWalkEnded = false;
  FFreeLo = 0;
  FFreeHi = -1;
  FNextNote = -1;
  FMarkBoundary = -1;
  FNextBoundary = -1;
  FHold = -1;
}

bool TMarkMonitor::StartEntry(int aIndex, bool aRestart) {
  TMarkInfo* info = FPlayState();
  if (!info || !Prepare(info)) return false;
  int e = -1;
  for (int i = 0; i < int(FEntries.size()) && e < 0; ++i)
    if (FEntries[size_t(i)].FIndex >= aIndex) e = i;
  if (e < 0) return false;
  FWalkEnded = false;
  FUserMoved = false;
  FHold = -1;
  FAnnounced = -1;
  SetCurrent(info, e);
  const TEntry& entry = FEntries[size_t(e)];
  const qint64 pos = FPlayer->GetVideoPosInMs();
  // Only forward, unless asked to restart: a mark that starts at or before the position is
  // not sought.
  if (aRestart || FMediaEnded || pos < entry.FIni) MoveTo(info, qint64(entry.FIni) + RepeatMargin);
  FAnnounced = e;
  emit MarkEntered(entry.FIndex);
  return true;
}

void TMarkMonitor::ResumeAt(qint64 aMs) {
  TMarkInfo* info = FPlayState();
  if (!info || !Prepare(info)) return;
  FHold = -1;
  MoveTo(info, aMs);
  const int note = info->iHeldNote();
  if (note >= 0 && note < int(FNotes.size())) FHeld.push_back(note);
}

void TMarkMonitor::HoldAt(qint64 aMs) {
  FHold = std::max<qint64>(0, aMs);
  // The next pass takes it among the boundaries and arms the timer for it.
  QueuePass();
}

TMarkMonitor::TSpan TMarkMonitor::Span() {
  TSpan span;
  TMarkInfo* info = FPlayState();
  if (!info || !Prepare(info) || FEntries.empty()) return span;
  span.FFirst = std::numeric_limits<qint64>::max();
  for (const TEntry& e : FEntries) {
    span.FFirst = std::min<qint64>(span.FFirst, e.FIni);
    // Of the marks that end last, the one that starts first.
    if (e.FFim > span.FLast || (e.FFim == span.FLast && e.FIni < span.FLastIni)) {
      span.FLast = e.FFim;
      span.FLastIni = e.FIni;
    }
  }
  return span;
}

std::vector<int> TMarkMonitor::ResolvedEntries() {
  std::vector<int> out;
  TMarkInfo* info = FPlayState();
  if (!info || !Prepare(info)) return out;
  for (const TEntry& e : FEntries)
    out.push_back(e.FIndex);
  return out;
}

bool TMarkMonitor::Prepare(TMarkInfo* aInfo) {
  TMarkProject* project = aInfo->iProject();
  if (!project) return false;
  const QStringList& list = aInfo->iPlayList();
  // The copy held in FResolvedList shares the list's data, so equal data means the same list.
  const bool same =
      FResolved && aInfo == FResolvedInfo && project == FResolvedProject &&
      list.size() == FResolvedList.size() && list.constData() == FResolvedList.constData() &&
      project->iCountMarks() == FResolvedMarks && project->iCountNotes() == FResolvedNotes;
  if (!same) Resolve(aInfo);
  return true;
}

void TMarkMonitor::Resolve(TMarkInfo* aInfo) {
  Reset();
  TMarkProject* project = aInfo->iProject();
  FResolved = true;
  ++FResolveCount;
  FResolvedInfo = aInfo;
  FResolvedProject = project;
  FResolvedList = aInfo->iPlayList();
  FResolvedMarks = project->iCountMarks();
  FResolvedNotes = project->iCountNotes();

  // Names compare as GetMark compares them, and the last mark of a name wins, as there. An
  // entry whose name matches no mark is passed over by the walk.
  FEntries.reserve(size_t(FResolvedList.size()));
  for (int i = 0; i < FResolvedList.size(); ++i)
    if (const TMark* m = project->FindMark(FResolvedList.at(i)))
      FEntries.push_back({m->iPointIni(), m->iPointFim(), i});
  FNotes.reserve(size_t(FResolvedNotes));
  for (const TPointNote* n : project->PointNotes())
    FNotes.push_back({n->iPointIni(), qint64(n->iPointFim()) + NoteMargin});

  // The walk goes on from the entry the play state was at; the note it paused at last stays
  // held, so that a return there does not pause again.
  for (int i = 0; i < int(FEntries.size()) && FCurrent < 0; ++i)
    if (FEntries[size_t(i)].FIndex >= aInfo->iPlayingIndex()) SetCurrent(aInfo, i);
  const int heldNote = aInfo->iHeldNote();
  if (heldNote >= 0 && heldNote < FResolvedNotes) FHeld.push_back(heldNote);
}

} // namespace od
