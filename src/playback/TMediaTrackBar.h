#pragma once
// The viewer's track bar: the play position in milliseconds, with the marks of the play list
// drawn as spans along the groove (read from the play list it is given, TPlayListModel, by entry
// index) and the point notes as ticks. Its tooltip follows the mouse:
// the time under it (once the media's length is known), then the names of the marks and notes
// there, else the bar's own help.
//
// A press puts the thumb at the pressed point and asks for a seek there; dragging on asks for
// seeks at most every ~100 ms, so the picture follows; the release asks for one exact seek.
// While the user drags, positions set from outside (time reports) do not move the thumb.
// A turn of the wheel asks for a step forward (away from the user) or back, per notch.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSlider>
#include <QString>
#include <functional>

class QTimer;

namespace od {

class TPlayListModel;

class TMediaTrackBar : public QSlider {
  Q_OBJECT
public:
  struct TSpan {
    int FIni; // ms
    int FFim; // ms
    QString FName;
  };
  struct TTick {
    int FIni; // ms
    QString FName;
  };

  explicit TMediaTrackBar(QWidget* aParent = nullptr);

  // The play position, in ms; ignored while the user drags the thumb.
  void SetPosition(int aPosition);
  int Position() const { return value(); }

  // The play list the spans follow from now on (not owned): span i is the i-th entry that names
  // a mark, in play order; the current entry's span stands out; a seen entry's span is drawn
  // green and its name under the mouse carries a check mark. Null: the spans SetMarks gives.
  void SetPlayList(const TPlayListModel* aModel);
  // Spans of a bar that follows no play list (none seen), and the ticks.
  void SetMarks(const QList<TSpan>& aSpans, const QList<TTick>& aTicks);
  void SetTicks(const QList<TTick>& aTicks);
  const QList<TSpan>& Spans() const { return FSpans; }
  const QList<TTick>& Ticks() const { return FTicks; }
  // The names of the spans seen, in their order.
  QStringList Seen() const;
  bool isSeen(int aSpan) const;
  // The span that stands out (the mark being played); -1 for none. A bar that follows a play
  // list takes it from there.
  void SetCurrentSpan(int aIndex);
  int CurrentSpan() const { return FCurrentSpan; }
  // The names under horizontal position aX (widget pixels): spans and ticks, one per line.
  QString NamesAt(int aX) const;
  // The position, in ms, that horizontal position aX stands for.
  int ValueAt(int aX) const;
  // The media's length, in ms: the bar's maximum, and the times under the mouse are shown
  // from now on.
  void SetLength(int aLength);
  // How times are written (FormatTime, common/TimeFormat.h); "hh:mm:ss" unless set.
  void SetTimeFormat(const QString& aFormat) { FTimeFormat = aFormat; }
  // The tooltip at horizontal position aX: the time there (once the length is known) and the
  // names there (NamesAt), one per line; the bar's own tooltip where nothing is named.
  QString TipAt(int aX) const;
  bool isDragging() const { return FDragging; }

  // The least time between two seeks while dragging, in ms.
  static constexpr int kDragSeekInterval = 100;

  // Milliseconds of a steady clock, which spaces the seeks of a drag; replaceable in tests.
  using TClock = std::function<qint64()>;
  void SetClock(TClock aClock) { FClock = std::move(aClock); }

signals:
  // The user asks to play from aPosition (ms).
  void SeekRequested(int aPosition);
  // The wheel turned aSteps notches: positive forward, negative back.
  void StepRequested(int aSteps);

protected:
  // The bar's own keys are the window's: Left and Right seek the player, and the bar shows
  // where it went (a slider's Home, End and arrows would move the handle alone).
  void keyPressEvent(QKeyEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void paintEvent(QPaintEvent* aEvent) override;
  bool event(QEvent* aEvent) override;

private:
  // Where values lie along the groove: the pixel of the minimum (the handle's centre there),
  // the pixels from minimum to maximum, and the direction.
  struct TGeometry {
    int FLeft;
    int FSpan;
    bool FUpsideDown;
    bool operator==(const TGeometry&) const = default;
  };
  TGeometry Geometry() const;
  int XAt(int aValue) const;
  int XAt(int aValue, const TGeometry& aGeometry) const;
  // What paintEvent draws of the marks, worked out once for the marks, the size and the range
  // it was made for: the pixels the spans cover as runs (however many spans share a pixel) and
  // the columns of the ticks, one each.
  struct TPicture {
    TGeometry FGeometry{0, 0, false};
    QSize FSize;
    int FMinimum = 0;
    int FMaximum = 0;
    QList<QRect> FRuns;
    QList<QRect> FSeenRuns;
    QList<int> FTickXs;
  };
  void MakePicture(const TGeometry& aGeometry);
  void DragSeek();
  // The spans, the seen ones and the current one, as the play list says.
  void ReadSpans();
  void ReadSeen();
  void ReadCurrent();
  // A tooltip on the screen follows the mouse to aEvent's place.
  void FollowTip(const QMouseEvent* aEvent);

  QList<TSpan> FSpans;
  QList<TTick> FTicks;
  int FCurrentSpan = -1;
  // The play list followed; the entry index of each span and whether it is seen.
  QPointer<const TPlayListModel> FPlayList;
  QList<int> FSpanEntries;
  QList<bool> FSpanSeen;
  TPicture FPicture;
  bool FPictureStale = true;
  bool FDragging = false;
  TClock FClock;
  // The clock when the last seek of a drag was asked for; -1 before the first.
  qint64 FLastSeekAt = -1;
  QTimer* FPendingSeek;
  bool FLengthKnown = false;
  QString FTimeFormat = QStringLiteral("hh:mm:ss");
  // Wheel turns not yet a whole notch (fine-grained wheels and touchpads), in eighths of a
  // degree.
  int FWheelRest = 0;
};

} // namespace od
