#include "app/TMarqueeLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace od {

namespace {
constexpr int kStepMs = 40; // 25 steps a second
constexpr int kStepPx = 1;
} // namespace

TMarqueeLabel::TMarqueeLabel(QWidget* aParent) : QWidget(aParent) {
  FTimer.setInterval(kStepMs);
  connect(&FTimer, &QTimer::timeout, this, &TMarqueeLabel::Step);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TMarqueeLabel::SetText(const QString& aText) {
  if (aText == FText) return;
  FText = aText;
  FOffset = 0;
  updateGeometry();
  update();
}

void TMarqueeLabel::Start() {
  FWanted = true;
  Refresh();
}

void TMarqueeLabel::Refresh() {
  if (FWanted && isVisible() && isActiveWindow()) {
    if (!FTimer.isActive()) FTimer.start();
  } else {
    FTimer.stop();
  }
}

void TMarqueeLabel::Stop() {
  FWanted = false;
  FTimer.stop();
  FOffset = 0;
  update();
}

int TMarqueeLabel::Period() const {
  // The text comes in at the right edge and leaves at the left one, then a gap of a few
  // blanks' worth before it comes in again.
  const QFontMetrics metrics(font());
  return width() + metrics.horizontalAdvance(FText) +
         metrics.horizontalAdvance(QStringLiteral("    "));
}

void TMarqueeLabel::Step() {
  const int period = Period();
  FOffset = period > 0 ? (FOffset + kStepPx) % period : 0;
  update();
}

QSize TMarqueeLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(FText) + 4, metrics.height() + 2};
}

QSize TMarqueeLabel::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.averageCharWidth() * 8, metrics.height() + 2};
}

void TMarqueeLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  // Stopped: from the left edge. Scrolling: from the right edge, FOffset pixels on.
  const int x = FWanted ? width() - FOffset : 0;
  painter.drawText(x, baseline, FText);
}

void TMarqueeLabel::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  Refresh();
}

void TMarqueeLabel::hideEvent(QHideEvent* aEvent) {
  // Nothing to scroll while nobody sees it: no wake-ups for a hidden tab.
  FTimer.stop();
  QWidget::hideEvent(aEvent);
}

bool TMarqueeLabel::event(QEvent* aEvent) {
  const bool done = QWidget::event(aEvent);
  // Its window's activation reaches the label as these two.
  if (aEvent->type() == QEvent::WindowActivate || aEvent->type() == QEvent::WindowDeactivate)
    Refresh();
  return done;
}

} // namespace od
