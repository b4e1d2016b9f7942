#pragma once
// What the viewer shows over the video in full screen, where the follow-along panel is hidden
// behind it: the point note the player paused at (its name, text and links) and, for a few
// seconds, the name of the mark just entered.
//
// Each is a small window of its own, frameless, over the viewer: the video is a native window
// that no sibling widget can cover. Texts are plain text. A link opens by a click, by Enter on
// its button or by its number key; Space asks to go on playing, as in the viewer.

#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace od {

class TFullScreenOverlay : public QWidget {
  Q_OBJECT
public:
  // aViewer: the window it stands over. aNote: the note box (it takes the keyboard, for its
  // links); else the mark banner (never takes the keyboard, hides by itself).
  TFullScreenOverlay(QWidget* aViewer, bool aNote);

  // The note box: shown at the bottom of aArea (global coordinates), with the note's text
  // (aLines: its lines) and aLinks as buttons.
  void ShowNote(const QString& aName, const QStringList& aLines, const QStringList& aLinks,
                const QRect& aArea);
  // The banner: shown at the top of aArea for BannerMs.
  void ShowMark(const QString& aName, const QRect& aArea);

  // The viewer moved or changed size: shown, it takes its place again over aArea.
  void Follow(const QRect& aArea);

  QString Name() const;
  QString Text() const;
  QStringList Links() const;

  static constexpr int BannerMs = 3000;

signals:
  void LinkActivated(const QString& aName);
  void PauseRequested();

private:
  void Place(const QRect& aArea, bool aBottom);

  bool FNote;
  QLabel* FName;
  QLabel* FText;
  QWidget* FLinks;
  QVBoxLayout* FLinksLayout;
  QTimer* FHide;
};

} // namespace od
