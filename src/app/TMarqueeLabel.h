#pragma once
// A one-line label whose text scrolls from right to left across it, again and again, with a
// gap before each new pass. It scrolls only while it is seen in the active window: behind the
// viewer, in a hidden tab or a window in the background it stands still and costs nothing.

#include <QString>
#include <QTimer>
#include <QWidget>

namespace od {

class TMarqueeLabel : public QWidget {
  Q_OBJECT
public:
  explicit TMarqueeLabel(QWidget* aParent = nullptr);

  void SetText(const QString& aText);
  QString Text() const { return FText; }
  // Starts and stops the scrolling; a stopped label shows its text from the left edge.
  void Start();
  void Stop();
  bool isScrolling() const { return FTimer.isActive(); }
  // How far the text has moved to the left, in pixels.
  int Offset() const { return FOffset; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  bool event(QEvent* aEvent) override;

private:
  void Step();
  // Runs the timer when scrolling is wanted and the label is seen in the active window.
  void Refresh();
  // The length of one pass, in pixels: the label's width, the text's and the gap.
  int Period() const;

  QString FText;
  QTimer FTimer;
  int FOffset = 0;
  bool FWanted = false; // scrolling asked for; the timer runs only while the label is seen
};

} // namespace od
