/*
 * Shows the pictures of one folder, one at a time, and can advance them on a timer. SetiFolder
 * resets the view, fills a hidden list box with the sorted names and shows the first picture; the
 * buttons, keys and timer then move FImgIndex through the Show methods, which stop at both ends.
 * ShowPicture does the shared work of naming, loading and counting. Playing is a small state
 * machine: the buttons set FSlidePlayStatus and each one-second tick acts on it.
 */
#include "windows/TfrmSlideView.h"

#include "common/TextUtils.h"
#include "windows/DesignScale.h"
#include "windows/MediaButton.h"
#include "windows/PlainText.h"
#include "windows/TPictureView.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace od {

namespace {

// The folder's pictures: files named *.jpg, *.png or *.bmp in any letter case, hidden files
// left out, sorted by name without regard to letter case (ties by exact name, so the order is
// the same on every run).
QStringList PictureNames(const QDir& aFolder) {
  QStringList names;
  // Sorting is left to the comparison below, so the directory order does not matter.
  const QStringList files = aFolder.entryList(QDir::Files, QDir::NoSort);
  for (const QString& name : files) {
    for (const char* ext : {".jpg", ".png", ".bmp"}) {
      if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
        names << name;
        break;
      }
    }
  }
  // Names equal but for case fall back to an exact comparison: "A.jpg" comes before "a.JPG".
  // Without it their order could vary, since std::sort does not keep equal items in place.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}
} // namespace

TfrmSlideView::TfrmSlideView(QWidget* aParent) : QDialog(aParent) {
  setObjectName(QStringLiteral("frmSlideView"));
  setSizeGripEnabled(true);
  FSlidePlayStatus = sldNone;

  FFileNameField = new QLineEdit(this);
  FFileNameField->setObjectName(QStringLiteral("edtFileName"));
  FFileNameField->setFrame(false);
  FFileNameField->setReadOnly(true);
  // Tab skips the path field, but a click still allows its text to be selected and copied.
  FFileNameField->setFocusPolicy(Qt::ClickFocus);
  FFileNameField->setFixedHeight(ScaledY(21, this));
  FFileNameField->setTextMargins(ScaledY(6, this), 0, ScaledY(6, this), 0);

  FPictureView = new TPictureView(this);
  FPictureView->setObjectName(QStringLiteral("CXImgView"));
  // PictureShown waits for the load to finish, so it is not emitted by ShowPicture itself, and a
  // failed load does not emit it.
  connect(FPictureView, &TPictureView::LoadFinished, this,
          [this](const QString& aPath, bool aOk, const QString&) {
            if (aOk) emit PictureShown(aPath);
          });

  // Never visible: it is the store of the sorted names, read through iCount and iFileName.
  FPictureList = new QListWidget(this);
  FPictureList->setObjectName(QStringLiteral("FileListBoxOcult"));
  FPictureList->hide();

  FControls = new QWidget(this);
  FControls->setObjectName(QStringLiteral("pnl1"));
  FControls->setFixedHeight(ScaledY(41, this));

  const int icon = ScaledY(24, this);
  const int side = icon + ScaledY(4, this);
  auto makeButton = [this, icon, side](const char* aName, QStyle::StandardPixmap aIcon) {
    return NewMediaButton(FControls, aName, aIcon, icon, side);
  };
  FFirstButton = makeButton("jvImgFirst", QStyle::SP_MediaSkipBackward);
  FPriorButton = makeButton("jvImgPrior", QStyle::SP_MediaSeekBackward);
  FPlayButton = makeButton("jvImgPlay", QStyle::SP_MediaPlay);
  FPauseButton = makeButton("jvImgPause", QStyle::SP_MediaPause);
  FNextButton = makeButton("jvImgNext", QStyle::SP_MediaSeekForward);
  FLastButton = makeButton("jvImgLast", QStyle::SP_MediaSkipForward);
  connect(FFirstButton, &QToolButton::clicked, this, &TfrmSlideView::ShowFirst);
  connect(FPriorButton, &QToolButton::clicked, this, &TfrmSlideView::ShowPrior);
  connect(FPlayButton, &QToolButton::clicked, this, &TfrmSlideView::PlayClick);
  connect(FPauseButton, &QToolButton::clicked, this, &TfrmSlideView::PauseClick);
  connect(FNextButton, &QToolButton::clicked, this, &TfrmSlideView::ShowNext);
  connect(FLastButton, &QToolButton::clicked, this, &TfrmSlideView::ShowLast);

  FCounter = new QLabel(FControls);
  FCounter->setObjectName(QStringLiteral("lblCount"));
  // Reserves room for three-digit counts so the buttons do not shift as the numbers grow.
  FCounter->setMinimumWidth(
      FCounter->fontMetrics().horizontalAdvance(QStringLiteral("000 of 000")));
  FCounter->setAlignment(Qt::AlignCenter);

  FIntervalBox = new QSpinBox(FControls);
  FIntervalBox->setObjectName(QStringLiteral("jvSpinEdtPlay"));
  // Seconds, and also ticks, since the timer fires once a second.
  FIntervalBox->setRange(5, 60);
  FIntervalBox->setValue(5);
  FIntervalBox->setFrame(false);
  FIntervalBox->setSuffix(QStringLiteral(" s"));

  auto* buttons = new QHBoxLayout(FControls);
  buttons->setContentsMargins(ScaledY(8, this), 0, ScaledY(8, this), 0);
  buttons->setSpacing(ScaledY(2, this));
  // This stretch and the one at the end keep the controls centred.
  buttons->addStretch(1);
  for (QToolButton* button :
       {FFirstButton, FPriorButton, FPlayButton, FPauseButton, FNextButton, FLastButton})
    buttons->addWidget(button);
  buttons->addSpacing(ScaledY(16, this));
  buttons->addWidget(FCounter);
  buttons->addSpacing(ScaledY(16, this));
  buttons->addWidget(FIntervalBox);
  buttons->addStretch(1);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(FFileNameField);
  root->addWidget(FPictureView, 1);
  root->addWidget(FControls);

  FShowTimer = new QTimer(this);
  FShowTimer->setObjectName(QStringLiteral("tmrPlayer"));
  // One tick is the unit in which FTime counts; changing it would change the meaning of the
  // interval box.
  FShowTimer->setInterval(1000);
  connect(FShowTimer, &QTimer::timeout, this, &TfrmSlideView::TimerTick);

  // The arrow keys and Home/End walk the pictures, except where a field uses them itself.
  const struct {
    int key;
    void (TfrmSlideView::*move)();
  } keys[] = {{Qt::Key_Left, &TfrmSlideView::ShowPrior},
              {Qt::Key_Right, &TfrmSlideView::ShowNext},
              {Qt::Key_Home, &TfrmSlideView::ShowFirst},
              {Qt::Key_End, &TfrmSlideView::ShowLast}};
  for (const auto& key : keys)
    connect(new QShortcut(QKeySequence(key.key), this), &QShortcut::activated, this, key.move);

  RetranslateUi();
  // The path field and the spin box use some of these keys themselves, so the focus starts on the
  // picture, where they walk the folder.
  FPictureView->setFocus();
  resize(ScaledY(821, this), ScaledY(508, this)); // mostly picture: keeps its proportions
}

