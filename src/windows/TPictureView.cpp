#include "windows/TPictureView.h"

#include "common/Messages.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>

namespace od {

namespace {
// Decodes aPath no larger than aLimit (keeping its proportions); on failure returns a null
// picture and the reason in aError. Runs on a pool thread: touches nothing but its arguments.
QImage Decode(const QString& aPath, const QSize& aLimit, QString& aError) {
  QImageReader reader(aPath);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > aLimit.width() || size.height() > aLimit.height()))
    reader.setScaledSize(size.scaled(aLimit, Qt::KeepAspectRatio));
  QImage picture = reader.read();
  if (picture.isNull()) aError = reader.errorString();
  return picture;
}
} // namespace

TPictureView::TPictureView(QWidget* aParent) : QWidget(aParent) {
  setContextMenuPolicy(Qt::ActionsContextMenu);
  FLoadAction = new QAction(tr("Carregar imagem..."), this);
  FLoadAction->setObjectName(QStringLiteral("actLoadPicture"));
  connect(FLoadAction, &QAction::triggered, this, &TPictureView::LoadFromFileDialog);
  addAction(FLoadAction);
  setFocusPolicy(Qt::StrongFocus);
}

void TPictureView::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) FLoadAction->setText(tr("Carregar imagem..."));
  QWidget::changeEvent(aEvent);
}

void TPictureView::Load(const QString& aPath, bool aReportErrors) {
  const int request = ++FRequest;
  FLatest->store(request);
  FLoading = true;
  // Pictures are decoded at most at the size of the screen, in device pixels.
  QSize limit(4096, 4096);
  if (const QScreen* screen = this->screen())
    limit = (screen->size() * screen->devicePixelRatio()).expandedTo(QSize(640, 480));
  QPointer<TPictureView> view(this);
  QThreadPool::globalInstance()->start(
      [view, latest = FLatest, request, aPath, limit, aReportErrors] {
        if (latest->load() != request) return; // superseded before its turn came
        QString error;
        const QImage picture = Decode(aPath, limit, error);
        // qApp outlives every view; the view itself may be gone by the time this runs.
        QMetaObject::invokeMethod(
            qApp,
            [view, request, aPath, picture, error, aReportErrors] {
              if (view) view->Finish(request, aPath, picture, error, aReportErrors);
            },
            Qt::QueuedConnection);
      });
}

void TPictureView::Finish(int aRequest, const QString& aPath, const QImage& aPicture,
                          const QString& aError, bool aReportErrors) {
  if (aRequest != FRequest) return; // superseded by a newer Load
  FLoading = false;
  if (aPicture.isNull()) {
    if (aReportErrors)
      ShowMessage(window(), TMessageKind::Error,
                  tr("Não foi possível abrir a imagem \"%1\".\n%2").arg(aPath, aError));
    emit LoadFinished(aPath, false, aError);
    return;
  }
  SetPicture(aPicture);
  FPictureFile = aPath;
  emit LoadFinished(aPath, true, QString());
}

void TPictureView::SetPicture(const QImage& aPicture) {
  FPicture = aPicture;
  FPictureFile.clear();
  FScaled = QPixmap();
  update();
}

void TPictureView::ClearPicture() {
  FLatest->store(++FRequest); // a Load still running must not bring a picture back
  FLoading = false;
  SetPicture(QImage());
}

QRect TPictureView::PictureRect() const {
  if (FPicture.isNull() || width() <= 0 || height() <= 0) return QRect();
  const QSize size = FPicture.size().scaled(this->size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TPictureView::LoadFromFileDialog() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Carregar imagem"), QString(),
      tr("Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos os arquivos (*)"));
  if (!path.isEmpty()) Load(path, true);
}

void TPictureView::paintEvent(QPaintEvent*) {
  const QRect target = PictureRect();
  if (target.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = target.size() * ratio;
  if (FScaled.size() != pixels) {
    FScaled = QPixmap::fromImage(
        FPicture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    FScaled.setDevicePixelRatio(ratio);
  }
  QPainter painter(this);
  painter.drawPixmap(target.topLeft(), FScaled);
}

void TPictureView::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  update();
}

} // namespace od
