#pragma once
// The title-bar frame across the top of the main window: the logo, the title panel (a
// horizontal gradient carrying the maker's name and motto in white) and the close button "X".
// The frame only says what the user did; the window decides what follows.

#include <QWidget>

class QLabel;
class QToolButton;

namespace od {

// The gradient panel. A left press followed by a drag asks for a move; a double click asks for
// the border to be toggled. Moving only once the mouse has moved keeps double clicks reaching
// the panel (a move started on the press hands the mouse to the window manager).
class TTitlePanel : public QWidget {
  Q_OBJECT
public:
  explicit TTitlePanel(QWidget* aParent = nullptr);

  // The maker's name, in bold, and the motto after it.
  void SetTexts(const QString& aMaker, const QString& aMotto);

signals:
  void MoveRequested();
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;

private:
  QLabel* FMaker;
  QLabel* FMotto;
  QPoint FPressAt;
  bool FPressed = false;
};

class TFrameTop : public QWidget {
  Q_OBJECT
public:
  explicit TFrameTop(QWidget* aParent = nullptr);

signals:
  // A drag on the title panel.
  void MoveRequested();
  // A double click on the title panel.
  void TitleDoubleClicked();
  // The close button "X" clicked.
  void CloseRequested();

protected:
  void changeEvent(QEvent* aEvent) override;

private:
  void RetranslateUi();

  QLabel* FLogo;
  TTitlePanel* FTitle;
  QToolButton* FCloseButton;
};

} // namespace od
