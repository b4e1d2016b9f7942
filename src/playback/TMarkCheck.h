#pragma once
// The playback monitor: follows the position of the media while it plays, says which point
// note and which play-list mark are current, carries playback from the end of one play-list
// mark to the start of the next and stops it after the last.
//
// The monitor talks to the player directly: it takes the player's reports (time, pause,
// resume, seek, stop, end of the media) and gives it its seeks, pauses and stops. The windows
// only show what it says is current (MarkEntered, NoteReached); the viewer keeps the user's
// own controls.
//
// A pass (TMarkCheck) is work queued on the UI thread: ReadPoint, CheckPointNotes and
// CheckMarks, in that order, with no event processing in between. Each time report queues
// one pass; passes run in the order of the reports, never one inside another.
//
// Between two time reports (libvlc reports every 250 to 500 ms) one precise timer brings the
// next boundary on time: the end of the mark being played, where the walk jumps, repeats or
// stops, and the start of the next point note's window, where the player pauses. It is armed
// for the moment the player will reach the boundary, predicted from the latest report and the
// wall clock since then at the player's rate (a media distance takes 1/rate of it in wall
// time), and runs a pass when it fires. With the media's picture duration known it fires a little
// earlier, so that the last picture libvlc shows before it acts is the boundary's own (see
// ActingTime), and that pass takes the position as at the boundary. Otherwise a pass decides
// the same whether a report or the timer started it.
//
// The walk follows the current entry of the play list (the play state's iPlayingIndex):
// - inside the current entry's mark, the entry is announced once;
// - past its end (or at the end of the media), the mark repeats in repeat mode, else the next
//   entry becomes current and the player is moved to it (not when it already plays there, as
//   with adjacent marks), or, after the last entry, the player stops and the walk ends;
// - a seek by someone else than the monitor is never undone: the entry whose mark holds the
//   place sought becomes current (also when the player has played on past that mark's end by
//   the first pass that finds it playing); a place in no mark waits for the next entry that
//   starts after it, or ends the walk when none does. libvlc goes on reporting the time from
//   before a seek until its input thread has taken it, seconds later on a loaded machine:
//   such a time is no move, the walk stands at the place sought.
// - a hold (HoldAt) pauses the player where it is asked for, as a note does, before the walk
//   decides anything there: the viewer holds a seek past the end of the walk at its end.
//
// Everything here is called on the UI thread only.

#include "playback/TMonitorPlayer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace od {

class TMark;
class TMarkInfo;
class TMarkProject;
class TPasLibVlcPlayer;

class TMarkMonitor;

// One monitor pass. FPoint is the position it sampled, in milliseconds (0 until sampled).
class TMarkCheck {
public:
  TMarkCheck(TMarkMonitor& aMonitor, bool aFromTimer);
  // The three steps, in order. Ends early when the monitor goes away during a step.
  void Execute();
  int FPoint = 0;

private:
  void ReadPoint();
  void CheckHold();
  void CheckPointNotes();
  void CheckMarks();
  // The play state this pass works on, if it is still the current one and the monitor lives.
  TMarkInfo* Current();

  QPointer<TMarkMonitor> FMonitor;
  bool FFromTimer;
  // The media has played to its end: the position stands at the end of every mark.
  bool FAtEnd = false;
  // The play state current when the position was sampled: a step finding another one (a link
  // opened by a note switched projects) does nothing, the position belongs to the other media.
  TMarkInfo* FInfo = nullptr;
};

class TMarkMonitor : public QObject {
  Q_OBJECT
public:
  // A point note's window reaches this far past its end; a jump to the next mark lands this far
  // after its start. Milliseconds.
  static constexpr int NoteMargin = 250;
  static constexpr int JumpMargin = 250;
  // A repeated mark, or one started on request, starts this far after its start.
  static constexpr int RepeatMargin = 1;

  // Nanoseconds of a steady wall clock; replaceable in tests.
  using TClock = std::function<qint64()>;
  // The play state of the current project; null when there is none (a pass then does nothing).
  using TPlayStateSource = std::function<TMarkInfo*()>;

  TMarkMonitor(TMonitorPlayer* aPlayer, TPlayStateSource aPlayState, QObject* aParent = nullptr);
  ~TMarkMonitor() override;

  // Takes the reports of aPlayer (the one given at construction) from now on.
  void Attach(TPasLibVlcPlayer* aPlayer);

  // The player reported aTime: the prediction starts again from it (from the target of a seek
  // libvlc has not taken yet, when aTime is from before that seek), the boundary timer is armed
  // anew, and one pass is queued behind those already queued. Returns at once.
  void TimeReported(qint64 aTime);
  // Runs one pass now; does nothing when called from inside a pass (it is queued instead).
  void RunPass(bool aFromTimer = false);