void TfrmSlideView::RetranslateUi() {
  setWindowTitle(tr("Slides - %1").arg(PlainWindowTitle(FCaption)));
  // The tooltips come before the accessible names, which are copied from them below.
  FFirstButton->setToolTip(tr("Primeira imagem"));
  FPriorButton->setToolTip(tr("Imagem anterior"));
  FPlayButton->setToolTip(tr("Apresentar"));
  FPauseButton->setToolTip(tr("Pausar"));
  FNextButton->setToolTip(tr("Próxima imagem"));
  FLastButton->setToolTip(tr("Última imagem"));
  FIntervalBox->setToolTip(tr("Segundos entre duas imagens da apresentação"));
  // What a screen reader says for each control.
  for (QWidget* control : {static_cast<QWidget*>(FFirstButton), static_cast<QWidget*>(FPriorButton),
                           static_cast<QWidget*>(FPlayButton), static_cast<QWidget*>(FPauseButton),
                           static_cast<QWidget*>(FNextButton), static_cast<QWidget*>(FLastButton),
                           static_cast<QWidget*>(FIntervalBox)})
    control->setAccessibleName(control->toolTip());
  FFileNameField->setAccessibleName(tr("Arquivo da imagem"));
  FPictureView->setAccessibleName(tr("Imagem"));
  ShowCount();
}

void TfrmSlideView::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(aEvent);
}

void TfrmSlideView::SetiCaption(const QString& aCaption) {
  // The plain caption is kept so that RetranslateUi can rebuild the title in another language.
  FCaption = aCaption;
  setWindowTitle(tr("Slides - %1").arg(PlainWindowTitle(aCaption)));
}

// Returns false, with the reason in aError if given, when the folder is missing or cannot be read;
// aError is left alone on success. A folder without pictures counts as success.
bool TfrmSlideView::SetiFolder(const QString& aFolder, QString* aError) {
  FFolder = aFolder;
  // A new folder starts from a clean view: nothing of an earlier folder stays on screen.
  FPictureList->clear();
  FPictureView->ClearPicture();
  FFileNameField->clear();
  // One before the first picture, so that ShowNext below lands on 0. In an empty folder it returns
  // to -1 and nothing is shown.
  FImgIndex = -1;
  FCounted = false;
  ShowCount();

  const QFileInfo info(aFolder);
  QString error;
  if (aFolder.isEmpty() || !info.isDir())
    error = tr("A pasta \"%1\" não foi encontrada.").arg(aFolder);
  else if (!info.isReadable() || !info.isExecutable())
    error = tr("A pasta \"%1\" não pode ser lida.").arg(aFolder);
  if (!error.isEmpty()) {
    if (aError) *aError = error;
    return false;
  }
  FPictureList->addItems(PictureNames(QDir(aFolder)));
  ShowNext();
  return true;
}

