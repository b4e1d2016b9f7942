#include "playback/TMarkCheck.h"

#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "playback/PlaybackLog.h"
#include "projects/MarkInfo.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <limits>

namespace od {

namespace {

// A report further than this from where the player was predicted to be means the position was
// moved (milliseconds).
constexpr qint64 SeekTolerance = 1000;
// How far short of its target a seek may land and still count as landed on it (milliseconds).
constexpr qint64 SeekShortfall = 250;

qint64 SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The program keeps the low 32 bits of the player's 64-bit times.
int Low32(qint64 aValue) {
  return static_cast<int>(static_cast<quint32>(static_cast<quint64>(aValue)));
}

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
  CheckPointNotes();
  if (!FMonitor) return;
  CheckMarks();
}

TMarkInfo* TMarkCheck::Current() {
  if (!FMonitor || !FInfo) return nullptr;
  TMarkInfo* info = FMonitor->FHost->MonitorMarkInfo();
  return info == FInfo ? info : nullptr;
}

void TMarkCheck::ReadPoint() {
  TMonitorHost* host = FMonitor->FHost;
  FInfo = host->MonitorMarkInfo();
  if (!host->IsPlay()) return;
  qint64 position = host->GetVideoPosInMs();
  // libvlc's time moves in the steps of its reports: a pass brought by the timer takes the
  // position predicted from the latest report when that is further on.
  if (FFromTimer) position = std::max(position, FMonitor->PredictedPosition());
  // libvlc lands a seek up to a few pictures short of its target: a position that short counts
  // as the target, or a mark's start sought would read as lying before the mark, and the walk
  // would pass over it to the next mark.
  qint64& target = FMonitor->FSeekTarget;
  if (target >= 0) {
    if (position < target && target - position <= SeekShortfall)
      position = target;
    else
      target = -1;
  }
  FPoint = Low32(position);
}

void TMarkCheck::CheckPointNotes() {
  TMarkInfo* info = Current();
  if (!info) return;
  TMarkMonitor& monitor = *FMonitor;
  TMonitorHost* host = monitor.FHost;
  if (!host->IsPlay() || !monitor.Prepare(info)) return;
  TMarkProject* project = info->iProject();
  if (project->iCountNotes() <= 0) return;

  const qint64 p = FPoint;
  const auto& notes = monitor.FNotes;
  auto holds = [&](int aIndex) {
    const auto& span = notes[size_t(aIndex)];
    return span.FIni <= p && p <= span.FEnd;
  };
  auto& held = monitor.FHeld;
  held.erase(std::remove_if(held.begin(), held.end(), [&](int i) { return !holds(i); }),
             held.end());
  // Nothing changed since a scan that found the position in no window.
  if (held.empty() && p >= monitor.FFreeLo && p < monitor.FFreeHi) return;

  // The lowest index whose window holds the position decides; notes resumed from are passed
  // over. The same walk finds the free stretch around the position and the next window.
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

  project->GetPointNote(found);
  project->iPointNote()->SetisShowing(false);
  held.push_back(found);
  qCDebug(lcPlayback, "pause at=%d note=%d", FPoint, found);
  host->PointNoteShow(found);
  if (!FMonitor) return;
  if (!host->IsPlay()) monitor.Anchor(p, false);
}

void TMarkCheck::CheckMarks() {
  TMarkInfo* info = Current();
  if (!info) return;
  TMarkMonitor& monitor = *FMonitor;
  TMonitorHost* host = monitor.FHost;
  if (!host->IsPlay() || !monitor.Prepare(info)) return;

  const int p = FPoint;
  const auto& entries = monitor.FEntries;
  const size_t n = entries.size();
  qint64 boundary = -1;
  for (size_t i = 0; i < n; ++i) {
    const auto& m = entries[i];
    if (m.FIni <= p && p <= m.FFim) {
      monitor.FRepeatEntry = int(i);
      boundary = Earliest(boundary, qint64(m.FFim) + 1);
      if (!m.FMark->isShowing()) host->MarkShow(m.FIndex);
      break;
    }
    if (p <= m.FFim) {
      // Before the mark: the walk goes on; its start is where it will be announced.
      if (!m.FMark->isShowing()) boundary = Earliest(boundary, m.FIni);
      continue;
    }
    // Past the end of the mark.
    const bool last = i + 1 >= n;
    if (!last && entries[i + 1].FMark->isShowing()) continue;
    if (monitor.FRepeat && monitor.FRepeatEntry == int(i)) {
      const qint64 target = qint64(m.FIni) + TMarkMonitor::RepeatMargin;
      qCDebug(lcPlayback, "repeat from=%d end=%d to=%lld index=%d", p, m.FFim, target, m.FIndex);
      monitor.MovedTo(target);
      host->SetVideoPosInMs(target);
      boundary = qint64(m.FFim) + 1;
      break;
    }
    if (last) {
      qCDebug(lcPlayback, "end at=%d end=%d", p, m.FFim);
      info->SetiStoped(true);
      host->Stop();
      boundary = -1;
      break;
    }
    const auto& m2 = entries[i + 1];
    const qint64 target = qint64(m2.FIni) + TMarkMonitor::JumpMargin;
    qCDebug(lcPlayback, "jump from=%d end=%d to=%lld index=%d", p, m.FFim, target, m2.FIndex);
    monitor.MovedTo(target);
    monitor.FRepeatEntry = int(i + 1);
    host->SetVideoPosInMs(target);
    if (!FMonitor) return;
    // Landing inside the next mark, its end comes next; the report after the seek confirms.
    boundary = qint64(m2.FFim) + 1;
    host->MarkShow(m2.FIndex);
    break;
  }
  if (!FMonitor) return;
  monitor.FMarkBoundary = boundary;
}

// ---------------------------------------------------------------------------------------------
// TMarkMonitor

TMarkMonitor::TMarkMonitor(TMonitorHost* aHost, QObject* aParent)
    : QObject(aParent), FHost(aHost), FClock(SteadyNs) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TMarkMonitor::TimerFired);
}

