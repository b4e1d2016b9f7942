#pragma once
// The video surface: draws the picture the player presents, as large as it fits with the
// media's own shape, centred on black (bars above and below, or beside it). It keeps the picture
// it shows, so that it draws it again at any size, in or out of full screen, without the player.
//
// With OpenGL on a graphics card (an X11 or Wayland desktop) the picture's three planes go to
// the card as textures and a shader turns them into colours and scales them; elsewhere (Qt's
// offscreen platform, a compositor that offers no OpenGL, OpenGL drawn by the processor as under
// Xvfb, or OD_VIDEO_SOFTWARE=1 in the environment) the picture is turned into RGB on the
// processor and painted scaled. Widgets placed over it are drawn over the picture. Called on the
// UI thread only.

#include "playback/TVideoPicture.h"

#include <QImage>
#include <QWidget>

namespace od {

class TVideoGlView;

class TVideoSurface : public QWidget {
  Q_OBJECT
public:
  enum class TDrawing { OpenGL, Software };

  explicit TVideoSurface(QWidget* aParent = nullptr);
  ~TVideoSurface() override;

  // How this process draws pictures, decided when the first surface is made.
  static TDrawing Drawing();

  // Shows aPicture from now on, in the shape aShape (the picture's size with its pixels' aspect
  // applied; an empty one: the picture's own size).
  void ShowPicture(const TVideoPicture& aPicture, const QSize& aShape);
  // Black from now on.
  void Clear();
  const TVideoPicture& Picture() const { return FPicture; }
  QSize Shape() const;

  // The part of an area of aArea that a picture of shape aShape takes: as large as it fits,
  // centred, in whole pixels. Empty for an empty shape.
  static QRect PictureRect(const QSize& aArea, const QSize& aShape);

signals:
  // A click with the left button on the surface.
  void OnClick();
  // A double click with the left button (its first click has been reported as a click).
  void OnDblClick();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;

private:
  friend class TVideoGlView;
  TVideoPicture FPicture;
  QSize FShape;
  // The software drawing's RGB picture, made when first painted, and the picture it is of.
  QImage FImage;
  TVideoPicture FImageOf;
  TVideoGlView* FGl = nullptr;
  bool FPressed = false;
};

} // namespace od
