#include "windows/WindowLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace od {

namespace {

// One past the right and bottom edges.
int RightOf(const QRect& aRect) {
  return aRect.x() + aRect.width();
}
int BottomOf(const QRect& aRect) {
  return aRect.y() + aRect.height();
}

// aStart moved so that a span of aLength starting there lies within [aLow, aHigh); a span
// longer than that starts at aLow.
int Fit(int aStart, int aLength, int aLow, int aHigh) {
  return qMax(aLow, qMin(aStart, aHigh - aLength));
}

qint64 ClientArea(const QRect& aFrameRect, const QMargins& aFrame) {
  if (aFrameRect.isEmpty()) return -1;
  const QSize client = aFrameRect.size().shrunkBy(aFrame);
  return qint64(client.width()) * client.height();
}

} // namespace

QSize FrameSize(const QSize& aClient, const QMargins& aFrame) {
  return aClient.grownBy(aFrame);
}

QSize ClientRoom(const QRect& aArea, const QMargins& aFrame) {
  return aArea.size().shrunkBy(aFrame).expandedTo(QSize(0, 0));
}

QRect MainWindowFrame(const QRect& aArea, const QSize& aClient, const QMargins& aFrame) {
  const QSize outer = FrameSize(aClient, aFrame).boundedTo(aArea.size());
  return QRect(QPoint(RightOf(aArea) - outer.width(), BottomOf(aArea) - outer.height()), outer);
}

QRect CentredFrame(const QRect& aAnchor, const QSize& aOuter, const QRect& aArea) {
  const QSize outer = aOuter.boundedTo(aArea.size());
  const int x = aAnchor.x() + (aAnchor.width() - outer.width()) / 2;
  const int y = aAnchor.y() + (aAnchor.height() - outer.height()) / 2;
  return QRect(FittedPlace(aArea, QPoint(x, y), outer), outer);
}

QPoint FittedPlace(const QRect& aArea, const QPoint& aPos, const QSize& aSize) {
  return QPoint(Fit(aPos.x(), aSize.width(), aArea.x(), RightOf(aArea)),
                Fit(aPos.y(), aSize.height(), aArea.y(), BottomOf(aArea)));
}

TWindowLayout LayOutWindows(const TLayoutRequest& aRequest) {
  TWindowLayout out;
  const QRect& area = aRequest.area;
  const QMargins& frame = aRequest.frame;
  if (area.isEmpty()) return out;
  const bool hasMain = !aRequest.main.preferred.isEmpty();

  out.panel =
      QRect(area.topLeft(), FrameSize(aRequest.panel.preferred, frame).boundedTo(area.size()));
  // Without a main window, an empty one in the bottom right corner leaves the whole height.
  out.main = hasMain ? MainWindowFrame(area, aRequest.main.preferred, frame)
                     : QRect(RightOf(area), BottomOf(area), 0, 0);

  const QSize most = FrameSize(aRequest.viewer.preferred, frame);
  const QSize least = FrameSize(aRequest.viewer.minimum, frame);
  const int left = RightOf(out.panel);
  // The viewer's frame in aRegion, as large as its preferred size allows; empty when the region
  // cannot hold its minimum.
  const auto within = [&](int aWidth, int aHeight) {
    if (aWidth < least.width() || aHeight < least.height() || aWidth <= 0 || aHeight <= 0)
      return QRect();
    return QRect(QPoint(left, area.y()), most.boundedTo(QSize(aWidth, aHeight)));
  };
  if (!out.main.intersects(out.panel)) {
    const QRect above = within(RightOf(area) - left, out.main.y() - area.y());
    const QRect beside = within(out.main.x() - left, area.height());
    if (!above.isEmpty() || !beside.isEmpty()) {
      out.viewer = ClientArea(beside, frame) > ClientArea(above, frame) ? beside : above;
      return out;
    }
  }

  // No room for the three: the panel and the viewer share the area, the viewer right of the
  // panel. Only a screen narrower than both minimum widths makes it overlap the panel.
  const int width =
      qMin(qMin(most.width(), qMax(RightOf(area) - left, least.width())), area.width());
  const int height = qMin(most.height(), area.height());
  out.viewer = QRect(Fit(left, width, area.x(), RightOf(area)), area.y(), width, height);
  out.minimiseMain = hasMain;
  return out;
}

// ---- On live windows ----------------------------------------------------------------------

QMargins FrameMargins(const QWidget* aWindow) {
  if (!aWindow) return {};
  const QRect frame = aWindow->frameGeometry();
  const QRect client = aWindow->geometry();
  return QMargins(qMax(0, client.left() - frame.left()), qMax(0, client.top() - frame.top()),
                  qMax(0, frame.right() - client.right()),
                  qMax(0, frame.bottom() - client.bottom()));
}

QRect AvailableArea(const QWidget* aWindow) {
  const QScreen* screen = aWindow ? aWindow->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

TWindowWish WishOf(const QWidget* aWindow) {
  const QSize minimum = aWindow->minimumSizeHint().expandedTo(aWindow->minimumSize());
  QSize preferred = aWindow->sizeHint();
  if (!preferred.isValid()) preferred = aWindow->size();
  return {preferred.expandedTo(minimum), minimum};
}

void PlaceWindow(QWidget* aWindow, const QRect& aFrameRect, const QMargins& aFrame) {
  aWindow->resize(aFrameRect.size().shrunkBy(aFrame));
  aWindow->move(aFrameRect.topLeft());
}

void CentreOnWindow(QWidget* aWindow, const QWidget* aAnchor) {
  if (!aWindow || !aAnchor) return;
  const QMargins anchorFrame = FrameMargins(aAnchor);
  // A minimised window keeps its geometry; a maximised one comes back to its normal one.
  const QRect anchor = (aAnchor->isMaximized() || aAnchor->isFullScreen())
                           ? aAnchor->normalGeometry().marginsAdded(anchorFrame)
                           : aAnchor->geometry().marginsAdded(anchorFrame);
  const QRect area = AvailableArea(aAnchor);
  if (area.isEmpty()) return;
  // A window not framed yet will be framed as the anchor is.
  QMargins frame = FrameMargins(aWindow);
  if (frame.isNull()) frame = anchorFrame;
  const QSize room = ClientRoom(area, frame);
  if (aWindow->width() > room.width() || aWindow->height() > room.height())
    aWindow->resize(aWindow->size().boundedTo(room));
  aWindow->move(CentredFrame(anchor, FrameSize(aWindow->size(), frame), area).topLeft());
}

} // namespace od
