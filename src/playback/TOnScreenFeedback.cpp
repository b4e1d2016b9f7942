#include "playback/TOnScreenFeedback.h"

#include "windows/DesignScale.h"
#include "windows/PlainText.h"

#include <QTimer>

namespace od {

namespace {

// Light text on a dark, see-through ground; without a compositor the ground is plain black,
// which reads as well.
const char* kStyle = R"(
QLabel#lblFeedback { background: rgba(0, 0, 0, 170); color: #ffffff; border-radius: 6px; }
)";

} // namespace

TOnScreenFeedback::TOnScreenFeedback(QWidget* aViewer)
    : QLabel(aViewer, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("lblFeedback"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setStyleSheet(QString::fromLatin1(kStyle));
  const int h = ScaledX(12, this);
  const int v = ScaledY(6, this);
  setContentsMargins(h, v, h, v);
  QFont big = font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  setFont(big);
  FHide = new QTimer(this);
  FHide->setSingleShot(true);
  connect(FHide, &QTimer::timeout, this, &QWidget::hide);
}

void TOnScreenFeedback::ShowText(const QString& aText, const QRect& aArea, int aMs) {
  // Paths and track names from the media: a line's worth at most.
  setText(ShownLine(aText));
  Place(aArea);
  show();
  raise();
  FHide->start(aMs);
}

void TOnScreenFeedback::Place(const QRect& aArea) {
  const int margin = ScaledX(16, this);
  // Each line whole as long as it fits, wrapped within the video's width when it does not.
  const QMargins pad = contentsMargins();
  int line = 0;
  for (const QString& part : text().split(u'\n'))
    line = qMax(line, fontMetrics().horizontalAdvance(part));
  const int widest = qMax(ScaledX(120, this), aArea.width() - 2 * margin);
  const int width = qMin(line + pad.left() + pad.right() + 2, widest);
  resize(width, heightForWidth(width));
  move(aArea.left() + margin, aArea.top() + ScaledY(16, this));
}

void TOnScreenFeedback::Follow(const QRect& aArea) {
  if (isVisible()) Place(aArea);
}

} // namespace od
