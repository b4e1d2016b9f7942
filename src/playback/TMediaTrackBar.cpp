/*
 * A horizontal slider that shows the marks and ticks of a media over its groove and turns mouse
 * input into seek requests. Spans come from a play-list model or straight from SetMarks; a change
 * to spans, ticks or seen flags marks a cached picture stale, and the next paint rebuilds it in
 * pixels. Press, drag and release move the thumb at once and emit SeekRequested, the drag at a
 * limited rate, while positions given to SetPosition during a drag are dropped. The wheel emits
 * StepRequested and leaves the thumb alone. The mapping between values and pixels goes through
 * Geometry, so painting, clicks and tips agree.
 */
#include "playback/TMediaTrackBar.h"

#include "common/TimeFormat.h"
#include "windows/PlainText.h"
#include "windows/PlayListModel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <vector>

namespace od {

namespace {

// A steady clock does not jump when the system time is changed, so the drag interval measured with
// it cannot turn negative or stretch.
qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

TMediaTrackBar::TMediaTrackBar(QWidget* aParent)
    : QSlider(Qt::Horizontal, aParent), FClock(SteadyMs) {
  // A provisional range until SetLength gives the real maximum; TipAt shows no time while
  // FLengthKnown is unset.
  setRange(0, 10000000);
  setValue(9000000);
  setPageStep(5000);
  setSingleStep(1000);
  // Tab reaches the bar, so that a screen reader says where the lesson is; a click never gives
  // it the focus.
  setFocusPolicy(Qt::TabFocus);
  // Moves must arrive with no button held too, for FollowTip to keep an open tip up to date.
  setMouseTracking(true);
  FPendingSeek = new QTimer(this);
  FPendingSeek->setSingleShot(true);
  connect(FPendingSeek, &QTimer::timeout, this, &TMediaTrackBar::DragSeek);
}

// While the user drags, a reported position would pull the thumb away from the mouse.
void TMediaTrackBar::SetPosition(int aPosition) {
  if (!FDragging) setValue(aPosition);
}

// Drops the connections to the previous model first, so setting the same model again does not
// connect it twice. Null detaches the bar and leaves it without spans. An empty role list in
// dataChanged means that any role may have changed, so both readers run.
void TMediaTrackBar::SetPlayList(const TPlayListModel* aModel) {
  if (FPlayList) disconnect(FPlayList, nullptr, this, nullptr);
  FPlayList = aModel;
  if (aModel) {
    connect(aModel, &QAbstractItemModel::modelReset, this, &TMediaTrackBar::ReadSpans);
    connect(aModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& aRoles) {
              if (aRoles.isEmpty() || aRoles.contains(TPlayListModel::SeenRole)) ReadSeen();
              if (aRoles.isEmpty() || aRoles.contains(TPlayListModel::CurrentRole)) ReadCurrent();
            });
  }
  ReadSpans();
}

// Entries without a resolved mark get no span, so span and entry indexes differ: with entries 0,
// 1, 2 and 1 unresolved, FSpanEntries is {0, 2} and span 1 stands for entry 2. The spans must be
// in place before ReadSeen and ReadCurrent, which work through this mapping.
void TMediaTrackBar::ReadSpans() {
  FSpans.clear();
  FSpanEntries.clear();
  if (const TPlayListModel* list = FPlayList) {
    for (int i = 0; i < list->Count(); ++i) {
      const TPlayListEntry& entry = list->Entry(i);
      if (!entry.FResolved) continue;
      FSpans.append({entry.FIni, entry.FFim, entry.FMarkName});
      FSpanEntries.append(i);
    }
  }
  FCurrentSpan = -1;
  ReadSeen();
  ReadCurrent();
  // Set here as well because ReadSeen returns early when the flags are equal, although the spans
  // themselves may have moved.
  FPictureStale = true;
  update();
}

void TMediaTrackBar::ReadSeen() {
  QList<bool> seen(FSpans.size(), false);
  if (FPlayList)
    for (int i = 0; i < FSpanEntries.size(); ++i)
      seen[i] = FPlayList->isSeen(FSpanEntries.at(i));
  if (seen == FSpanSeen) return;
  FSpanSeen = seen;
  FPictureStale = true;
  update();
}

void TMediaTrackBar::ReadCurrent() {
  if (!FPlayList) return;
  // indexOf gives -1 when the current entry has no span, which removes the highlight.
  SetCurrentSpan(int(FSpanEntries.indexOf(FPlayList->Current())));
}

void TMediaTrackBar::SetMarks(const QList<TSpan>& aSpans, const QList<TTick>& aTicks) {
  // Must come first: it empties the spans, and it stops a model's later signals from replacing
  // those set below.
  SetPlayList(nullptr);
  FSpans = aSpans;
  FSpanSeen = QList<bool>(FSpans.size(), false);
  FTicks = aTicks;
  FCurrentSpan = -1;
  FPictureStale = true;
  update();
}

void TMediaTrackBar::SetTicks(const QList<TTick>& aTicks) {
  FTicks = aTicks;
  FPictureStale = true;
  update();
}

QStringList TMediaTrackBar::Seen() const {
  QStringList names;
  for (int i = 0; i < FSpans.size(); ++i)
    if (isSeen(i)) names << FSpans.at(i).FName;
  return names;
}

bool TMediaTrackBar::isSeen(int aSpan) const {
  return aSpan >= 0 && aSpan < FSpanSeen.size() && FSpanSeen.at(aSpan);
}

void TMediaTrackBar::SetCurrentSpan(int aIndex) {
  if (aIndex == FCurrentSpan) return;
  // The picture stays valid: the current span is not part of it but is painted on top.
  FCurrentSpan = aIndex;
  update();
}

// Positions refer to the middle of the handle, so its width is taken off the groove. With a groove
// at 0 of width 210 and a handle of 10, FLeft is 5 and FSpan 200; in a range of 0 to 1000, value
// 500 lies at x 105.
TMediaTrackBar::TGeometry TMediaTrackBar::Geometry() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  return {groove.x() + handle.width() / 2, qMax(1, groove.width() - handle.width()),
          option.upsideDown};
}

