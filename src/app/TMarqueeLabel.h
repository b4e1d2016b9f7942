#pragma once
// A one-line label whose text scrolls from right to left, with a gap between the end of the
// text and its next start, for a text that may not fit where it is shown.

#include <QString>
#include <QTimer>
#include <QWidget>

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

private:
  void Step();
  // The width of the text and the gap after it: the length of one turn, in pixels.
  int Period() const;

  QString FText;
  QTimer FTimer;
  int FOffset = 0;
  bool FWanted = false; // scrolling asked for; the timer runs only while the label is seen
};