  // What the player reports: resumed, paused, stopped, moved to aMs by someone else than the
  // monitor (the walk follows the new position), played to the end of its media. Pause and
  // stop cancel the timer, resume arms it again.
  void Played();
  void Paused();
  void Stopped();
  void Seeked(qint64 aMs);
  void EndReached();
  // The player's rate has changed: the prediction goes on from where the old rate took it, at
  // the new one, and the timer is armed anew.
  void RateChanged();

  // An entry is shown (or its play list changed): names are resolved again on the next pass.
  // The play state's held note (the one it paused at last) stays held.
  void Reset();
  // Makes play-list entry aIndex current and announces it. The player is moved to the mark's
  // start when it stands before it, or always with aRestart. An entry whose name matches no
  // mark is passed over for the next one that does; false when none does.
  bool StartEntry(int aIndex, bool aRestart);
  // Moves the player to aMs as a return to where the project was: the note it paused at last
  // does not pause again there.
  void ResumeAt(qint64 aMs);
  // Pauses the player once it plays to aMs, as at a note, before the walk decides anything
  // there; once. A move by someone else, a stop, another entry shown or started forget it.
  void HoldAt(qint64 aMs);
  // Where the walk would pause for HoldAt; -1 when nothing is held.
  qint64 iHold() const { return FHold; }

  // The stretch of the media the walk plays: from the earliest start of the play list's marks
  // (a place before it waits for the first of them) to the latest end (a place after it ends
  // the walk), and the start of the mark that ends there. FLast is -1 when the play list names
  // no mark.
  struct TSpan {
    qint64 FFirst = 0;
    qint64 FLastIni = 0;
    qint64 FLast = -1;
  };
  TSpan Span();

  // Repeat mode: at the end of the mark being played, return to its start instead of moving on.
  bool iRepeat() const { return FRepeat; }
  void SetiRepeat(bool aValue) { FRepeat = aValue; }
  // The boundary timer; off, boundaries come with the reports alone (for measuring).
  bool iBoundaryTimer() const { return FUseTimer; }
  void SetiBoundaryTimer(bool aValue);

  // The next boundary in media milliseconds, -1 when there is none; the delay the timer was
  // last armed with, in ms, -1 when it is not armed. For tests and the benchmark.
  qint64 iNextBoundary() const { return FNextBoundary; }
  int iArmedDelay() const { return FTimer.isActive() ? FArmedDelay : -1; }
  // The position predicted for now from the latest report, or -1 when the player is not
  // known to be playing.
  qint64 PredictedPosition() const;
  // The position the monitor knows the player at: predicted while it plays, where it stopped
  // while paused; -1 when not known.
  qint64 KnownPosition() const {
    return !FAnchored ? -1 : FAnchorPlaying ? PredictedPosition() : FAnchorPos;
  }
  void SetClock(TClock aClock) { FClock = std::move(aClock); }
  // How many times the play list's names were resolved to marks.
  int iResolveCount() const { return FResolveCount; }
  // The play-list index of each entry whose name names a mark, in play order.
  std::vector<int> ResolvedEntries();

signals:
  // Play-list entry aIndex is now the one played; show it.
  void MarkEntered(int aIndex);
  // Play-list entry aIndex has played to the end of its mark (before the walk repeats it,
  // moves on or ends). Emitted inside a pass: a receiver only takes note.
  void MarkPlayedOut(int aIndex);
  // The player has been paused at point note aNote (0-based among the project's notes); show
  // it with its links and open its automatic ones.
  void NoteReached(int aNote);
  // The play list has played to its end and the player is stopped: hand the project back.
  // Emitted from the event loop, once the pass is over.
  void WalkEnded();
  // A pass has run (whatever it decided); for tests and the benchmark.
  void PassDone(bool aFromTimer);

private:
  friend class TMarkCheck;

  // One resolved play-list entry: its index in the play list and its mark's points, copied so
  // the walk reads contiguous memory.
  struct TEntry {
    int FIni;
    int FFim;
    int FIndex;
  };
  // One point note's window [FIni, FEnd], FEnd = iPointFim + margin.
  struct TNoteSpan {
    qint64 FIni;
    qint64 FEnd;
  };

