#pragma once
// The playback monitor: follows the position of the media while it plays, shows the point
// note and the play-list mark under it, carries playback from the end of one play-list mark
// to the start of the next and stops it after the last.
//
// A pass (TMarkCheck) is work queued on the UI thread: ReadPoint, CheckPointNotes and
// CheckMarks, in that order, with no event processing in between. The window that plays the
// project starts one pass per time report through TMarkMonitor::TimeReported; passes run in
// the order of the reports, never one inside another.
//
// Between two time reports (libvlc reports every 250 to 500 ms) one precise timer brings the
// next boundary on time: the end of the mark being played, where the walk jumps, repeats or
// stops, and the start of the next point note's window, where the player pauses. It is armed
// for the moment the player will reach the boundary, predicted from the latest report and the
// wall clock since then, and runs a pass when it fires. A pass decides the same whether a
// report or the timer started it.
//
// Everything here is called on the UI thread only.

#include <QElapsedTimer>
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

// What the monitor needs of the window that plays the current project.
class TMonitorHost {
public:
  virtual ~TMonitorHost() = default;
  // The play state of the current project; null when the manager or its current project is
  // gone (a pass then does nothing).
  virtual TMarkInfo* MonitorMarkInfo() = 0;
  // The player: true exactly while it plays.
  virtual bool IsPlay() = 0;
  virtual qint64 GetVideoPosInMs() = 0;
  // May report a time inside the call when the player is not playing; such a report only
  // queues a pass.
  virtual void SetVideoPosInMs(qint64 aMs) = 0;
  virtual void Stop() = 0;
  // Shows play-list entry aMark (0-based) and flags its mark as announced.
  virtual void MarkShow(int aMark) = 0;
  // Shows point note aPointNote (0-based among the project's notes) unless it is flagged as
  // showing, pauses the player and opens the note's automatic links.
  virtual void PointNoteShow(int aPointNote) = 0;
};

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
  void CheckPointNotes();
  void CheckMarks();
  // The play state this pass works on, if it is still the current one and the monitor lives.
  TMarkInfo* Current();

  QPointer<TMarkMonitor> FMonitor;
  bool FFromTimer;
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
  // A repeated mark starts again this far after its start, as a mark played on request does.
  static constexpr int RepeatMargin = 1;

  // Nanoseconds of a steady wall clock; replaceable in tests.
  using TClock = std::function<qint64()>;

  explicit TMarkMonitor(TMonitorHost* aHost, QObject* aParent = nullptr);
  ~TMarkMonitor() override;

  // The player reported aTime: the prediction starts again from it, the boundary timer is
  // armed anew, and one pass is queued behind those already queued. Returns at once.
  void TimeReported(qint64 aTime);
  // Runs one pass now; does nothing when called from inside a pass (it is queued instead).
  void RunPass(bool aFromTimer = false);

  // What the window tells the monitor of the player: resumed, paused, stopped, or moved to aMs
  // by someone else than the monitor (which runs a pass). Pause and stop cancel the timer,
  // resume arms it again.
  void Played();
  void Paused();
  void Stopped();
  void Seeked(qint64 aMs);
  // An entry is shown (or its play list changed): names are resolved again on the next pass
  // and notes resumed from are forgotten.
  void Reset();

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
  void SetClock(TClock aClock) { FClock = std::move(aClock); }
  // How many times the play list's names were resolved to marks.
  int iResolveCount() const { return FResolveCount; }

signals:
  // A pass has run (whatever it decided); for tests and the benchmark.
  void PassDone(bool aFromTimer);

private:
  friend class TMarkCheck;

  // One resolved play-list entry: its index in the play list and its mark, with the mark's
  // points copied so the walk reads contiguous memory.
  struct TEntry {
    int FIni;
    int FFim;
    TMark* FMark;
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
  void Anchor(qint64 aPosition, bool aPlaying);
  void Schedule();
  void TimerFired();
  void QueuePass();
  // The position was moved by someone else than the monitor.
  void MovedByOthers() {
    FHeld.clear();
    FRepeatEntry = -1;
    FSeekTarget = -1;
  }
  void ForgetHeldNotes() { FHeld.clear(); }
  // The monitor moved the player to aPosition.
  void MovedTo(qint64 aPosition);

  TMonitorHost* FHost;
  QTimer FTimer;
  TClock FClock;
  bool FRepeat = false;
  bool FUseTimer = true;
  bool FInPass = false;
  bool FPassOwed = false;
  int FArmedDelay = -1;
  // The latest known position (ms) and the wall clock (ns) when it was known, and whether the
  // player was playing from it.
  qint64 FAnchorPos = 0;
  qint64 FAnchorNs = 0;
  bool FAnchorPlaying = false;
  bool FAnchored = false;
  qint64 FNextBoundary = -1;
  // The target of the last seek, until the player has been seen to reach it; -1 when none.
  qint64 FSeekTarget = -1;
  // The boundary the timer last fired for.
  qint64 FFiredFor = -1;
  // The entry (in FEntries) of the mark being played, which repeat mode plays again at its
  // end; -1 when unknown, as after a seek the monitor did not make.
  int FRepeatEntry = -1;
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
