#pragma once
// The slide viewer: the pictures of one folder, one at a time, with moves to the first,
// previous, next and last picture and a timed slide show. The caller sets iCaption, then
// iFolder (which can fail: the folder is missing), then shows the window modally. The window
// runs the show itself; its controls are its own, and what they show is read through the
// methods below.

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;

namespace od {

class TPictureView;

// State of the slide show.
enum TSlidePlay { sldPlaying, sldStoped, sldPaused, sldNone };

class TfrmSlideView : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSlideView(QWidget* aParent = nullptr);

  QString iCaption() const { return FCaption; }
  // The window's caption becomes "Slides - " followed by aCaption (in the language in use).
  void SetiCaption(const QString& aCaption);

  QString iFolder() const { return FFolder; }
  // Lists the folder's pictures (*.jpg, *.png, *.bmp in any letter case, by name) and shows
  // the first. A folder that cannot be listed leaves the list empty and returns false with the
  // reason in aError, for the caller to show; the window should then not be shown.
  bool SetiFolder(const QString& aFolder, QString* aError = nullptr);

  // The show's state, as the moves and the timer see it.
  int iImgIndex() const { return FImgIndex; }
  TSlidePlay iSlidePlayStatus() const { return FSlidePlayStatus; }
  int iTime() const { return FTime; }  // seconds since the last advance
  int iCount() const;                  // pictures listed
  QString iFileName(int aIndex) const; // name of listed picture aIndex

  // One tick of the show's one-second timer: what the timer calls each second, and what a
  // caller that cannot wait whole seconds calls in its place.
  void TimerTick();

  // What the window shows.
  QString CountText() const;    // the counter, "2 de 3"
  QString FileNameText() const; // the full name of the picture on view
  QImage Picture() const;       // the picture on view (null when none)
  bool isLoading() const;       // a picture is still being decoded
  // Seconds between two pictures of the show (5 to 60), as the user set them.
  int Interval() const;
  bool isTimerActive() const; // the show's one-second timer runs

signals:
  // A picture has been decoded and is on view.
  void PictureShown(const QString& aPath);

protected:
  void hideEvent(QHideEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  // The moves, from the buttons and the arrow keys. Next passes an unloadable picture over in
  // silence; the other three report it.
  void ShowFirst();
  void ShowPrior();
  void ShowNext();
  void ShowLast();
  void PlayClick();
  void PauseClick();
  void RetranslateUi();
  void ShowPicture(int aIndex, bool aReportErrors);
  void ShowCount();

  QLineEdit* FFileNameField; // the full name of the picture on view
  TPictureView* FPictureView;
  QListWidget* FPictureList; // hidden: the folder's pictures, by name
  QWidget* FControls;        // the strip of buttons below the picture
  QToolButton* FFirstButton;
  QToolButton* FPriorButton;
  QToolButton* FPlayButton;
  QToolButton* FPauseButton;
  QToolButton* FNextButton;
  QToolButton* FLastButton;
  QLabel* FCounter;       // "2 de 3"
  QSpinBox* FIntervalBox; // seconds between two pictures of the show
  QTimer* FShowTimer;     // the show's one-second timer

  QString FFolder;
  int FImgIndex = -1;
  TSlidePlay FSlidePlayStatus = sldNone;
  QString FCaption;
  int FTime = 0;
  bool FCounted = false; // the counter shows a picture's number, not "01 de N"
};

} // namespace od
