#pragma once
// A picture view: shows one picture scaled up or down to fit the view, its proportions kept,
// centred, over the window's own background. Pictures are decoded off the UI thread, so a huge
// or slow file never freezes the window; pictures larger than the screen are decoded at
// screen size. Its context menu holds one command, to load a picture from a file.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>

class QAction;

namespace od {

class TPictureView : public QWidget {
  Q_OBJECT
public:
  explicit TPictureView(QWidget* aParent = nullptr);

  // Starts loading aPath. The picture shown changes only once the file has been decoded; a
  // file that cannot be decoded leaves the picture as it was and, when aReportErrors, tells the
  // user why. A newer Load supersedes one still running (its result is dropped).
  void Load(const QString& aPath, bool aReportErrors);
  // True while the latest Load is running.
  bool isLoading() const { return FLoading; }

  QImage Picture() const { return FPicture; }
  // The file the picture shown came from ("" when none or set directly).
  QString PictureFile() const { return FPictureFile; }
  void SetPicture(const QImage& aPicture);
  void ClearPicture();

  // The rectangle the picture is drawn into, in widget coordinates (empty without a picture).
  QRect PictureRect() const;

  // Opens the file dialog and loads the chosen picture, reporting failures.
  void LoadFromFileDialog();

signals:
  // The latest Load has finished: aOk with the picture shown, else with the decoder's reason.
  void LoadFinished(const QString& aPath, bool aOk, const QString& aError);

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  QAction* FLoadAction;
  void Finish(int aRequest, const QString& aPath, const QImage& aPicture, const QString& aError,
              bool aReportErrors);

  QImage FPicture;
  QString FPictureFile;
  QPixmap FScaled;  // FPicture at the size last drawn
  int FRequest = 0; // number of the latest Load
  // FRequest as the decoding jobs see it: a job whose number is no longer the latest skips its
  // decoding, so fast moves through big pictures never queue up work nobody will see.
  std::shared_ptr<std::atomic<int>> FLatest = std::make_shared<std::atomic<int>>(0);
  bool FLoading = false;
};

} // namespace od