int TMediaTrackBar::ValueAt(int aX) const {
  const TGeometry g = Geometry();
  return QStyle::sliderValueFromPosition(minimum(), maximum(), aX - g.FLeft, g.FSpan,
                                         g.FUpsideDown);
}

int TMediaTrackBar::XAt(int aValue) const {
  return XAt(aValue, Geometry());
}

// Takes a ready geometry so that loops over marks ask the style once. A value outside the range is
// pinned to the nearer end, so a mark running past the length is drawn up to the end.
int TMediaTrackBar::XAt(int aValue, const TGeometry& g) const {
  return g.FLeft + QStyle::sliderPositionFromValue(minimum(), maximum(),
                                                   qBound(minimum(), aValue, maximum()), g.FSpan,
                                                   g.FUpsideDown);
}

// Overlapping marks all give their names, one to a line, and both end pixels count as inside.
QString TMediaTrackBar::NamesAt(int aX) const {
  QStringList names;
  const int slack = 3; // pixels: ticks are thin
  const TGeometry g = Geometry();
  for (int i = 0; i < FSpans.size(); ++i) {
    const TSpan& span = FSpans.at(i);
    if (aX >= XAt(span.FIni, g) && aX <= XAt(span.FFim, g))
      names << (isSeen(i) ? QStringLiteral("✓ ") + span.FName : span.FName);
  }
  for (const TTick& tick : FTicks)
    if (qAbs(aX - XAt(tick.FIni, g)) <= slack) names << tick.FName;
  return names.join(u'\n');
}

void TMediaTrackBar::SetLength(int aLength) {
  setMaximum(aLength);
  FLengthKnown = true;
}

QString TMediaTrackBar::TipAt(int aX) const {
  QStringList lines;
  if (FLengthKnown) lines << FormatTime(ValueAt(aX), FTimeFormat);
  const QString names = NamesAt(aX);
  lines << (names.isEmpty() ? toolTip() : names);
  // Without a known length, names or a general tool tip, the result is empty, and QToolTip shows
  // nothing for an empty text.
  lines.removeAll(QString());
  return lines.join(u'\n');
}

