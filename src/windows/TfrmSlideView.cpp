#include "windows/TfrmSlideView.h"

#include "common/TextUtils.h"
#include "windows/DesignScale.h"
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
  const QStringList files = aFolder.entryList(QDir::Files, QDir::NoSort);
  for (const QString& name : files) {
    for (const char* ext : {".jpg", ".png", ".bmp"}) {
      if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
        names << name;
        break;
      }
    }
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}
} // namespace

TfrmSlideView::TfrmSlideView(QWidget* aParent) : QDialog(aParent) {
  // FormCreate
  setObjectName(QStringLiteral("frmSlideView"));
  setSizeGripEnabled(true);
  FSlidePlayStatus = sldNone;

  edtFileName = new QLineEdit(this);
  edtFileName->setObjectName(QStringLiteral("edtFileName"));
  edtFileName->setFrame(false);
  edtFileName->setReadOnly(true);
  edtFileName->setFocusPolicy(Qt::ClickFocus);
  edtFileName->setFixedHeight(ScaledY(21, this));
  edtFileName->setTextMargins(ScaledY(6, this), 0, ScaledY(6, this), 0);

  CXImgView = new TPictureView(this);
  CXImgView->setObjectName(QStringLiteral("CXImgView"));
  connect(CXImgView, &TPictureView::LoadFinished, this,
          [this](const QString& aPath, bool aOk, const QString&) {
            if (aOk) emit PictureShown(aPath);
          });

  FileListBoxOcult = new QListWidget(this);
  FileListBoxOcult->setObjectName(QStringLiteral("FileListBoxOcult"));
  FileListBoxOcult->hide();

  pnl1 = new QWidget(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setFixedHeight(ScaledY(41, this));

  const int icon = ScaledY(24, this);
  auto makeButton = [this, icon](const char* aName, QStyle::StandardPixmap aIcon) {
    auto* button = new QToolButton(pnl1);
    button->setObjectName(QString::fromLatin1(aName));
    button->setIcon(style()->standardIcon(aIcon));
    button->setIconSize(QSize(icon, icon) * 2 / 3);
    button->setFixedSize(icon + ScaledY(4, this), icon + ScaledY(4, this));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
  };
  jvImgFirst = makeButton("jvImgFirst", QStyle::SP_MediaSkipBackward);
  jvImgPrior = makeButton("jvImgPrior", QStyle::SP_MediaSeekBackward);
  jvImgPlay = makeButton("jvImgPlay", QStyle::SP_MediaPlay);
  jvImgPause = makeButton("jvImgPause", QStyle::SP_MediaPause);
  jvImgNext = makeButton("jvImgNext", QStyle::SP_MediaSeekForward);
  jvImgLast = makeButton("jvImgLast", QStyle::SP_MediaSkipForward);
  connect(jvImgFirst, &QToolButton::clicked, this, &TfrmSlideView::jvImgFirstClick);
  connect(jvImgPrior, &QToolButton::clicked, this, &TfrmSlideView::jvImgPriorClick);
  connect(jvImgPlay, &QToolButton::clicked, this, &TfrmSlideView::jvImgPlayClick);
  connect(jvImgPause, &QToolButton::clicked, this, &TfrmSlideView::jvImgPauseClick);
  connect(jvImgNext, &QToolButton::clicked, this, &TfrmSlideView::jvImgNextClick);
  connect(jvImgLast, &QToolButton::clicked, this, &TfrmSlideView::jvImgLastClick);

  lblCount = new QLabel(pnl1);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  lblCount->setMinimumWidth(
      lblCount->fontMetrics().horizontalAdvance(QStringLiteral("000 of 000")));
  lblCount->setAlignment(Qt::AlignCenter);

  jvSpinEdtPlay = new QSpinBox(pnl1);
  jvSpinEdtPlay->setObjectName(QStringLiteral("jvSpinEdtPlay"));
  jvSpinEdtPlay->setRange(5, 60);
  jvSpinEdtPlay->setValue(5);
  jvSpinEdtPlay->setFrame(false);
  jvSpinEdtPlay->setSuffix(QStringLiteral(" s"));

  auto* buttons = new QHBoxLayout(pnl1);
  buttons->setContentsMargins(ScaledY(8, this), 0, ScaledY(8, this), 0);
  buttons->setSpacing(ScaledY(2, this));
  buttons->addStretch(1);
  for (QToolButton* button : {jvImgFirst, jvImgPrior, jvImgPlay, jvImgPause, jvImgNext, jvImgLast})
    buttons->addWidget(button);
  buttons->addSpacing(ScaledY(16, this));
  buttons->addWidget(lblCount);
  buttons->addSpacing(ScaledY(16, this));
  buttons->addWidget(jvSpinEdtPlay);
  buttons->addStretch(1);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(edtFileName);
  root->addWidget(CXImgView, 1);
  root->addWidget(pnl1);

  tmrPlayer = new QTimer(this);
  tmrPlayer->setObjectName(QStringLiteral("tmrPlayer"));
  tmrPlayer->setInterval(1000);
  connect(tmrPlayer, &QTimer::timeout, this, &TfrmSlideView::tmrPlayerTimer);

  // The arrow keys and Home/End walk the pictures, except where a field uses them itself.
  const struct {
    int key;
    void (TfrmSlideView::*move)();
  } keys[] = {{Qt::Key_Left, &TfrmSlideView::jvImgPriorClick},
              {Qt::Key_Right, &TfrmSlideView::jvImgNextClick},
              {Qt::Key_Home, &TfrmSlideView::jvImgFirstClick},
              {Qt::Key_End, &TfrmSlideView::jvImgLastClick}};
  for (const auto& key : keys)
    connect(new QShortcut(QKeySequence(key.key), this), &QShortcut::activated, this, key.move);

  RetranslateUi();
  CXImgView->setFocus();
  resize(ScaledY(821, this), ScaledY(508, this)); // mostly picture: keeps its proportions
}

void TfrmSlideView::RetranslateUi() {
  setWindowTitle(tr("Slides - %1").arg(PlainWindowTitle(FCaption)));
  jvImgFirst->setToolTip(tr("Primeira imagem"));
  jvImgPrior->setToolTip(tr("Imagem anterior"));
  jvImgPlay->setToolTip(tr("Apresentar"));
  jvImgPause->setToolTip(tr("Pausar"));
  jvImgNext->setToolTip(tr("Próxima imagem"));
  jvImgLast->setToolTip(tr("Última imagem"));
  jvSpinEdtPlay->setToolTip(tr("Segundos entre duas imagens da apresentação"));
  ShowCount();
}

void TfrmSlideView::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(aEvent);
}

