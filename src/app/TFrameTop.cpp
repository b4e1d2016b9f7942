#include "app/TFrameTop.h"

#include "windows/DesignScale.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace od {

namespace {
const QColor kGradientFrom(0x12, 0x3a, 0x6b);
const QColor kGradientTo(0x3f, 0x8f, 0xd2);

// The logo: a play triangle in a round badge, drawn so that it is sharp at any density.
QPixmap Logo(int aWidth, int aHeight, qreal aRatio) {
  QPixmap pixmap(QSize(aWidth, aHeight) * aRatio);
  pixmap.setDevicePixelRatio(aRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal d = qMin(aWidth, aHeight) - 4;
  const QRectF badge((aWidth - d) / 2, (aHeight - d) / 2, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(kGradientFrom);
  p.drawEllipse(badge);
  QPainterPath play;
  const QPointF c = badge.center();
  play.moveTo(c.x() - d * 0.18, c.y() - d * 0.25);
  play.lineTo(c.x() + d * 0.27, c.y());
  play.lineTo(c.x() - d * 0.18, c.y() + d * 0.25);
  play.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(play);
  return pixmap;
}
} // namespace

TTitlePanel::TTitlePanel(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("Titulo"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(ScaledX(8, this), 0, ScaledX(8, this), 0);
  layout->setSpacing(ScaledX(12, this));
  FMaker = new QLabel(this);
  FMaker->setObjectName(QStringLiteral("lblMaker"));
  QFont bold = FMaker->font();
  bold.setBold(true);
  FMaker->setFont(bold);
  FMotto = new QLabel(this);
  FMotto->setObjectName(QStringLiteral("lblMotto"));
  for (QLabel* label : {FMaker, FMotto}) {
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The panel takes the mouse: a press on a label moves the window as well.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  layout->addWidget(FMaker);
  layout->addWidget(FMotto, 1);
}

void TTitlePanel::SetTexts(const QString& aMaker, const QString& aMotto) {
  FMaker->setText(aMaker);
  FMotto->setText(aMotto);
}

void TTitlePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0, kGradientFrom);
  gradient.setColorAt(1, kGradientTo);
  painter.fillRect(rect(), gradient);
}

void TTitlePanel::mousePressEvent(QMouseEvent* aEvent) {
  // Other buttons do nothing.
  if (aEvent->button() != Qt::LeftButton) return QWidget::mousePressEvent(aEvent);
  FPressed = true;
  FPressAt = aEvent->position().toPoint();
}

void TTitlePanel::mouseMoveEvent(QMouseEvent* aEvent) {
  if (!FPressed || !(aEvent->buttons() & Qt::LeftButton)) return;
  if ((aEvent->position().toPoint() - FPressAt).manhattanLength() <
      QApplication::startDragDistance())
    return;
  FPressed = false;
  emit MoveRequested();
}

void TTitlePanel::mouseReleaseEvent(QMouseEvent* aEvent) {
  FPressed = false;
  QWidget::mouseReleaseEvent(aEvent);
}

void TTitlePanel::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  FPressed = false;
  if (aEvent->button() == Qt::LeftButton) emit DoubleClicked();
}

TFrameTop::TFrameTop(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("TFrameTop"));
  const int height = ScaledY(32, this);
  setFixedHeight(height);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FLogo = new QLabel(this);
  FLogo->setObjectName(QStringLiteral("imgLogo"));
  const int logoWidth = ScaledX(73, this);
  FLogo->setFixedSize(logoWidth, height);
  FLogo->setPixmap(Logo(logoWidth, height, devicePixelRatioF()));
  FLogo->setAlignment(Qt::AlignCenter);

  FTitle = new TTitlePanel(this);
  FCloseButton = new QToolButton(this);
  FCloseButton->setObjectName(QStringLiteral("btnCloseForm"));
  FCloseButton->setText(QStringLiteral("X"));
  FCloseButton->setFixedSize(ScaledX(36, this), height);
  FCloseButton->setAutoRaise(true);

  layout->addWidget(FLogo);
  layout->addWidget(FTitle, 1);
  layout->addWidget(FCloseButton);
  connect(FTitle, &TTitlePanel::MoveRequested, this, &TFrameTop::MoveRequested);
  connect(FTitle, &TTitlePanel::DoubleClicked, this, &TFrameTop::TitleDoubleClicked);
  connect(FCloseButton, &QToolButton::clicked, this, &TFrameTop::CloseRequested);
  RetranslateUi();
}

void TFrameTop::RetranslateUi() {
  FTitle->SetTexts(QStringLiteral("Ovrimo"), tr("Mídia anotada: cada trecho no seu tempo"));
  FCloseButton->setToolTip(tr("Fechar"));
}

void TFrameTop::changeEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(aEvent);
}

} // namespace od