void TMediaTrackBar::FollowTip(const QMouseEvent* aEvent) {
  // The first tip is opened by event() after the usual delay; a move just updates one already
  // showing.
  if (!QToolTip::isVisible()) return;
  const QPoint at = aEvent->position().toPoint();
  QToolTip::showText(mapToGlobal(at), PlainToolTip(TipAt(at.x())), this);
}

void TMediaTrackBar::keyPressEvent(QKeyEvent* aEvent) {
  // Passed on to the parent: the slider's own key handling would move the thumb without a seek.
  aEvent->ignore();
}

void TMediaTrackBar::mousePressEvent(QMouseEvent* aEvent) {
  if (aEvent->button() != Qt::LeftButton) {
    aEvent->ignore();
    return;
  }
  // Set before the seek is emitted, so a position reported in response does not move the thumb.
  FDragging = true;
  setSliderDown(true);
  setValue(ValueAt(aEvent->position().toPoint().x()));
  FPendingSeek->stop();
  FLastSeekAt = FClock();
  emit SeekRequested(value());
  aEvent->accept();
}

void TMediaTrackBar::mouseMoveEvent(QMouseEvent* aEvent) {
  FollowTip(aEvent);
  if (!FDragging) {
    aEvent->ignore();
    return;
  }
  setValue(ValueAt(aEvent->position().toPoint().x()));
  // Limits the seeks of a drag without losing the last place. If the interval were 100 ms, a move
  // 30 ms after the last seek would start the timer for 70 ms; further moves until then shift the
  // thumb alone, and DragSeek sends the value current when it fires.
  const qint64 since = FClock() - FLastSeekAt;
  if (FLastSeekAt < 0 || since >= kDragSeekInterval)
    DragSeek();
  else if (!FPendingSeek->isActive())
    FPendingSeek->start(int(kDragSeekInterval - since));
  aEvent->accept();
}

void TMediaTrackBar::mouseReleaseEvent(QMouseEvent* aEvent) {
  if (!FDragging || aEvent->button() != Qt::LeftButton) {
    aEvent->ignore();
    return;
  }
  setValue(ValueAt(aEvent->position().toPoint().x()));
  // The release seeks at once whatever the interval, so the pending seek would be a duplicate.
  FPendingSeek->stop();
  FDragging = false;
  setSliderDown(false);
  emit SeekRequested(value());
  aEvent->accept();
}

void TMediaTrackBar::wheelEvent(QWheelEvent* aEvent) {
  // One notch is 15 degrees, 120 eighths; the slider's own stepping would move the thumb with
  // no seek.
  FWheelRest += aEvent->angleDelta().y();
  // The remainder is kept for fine-grained wheels: three deltas of 50 add up to 150, giving one
  // step and a rest of 30. Division truncates towards zero, so -150 gives -1 and -30.
  const int steps = FWheelRest / 120;
  FWheelRest -= steps * 120;
  if (steps != 0) emit StepRequested(steps);
  aEvent->accept();
}

void TMediaTrackBar::DragSeek() {
  if (!FDragging) return;
  // A seek made now overtakes one left pending: it would follow within the interval.
  FPendingSeek->stop();
  FLastSeekAt = FClock();
  emit SeekRequested(value());
}

bool TMediaTrackBar::event(QEvent* aEvent) {
  if (aEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(aEvent);
    QToolTip::showText(help->globalPos(), PlainToolTip(TipAt(help->pos().x())), this);
    return true;
  }
  return QSlider::event(aEvent);
}