TMarkMonitor::~TMarkMonitor() = default;

qint64 TMarkMonitor::PredictedPosition() const {
  if (!FAnchored || !FAnchorPlaying) return -1;
  return FAnchorPos + (FClock() - FAnchorNs) / 1000000;
}

void TMarkMonitor::Anchor(qint64 aPosition, bool aPlaying) {
  FAnchorPos = aPosition;
  FAnchorNs = FClock();
  FAnchorPlaying = aPlaying;
  FAnchored = true;
}

void TMarkMonitor::MovedTo(qint64 aPosition) {
  ForgetHeldNotes();
  FSeekTarget = aPosition;
  FFreeLo = 0;
  FFreeHi = -1;
  Anchor(aPosition, FHost->IsPlay());
}

void TMarkMonitor::TimeReported(qint64 aTime) {
  if (FAnchored) {
    const qint64 expected = FAnchorPlaying ? PredictedPosition() : FAnchorPos;
    if (std::abs(aTime - expected) > SeekTolerance) MovedByOthers();
  }
  Anchor(aTime, FHost->IsPlay());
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
    // A nested event loop (a modal window opened by a note's link) delivered a report or the
    // timer: one more pass once this one is done.
    FPassOwed = true;
    return;
  }
  QPointer<TMarkMonitor> self(this);
  FInPass = true;
  TMarkCheck pass(*this, aFromTimer);
  pass.Execute();
  if (!self) return;
  FInPass = false;
  FNextBoundary = Earliest(FNextNote, FMarkBoundary);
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
  if (!FUseTimer || FNextBoundary < 0 || !FAnchored || !FAnchorPlaying || !FHost->IsPlay()) return;
  // Whole milliseconds, rounded up, so the pass finds the position at or past the boundary.
  const qint64 aheadNs = (FNextBoundary - FAnchorPos) * 1000000 - (FClock() - FAnchorNs);
  const qint64 delay = aheadNs <= 0 ? 0 : (aheadNs + 999999) / 1000000;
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
  const qint64 from = FAnchored && !FAnchorPlaying ? FAnchorPos : FHost->GetVideoPosInMs();
  Anchor(from, FHost->IsPlay());
  Schedule();
}

void TMarkMonitor::Paused() {
  const qint64 at = FAnchored && FAnchorPlaying ? PredictedPosition() : FHost->GetVideoPosInMs();
  Anchor(at, false);
  FTimer.stop();
  FArmedDelay = -1;
}

void TMarkMonitor::Stopped() {
  FAnchored = false;
  FTimer.stop();
  FArmedDelay = -1;
}

void TMarkMonitor::Seeked(qint64 aMs) {
  MovedByOthers();
  MovedTo(aMs);
  Schedule();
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
  ForgetHeldNotes();
  FRepeatEntry = -1;
  FFreeLo = 0;
  FFreeHi = -1;
  FNextNote = -1;
  FMarkBoundary = -1;
  FNextBoundary = -1;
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

  // Walking the collections moves the project's cursors; put them back afterwards.
  const int markIndex = project->iMarkIndex();
  TMark* mark = project->iMark();
  const int noteIndex = project->iPointNoteIndex();
  TPointNote* note = project->iPointNote();

  // Names compare as GetMark compares them, and the last mark of a name wins, as there.
  QHash<QString, TMark*> byName;
  byName.reserve(FResolvedMarks);
  for (int i = 0; i < FResolvedMarks; ++i) {
    project->GetMark(i);
    byName.insert(AsciiUpper(project->iMark()->iNome()), project->iMark());
  }
  // An entry whose name matches no mark is passed over by the walk.
  FEntries.reserve(size_t(FResolvedList.size()));
  for (int i = 0; i < FResolvedList.size(); ++i) {
    TMark* m = byName.value(AsciiUpper(FResolvedList.at(i)), nullptr);
    if (m) FEntries.push_back({m->iPointIni(), m->iPointFim(), m, i});
  }
  FNotes.reserve(size_t(FResolvedNotes));
  for (int i = 0; i < FResolvedNotes; ++i) {
    project->GetPointNote(i);
    const TPointNote* n = project->iPointNote();
    FNotes.push_back({n->iPointIni(), qint64(n->iPointFim()) + NoteMargin});
  }

  if (FResolvedMarks > 0) project->GetMark(markIndex);
  project->SetiMark(mark);
  if (FResolvedNotes > 0) project->GetPointNote(noteIndex);
  project->SetiPointNote(note);
}

} // namespace od