  // Makes the resolved entries and note windows belong to aInfo; false when there is nothing
  // to work on.
  bool Prepare(TMarkInfo* aInfo);
  void Resolve(TMarkInfo* aInfo);
  // The position is aPosition, and was aAgeNs ago.
  void Anchor(qint64 aPosition, bool aPlaying, qint64 aAgeNs = 0);
  // The media time at which the pass for the next boundary runs: the boundary itself, or with
  // the media's picture duration known, early enough that the player's last picture before it
  // acts is FLastPicture's.
  qint64 ActingTime() const;
  void Schedule();
  void TimerFired();
  void QueuePass();
  // The position was moved to aPlace by someone else than the monitor.
  void MovedByOthers(qint64 aPlace);
  // A seek to aTarget is asked of the player: where the player was going until then is kept,
  // to know libvlc's times from before the seek.
  void Sought(qint64 aTarget);
  // aTime is where the seek not yet seen landed takes the player: its target (up to a few
  // pictures short of it), or as far past it as the player can have played since the seek.
  bool AtSeekTarget(qint64 aTime) const;
  // aTime is one libvlc had before it took the seek not yet seen landed: on the way the player
  // was going before it, and not at its target.
  bool FromBeforeSeek(qint64 aTime) const;
  // Moves the player to aPosition (the media opened again first when it has ended).
  void MoveTo(TMarkInfo* aInfo, qint64 aPosition);
  // Makes entry aEntry (in FEntries) current, in the play state too.
  void SetCurrent(TMarkInfo* aInfo, int aEntry);
  // The entry whose mark holds aPosition (the current one first, then those after it, then
  // those before); -1 when none.
  int EntryHolding(qint64 aPosition) const;
  // The entry that starts first after aPosition; -1 when none.
  int EntryAfter(qint64 aPosition) const;
  void EndWalk(TMarkInfo* aInfo, int aAt, int aEnd);

  TMonitorPlayer* FPlayer;
  TPlayStateSource FPlayState;
  QTimer FTimer;
  TClock FClock;
  bool FRepeat = false;
  bool FUseTimer = true;
  bool FInPass = false;
  bool FPassOwed = false;
  // The player is being moved by the monitor: its seek report is not someone else's.
  bool FOwnSeek = false;
  // The media has played to its end and not been opened again since.
  bool FMediaEnded = false;
  // A move by someone else is waiting for the walk to follow it to FMovedTo (ms).
  bool FUserMoved = false;
  qint64 FMovedTo = -1;
  // The walk has ended: nothing more happens until an entry is started again.
  bool FWalkEnded = false;
  int FArmedDelay = -1;
  // The latest known position (ms) and the wall clock (ns) when it was known, and whether the
  // player was playing from it.
  qint64 FAnchorPos = 0;
  qint64 FAnchorNs = 0;
  bool FAnchorPlaying = false;
  // The player's rate since the anchor: media ms per wall-clock ms.
  double FAnchorRate = 1.0;
  bool FAnchored = false;
  qint64 FNextBoundary = -1;
  // The media time whose picture is the last to be shown before the next boundary acts.
  qint64 FLastPicture = -1;
  // The next boundary ends the walk (the player is stopped there, not paused or moved).
  bool FBoundaryStops = false;
  // The next boundary pauses the player (a note's start, a hold).
  bool FBoundaryPauses = false;
  // Where the player pauses for HoldAt; -1 when nothing is held.
  qint64 FHold = -1;
  // The target of the last seek, until the player has been seen to reach it; -1 when none; and
  // the wall clock (ns) when it was made.
  qint64 FSeekTarget = -1;
  qint64 FSeekNs = 0;
  // Where the player may have been when that seek was asked (ms, FBeforeSeekLo -1 when not
  // known; a range when the seek before it had not landed yet), and whether it was playing on
  // from there, at what rate.
  qint64 FBeforeSeekLo = -1;
  qint64 FBeforeSeekHi = -1;
  bool FBeforeSeekPlaying = false;
  double FBeforeSeekRate = 1.0;
  // The boundary the timer last fired for.
  qint64 FFiredFor = -1;
  // The current entry (in FEntries), -1 when unknown, and the one announced last.
  int FCurrent = -1;
  int FAnnounced = -1;
  // The boundary the last walk of the marks found, -1 when none.
  qint64 FMarkBoundary = -1;

  // What the resolution belongs to. The list copy keeps the play list's data alive, so a
  // list at the same address is the same list.
  TMarkInfo* FResolvedInfo = nullptr;
  TMarkProject* FResolvedProject = nullptr;
  QStringList FResolvedList;
  int FResolvedMarks = -1;
  int FResolvedNotes = -1;
  bool FResolved = false;
  int FResolveCount = 0;
  std::vector<TEntry> FEntries;
  std::vector<TNoteSpan> FNotes;
  // Positions [FFreeLo, FFreeHi) that the last scan found in no note's window.
  qint64 FFreeLo = 0;
  qint64 FFreeHi = -1;
  // The start of the first note window after the last scanned position, -1 when none.
  qint64 FNextNote = -1;
  // Notes the player paused at and that the user resumed from: they do not pause again until
  // the position leaves their window or is moved.
  std::vector<int> FHeld;
};

} // namespace od