QString TfrmSlideView::CountText() const {
  return FCounter->text();
}

QString TfrmSlideView::FileNameText() const {
  return FFileNameField->text();
}

QImage TfrmSlideView::Picture() const {
  return FPictureView->Picture();
}

bool TfrmSlideView::isLoading() const {
  return FPictureView->isLoading();
}

int TfrmSlideView::Interval() const {
  return FIntervalBox->value();
}

bool TfrmSlideView::isTimerActive() const {
  return FShowTimer->isActive();
}

int TfrmSlideView::iCount() const {
  return FPictureList->count();
}

QString TfrmSlideView::iFileName(int aIndex) const {
  // An index outside the list gives no item and therefore an empty name.
  const QListWidgetItem* item = FPictureList->item(aIndex);
  return item ? item->text() : QString();
}

// The caller must have set FImgIndex and checked its range: the name comes from aIndex, but the
// counter reads FImgIndex.
void TfrmSlideView::ShowPicture(int aIndex, bool aReportErrors) {
  FPictureList->setCurrentRow(aIndex);
  const QString path = TrailingDelimiter(FFolder, u'/', true) + iFileName(aIndex);
  FFileNameField->setText(path);
  FFileNameField->setCursorPosition(0);
  // A file gone since the folder was listed keeps the previous picture on view, in silence.
  if (QFileInfo(path).isFile()) FPictureView->Load(path, aReportErrors);
  // Set even when the file is gone, so the counter and path follow the position although the
  // picture does not change.
  FCounted = true;
  ShowCount();
}

void TfrmSlideView::ShowCount() {
  // Until the first picture is shown the counter reads "01 de N".
  if (!FCounted)
    FCounter->setText(tr("01 de N"));
  else
    FCounter->setText(tr("%1 de %2").arg(FImgIndex + 1).arg(iCount()));
}

void TfrmSlideView::ShowFirst() {
  FImgIndex = 0;
  if (iCount() == 0) return;
  ShowPicture(FImgIndex, true);
}

// Does not wrap round: at the first picture the index goes to -1, is put back to 0, and nothing is
// reloaded.
void TfrmSlideView::ShowPrior() {
  FImgIndex = FImgIndex - 1;
  if (FImgIndex < 0) {
    FImgIndex = 0;
    return;
  }
  ShowPicture(FImgIndex, true);
}

void TfrmSlideView::ShowNext() {
  FImgIndex = FImgIndex + 1;
  // With three pictures and index 2, the step to 3 is undone and the last picture stays. For an
  // empty list the index becomes -1.
  if (FImgIndex > iCount() - 1) {
    FImgIndex = iCount() - 1;
    return;
  }
  // The only move that passes false for error reports; the timer and SetiFolder come through here
  // as well as the button.
  ShowPicture(FImgIndex, false);
}

void TfrmSlideView::ShowLast() {
  // An empty list gives -1, which is put back to 0 without showing anything.
  FImgIndex = iCount() - 1;
  if (FImgIndex < 0) {
    FImgIndex = 0;
    return;
  }
  ShowPicture(FImgIndex, true);
}

// FTime is not reset, so a resumed show continues its count: paused after 3 of 5 seconds, it
// changes the picture 2 ticks later.
void TfrmSlideView::PlayClick() {
  FSlidePlayStatus = sldPlaying;
  if (!FShowTimer->isActive()) FShowTimer->start(); // a running timer keeps its phase
}

// The timer runs on, and its ticks return without counting until PlayClick changes the status
// back.
void TfrmSlideView::PauseClick() {
  FSlidePlayStatus = sldPaused;
}

// With an interval of 5, four ticks only count and the fifth resets FTime and shows the next
// picture. If the last picture is already on view, the fifth tick sets sldStoped instead, and the
// tick after it stops the timer and leaves FTime at 1.
void TfrmSlideView::TimerTick() {
  switch (FSlidePlayStatus) {
  case sldPaused:
  case sldNone:
    return;
  case sldStoped:
    FShowTimer->stop();
    [[fallthrough]]; // the stopping tick still counts
  case sldPlaying:
    FTime = FTime + 1;
    // The interval is read at every tick, so a change during the show applies at once.
    if (FTime >= FIntervalBox->value()) {
      FTime = 0;
      // Also true for an empty list, where iCount() - 1 is -1, so a show without pictures ends by
      // itself.
      if (FImgIndex >= iCount() - 1)
        FSlidePlayStatus = sldStoped;
      else
        ShowNext();
    }
    return;
  }
}

// Status and FTime are kept, but showing the window again does not restart the timer; PlayClick
// does.
void TfrmSlideView::hideEvent(QHideEvent* aEvent) {
  // A closed viewer does not tick on in the background.
  FShowTimer->stop();
  QDialog::hideEvent(aEvent);
}

} // namespace od