// Works out the runs and tick places once, together with the geometry, size and range they hold
// for; paintEvent compares these to decide on a rebuild.
void TMediaTrackBar::MakePicture(const TGeometry& aGeometry) {
  FPicture = TPicture{aGeometry, size(), minimum(), maximum(), {}, {}, {}};
  FPictureStale = false;
  const int w = width();
  const int h = height();
  if (w <= 0) return;
  // A third of the bar's height: seen at a glance, and still clear of the thumb's middle.
  const int band = qMax(5, h / 3);
  // Each span covers the pixels inside its ends, which leaves a hair of a gap between
  // neighbours; a pixel is painted once, however many spans cover it, green when a seen mark
  // covers it.
  enum : char { kBare, kMark, kSeen };
  std::vector<char> covered(size_t(w), kBare);
  for (int i = 0; i < FSpans.size(); ++i) {
    const TSpan& span = FSpans.at(i);
    const char kind = isSeen(i) ? kSeen : kMark;
    const int x1 = XAt(span.FIni, aGeometry);
    // A very short mark still gets two pixels: with both ends at 100, x2 is 103 and pixels 101 and
    // 102 are covered. Neighbours 100 to 150 and 150 to 200 leave pixel 150 bare.
    const int x2 = qMax(x1 + 3, XAt(span.FFim, aGeometry));
    for (int x = qMax(0, x1 + 1); x < qMin(w, x2); ++x)
      covered[size_t(x)] = std::max(covered[size_t(x)], kind);
  }
  // Joins equal neighbouring pixels into rectangles. As the runs do not overlap, the translucent
  // colours are not laid over each other, which would darken shared stretches.
  for (int x = 0; x < w;) {
    const char kind = covered[size_t(x)];
    if (kind == kBare) {
      ++x;
      continue;
    }
    const int from = x;
    while (x < w && covered[size_t(x)] == kind)
      ++x;
    (kind == kSeen ? FPicture.FSeenRuns : FPicture.FRuns)
        .append(QRect(from, h - band - 1, x - from, band));
  }
  std::vector<bool> ticked(size_t(w), false);
  for (const TTick& tick : std::as_const(FTicks)) {
    const int x = XAt(tick.FIni, aGeometry);
    if (x < -1 || x > w) continue; // out of sight, pen width included
    if (x >= 0 && x < w) {
      // Ticks falling on the same pixel are drawn once.
      if (ticked[size_t(x)]) continue;
      ticked[size_t(x)] = true;
    }
    FPicture.FTickXs.append(x);
  }
}

void TMediaTrackBar::paintEvent(QPaintEvent* aEvent) {
  QSlider::paintEvent(aEvent);
  if (FSpans.isEmpty() && FTicks.isEmpty()) return;
  const TGeometry geometry = Geometry();
  // A moving thumb changes none of these, so repaints during playback reuse the picture.
  if (FPictureStale || !(FPicture.FGeometry == geometry) || FPicture.FSize != size() ||
      FPicture.FMinimum != minimum() || FPicture.FMaximum != maximum())
    MakePicture(geometry);
  QPainter painter(this);
  const int h = height();
  const int band = qMax(5, h / 3);
  const QColor highlight = palette().color(QPalette::Highlight);
  // A mark seen to its end is green: the part of the lesson already watched.
  const QColor seen(0x2e, 0x8b, 0x3e);
  const auto faint = [](QColor aColour) {
    aColour.setAlpha(150);
    return aColour;
  };
  for (const QRect& run : std::as_const(FPicture.FRuns))
    painter.fillRect(run, faint(highlight));
  for (const QRect& run : std::as_const(FPicture.FSeenRuns))
    painter.fillRect(run, faint(seen));
  if (FCurrentSpan >= 0 && FCurrentSpan < FSpans.size()) {
    // The mark played stands out by its colour and by a dark edge.
    const TSpan& current = FSpans[FCurrentSpan];
    const QColor colour = isSeen(FCurrentSpan) ? seen : highlight;
    const int x1 = XAt(current.FIni, geometry);
    const int x2 = qMax(x1 + 3, XAt(current.FFim, geometry));
    // The same pixels MakePicture covers: ends 100 and 150 give a start of 101 and a width of 49.
    const QRect span(x1 + 1, h - band - 1, x2 - x1 - 1, band);
    painter.fillRect(span, colour);
    painter.setPen(QPen(colour.darker(200), 1));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to keep the edge within the span.
    painter.drawRect(span.adjusted(0, 0, -1, -1));
  }
  // Ticks come last and hang from the top edge, while the marks lie along the bottom.
  painter.setPen(QPen(QColor(0xd0, 0x60, 0x10), 2));
  for (const int x : std::as_const(FPicture.FTickXs))
    painter.drawLine(x, 1, x, band + 1);
}

} // namespace od