void TfrmSlideView::SetiCaption(const QString& aCaption) {
  FCaption = aCaption;
  setWindowTitle(tr("Slides - %1").arg(PlainWindowTitle(aCaption)));
}

bool TfrmSlideView::SetiFolder(const QString& aFolder, QString* aError) {
  FFolder = aFolder;
  // A new folder starts from a clean view: nothing of an earlier folder stays on screen.
  FileListBoxOcult->clear();
  CXImgView->ClearPicture();
  edtFileName->clear();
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
  FileListBoxOcult->addItems(PictureNames(QDir(aFolder)));
  jvImgNextClick();
  return true;
}

QString TfrmSlideView::CountText() const {
  return lblCount->text();
}

QString TfrmSlideView::FileNameText() const {
  return edtFileName->text();
}

QImage TfrmSlideView::Picture() const {
  return CXImgView->Picture();
}

bool TfrmSlideView::isLoading() const {
  return CXImgView->isLoading();
}

int TfrmSlideView::Interval() const {
  return jvSpinEdtPlay->value();
}

void TfrmSlideView::SetInterval(int aSeconds) {
  jvSpinEdtPlay->setValue(aSeconds);
}

bool TfrmSlideView::isTimerActive() const {
  return tmrPlayer->isActive();
}

int TfrmSlideView::iCount() const {
  return FileListBoxOcult->count();
}

QString TfrmSlideView::iFileName(int aIndex) const {
  const QListWidgetItem* item = FileListBoxOcult->item(aIndex);
  return item ? item->text() : QString();
}

void TfrmSlideView::ShowPicture(int aIndex, bool aReportErrors) {
  FileListBoxOcult->setCurrentRow(aIndex);
  const QString path = TrailingDelimiter(FFolder, u'/', true) + iFileName(aIndex);
  edtFileName->setText(path);
  edtFileName->setCursorPosition(0);
  // A file gone since the folder was listed keeps the previous picture on view, in silence.
  if (QFileInfo(path).isFile()) CXImgView->Load(path, aReportErrors);
  FCounted = true;
  ShowCount();
}

void TfrmSlideView::ShowCount() {
  // Until the first picture is shown the counter reads "01 de N".
  if (!FCounted)
    lblCount->setText(tr("01 de N"));
  else
    lblCount->setText(tr("%1 de %2").arg(FImgIndex + 1).arg(iCount()));
}

void TfrmSlideView::jvImgFirstClick() {
  FImgIndex = 0;
  if (iCount() == 0) return;
  ShowPicture(FImgIndex, true);
}

void TfrmSlideView::jvImgPriorClick() {
  FImgIndex = FImgIndex - 1;
  if (FImgIndex < 0) {
    FImgIndex = 0;
    return;
  }
  ShowPicture(FImgIndex, true);
}

void TfrmSlideView::jvImgNextClick() {
  FImgIndex = FImgIndex + 1;
  if (FImgIndex > iCount() - 1) {
    FImgIndex = iCount() - 1;
    return;
  }
  ShowPicture(FImgIndex, false);
}

void TfrmSlideView::jvImgLastClick() {
  FImgIndex = iCount() - 1;
  if (FImgIndex < 0) {
    FImgIndex = 0;
    return;
  }
  ShowPicture(FImgIndex, true);
}

void TfrmSlideView::jvImgPlayClick() {
  FSlidePlayStatus = sldPlaying;
  if (!tmrPlayer->isActive()) tmrPlayer->start(); // a running timer keeps its phase
}

void TfrmSlideView::jvImgPauseClick() {
  FSlidePlayStatus = sldPaused;
}

void TfrmSlideView::tmrPlayerTimer() {
  switch (FSlidePlayStatus) {
  case sldPaused:
  case sldNone:
    return;
  case sldStoped:
    tmrPlayer->stop();
    [[fallthrough]]; // the stopping tick still counts
  case sldPlaying:
    FTime = FTime + 1;
    // The interval is read at every tick, so a change during the show applies at once.
    if (FTime >= jvSpinEdtPlay->value()) {
      FTime = 0;
      if (FImgIndex >= iCount() - 1)
        FSlidePlayStatus = sldStoped;
      else
        jvImgNextClick();
    }
    return;
  }
}

void TfrmSlideView::hideEvent(QHideEvent* aEvent) {
  // A closed viewer does not tick on in the background.
  tmrPlayer->stop();
  QDialog::hideEvent(aEvent);
}

} // namespace od
